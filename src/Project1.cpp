// The program's main routine: the splash, the application, the frame, the message loop.
#include "platform/GuardedApplication.h"
#include "platform/Prompter.h"
#include "state/FrameSession.h"
#include "state/Unit5.h"
#include "workspace/Unit1.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <memory>

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    // The name of the configuration folder that holds last.xml; the user sees the display name.
    QApplication::setApplicationName(QStringLiteral("ksalta-ide"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ксалта IDE"));

    ShowSplash();

    TForm1 frame(std::make_unique<QtPrompter>(), StateFilePath());
    frame.show();

    // For measuring the start: KSALTA_QUIT_WHEN_IDLE ends the program when the event loop first
    // has nothing left to do after the saved state came back.
    if (qEnvironmentVariableIsSet("KSALTA_QUIT_WHEN_IDLE")) {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &frame,
                         [&frame] {
                             if (!frame.firstActivate)
                                 QCoreApplication::exit(0);
                         });
    }
    return QApplication::exec();
}
