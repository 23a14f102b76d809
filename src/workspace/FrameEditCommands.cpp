// The frame's find and replace commands.
#include "workspace/Unit1.h"

void TForm1::N20Click()
{
}

void TForm1::N23Click()
{
}

void TForm1::N21Click()
{
}
