// The command line of a window start: --help and --version without a display, a project named
// on it, a second start handing its command line to the copy running, --new-instance beside it,
// and recovery marks that a live copy owns.
#include "support/FakeFrame.h"
#include "support/ScriptedPrompter.h"
#include "app/MainFrame.h"
#include "app/RecoveryKeeper.h"
#include "workspace/core/RecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A copy of the example game; returns the project file's full path.
QString CopyCave(const QString& folder)
{
    QDir().mkpath(folder);
    for (const char* name : {"cave.xml", "main.pua", "items.pua"})
        QFile::copy(QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave/") + QString::fromLatin1(name),
                    QDir(folder).filePath(QString::fromLatin1(name)));
    return QDir::toNativeSeparators(QFileInfo(QDir(folder).filePath(QStringLiteral("cave.xml"))).absoluteFilePath());
}

// A recovery file of a module's text, as the program writes it.
QString WriteRecoveryFile(const QString& folder, const QByteArray& text)
{
    RecoveryRecord record;
    record.projectFile = QStringLiteral("/games/cave/cave.xml");
    record.folder = QStringLiteral("/games/cave/");
    record.title = QStringLiteral("Пещера");
    record.module = QStringLiteral("main.pua");
    record.text = text;
    const QString path = QDir(folder).filePath(RecoveryFileName(record));
    Write(path, RecoveryBytes(record));
    return path;
}

// The real program on configuration and data folders of the test's own.
struct Program {
    QProcess process;
    explicit Program(const QTemporaryDir& home, QStringList arguments = {}, bool display = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        if (display) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(name));
        }
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KSALTA_IDE_PATH), arguments);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

QString RecoveryFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("data/Ксалта IDE/recovery"));
}

} // namespace

class TstCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersionPrintAndEndWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("begins"); // what the output (or the error output) begins with
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("Использование: ksalta-ide");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << QStringLiteral("Использование: ksalta-ide");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << QStringLiteral("Ксалта IDE 0.");
        QTest::newRow("an unknown option") << QStringList{QStringLiteral("--verbose"), QStringLiteral("x.xml")} << 2
                                           << QStringLiteral("Неизвестный ключ --verbose");
    }
    void helpAndVersionPrintAndEndWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, begins);
        QTemporaryDir home;
        Program program(home, arguments, false);
        QVERIFY(program.process.waitForFinished(10000));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), status);
        const QByteArray output = status == 0 ? program.process.readAllStandardOutput() : program.process.readAllStandardError();
        QVERIFY2(QString::fromUtf8(output).startsWith(begins), output.constData());
    }

    // Named on the command line, a project opens once the saved state is back, as Ctrl+O
    // would open it; one the restore brought back is not opened twice.
    void aProjectNamedOpensAfterTheRestore()
    {
        QTemporaryDir tmp;
        const QString cave = CopyCave(tmp.filePath(QStringLiteral("cave")));
        MainFrame frame(std::make_unique<ScriptedPrompter>());
        frame.OpenFromCommandLine({cave});
        QVERIFY(frame.workspace().projects.empty());
        frame.show();
        frame.activated();
        QCOMPARE(int(frame.workspace().projects.size()), 1);
        QCOMPARE(frame.workspace().projects.front().filename, cave);
        QCOMPARE(frame.StatusText(), QStringLiteral("Проект [cave.xml] открыт"));
        frame.OpenFromCommandLine({cave}); // as a later start would hand it over
        QCOMPARE(int(frame.workspace().projects.size()), 1);
    }

    // A second start hands its project to the copy running and ends; --new-instance starts a
    // copy beside it, whose recovery mark is its own.
    void aSecondStartHandsItsProjectOverAndEnds()
    {
#ifdef Q_OS_WIN
        QSKIP("the marks are checked through the POSIX process ids of this test");
#endif
        QTemporaryDir home;
        const QString cave = CopyCave(home.filePath(QStringLiteral("cave")));
        const QString recovery = RecoveryFolder(home);
        Program first(home);
        QVERIFY(first.process.waitForStarted());
        const QString mark = QDir(recovery).filePath(QStringLiteral("running"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 15000);
        QCOMPARE(FileBytes(mark).trimmed().toLongLong(), first.process.processId());

        Program second(home, {cave});
        QVERIFY(second.process.waitForFinished(10000));
        QCOMPARE(second.process.exitCode(), 0);
        // The first copy opened it: it is the newest of its recent projects.
        const QString recent = home.filePath(QStringLiteral("config/Ксалта IDE/recent-projects.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(FileBytes(recent).contains(QFileInfo(cave).fileName().toUtf8()), 10000);
        QCOMPARE(first.process.state(), QProcess::Running);

        Program third(home, {QStringLiteral("--new-instance")});
        QVERIFY(third.process.waitForStarted());
        const QString own = QDir(recovery).filePath(QStringLiteral("instance-%1/running").arg(third.process.processId()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(own), 15000);
        QCOMPARE(FileBytes(own).trimmed().toLongLong(), third.process.processId());
        QCOMPARE(FileBytes(mark).trimmed().toLongLong(), first.process.processId()); // the first's stays
    }

    // Work that a live copy keeps is never offered nor removed by another; that of a copy that
    // is gone joins the next session and is offered.
    void recoveryFilesOfALiveCopyAreLeftAlone()
    {
#ifdef Q_OS_WIN
        QSKIP("the live copy is a POSIX sleep");
#endif
        QTemporaryDir tmp;
        const QString base = tmp.filePath(QStringLiteral("recovery"));
        QProcess other; // stands for the copy that holds the folder
        other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        QVERIFY(Write(QDir(base).filePath(QStringLiteral("running")), QByteArray::number(other.processId()) + '\n'));
        const QString live = WriteRecoveryFile(base, "live work");
        // A copy killed earlier left its own folder behind.
        const QString gone = QDir(base).filePath(QStringLiteral("instance-999999999"));
        QVERIFY(Write(QDir(gone).filePath(QStringLiteral("running")), "999999999\n"));
        const QString lost = WriteRecoveryFile(gone, "killed work");

        FakeFrame frame;
        {
            RecoveryKeeper keeper(frame, base);
            QVERIFY(keeper.BeginSession()); // the killed copy's work is offered
            QCOMPARE(keeper.folder(), QDir(base).filePath(QStringLiteral("instance-%1").arg(QCoreApplication::applicationPid())));
            QCOMPARE(keeper.Files(), QStringList{QFileInfo(lost).fileName()});
            QVERIFY(!QFile::exists(gone));
            keeper.Adopt(keeper.Files()); // refused: the next pass may remove it
            keeper.EndSession();
            QVERIFY(!QFile::exists(keeper.folder()));
        }
        // The live copy's file and mark are as they were.
        QVERIFY(QFile::exists(live));
        QCOMPARE(FileBytes(QDir(base).filePath(QStringLiteral("running"))).trimmed().toLongLong(), other.processId());

        // Once that copy is gone, its work is offered to the next session, in the folder itself.
        other.kill();
        QVERIFY(other.waitForFinished());
        RecoveryKeeper next(frame, base);
        QVERIFY(next.BeginSession());
        QCOMPARE(next.folder(), base);
        QCOMPARE(next.Files(), QStringList{QFileInfo(live).fileName()});
    }
};

QTEST_MAIN(TstCommandLine)
#include "tst_commandline.moc"
