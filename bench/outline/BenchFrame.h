#pragma once

#include "editing/IFindReplace.h"
#include "editing/NameLists.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QMdiSubWindow>

// A search bar that searches nothing: no window here has one in use.
class NoFindReplace final : public IFindReplace {
public:
    void SearchBarChange(QLineEdit&) override {}
    void SearchBarEnter(QLineEdit&) override {}
};

// A frame with a workspace, a project tree and the name lists, and no windows of its own:
// enough for an editor window to refresh its outline.
class BenchFrame final : public IFrame {
public:
    QWidget* FrameWidget() override { return &tree_; }
    Workspace& workspace() override { return workspace_; }
    Prompter& prompter() override { return prompter_; }
    ProgramStarter& starter() override { return starter_; }
    NameLists& names() override { return names_; }
    TreeView& projectTree() override { return tree_; }
    IFindReplace& findReplace() override { return findReplace_; }
    QList<QMdiSubWindow*> ChildWindows() const override { return {}; }
    QMdiSubWindow* ActiveChildWindow() const override { return nullptr; }
    void AddChildWindow(QMdiSubWindow*) override {}
    void ActivateChildWindow(QMdiSubWindow*) override {}
    void UpdateCommands() override {}
    void SetEditMenuEnabled(bool) override {}
    void ShowStatus(const QString&) override {}

private:
    Workspace workspace_;
    QtPrompter prompter_;
    QtProgramStarter starter_;
    NameLists names_;
    TreeView tree_;
    NoFindReplace findReplace_;
};
