// The frame's project commands: new, open, save, save as, properties, close.
#include "app/MainFrame.h"

#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "editing/ModuleEntry.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "workspace/core/NewProject.h"
#include "workspace/ProjectEntry.h"
#include "app/ProjectFiles.h"
#include "workspace/PropertiesDialog.h"
#include "workspace/core/ProjectFile.h"
#include "app/RecentProjectsList.h"
#include "platform/core/MessageText.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

// Creates a project in a chosen folder; a cancelled chooser leaves the workspace untouched. The
// record has to enter the workspace first, because the main module's text and the tree nodes
// expanded below are reached through it.
void MainFrame::newProject()
{
    const std::optional<QString> folder = prompter().ChooseFolder(this, BrowseTitle());
    if (!folder)
        return;
    Workspace& ws = workspace();
    const int number = EnterWorkspace(ws, *projectTree_, NewProjectRecord(*folder, QDate::currentDate()));
    const project& p = ws.projects[ws.ProjectIndex(number)];
    AddModuleText(*this, p, FileFlag::Main, kNewMainFile, {}, false);
    // The author sees the new branch with its main file at once.
    p.rootNode->setExpanded(true);
    p.mainNode->setExpanded(true);

    if (EditorWindow* editor = FindEditor(*this, kNewMainFile, ws.currentProject, true))
        editor->showMaximized();
    ShowStatus(QStringLiteral("Новый проект успешно создан"));
    UpdateCommands();
    NoteStateChange();
}

void MainFrame::openProject()
{
    // Where the user works: the current project's folder, or that of the newest recent one.
    QString folder;
    if (const project* p = workspace().Current())
        folder = p->dir;
    else if (!RecentProjects().isEmpty())
        folder = QFileInfo(RecentProjects().front()).absolutePath();
    // LoadProject stores the folder with a trailing separator, which cleanPath drops: on Windows
    // "C:\games\quest\" becomes "C:\games\quest".
    if (!folder.isEmpty())
        folder = QDir::toNativeSeparators(QDir::cleanPath(folder));
    OpenProjectCommand(*this, folder);
}

void MainFrame::saveProject()
{
    // A project whose file name is still empty gets the file chooser here too, since SaveProjectAs
    // asks whenever its path is empty.
    SaveProjectCommand(*this, false);
}

void MainFrame::saveProjectAs()
{
    SaveProjectCommand(*this, true);
}

// Refills the one long-lived dialog from the current project at each call, so text left in its
// fields is replaced. show() returns at once; raise and activateWindow matter when the dialog is
// already open behind another window.
void MainFrame::editProperties()
{
    const project* p = workspace().Current();
    if (!p)
        return;
    propertiesDialog->titleEdit->setText(p->title);
    propertiesDialog->authorEdit->setText(p->author);
    propertiesDialog->createdEdit->setText(p->created);
    propertiesDialog->show();
    propertiesDialog->raise();
    propertiesDialog->activateWindow();
}

void MainFrame::closeProject()
{
    // Cancelling at an editor's or the project's save question keeps the project open.
    CloseProjectCommand(*this);
}

void MainFrame::openRecent(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        prompter().Warn(this, QStringLiteral("Файла проекта %1 больше нет; он убран из списка недавних.")
                                  .arg(Quoted(QDir::toNativeSeparators(path))));
        recent_->Remove(path);
        return;
    }
    // A project already open is made current instead of being loaded twice. A file that exists but
    // can't be read stays in the recent list, as only the missing-file branch above removes an
    // entry.
    OpenProjectFile(*this, path);
}

void MainFrame::clearRecent()
{
    recent_->Clear();
}
