// The frame's project commands: new, open, save, save as, properties, close.
#include "workspace/Unit1.h"

#include "editing/EditorWindows.h"
#include "editing/Unit2.h"
#include "platform/Prompter.h"
#include "platform/RzTreeView.h"
#include "workspace/NewProject.h"
#include "workspace/ProjectEntry.h"
#include "workspace/ProjectFiles.h"
#include "workspace/Unit3.h"

#include <QDate>
#include <QLineEdit>

// A cancelled folder choice leaves the workspace untouched. Otherwise the project exists only in
// memory: this command writes no file.
void TForm1::N10Click()
{
    const std::optional<QString> folder = prompter().ChooseFolder(this, BrowseTitle());
    if (!folder)
        return;
    Workspace& ws = workspace();
    const int number = EnterWorkspace(ws, *RzTreeView1, NewProjectRecord(*folder, QDate::currentDate()));
    // The record is looked up by its number once it is in the list; its nodes exist from here on.
    const project& p = ws.projects[ws.ProjectIndex(number)];
    AddFileNode(*RzTreeView1, p.mainNode, kNewMainFile);
    // The empty text carries the same name and project number as the node, and is entered before
    // an editor is asked for it below.
    ws.texts.push_back(memtext{QStringList(), kNewMainFile, number});
    // The author sees the new branch with its main file at once.
    p.rootNode->setExpanded(true);
    p.mainNode->setExpanded(true);

    // EnterWorkspace has made the new project current, so currentProject names it here. Without an
    // editor the command still ends normally.
    if (TForm2* editor = FindEditor(*this, kNewMainFile, ws.currentProject, true))
        editor->showMaximized();
    ShowStatus(QStringLiteral("Новый проект успешно создан"));
    UpdateCommands();
}

void TForm1::N2Click()
{
    OpenProjectCommand(*this);
}

void TForm1::N3Click()
{
    SaveProjectCommand(*this, false);
}

void TForm1::N13Click()
{
    SaveProjectCommand(*this, true);
}

void TForm1::N14Click()
{
    // With no current project there are no values to show, and the window stays as it is.
    const project* p = workspace().Current();
    if (!p)
        return;
    Form3->Edit1->setText(p->title);
    Form3->Edit2->setText(p->author);
    Form3->Edit3->setText(p->created);
    Form3->show();
    Form3->raise();
    Form3->activateWindow();
}

void TForm1::N15Click()
{
    CloseProjectCommand(*this);
}
