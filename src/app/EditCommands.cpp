// The frame's find and replace commands.
#include "editing/FindReplaceCommands.h"
#include "app/MainFrame.h"

void MainFrame::find()
{
    findReplace_->find();
}

void MainFrame::findNext()
{
    findReplace_->findNext();
}

void MainFrame::replace()
{
    findReplace_->replace();
}
