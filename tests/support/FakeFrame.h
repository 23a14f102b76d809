#pragma once

#include "editing/FindReplaceCommands.h"
#include "editing/core/JumpHistory.h"
#include "editing/core/NameLists.h"
#include "editing/core/ProjectOutlines.h"
#include "platform/ProgramStarter.h"
#include "platform/TreeView.h"
#include "support/ScriptedPrompter.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// A starter that starts nothing and records what it was asked to start.
class RecordingStarter final : public ProgramStarter {
public:
    QString program;
    QStringList arguments;
    QString workingFolder;
    bool StartDetached(const QString& started, const QStringList& with, const QString& folder, QString*) override
    {
        program = started;
        arguments = with;
        workingFolder = folder;
        return true;
    }
};

// A frame of the windows' own: a project tree and a child-window area side by side, the
// workspace and the name lists, a scripted prompter, and the real find and replace, without
// the frame's menus and commands. Windows and routines that take the frame interface run
// against it as they do against the frame.
class FakeFrame final : public IFrame {
public:
    FakeFrame()
    {
        auto* column = new QVBoxLayout(&widget_);
        auto* row = new QHBoxLayout;
        column->addLayout(row, 1);
        panel_ = new QTabWidget(&widget_);
        panel_->hide();
        column->addWidget(panel_);
        tree_ = new TreeView(&widget_);
        tree_->SetSortByText(true);
        area_ = new QMdiArea(&widget_);
        area_->setActivationOrder(QMdiArea::CreationOrder);
        row->addWidget(tree_);
        row->addWidget(area_, 1);
        panel_ = new QTabWidget(&widget_);
        row->addWidget(panel_);
        widget_.resize(1000, 700);
        findReplace_ = std::make_unique<FindReplaceCommands>(*this);
    }

    ScriptedPrompter scripted;
    RecordingStarter started;
    QStringList statusTexts;

    QWidget& widget() { return widget_; }
    QMdiArea& childArea() { return *area_; }
    // The bottom panel's tabs.
    QTabWidget& panel() { return *panel_; }

    QWidget* FrameWidget() override { return &widget_; }
    Workspace& workspace() override { return workspace_; }
    Prompter& prompter() override { return scripted; }
    ProgramStarter& starter() override { return started; }
    NameLists& names() override { return names_; }
    ProjectOutlines& outlines() override { return outlines_; }
    TreeView& projectTree() override { return *tree_; }
    IFindReplace& findReplace() override { return *findReplace_; }
    QList<QMdiSubWindow*> ChildWindows() const override
    {
        QList<QMdiSubWindow*> windows = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
        std::reverse(windows.begin(), windows.end());
        return windows;
    }
    QMdiSubWindow* ActiveChildWindow() const override { return area_->currentSubWindow(); }
    void AddChildWindow(QMdiSubWindow* window) override { area_->addSubWindow(window); }
    void ActivateChildWindow(QMdiSubWindow* window) override { area_->setActiveSubWindow(window); }
    JumpHistory* jumpHistory() override { return &jumps_; }
    void ShowPanelPage(QWidget* page, const QString& title) override
    {
        int at = panel_->indexOf(page);
        if (at < 0)
            at = panel_->addTab(page, title);
        panel_->setTabText(at, title);
        panel_->setCurrentIndex(at);
        panel_->show();
    }
    void UpdateCommands() override {}
    void SetEditMenuEnabled(bool) override {}
    void ShowStatus(const QString& text) override { statusTexts << text; }

private:
    QWidget widget_;
    TreeView* tree_ = nullptr;
    QMdiArea* area_ = nullptr;
    QTabWidget* panel_ = nullptr;
    Workspace workspace_;
    JumpHistory jumps_;
    NameLists names_;
    ProjectOutlines outlines_;
    // Last, so that it goes first: its dialogs stand over the frame's widget.
    std::unique_ptr<FindReplaceCommands> findReplace_;
};
