// The program's main routine: the splash, the application, the frame, the message loop; or,
// with --check, the check of one project on the command line, without any window.
#include "platform/GuardedApplication.h"
#include "platform/Prompter.h"
#include "platform/QtTranslations.h"
#include "platform/SharedIconStyle.h"
#include "app/Session.h"
#include "app/WorkFolders.h"
#include "state/CreditsWindow.h"
#include "app/MainFrame.h"
#include "editing/core/ProjectCheck.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>
#include <exception>
#include <memory>

namespace {

// ksalta-ide --check PROJECT.xml: every problem of the project on the standard output; the
// exit status says whether one is an error (1) or the project cannot be read (2).
int CheckFromCommandLine(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 3) {
        err << "Использование: ksalta-ide --check ПРОЕКТ.xml\n";
        return 2;
    }
    try {
        return CheckProject(arguments[2], out, err);
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return 2;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], "--check") == 0)
        return CheckFromCommandLine(argc, argv);
    GuardedApplication app(argc, argv);
    // Qt's own buttons and dialogs speak Russian like the rest; without the files, English.
    InstallQtTranslations(app);
    // Every child window asks for the same title-bar icons: made once.
    ShareStandardIcons();

    ShowSplash();

    // The splash stands above every window: it goes before any box could hide behind it.
    auto prompter = std::make_unique<PrompterWithPrelude>(std::make_unique<QtPrompter>(), [] { DestroySplash(); });
    MainFrame frame(std::move(prompter),
                    FramePaths{StateFilePath(), RecentProjectsPath(), RecoveryFolderPath(), SettingsPath()});
    frame.show();

    return QApplication::exec();
}
