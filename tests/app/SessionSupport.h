#pragma once

// Frames on a state file of their own, and projects made in memory, for the tests of the state
// file, the close sequence and the window commands.

#include "support/ScriptedPrompter.h"
#include "platform/core/Ansi.h"
#include "platform/TreeView.h"
#include "workspace/ProjectEntry.h"
#include "app/MainFrame.h"

#include <QFile>
#include <QtTest>

#include <memory>

// A shown frame that keeps its state in `statePath` and asks through a scripted prompter. The
// first activation is not waited for: tests run it when they have set up what it should find.
struct Session {
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<MainFrame> form;

    explicit Session(const QString& statePath, bool show = true)
    {
        auto owned = std::make_unique<ScriptedPrompter>();
        prompter = owned.get();
        form = std::make_unique<MainFrame>(std::move(owned), statePath);
        if (show)
            form->show();
    }
    MainFrame* operator->() const { return form.get(); }
    Workspace& ws() const { return form->workspace(); }
};

// Adds an unsaved project titled `title` with a main file and modules (name and lines each),
// the way every project enters the workspace; returns its number.
inline int AddProject(MainFrame& frame, const QString& title,
                      const QList<std::pair<QString, QStringList>>& files, const QString& filename = QString())
{
    Workspace& ws = frame.workspace();
    project record;
    record.title = title;
    record.author = QStringLiteral("-");
    record.filename = filename;
    record.dir = QStringLiteral("/games/") + title + u'/';
    const int number = EnterWorkspace(ws, frame.projectTree(), record);
    const project& p = ws.projects[ws.ProjectIndex(number)];
    for (qsizetype i = 0; i < files.size(); ++i) {
        ws.texts.AddText(number, i == 0 ? FileFlag::Main : FileFlag::Module, files[i].first,
                         StoredText::FromLines(files[i].second), true);
    }
    frame.UpdateCommands();
    return number;
}

// Writes a state file in the file's own form: Windows-1251 lines ending with CR LF.
inline void WriteStateFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ToAnsi(JoinLines(lines)));
}

// The state file's lines as written.
inline QStringList StateFileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SplitLines(FromAnsi(file.readAll()));
}
