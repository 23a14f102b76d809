// The program's main routine: the splash, the application, the frame, the message loop.
#include "platform/GuardedApplication.h"
#include "platform/Prompter.h"
#include "platform/QtTranslations.h"
#include "platform/SharedIconStyle.h"
#include "app/Session.h"
#include "app/WorkFolders.h"
#include "state/CreditsWindow.h"
#include "app/MainFrame.h"


#include <memory>

int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    // Qt's own buttons and dialogs speak Russian like the rest; without the files, English.
    InstallQtTranslations(app);
    // Every child window asks for the same title-bar icons: made once.
    ShareStandardIcons();

    ShowSplash();

    MainFrame frame(std::make_unique<QtPrompter>(), FramePaths{StateFilePath(), RecentProjectsPath(), RecoveryFolderPath()});
    frame.show();

    return QApplication::exec();
}
