// The program's main routine: the application, the frame, the message loop.
#include "platform/GuardedApplication.h"
#include "platform/Prompter.h"
#include "workspace/Unit1.h"

#include <memory>

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ксалта IDE"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ксалта IDE"));

    TForm1 frame(std::make_unique<QtPrompter>());
    frame.show();
    return QApplication::exec();
}
