// The commands that give a project its identity: "Новый" and "Свойства".
#include "workspace/Unit1.h"

#include "editing/EditorWindows.h"
#include "editing/Unit2.h"
#include "platform/Prompter.h"
#include "platform/RzTreeView.h"
#include "workspace/ProjectFolder.h"
#include "workspace/Unit3.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>

namespace {
// Names the tree node, the stored text and the editor looked up below, so all three must use this
// one constant.
const QString kNewMainFile = QStringLiteral("новый.pua");
}

void TForm1::N10Click()
{
    // Asked before anything is touched, so cancelling leaves the workspace and the tree as they
    // were.
    const std::optional<QString> folder = prompter().ChooseFolder(this, BrowseTitle());
    if (!folder)
        return;

    Workspace& ws = workspace();
    const int number = ws.NextProjectNumber();
    const int index = ws.AddProjectRecord();
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString title = QStringLiteral("Проект от ") + today;
    {
        // The reference points into the vector of records and is good only until a record is added
        // or removed, hence the narrow block.
        project& p = ws.projects[index];
        p.number = number;
        p.rootNode = RzTreeView1->AddNode(title, picProject);
        p.title = title;
        p.author = QStringLiteral("-");
        p.created = today;
        // An empty file name marks the project as never saved.
        p.filename.clear();
        p.dir = WithTrailingSeparator(*folder);
        p.modified = false;
        p.mainNode = RzTreeView1->AddChildNode(p.rootNode, kMainSection, picSection);
        RzTreeView1->AddChildNode(p.mainNode, kNewMainFile, picFile);
    }
    // The flags ownsFile and unsaved keep their false defaults: the text has no file yet, and a
    // file of this name already in the folder is not taken for the project's own.
    ws.texts.push_back(memtext{QStringList(), kNewMainFile, number});
    {
        project& p = ws.projects[ws.ProjectIndex(number)];
        p.modulesNode = RzTreeView1->AddChildNode(p.rootNode, kModulesSection, picSection);
        p.contentNode = RzTreeView1->AddChildNode(p.rootNode, kContentSection, picSection);
        // The author sees the new branch with its main file at once.
        p.rootNode->setExpanded(true);
        p.mainNode->setExpanded(true);
    }
    // Comes after rootNode is set, because it makes that node bold, and before the editor is
    // looked up by ws.currentProject.
    ws.SetCurrentProject(number);

    if (TForm2* editor = FindEditor(*this, kNewMainFile, ws.currentProject, true))
        editor->showMaximized();

    ShowStatus(QStringLiteral("Новый проект успешно создан"));
    UpdateCommands();
}

void TForm1::N14Click()
{
    const project* p = workspace().Current();
    if (!p)
        return;
    // The fields are refilled on each call, so text left over from a cancelled edit does not come
    // back.
    Form3->Edit1->setText(p->title);
    Form3->Edit2->setText(p->author);
    Form3->Edit3->setText(p->created);
    Form3->show();
    // The dialog is not modal and may already be open behind another window, where show() alone
    // would not bring it forward.
    Form3->raise();
    Form3->activateWindow();
}
