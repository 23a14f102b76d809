// A save that is all or nothing, a sync failure that is told, project files that cannot reach
// outside their folder or hang the IDE, and a working state that survives a kill.
//
// Faults come two ways: through the writer's seam (native::SetFaultHookForTests) for the tests in
// this process, and for real, from failwrite (tests/support/failwrite) preloaded into a child.
// Kills are real too. A child is this program again, told what to do by KSALTA_SAFETY_CHILD (see
// RunChild at the end); it speaks on its output, one line a fact.
#include "support/ProjectDisk.h"
#include "app/SessionSupport.h"

#include "editing/ModuleEditors.h"
#include "platform/ChildWindow.h"
#include "platform/core/Ansi.h"
#include "platform/CodeEditor.h"
#include "platform/core/NativeFile.h"
#include "platform/ProgramStarter.h"
#include "app/ProjectFiles.h"
#include "app/StateKeeper.h"
#include "workspace/core/ProjectFile.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <deque>
#include <cstdio>
#include <mutex>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

const QString kMain = QStringLiteral("main.pua");
const QString kUtil = QStringLiteral("lib\\util.pua");

// ---- a small project on disk ---------------------------------------------------------------

// Windows-1251 lines with CR LF.
QByteArray Lines(const QStringList& lines)
{
    return TextFileBytes(lines);
}

// game.xml with main.pua and lib\util.pua (util of `utilLines` lines), in `folder`.
QString WriteGame(const QString& folder, int utilLines = 3)
{
    QStringList util;
    for (int i = 0; i < utilLines; ++i)
        util << QStringLiteral("p 'строка %1 модуля util'").arg(i);
    const ProjectFileContent content{QStringLiteral("Игра"), QStringLiteral("-"), QStringLiteral("01.01.2026"),
                                     {{FileFlag::Main, kMain}, {FileFlag::Module, kUtil}}};
    WriteBytes(folder + QStringLiteral("/main.pua"), Lines({QStringLiteral(":вход"), QStringLiteral("p 'Темно.'")}));
    WriteBytes(folder + QStringLiteral("/lib/util.pua"), Lines(util));
    const QString path = folder + QStringLiteral("/game.xml");
    WriteBytes(path, ProjectFileBytes(content));
    return path;
}

// What a save of the changed game writes, for the messages' and the snapshots' sake: all three
// files change (the author changes the project file).
void ChangeEveryFile(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    project& p = *ws.Current();
    for (QMdiSubWindow* window : frame.ChildWindows())
        if (auto* editor = qobject_cast<EditorWindow*>(window)) {
            editor->editor->SetLines(editor->editor->GetLines() << QStringLiteral("изменено в окне"));
            editor->modified = true;
        }
    for (const TextName& text : ws.texts.Texts(p.number))
        ws.texts.SetLines(p.number, text.name, ws.texts.Lines(p.number, text.name) << QStringLiteral("-- изменено"));
    p.author = QStringLiteral("новый автор");
    p.modified = true;
}

// The editors' marks and the project's, as "1 1 ..." (project first).
QString Marks(IFrame& frame)
{
    QStringList marks{QString::number(int(frame.workspace().Current()->modified))};
    for (QMdiSubWindow* window : frame.ChildWindows())
        if (auto* editor = qobject_cast<EditorWindow*>(window))
            marks << QString::number(int(editor->modified));
    return marks.join(u' ');
}

// A frame with the game open, its util module open in an editor too, every file changed.
struct ChangedGame : DiskFrame {
    QString xml;
    QMap<QString, QByteArray> before;

    ChangedGame()
    {
        xml = WriteGame(tmp.path());
        Open(xml);
        OpenModule(*frame, kUtil);
        ChangeEveryFile(*frame);
        before = Snapshot(tmp.path());
        prompter->asked.clear();
        frame->clearStatus();
    }
};

// Injects one fault through the writer's seam while it lives.
class Fault {
public:
    Fault(native::Step step, const QString& text, int error)
    {
        native::SetFaultHookForTests([step, text, error](native::Step seen, const QString& path) {
            return seen == step && path.contains(text) ? error : 0;
        });
    }
    ~Fault() { native::SetFaultHookForTests({}); }
};

// ---- the children --------------------------------------------------------------------------

