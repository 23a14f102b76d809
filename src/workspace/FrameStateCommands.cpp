// The frame's credits and help commands.
#include "workspace/Unit1.h"

void TForm1::N39Click()
{
}

void TForm1::N40Click()
{
}
