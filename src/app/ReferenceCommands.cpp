/*
 * Passes two of the frame's commands on to free editing functions.
 */
#include "app/MainFrame.h"

#include "editing/RenameLocation.h"
#include "editing/VariablesWindow.h"

void MainFrame::renameLocation()
{
    RenameLocation(*this);
}

void MainFrame::showVariables()
{
    ShowVariables(*this);
}