// Answers Yes to every question and prints everything it is asked or told.
class ChildPrompter final : public Prompter {
public:
    std::deque<QString> files;
    static void Say(const QString& line)
    {
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    Answer Confirm(QWidget*, const QString& text) override
    {
        Say(QStringLiteral("asked ") + text);
        return Answer::Yes;
    }
    void Inform(QWidget*, const QString& text) override { Say(QStringLiteral("told ") + text); }
    void Warn(QWidget*, const QString& text) override { Say(QStringLiteral("told ") + text); }
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> OpenFile(QWidget*, const QString&, int&, const QString&) override
    {
        if (files.empty())
            return std::nullopt;
        const QString file = files.front();
        files.pop_front();
        return file;
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> QueryText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    int Choose(QWidget*, const QString& text, const QStringList&) override
    {
        Say(QStringLiteral("asked ") + text);
        return 0;
    }
    bool ConfirmPreview(QWidget*, const QString&, const QString& text, const std::vector<PreviewList>&) override
    {
        Say(QStringLiteral("asked ") + text);
        return true;
    }
    void Beep() override {}
};

class ChildStarter final : public ProgramStarter {
public:
    bool StartDetached(const QString& program, const QStringList&, const QString&, QString*) override
    {
        ChildPrompter::Say(QStringLiteral("started ") + program);
        return true;
    }
};

// The project of many modules that the kill tests save over and over: in generation g every
// module says so on its first line, and the project file's author is g.
constexpr int kManyModules = 200;

QString ManyModuleName(int m)
{
    return QStringLiteral("lib\\m%1.pua").arg(m, 3, 10, QLatin1Char('0'));
}

QStringList GenerationLines(int m, int g)
{
    QStringList lines{QStringLiteral("-- поколение %1").arg(g), QStringLiteral("-- модуль %1").arg(m)};
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("p 'строка %1 модуля %2 поколения %3'").arg(i).arg(m).arg(g);
    return lines;
}

ProjectFileContent ManyContent(int g, int modules = kManyModules)
{
    ProjectFileContent content{QStringLiteral("Много"), QString::number(g), QString(), {{FileFlag::Main, kMain}}};
    for (int m = 0; m < modules; ++m)
        content.files.push_back({FileFlag::Module, ManyModuleName(m)});
    return content;
}

QString WriteMany(const QString& folder, int modules = kManyModules)
{
    WriteBytes(folder + QStringLiteral("/main.pua"), Lines(GenerationLines(-1, 0)));
    for (int m = 0; m < modules; ++m)
        WriteBytes(FileSystemPath(folder + u'/', ManyModuleName(m)), Lines(GenerationLines(m, 0)));
    const QString path = folder + QStringLiteral("/game.xml");
    WriteBytes(path, ProjectFileBytes(ManyContent(0, modules)));
    return path;
}

// The generation that every file of a project of many modules is in, or -1 when they differ
// or one is not whole.
int OneGeneration(const QString& folder, int modules)
{
    const QByteArray project = ReadBytes(folder + QStringLiteral("/game.xml"));
    const QRegularExpressionMatch author =
        QRegularExpression(QStringLiteral("author=\"(\\d+)\"")).match(QString::fromLatin1(project));
    if (!author.hasMatch())
        return -1;
    const int g = author.captured(1).toInt();
    if (project != ProjectFileBytes(ManyContent(g, modules)))
        return -1;
    for (int m = -1; m < modules; ++m) {
        const QString path = m < 0 ? folder + u'/' + kMain : FileSystemPath(folder + u'/', ManyModuleName(m));
        if (ReadBytes(path) != Lines(GenerationLines(m, g)))
            return -1;
    }
    return g;
}

// Every module of the project in generation g, the author too.
void MakeGeneration(MainFrame& frame, int g)
{
    Workspace& ws = frame.workspace();
    const int number = ws.currentProject;
    for (const TextName& text : ws.texts.Texts(number)) {
        const int m = text.name == kMain ? -1 : text.name.mid(5, 3).toInt();
        ws.texts.SetLines(number, text.name, GenerationLines(m, g));
    }
    ws.Current()->author = QString::number(g);
    ws.Current()->modified = true;
}

int RunChild(const QString& mode)
{
    QApplication::setQuitOnLastWindowClosed(false);
    const QString project = qEnvironmentVariable("KSALTA_CHILD_PROJECT");
    auto owned = std::make_unique<ChildPrompter>();
    ChildPrompter* prompter = owned.get();
    MainFrame frame(std::move(owned), qEnvironmentVariable("KSALTA_CHILD_STATE"), std::make_unique<ChildStarter>());
    frame.show();
    if (mode == QLatin1String("run")) {
        // The game with every file changed, then "Запустить": a save, and the run only after it.
        if (!LoadProject(frame, project, true))
            return 2;
        OpenModule(frame, kUtil);
        ChangeEveryFile(frame);
        frame.workspace().interpreter = QStringLiteral("ksalta %s");
        frame.runProject();
        ChildPrompter::Say(QStringLiteral("marks ") + Marks(frame));
        return 0;
    }
    if (mode == QLatin1String("kill-at-step")) {
        // One save of generation 1, killed at the writer's step KSALTA_CHILD_STEP (counted over
        // every file's steps, from 0); with -1 it goes through and says how many steps it took.
        if (!LoadProject(frame, project, false))
            return 2;
        auto steps = std::make_shared<std::atomic<int>>(0);
        native::SetFaultHookForTests([steps, kill = qEnvironmentVariableIntValue("KSALTA_CHILD_STEP")](native::Step,
                                                                                                   const QString&) {
            if (steps->fetch_add(1) == kill)
                std::raise(SIGKILL);
            return 0;
        });
        MakeGeneration(frame, 1);
        if (!SaveProjectAs(frame, project))
            return 3;
        ChildPrompter::Say(QStringLiteral("steps %1").arg(steps->load()));
        return 0;
    }
    if (mode == QLatin1String("save-loop")) {
        if (!LoadProject(frame, project, false))
            return 2;
        ChildPrompter::Say(QStringLiteral("ready"));
        for (int g = qEnvironmentVariableIntValue("KSALTA_CHILD_FROM");; ++g) {
            MakeGeneration(frame, g);
            if (!SaveProjectAs(frame, project))
                return 3;
            ChildPrompter::Say(QStringLiteral("saved %1").arg(g));
        }
    }
    if (mode == QLatin1String("open-and-wait")) {
        // Comes up as the program does, opens a project through "Открыть" and waits to be killed.
        if (!QTest::qWaitFor([&] { return frame.StateRestored(); }, 10000))
            return 2;
        prompter->files.push_back(project);
        frame.openProject();
        ChildPrompter::Say(QStringLiteral("opened"));
        return QApplication::exec();
    }
    return 1;
}

// A child of the given mode with these variables, started.
std::unique_ptr<QProcess> StartChild(const QString& mode, const QMap<QString, QString>& variables)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KSALTA_SAFETY_CHILD"), mode);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::SeparateChannels);
    child->start(QCoreApplication::applicationFilePath(), QStringList());
    return child;
}

// Waits until the child has said a line starting with `line`; false if it ended or took 20 s.
bool WaitForLine(QProcess& child, const QString& line, QString* all)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        *all += QString::fromUtf8(child.readAllStandardOutput());
        for (const QString& said : all->split(u'\n'))
            if (said.startsWith(line))
                return true;
        if (child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(50);
    }
    return false;
}

