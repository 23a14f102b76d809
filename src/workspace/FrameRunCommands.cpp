// The frame's commands that run the project in the interpreter.
#include "workspace/Unit1.h"

#include "state/Interpreter.h"

void TForm1::N22Click()
{
    RunProject(*this);
}

void TForm1::N19Click()
{
    AskInterpreter(*this);
}
