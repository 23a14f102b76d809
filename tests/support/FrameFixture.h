#pragma once

#include "support/ScriptedPrompter.h"
#include "app/MainFrame.h"
#include "editing/EditorWindow.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QtTest>
#include <memory>

// A shown frame that asks through a scripted prompter.
struct FrameFixture {
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<MainFrame> form;

    // A frame that keeps its state file (and its settings beside it) at `statePath`; by
    // default nowhere.
    explicit FrameFixture(const QString& statePath = {})
    {
        auto owned = std::make_unique<ScriptedPrompter>();
        prompter = owned.get();
        form = std::make_unique<MainFrame>(std::move(owned), statePath);
        form->show();
    }
    MainFrame* operator->() const { return form.get(); }
    // "Новый" with the folder chooser answering `folder`.
    void NewProject(const QString& folder)
    {
        prompter->folders.push_back(folder);
        form->newProject();
    }
    // Opens a fresh copy of the fixture project tests/data/vars (vars.xml, main.pua,
    // garden.pua) made in `folder`, the frame active, the questions so far forgotten; returns
    // the active editor (main.pua), or none when that failed.
    EditorWindow* OpenVarsCopy(const QString& folder)
    {
        for (const QString name : {QStringLiteral("vars.xml"), QStringLiteral("main.pua"), QStringLiteral("garden.pua")}) {
            QFile::remove(QDir(folder).filePath(name));
            if (!QFile::copy(QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/vars/") + name, QDir(folder).filePath(name)))
                return nullptr;
        }
        prompter->files.push_back(QDir(folder).filePath(QStringLiteral("vars.xml")));
        form->openProject();
        prompter->asked.clear();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            return nullptr;
        return qobject_cast<EditorWindow*>(form->childArea->activeSubWindow());
    }
};