void Kill(QProcess& child)
{
#ifdef Q_OS_UNIX
    ::kill(pid_t(child.processId()), SIGKILL);
#else
    child.kill();
#endif
    child.waitForFinished(10000);
}

// The files below a folder that a save left behind: names of the form "x.pua.AbC123".
QStringList Temporaries(const QString& folder)
{
    static const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QStringList found;
    for (auto it = QDirIterator(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (temporary.match(path).hasMatch())
            found << path;
    }
    return found;
}

} // namespace

class TstSaveSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- all or nothing ----------------------------------------------------------------------

    // A fault at any of the three changed files, at any step before the replacing: no file is
    // replaced, no temporary is left, the user is told that nothing was saved, which file failed
    // and why, every mark stays, and "Запустить" does not run.
    void aFaultAtAnyChangedFileSavesNothing_data()
    {
        QTest::addColumn<QString>("file");  // as the message names it, below the folder
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        const std::pair<const char*, QString> files[] = {
            {"main file", QStringLiteral("main.pua")},
            {"module", QStringLiteral("lib/util.pua")},
            {"project file", QStringLiteral("game.xml")}};
        for (const auto& [what, file] : files) {
            QTest::addRow("disk full writing the %s", what)
                << file << int(native::Step::Write) << 28 << QStringLiteral("запись: на диске нет места");
            QTest::addRow("sync failing for the %s", what)
                << file << int(native::Step::Sync) << 5 << QStringLiteral("сброс данных на диск (fdatasync): ошибка ввода-вывода");
            QTest::addRow("no temporary for the %s", what)
                << file << int(native::Step::Create) << 122 /* EDQUOT */ << QStringLiteral("исчерпана дисковая квота");
            QTest::addRow("close failing for the %s", what)
                << file << int(native::Step::Close) << 5 << QStringLiteral("закрытие файла: ошибка ввода-вывода");
        }
    }
    void aFaultAtAnyChangedFileSavesNothing()
    {
        QFETCH(QString, file);
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(QString, reason);
        ChangedGame g;
        {
            const Fault fault(native::Step(step), QFileInfo(file).fileName() + u'.', error);
            g.Save();
        }
        QCOMPARE(g.prompter->asked.size(), 1);
        const QString told = g.prompter->asked[0];
        QVERIFY2(told.contains(QStringLiteral("не сохранён, ни один его файл не изменён")), qPrintable(told));
        QVERIFY2(told.contains(QDir::toNativeSeparators(g.tmp.filePath(file))), qPrintable(told));
        QVERIFY2(told.contains(reason), qPrintable(told));
        QCOMPARE(Marks(*g.frame), QStringLiteral("1 1 1"));
        QVERIFY(g.frame->StatusText() != QStringLiteral("Сохранено"));
        QCOMPARE(Snapshot(g.tmp.path()), g.before);

        // F9 saves first, and runs nothing after a save that failed.
        g.ws().interpreter = QStringLiteral("/bin/true %s");
        g.prompter->asked.clear();
        {
            const Fault fault(native::Step(step), QFileInfo(file).fileName() + u'.', error);
            g.frame->runProject();
        }
        QCOMPARE(g.prompter->asked.size(), 1);
        QCOMPARE(g.frame->StatusText(), QStringLiteral("Проект не запущен: он не сохранён."));
        QCOMPARE(Snapshot(g.tmp.path()), g.before);

        // Without the fault the same save goes through.
        g.prompter->asked.clear();
        g.Save();
        QCOMPARE(g.prompter->asked, QStringList());
        QCOMPARE(g.frame->StatusText(), QStringLiteral("Сохранено"));
        QCOMPARE(Marks(*g.frame), QStringLiteral("0 0 0"));
        for (const QString& name : {QStringLiteral("main.pua"), QStringLiteral("lib/util.pua")})
            QVERIFY(ReadBytes(g.tmp.filePath(name)).endsWith(ToAnsi(QStringLiteral("изменено в окне\r\n"))));
        QVERIFY(ReadBytes(g.xml).contains(ToAnsi(QStringLiteral("новый автор"))));
        QVERIFY(Temporaries(g.tmp.path()).isEmpty());
    }

    // A replacement that fails (the file system's doing, once every file is safe on the disk)
    // says which files are new already; the project file goes last, so it is old whenever a
    // module failed; the marks stay and nothing runs.
    void aFailedReplacementNamesTheFilesThatAreNewAlready_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("main file") << QStringLiteral("main.pua");
        QTest::newRow("module") << QStringLiteral("lib/util.pua");
        QTest::newRow("project file") << QStringLiteral("game.xml");
    }
    void aFailedReplacementNamesTheFilesThatAreNewAlready()
    {
        QFETCH(QString, file);
        ChangedGame g;
        {
            const Fault fault(native::Step::Replace, u'/' + file, 16 /* EBUSY */);
            g.Save();
        }
        QCOMPARE(g.prompter->asked.size(), 1);
        const QString told = g.prompter->asked[0];
        QVERIFY2(told.contains(QStringLiteral("сохранён не полностью: не удалось заменить файл \"%1\"")
                                   .arg(QDir::toNativeSeparators(g.tmp.filePath(file)))),
                 qPrintable(told));
        const QMap<QString, QByteArray> after = Snapshot(g.tmp.path());
        for (const QString& name : {QStringLiteral("main.pua"), QStringLiteral("lib/util.pua"), QStringLiteral("game.xml")}) {
            const bool fresh = after.value(name) != g.before.value(name);
            const bool named = told.section(QStringLiteral("Уже заменены"), 1).contains(
                QDir::toNativeSeparators(g.tmp.filePath(name)));
            QCOMPARE(named, fresh);
        }
        QCOMPARE(after.value(QStringLiteral("game.xml")), g.before.value(QStringLiteral("game.xml")));
        if (file == QStringLiteral("game.xml"))
            QVERIFY(after.value(QStringLiteral("main.pua")) != g.before.value(QStringLiteral("main.pua")));
        QCOMPARE(Marks(*g.frame), QStringLiteral("1 1 1"));
        QVERIFY(Temporaries(g.tmp.path()).isEmpty());
        QCOMPARE(after.keys(), g.before.keys());
    }

    // The same with real failures of the system, failwrite in a child that runs the project
    // (F9): a disk that fills up 4 KiB into the module, an fsync that fails at either file, and
    // the project folder's fsync (once the files' four syncs, the record's among them, are done)
    // before the replacing and after it: a rename that is not on the disk fails the save too.
    void realFaultsInAChildSaveNothingAndRunNothing_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("partly"); // the failure came while the files replaced their targets
        QTest::newRow("disk full 4 KiB into the module") << "write" << "util.pua." << "4096" << "ENOSPC"
                                                         << "lib/util.pua" << "на диске нет места" << false;
        QTest::newRow("fsync of the main file") << "fsync" << "main.pua." << "0" << "EIO" << "main.pua"
                                                << "ошибка ввода-вывода" << false;
        QTest::newRow("fsync of the project file") << "fsync" << "game.xml." << "0" << "EIO" << "game.xml"
                                                   << "ошибка ввода-вывода" << false;
        QTest::newRow("rename of the project file") << "rename" << "game.xml" << "0" << "EIO" << "game.xml"
                                                    << "ошибка ввода-вывода" << true;
        QTest::newRow("fsync of the folder before the replacing")
            << "fsync" << "<folder>" << "4" << "EIO" << "game.xml" << "на диск: ошибка ввода-вывода" << false;
        QTest::newRow("fsync of a folder after the replacing")
            << "fsync" << "<folder>" << "5" << "EIO" << "game.xml" << "на диск: ошибка ввода-вывода" << true;
    }
    void realFaultsInAChildSaveNothingAndRunNothing()
    {
#ifndef KSALTA_FAILWRITE
        QSKIP("failwrite is built on Linux only");
#else
        QFETCH(QString, op);
        QFETCH(QString, path);
        QFETCH(QString, after);
        QFETCH(QString, errorName);
        QFETCH(QString, failing);
        QFETCH(QString, reason);
        QFETCH(bool, partly);
        QTemporaryDir tmp;
        path.replace(QStringLiteral("<folder>"), tmp.path());
        const QString xml = WriteGame(tmp.path(), 2000); // util: some 60 KiB
        const QMap<QString, QByteArray> before = Snapshot(tmp.path());
        const QString log = tmp.filePath(QStringLiteral("failwrite.log"));
        const auto child = StartChild(QStringLiteral("run"),
                                      {{QStringLiteral("KSALTA_CHILD_PROJECT"), xml},
                                       {QStringLiteral("LD_PRELOAD"), QStringLiteral(KSALTA_FAILWRITE)},
                                       {QStringLiteral("FAILWRITE_OP"), op},
                                       {QStringLiteral("FAILWRITE_PATH"), path},
                                       {QStringLiteral("FAILWRITE_AFTER"), after},
                                       {QStringLiteral("FAILWRITE_ERRNO"), errorName},
                                       {QStringLiteral("FAILWRITE_LOG"), log}});
        QVERIFY(child->waitForFinished(60000));
        const QString said = QString::fromUtf8(child->readAllStandardOutput());
        QCOMPARE(child->exitCode(), 0);
        QVERIFY2(QFile::exists(log), qPrintable(said)); // the fault did come
        const QString file = QDir::toNativeSeparators(tmp.filePath(failing));
        if (partly) {
            // Every module is safe and replaced; the project file stays old.
            QVERIFY2(said.contains(QStringLiteral("сохранён не полностью: не удалось заменить файл \"%1\"").arg(file)),
                     qPrintable(said));
        } else {
            QVERIFY2(said.contains(QStringLiteral("не сохранён, ни один его файл не изменён: не удалось записать файл \"%1\"")
                                       .arg(file)),
                     qPrintable(said));
        }
        QVERIFY2(said.contains(reason), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("marks 1 1 1")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("started")), qPrintable(said));
        QMap<QString, QByteArray> now = Snapshot(tmp.path());
        now.remove(QStringLiteral("failwrite.log"));
        if (partly) {
            QCOMPARE(now.value(QStringLiteral("game.xml")), before.value(QStringLiteral("game.xml")));
            QVERIFY(now.value(QStringLiteral("main.pua")) != before.value(QStringLiteral("main.pua")));
            QCOMPARE(now.keys(), before.keys());
        } else {
            QCOMPARE(now, before);
        }
