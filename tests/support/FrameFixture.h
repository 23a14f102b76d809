#pragma once

#include "support/ScriptedPrompter.h"
#include "app/MainFrame.h"

#include <memory>

// A shown frame that asks through a scripted prompter.
struct FrameFixture {
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<MainFrame> form;

    FrameFixture()
    {
        auto owned = std::make_unique<ScriptedPrompter>();
        prompter = owned.get();
        form = std::make_unique<MainFrame>(std::move(owned));
        form->show();
    }
    MainFrame* operator->() const { return form.get(); }
    // "Новый" with the folder chooser answering `folder`.
    void NewProject(const QString& folder)
    {
        prompter->folders.push_back(folder);
        form->newProject();
    }
};
