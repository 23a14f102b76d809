// The frame's item commands (modules and content) and the project tree's events.
#include "app/MainFrame.h"

#include "app/ProjectItems.h"

// The handlers keep no state: each passes the frame to a free function that does the work, and
// CreateCommands or WireTreeEvents connects them through Guard.
void MainFrame::createModule()
{
    CreateModule(*this);
}

void MainFrame::addModule()
{
    AddModuleFile(*this);
}

void MainFrame::addContent()
{
    AddContentFile(*this);
}

void MainFrame::removeItem()
{
    RemoveSelectedItem(*this);
}

// The modifiers are dropped, so Ctrl+Delete reaches TreeKeyUp as plain Delete.
void MainFrame::treeKeyUp(int key, Qt::KeyboardModifiers)
{
    TreeKeyUp(*this, key);
}

void MainFrame::treeClicked()
{
    TreeClick(*this);
}

void MainFrame::treeDoubleClicked()
{
    TreeDblClick(*this);
}

void MainFrame::treeContextMenu(QTreeWidgetItem* node)
{
    PreparePopup(*this, node,
                 {action(Command::TreeAddContent), action(Command::TreeCreateModule), action(Command::TreeAddModule),
                  action(Command::TreeCloseProject), action(Command::TreeRemoveItem)});
}
