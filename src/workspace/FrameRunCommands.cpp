// The frame's commands that run the project in the interpreter.
#include "workspace/Unit1.h"

void TForm1::N22Click()
{
}

void TForm1::N19Click()
{
}