#endif
    }

    // A kill at every step of a save of 50 modules (every file's creation, write, sync, close and
    // rename, and the folders' syncs): after the next open, every file is old or every file is
    // new, no temporary and no record of the save is left, and the status line says which.
    void aKillAtEveryStepOfASaveLeavesAllOldOrAllNewAfterTheNextOpen()
    {
        constexpr int kModules = 50;
        const auto start = [&](const QString& folder, int step) {
            return StartChild(QStringLiteral("kill-at-step"), {{QStringLiteral("KSALTA_CHILD_PROJECT"), WriteMany(folder, kModules)},
                                                               {QStringLiteral("KSALTA_CHILD_STEP"), QString::number(step)}});
        };
        int steps = 0;
        {
            QTemporaryDir tmp;
            const auto child = start(tmp.path(), -1);
            QVERIFY(child->waitForFinished(60000));
            const QString said = QString::fromUtf8(child->readAllStandardOutput());
            QVERIFY2(said.startsWith(QStringLiteral("steps ")), qPrintable(said));
            steps = said.section(u' ', 1).trimmed().toInt();
            QCOMPARE(OneGeneration(tmp.path(), kModules), 1);
        }
        QVERIFY(steps > 5 * (kModules + 1));

        int completed = 0;
        int undone = 0;
        constexpr int kAtOnce = 6;
        for (int from = 0; from < steps; from += kAtOnce) {
            std::vector<std::unique_ptr<QTemporaryDir>> folders;
            std::vector<std::unique_ptr<QProcess>> children;
            for (int step = from; step < std::min(steps, from + kAtOnce); ++step) {
                folders.push_back(std::make_unique<QTemporaryDir>());
                children.push_back(start(folders.back()->path(), step));
            }
            for (std::size_t k = 0; k < children.size(); ++k) {
                const int step = from + int(k);
                QVERIFY(children[k]->waitForFinished(60000));
                QVERIFY2(children[k]->exitStatus() == QProcess::CrashExit, qPrintable(QString::number(step)));
                const QString folder = folders[k]->path();
                DiskFrame f;
                f.Open(folder + QStringLiteral("/game.xml"));
                QVERIFY2(f.prompter->asked.size() == 1, qPrintable(f.prompter->asked.join(u'\n'))); // the open dialog only
                const int generation = OneGeneration(folder, kModules);
                const QString status = f.frame->StatusText();
                QVERIFY2(generation == 0 || generation == 1, qPrintable(QStringLiteral("step %1").arg(step)));
                QVERIFY2(Temporaries(folder).isEmpty(), qPrintable(Temporaries(folder).join(u' ')));
                QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/.ksalta-save")));
                QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/.ksalta-save-begun")));
                // What was loaded is what is on disk now.
                QCOMPARE(f.P().author, QString::number(generation));
                if (status.contains(QStringLiteral("Прерванное сохранение завершено"))) {
                    QCOMPARE(generation, 1);
                    ++completed;
                } else if (status.contains(QStringLiteral("Прерванное сохранение отменено"))) {
                    QCOMPARE(generation, 0);
                    ++undone;
                } else {
                    QCOMPARE(status, QStringLiteral("Проект [game.xml] открыт"));
                }
            }
        }
        qInfo("%d kills: %d saves completed at the next open, %d undone", steps, completed, undone);
        QVERIFY(completed > kModules && undone > kModules);
    }

    // Kills at random moments of saves of 200 modules, over and over: after the next open every
    // file is of one generation, and nothing is left beside them.
    void killsInTheMiddleOfSavesLeaveEveryFileWhole()
    {
        QTemporaryDir tmp;
        const QString xml = WriteMany(tmp.path());
        QRandomGenerator random(20);
        int next = 1;
        for (int kill = 0; kill < 10; ++kill) {
            const auto child = StartChild(QStringLiteral("save-loop"),
                                          {{QStringLiteral("KSALTA_CHILD_PROJECT"), xml},
                                           {QStringLiteral("KSALTA_CHILD_FROM"), QString::number(next)}});
            QString said;
            QVERIFY2(WaitForLine(*child, QStringLiteral("ready"), &said), qPrintable(said));
            QTest::qSleep(int(random.bounded(40, 600)));
            Kill(*child);

            // The next open finishes or undoes what the kill cut off, and leaves nothing beside.
            {
                DiskFrame f;
                f.Open(xml);
                QVERIFY2(f.prompter->asked.size() == 1, qPrintable(f.prompter->asked.join(u'\n'))); // the open dialog only
            }
            QVERIFY2(Temporaries(tmp.path()).isEmpty(), qPrintable(Temporaries(tmp.path()).join(u' ')));
            const QByteArray project = ReadBytes(xml);
            const QRegularExpressionMatch author =
                QRegularExpression(QStringLiteral("author=\"(\\d+)\"")).match(QString::fromLatin1(project));
            QVERIFY2(author.hasMatch(), project.constData());
            const int projectGeneration = author.captured(1).toInt();
            QCOMPARE(project, ProjectFileBytes(ManyContent(projectGeneration)));
            QSet<int> generations;
            int newest = projectGeneration;
            for (int m = -1; m < kManyModules; ++m) {
                const QString path = m < 0 ? tmp.filePath(kMain) : FileSystemPath(tmp.path() + u'/', ManyModuleName(m));
                const QByteArray bytes = ReadBytes(path);
                const int generation = QString::fromLatin1(bytes.mid(0, 40)).section(u' ', 2, 2).section(u'\r', 0, 0).toInt();
                QVERIFY2(generation >= projectGeneration, qPrintable(path));
                QCOMPARE(bytes, Lines(GenerationLines(m, generation)));
                generations.insert(generation);
                newest = std::max(newest, generation);
            }
            QCOMPARE(generations.size(), qsizetype(1));
            next = newest + 1;
        }
        qInfo("generation %d reached in 10 kills", next - 1);
        QVERIFY(next > 1); // some saves did go through
    }

    // ---- files that are not what they seem -------------------------------------------------

    // Links that lead out of the folder: the entries are refused, named and kept in the project
    // file at their places; nothing is ever written through them. A link inside is followed.
    void entriesLinkedOutsideAreRefusedKeptAndNeverWritten()
    {
#ifndef Q_OS_UNIX
        QSKIP("symbolic links need no privilege on Unix only");
#else
        DiskFrame f;
        const QString outside = f.tmp.filePath(QStringLiteral("outside"));
        const QString p = f.tmp.filePath(QStringLiteral("p"));
        QVERIFY(WriteBytes(outside + QStringLiteral("/secret.txt"), "secret\n"));
        QVERIFY(WriteBytes(outside + QStringLiteral("/other.pua"), "other\n"));
        QVERIFY(WriteBytes(p + QStringLiteral("/main.pua"), "p 'main'\r\n"));
        QVERIFY(WriteBytes(p + QStringLiteral("/lib/real.pua"), "p 'real'\r\n"));
        QVERIFY(QFile::link(QStringLiteral("../../outside/secret.txt"), p + QStringLiteral("/lib/link.pua")));
        QVERIFY(QFile::link(QStringLiteral("../outside"), p + QStringLiteral("/out")));
        QVERIFY(QFile::link(QStringLiteral("lib/real.pua"), p + QStringLiteral("/inside.pua")));
        const QByteArray xml = "<project title=\"P\" author=\"-\" created=\"\">\r\n"
                               "<file flag=\"main\">main.pua</file>\r\n"
                               "<file flag=\"module\">lib\\link.pua</file>\r\n"
                               "<file flag=\"module\">inside.pua</file>\r\n"
                               "<file flag=\"module\">out\\other.pua</file>\r\n"
                               "<file flag=\"media\">out\\fon.jpg</file>\r\n"
                               "</project>\r\n";
        const QString game = p + QStringLiteral("/game.xml");
        QVERIFY(WriteBytes(game, xml));
        const QDateTime secretDate = QFileInfo(outside + QStringLiteral("/secret.txt")).lastModified();

        f.Open(game);
        QCOMPARE(f.prompter->asked.size(), 2);
        const QString told = f.prompter->asked[1];
        for (const char* name : {"\"lib\\link.pua\"", "\"out\\other.pua\"", "\"out\\fon.jpg\""})
            QVERIFY2(told.contains(QString::fromUtf8(name)), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("символьная ссылка ведёт за пределы папки проекта")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("остаются в проекте")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("secret.txt")), qPrintable(told));
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("inside.pua")});
        QCOMPARE(f.P().contentNode->childCount(), 0);
        QCOMPARE(f.ws().texts.TextCount(), 2);

        // An edit, a save, a save of nothing, a save elsewhere: the entries stay where they were,
        // the files outside are never touched, the link inside still links.
        f.SetText(QStringLiteral("inside.pua"), 1, QStringList{QStringLiteral("p 'новое'")});
        f.Editor(kMain, 1)->editor->SetLines({QStringLiteral("p 'main 2'")});
        f.prompter->asked.clear();
        f.Save();
        f.Save();
        QCOMPARE(f.prompter->asked, QStringList());
        QCOMPARE(ReadBytes(game), xml);
        QCOMPARE(ReadBytes(p + QStringLiteral("/lib/real.pua")), QByteArray("p '\xED\xEE\xE2\xEE\xE5'\r\n"));
        QVERIFY(QFileInfo(p + QStringLiteral("/inside.pua")).isSymbolicLink());
        QCOMPARE(ReadBytes(outside + QStringLiteral("/secret.txt")), QByteArray("secret\n"));
        QCOMPARE(ReadBytes(outside + QStringLiteral("/other.pua")), QByteArray("other\n"));
        QCOMPARE(QFileInfo(outside + QStringLiteral("/secret.txt")).lastModified(), secretDate);
        const QString elsewhere = f.tmp.filePath(QStringLiteral("p2/game.xml"));
        f.prompter->files.push_back(elsewhere);
        f.frame->saveProjectAs();
        QCOMPARE(ReadBytes(elsewhere), xml);

        // A module added through a link that leads out: the save refuses, nothing is written.
        f.Open(game);
        f.prompter->texts.push_back(QStringLiteral("out\\new.pua"));
        f.frame->createModule();
        f.prompter->asked.clear();
        const QMap<QString, QByteArray> before = Snapshot(f.tmp.path());
        f.Save();
        QCOMPARE(f.prompter->asked.size(), 1);
        QVERIFY2(f.prompter->asked[0].contains(QStringLiteral("не сохранён"))
                     && f.prompter->asked[0].contains(QStringLiteral("за пределы папки проекта")),
                 qPrintable(f.prompter->asked[0]));
        QCOMPARE(Snapshot(f.tmp.path()), before);
        QVERIFY(!QFile::exists(outside + QStringLiteral("/new.pua")));

        // Nor is a content file copied through such a link.
        f.prompter->asked.clear();
        QVERIFY(WriteBytes(f.tmp.filePath(QStringLiteral("src/fon.jpg")), "replacement"));
        QVERIFY(QFile::link(QStringLiteral("../outside/secret.txt"), p + QStringLiteral("/fon.jpg")));
        f.prompter->files.push_back(f.tmp.filePath(QStringLiteral("src/fon.jpg")));
        f.frame->addContent();
        QCOMPARE(ReadBytes(outside + QStringLiteral("/secret.txt")), QByteArray("secret\n"));
        QVERIFY2(f.prompter->asked.join(u' ').contains(QStringLiteral("за пределы папки проекта")),
                 qPrintable(f.prompter->asked.join(u' ')));
