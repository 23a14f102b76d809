// The frame's find and replace commands.
#include "editing/FindReplaceCommands.h"
#include "workspace/Unit1.h"

void TForm1::N20Click()
{
    findReplace_->N20Click();
}

void TForm1::N23Click()
{
    findReplace_->N23Click();
}

void TForm1::N21Click()
{
    findReplace_->N21Click();
}
