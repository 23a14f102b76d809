// The program's main routine: the splash, the application, the frame, the message loop; or,
// with --check, the check of one project on the command line, without any window; --help and
// --version print and end, without a display.
#include "platform/GuardedApplication.h"
#include "platform/core/Guard.h"
#include "platform/Prompter.h"
#include "platform/QtTranslations.h"
#include "platform/SharedIconStyle.h"
#include "app/InstanceChannel.h"
#include "app/Session.h"
#include "app/WorkFolders.h"
#include "state/CreditsWindow.h"
#include "app/MainFrame.h"
#include "editing/core/ProjectCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Использование: ksalta-ide [--new-instance] [ПРОЕКТ.xml ...]\n"
    "       ksalta-ide --check [--spelling] ПРОЕКТ.xml\n"
    "\n"
    "  ПРОЕКТ.xml       открыть проект после восстановления прошлого сеанса; если среда уже\n"
    "                   запущена, проект открывается в ней\n"
    "  --new-instance   запустить отдельную копию среды, даже если одна уже работает\n"
    "  --check          проверить проект и вывести его проблемы, не открывая окон\n"
    "  --spelling       с --check: ещё и слова текста игрока с ошибками\n"
    "  --help           показать эту справку\n"
    "  --version        показать версию\n";

// ksalta-ide --check [--spelling] PROJECT.xml: every problem of the project on the standard
// output (with --spelling, the misspelt player text too); the exit status says whether one
// is an error (1) or the project cannot be read (2).
int CheckFromCommandLine(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool spelling = arguments.size() == 4 && arguments[2] == QStringLiteral("--spelling");
    if (arguments.size() != 3 && !spelling) {
        err << "Использование: ksalta-ide --check [--spelling] ПРОЕКТ.xml\n";
        return 2;
    }
    try {
        return CheckProject(arguments.back(), out, err, spelling);
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return 2;
    }
}

// What the command line of a window start asks.
struct StartOptions {
    bool help = false;
    bool version = false;
    bool newInstance = false;
    std::string unknown; // an option not known, or empty
    std::vector<std::string> projects;
};

StartOptions ReadOptions(int argc, char* argv[])
{
    StartOptions options;
    bool onlyFiles = false; // after "--" every word is a file
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!onlyFiles && word == "--")
            onlyFiles = true;
        else if (!onlyFiles && (word == "--help" || word == "-h"))
            options.help = true;
        else if (!onlyFiles && word == "--version")
            options.version = true;
        else if (!onlyFiles && word == "--new-instance")
            options.newInstance = true;
        else if (!onlyFiles && word.size() > 1 && word[0] == '-')
            options.unknown = word;
        else
            options.projects.emplace_back(word);
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], "--check") == 0)
        return CheckFromCommandLine(argc, argv);
    const StartOptions options = ReadOptions(argc, argv);
    if (!options.unknown.empty()) {
        std::fprintf(stderr, "Неизвестный ключ %s\n\n%s", options.unknown.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("Ксалта IDE " KSALTA_VERSION "\n", stdout);
        return 0;
    }

    GuardedApplication app(argc, argv);
    QStringList projects;
    for (const std::string& file : options.projects)
        projects << QFileInfo(QString::fromLocal8Bit(file.c_str())).absoluteFilePath();
    // A copy that runs already takes the command line and comes forward; this one ends.
    std::unique_ptr<InstanceChannel> channel;
    if (!options.newInstance) {
        const QString name = InstanceChannel::ServerName();
        if (InstanceChannel::HandOver(name, projects))
            return 0;
        channel = std::make_unique<InstanceChannel>(name);
    }
    // Qt's own buttons and dialogs speak Russian like the rest; without the files, English.
    InstallQtTranslations(app);
    // Every child window asks for the same title-bar icons: made once.
    ShareStandardIcons();

    ShowSplash();

    // The splash stands above every window: it goes before any box could hide behind it.
    auto prompter = std::make_unique<PrompterWithPrelude>(std::make_unique<QtPrompter>(), [] { DestroySplash(); });
    MainFrame frame(std::move(prompter),
                    FramePaths{StateFilePath(), RecentProjectsPath(), RecoveryFolderPath(), SettingsPath()});
    if (channel)
        QObject::connect(channel.get(), &InstanceChannel::Asked, &frame, [&frame](const QStringList& asked) {
            RunGuarded([&] {
                frame.BringForward();
                frame.OpenFromCommandLine(asked);
            });
        });
    frame.OpenFromCommandLine(projects);
    frame.show();

    return QApplication::exec();
}