#endif
    }

    // A link to a folder inside the project ("dirloop -> ."): an entry through it that leads to
    // a file already in the project is refused and named, and kept in the project file; a save
    // writes that file once, from the first entry's text.
    void aSecondEntryOfTheSameFileIsRefusedAndKept()
    {
#ifndef Q_OS_UNIX
        QSKIP("symbolic links need no privilege on Unix only");
#else
        DiskFrame f;
        QVERIFY(WriteBytes(f.tmp.filePath(QStringLiteral("main.pua")), "p 'main'\r\n"));
        QVERIFY(WriteBytes(f.tmp.filePath(QStringLiteral("m001.pua")), "p 'm001'\r\n"));
        QVERIFY(QFile::link(QStringLiteral("."), f.tmp.filePath(QStringLiteral("dirloop"))));
        const QByteArray xml = "<project title=\"P\" author=\"-\" created=\"\">\r\n"
                               "<file flag=\"main\">main.pua</file>\r\n"
                               "<file flag=\"module\">m001.pua</file>\r\n"
                               "<file flag=\"module\">dirloop\\dirloop\\m001.pua</file>\r\n"
                               "<file flag=\"module\">dirloop\\main.pua</file>\r\n"
                               "</project>\r\n";
        const QString game = f.tmp.filePath(QStringLiteral("game.xml"));
        QVERIFY(WriteBytes(game, xml));
        f.Open(game);
        QCOMPARE(f.prompter->asked.size(), 2);
        const QString told = f.prompter->asked[1];
        QVERIFY2(told.contains(QStringLiteral("\"dirloop\\dirloop\\m001.pua\" (тот же файл, что и \"m001.pua\")")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("\"dirloop\\main.pua\" (тот же файл, что и \"main.pua\")")), qPrintable(told));
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("m001.pua")});
        QCOMPARE(f.ws().texts.TextCount(), 2);

        f.SetText(QStringLiteral("m001.pua"), 1, QStringList{QStringLiteral("p 'новое'")});
        f.P().modified = true;
        f.prompter->asked.clear();
        f.Save();
        QCOMPARE(f.prompter->asked, QStringList());
        QCOMPARE(ReadBytes(game), xml);
        QCOMPARE(ReadBytes(f.tmp.filePath(QStringLiteral("m001.pua"))), ToAnsi(QStringLiteral("p 'новое'\r\n")));
