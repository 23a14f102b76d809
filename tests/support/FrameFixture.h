#pragma once

#include "support/ScriptedPrompter.h"
#include "workspace/Unit1.h"

#include <memory>

// A shown frame that asks through a scripted prompter.
struct FrameFixture {
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<TForm1> form;

    FrameFixture()
    {
        auto owned = std::make_unique<ScriptedPrompter>();
        prompter = owned.get();
        form = std::make_unique<TForm1>(std::move(owned));
        form->show();
    }
    TForm1* operator->() const { return form.get(); }
    // "Новый" with the folder chooser answering `folder`.
    void NewProject(const QString& folder)
    {
        prompter->folders.push_back(folder);
        form->N10Click();
    }
};
