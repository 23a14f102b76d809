// The program's main routine: the application, the frame, the message loop.
#include "platform/GuardedApplication.h"
#include "platform/Prompter.h"
#include "platform/QtTranslations.h"
#include "workspace/Unit1.h"

#include <memory>

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    // Qt's own buttons and dialogs speak Russian like the rest; without the files, English.
    InstallQtTranslations(app);

    TForm1 frame(std::make_unique<QtPrompter>());
    frame.show();
    return QApplication::exec();
}