#endif
    }

    // A named pipe, a device and a module larger than 64 MiB: each refused with its reason,
    // without waiting; the rest of the project opens, and a save keeps the entries.
    void aPipeADeviceAndAnOversizedModuleAreRefusedAndTheRestOpens()
    {
#ifndef Q_OS_UNIX
        QSKIP("named pipes and device files are Unix's");
#else
        DiskFrame f;
        const QString p = f.tmp.filePath(QStringLiteral("p"));
        QVERIFY(WriteBytes(p + QStringLiteral("/main.pua"), "p 'main'\r\n"));
        QVERIFY(WriteBytes(p + QStringLiteral("/ok.pua"), "p 'ok'\r\n"));
        QCOMPARE(::mkfifo(QFile::encodeName(p + QStringLiteral("/pipe.pua")).constData(), 0644), 0);
        {
            QFile big(p + QStringLiteral("/big.pua")); // sparse: 65 MiB that take no room
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(qint64(65) << 20));
        }
        // A device node needs root; without it the row is left out.
        const bool device = ::mknod(QFile::encodeName(p + QStringLiteral("/dev.pua")).constData(), S_IFCHR | 0644,
                                    makedev(1, 3)) == 0;
        QByteArray xml = "<project title=\"P\" author=\"-\" created=\"\">\r\n"
                         "<file flag=\"main\">main.pua</file>\r\n"
                         "<file flag=\"module\">big.pua</file>\r\n"
                         "<file flag=\"module\">ok.pua</file>\r\n"
                         "<file flag=\"module\">pipe.pua</file>\r\n";
        if (device)
            xml += "<file flag=\"module\">dev.pua</file>\r\n";
        xml += "</project>\r\n";
        const QString game = p + QStringLiteral("/game.xml");
        QVERIFY(WriteBytes(game, xml));

        QElapsedTimer timer;
        timer.start();
        f.Open(game);
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(f.prompter->asked.size(), 2);
        const QString told = f.prompter->asked[1];
        QVERIFY2(told.contains(QStringLiteral("\"pipe.pua\" (это именованный канал, а не обычный файл)")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("\"big.pua\" (файл больше 64 МБ")), qPrintable(told));
        if (device)
            QVERIFY2(told.contains(QStringLiteral("\"dev.pua\" (это устройство, а не обычный файл)")), qPrintable(told));
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("ok.pua")});
        QCOMPARE(f.Children(f.P().mainNode), QStringList{kMain});
        QCOMPARE(f.frame->StatusText(), QStringLiteral("Проект [game.xml] открыт"));

        f.AddLine(QStringLiteral("ok.pua"), 1, QStringLiteral("p 'ещё'"));
        f.prompter->asked.clear();
        f.Save();
        QCOMPARE(f.prompter->asked, QStringList());
        QCOMPARE(ReadBytes(game), xml);
        QVERIFY(QFileInfo(p + QStringLiteral("/pipe.pua")).exists());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(p + QStringLiteral("/pipe.pua")).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        QCOMPARE(QFileInfo(p + QStringLiteral("/big.pua")).size(), qint64(65) << 20);
