// The frame's commands that run the project in the interpreter.
#include "app/MainFrame.h"
#include "app/OutputPage.h"
#include "app/ProjectFiles.h"
#include "platform/ProgramStarter.h"
#include "state/core/Interpreter.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>

// Saves the project, finds its main file on disk, builds the interpreter's command line and starts
// it with its output going to the output page. Each step that fails stops the run and says why in
// the status line.
void MainFrame::runProject()
{
    if (!workspace().Current())
        return;
    // Only a save that went through runs: the interpreter never sees a project half old, half new.
    if (!SaveProjectCommand(*this, false)) {
        ShowStatus(QStringLiteral("Проект не запущен: он не сохранён."));
        return;
    }
    // Asked for again rather than kept from before the save, so that no pointer is carried across
    // a command that works on the workspace.
    const project* p = workspace().Current();
    if (!p)
        return;
    const QStringList mains = workspace().texts.Names(p->number, FileFlag::Main);
    if (mains.isEmpty()) {
        ShowStatus(QStringLiteral("Проект не запущен: в нём нет главного файла."));
        return;
    }
    const QString projectFolder = QFileInfo(p->filename).absolutePath();
    const QString folder = WithTrailingSeparator(projectFolder);
    // Only the first main file is run. When its name fits more than one file on disk, the run
    // stops instead of picking one.
    const DiskMatch main = MatchOnDisk(folder, mains.first());
    if (main.ambiguous()) {
        ShowStatus(QStringLiteral("Проект не запущен: %1.").arg(AmbiguityReason(main)));
        return;
    }
    const QString mainFile = main.path;
    const InterpreterCommand command = InterpreterCommandFor(workspace().interpreter, mainFile);
    if (!command.error.isEmpty()) {
        ShowStatus(QStringLiteral("Проект не запущен. ") + command.error);
        return;
    }
    QString error;
    // In the project folder: the game finds its content files relative to it.
    const QString runFolder = QDir::toNativeSeparators(projectFolder);
    OutputPage& page = outputPage();
    // The page comes first because the start needs the watch it returns. A start that fails must
    // then be reported to the page through StartFailed, since its run has already begun.
    ProgramWatch& watch = page.BeginRun(p->number, CommandLineText(command.program, command.arguments), runFolder);
    ShowPanelPage(&page, OutputCaption());
    if (!starter().StartWatched(command.program, command.arguments, runFolder, watch, &error)) {
        page.StartFailed(error);
        ShowStatus(QStringLiteral("Интерпретатор \"%1\" не запущен: %2").arg(command.program, error));
        return;
    }
    ShowStatus(QStringLiteral("Главный файл [") + mainFile + QStringLiteral("] проекта [") + p->title
                     + QStringLiteral("] запущен в интерпретаторе"));
}

QString MainFrame::OutputCaption()
{
    return QStringLiteral("Вывод");
}

// Made at first use and the same page from then on, so runs and the show command share it.
OutputPage& MainFrame::outputPage()
{
    if (!output_)
        output_ = new OutputPage(*this, this);
    return *output_;
}

void MainFrame::showOutput()
{
    ShowPanelPage(&outputPage(), OutputCaption());
}

void MainFrame::askInterpreter()
{
    Workspace& ws = workspace();
    const std::optional<QString> pattern =
        prompter().QueryText(this, QStringLiteral("Ксалта IDE"),
                                   InterpreterPrompt(), ws.interpreter);
    // No value means the question was cancelled, and the old setting stays. An empty answer is
    // still an answer and is stored.
    if (pattern) {
        ws.interpreter = *pattern;
        NoteStateChange();
    }
}
