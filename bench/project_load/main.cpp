// What opening and saving a large project costs: a generated project of 500 modules of 1,000
// lines each, opened from its file to the filled tree and completion lists, then saved as it
// was, with one module changed, and with every module changed.
// Runs offscreen; prints "bench NAME VALUE UNIT" lines.
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include "workspace/ProjectFile.h"
#include "app/ProjectFiles.h"
#include "app/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kModules = 500;
constexpr int kLines = 1000;
constexpr int kRounds = 5;

// Any question means the benchmark went wrong: say so and stop.
class NoQuestions final : public Prompter {
public:
    [[noreturn]] static void Stop(const QString& text)
    {
        std::fprintf(stderr, "unexpected question: %s\n", text.toUtf8().constData());
        std::exit(1);
    }
    Answer Confirm(QWidget*, const QString& text) override { Stop(text); }
    void Inform(QWidget*, const QString& text) override { Stop(text); }
    void Warn(QWidget*, const QString& text) override { Stop(text); }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title) override { Stop(title); }
    std::optional<QString> OpenFile(QWidget*, const QString& filter, int&, const QString&) override { Stop(filter); }
    std::optional<QString> SaveFile(QWidget*, const QString& filter, const QString&) override { Stop(filter); }
    std::optional<QString> QueryText(QWidget*, const QString&, const QString& prompt, const QString&) override
    {
        Stop(prompt);
    }
    void Beep() override {}
    int Choose(QWidget*, const QString&, const QStringList&) override { return -1; }
};

QByteArray Module(int module)
{
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        if (i % 50 == 0)
            lines << QStringLiteral(":комната_%1_%2").arg(module).arg(i);
        else if (i % 50 == 25)
            lines << QStringLiteral("function действие_%1_%2(x)").arg(module).arg(i);
        else
            lines << QStringLiteral("  p 'Строка %1: здесь темно и сыро, пахнет мхом.' btn('выход', 'Выйти')").arg(i);
    }
    return ToAnsi(JoinLines(lines));
}

QString Generate(const QString& folder)
{
    ProjectFileContent content{QStringLiteral("Большая игра"), QStringLiteral("-"), QStringLiteral("22.12.2026"), {}};
    for (int m = 0; m <= kModules; ++m) {
        const QString name = m == 0 ? QStringLiteral("main.pua") : QStringLiteral("lib\\модуль_%1.pua").arg(m);
        content.files.push_back({m == 0 ? FileFlag::Main : FileFlag::Module, name});
        const QString path = FileSystemPath(folder, name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Module(m)) < 0)
            std::exit(1);
    }
    const QString path = folder + QStringLiteral("game.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ProjectFileBytes(content)) < 0)
        std::exit(1);
    return path;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u'/';
    const QString path = Generate(folder);

    std::vector<double> opens;
    std::vector<double> saves;
    std::vector<double> oneChanged;
    std::vector<double> allChanged;
    double first = 0;
    for (int round = 0; round <= kRounds; ++round) {
        MainFrame frame(std::make_unique<NoQuestions>());
        frame.show();
        QElapsedTimer timer;
        timer.start();
        if (!LoadProject(frame, path, false))
            return 1;
        const double open = timer.nsecsElapsed() / 1e6;
        marray& texts = frame.workspace().texts;
        if (texts.size() != kModules + 1)
            return 1;
        (round == 0 ? first : opens.emplace_back()) = open;

        const auto save = [&](std::vector<double>& times) {
            timer.restart();
            if (!SaveProjectAs(frame, path))
                std::exit(1);
            times.push_back(timer.nsecsElapsed() / 1e6);
        };
        save(saves);
        texts[std::size_t(round % kModules)].lines << QStringLiteral("-- изменено %1").arg(round);
        save(oneChanged);
        for (memtext& text : texts)
            text.lines << QStringLiteral("-- изменено %1").arg(round);
        save(allChanged);
    }
    const double megabytes = double(QFileInfo(folder + QStringLiteral("main.pua")).size()) * (kModules + 1) / 1e6;
    std::printf("bench project_load.size %.1f MB\n", megabytes);
    std::printf("bench project_load.open.first %.1f ms\n", first);
    std::printf("bench project_load.open %.1f ms\n", Median(opens));
    std::printf("bench project_load.save %.1f ms\n", Median(saves));
    std::printf("bench project_load.save.one_module_changed %.1f ms\n", Median(oneChanged));
    std::printf("bench project_load.save.every_module_changed %.1f ms\n", Median(allChanged));
    return 0;
}