#endif
    }

    // ---- the working state survives a kill ---------------------------------------------------

    // The state is written a few seconds after a project is opened: a program killed then comes
    // back with the project.
    void theStateWrittenAfterOpeningAProjectSurvivesAKill()
    {
        QTemporaryDir tmp;
        const QString state = tmp.filePath(QStringLiteral("config/last.xml"));
        const QString xml = WriteGame(tmp.filePath(QStringLiteral("game")));
        const auto child = StartChild(QStringLiteral("open-and-wait"), {{QStringLiteral("KSALTA_CHILD_PROJECT"), xml},
                                                                        {QStringLiteral("KSALTA_CHILD_STATE"), state}});
        QString said;
        QVERIFY2(WaitForLine(*child, QStringLiteral("opened"), &said), qPrintable(said));
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(state).contains(QFile::encodeName(QFileInfo(xml).fileName())), 10000);
        Kill(*child);
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);

        Session restarted(state);
        restarted->activated();
        QCOMPARE(int(restarted.ws().projects.size()), 1);
        QCOMPARE(restarted.ws().projects[0].filename, QDir::toNativeSeparators(xml));
        QCOMPARE(restarted->ChildWindows().size(), 1); // its main file, as the open showed it
        QCOMPARE(CaptionOf(restarted->ChildWindows()[0]), kMain);
        QVERIFY(restarted->ChildWindows()[0]->isMaximized());
    }

    // Never before the restore is done; a moved window is written too; after a close that went
    // through nothing more is written: the close's state is the last.
    void theStateIsWrittenAfterChangesNeverBeforeTheRestoreAndTheCloseWritesLast()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QTemporaryDir tmp;
        const QString state = tmp.filePath(QStringLiteral("last.xml"));
        const QString xml = WriteGame(tmp.filePath(QStringLiteral("game")));
        Session s(state);
        QString error;
        QVERIFY(LoadProject(*s.form, xml, true, &error)); // before the restore
        QVERIFY(!s->stateKeeper().Pending());
        s->NoteStateChange();
        QVERIFY(!s->stateKeeper().Pending());

        s->activated();
        QVERIFY(s->StateRestored());
        s->NoteStateChange();
        QVERIFY(s->stateKeeper().Pending());
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(state).contains("game.xml"), 10000);

        QMdiSubWindow* window = s->ChildWindows().value(0);
        QVERIFY(window);
        window->showNormal();
        window->setGeometry(17, 23, 333, 222);
        QVERIFY(s->stateKeeper().Pending());
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(state).contains("width=\"333\""), 10000);

        // The close: the state written first, then the windows closed;
        // nothing the timer would write comes after it.
        QVERIFY(s->close());
        const QByteArray closing = ReadBytes(state);
        QVERIFY(closing.contains("width=\"333\""));
        QVERIFY(!s->stateKeeper().Pending());
        QTest::qWait(2500);
        QCOMPARE(ReadBytes(state), closing);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("KSALTA_SAFETY_CHILD"))
        return RunChild(qEnvironmentVariable("KSALTA_SAFETY_CHILD"));
    TstSaveSafety test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savesafety.moc"
