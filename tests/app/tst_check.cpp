// ksalta-ide --check: the real program on the command line, with no display at all.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct CheckRun {
    // Stays -1 when the program did not finish or crashed. No test expects -1, so such a run fails
    // at the first status comparison.
    int status = -1;
    QString out;
    QString err;
};

// Runs the program's check of `project` without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
CheckRun RunCheck(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only these three are dropped from a copy of the test's own environment; the child inherits
    // everything else.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KSALTA_IDE_PATH), QStringList{QStringLiteral("--check")} + arguments);
    // False after 30 seconds, and also when the program could not be started. The default result
    // goes back, and the destructor of QProcess kills a child still running.
    if (!program.waitForFinished(30000))
        return {};
    // An exit code means something only after a normal exit, so a crash is mapped to -1 and can't
    // pass for 0, 1 or 2.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

class TstCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusAndOutput_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines"); // each must be a whole line of the output
        const QString links = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/links/links.xml");
        const QString folder = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/links/");
        // One line for each of the three severities, with the full path in front. The order in the
        // output does not matter.
        QTest::newRow("errors give 1, in UTF-8, file:line from 1")
            << links << 1
            << QStringList{folder + QStringLiteral("main.pua:20: ошибка: Нет локации \"сундукк\""),
                           folder + QStringLiteral("items.pua:16: предупреждение: Локация \"сундук\" объявлена также в main.pua:36"),
                           folder + QStringLiteral("rooms.pua:22: сведения: Локация \"конец\" — тупик: из неё не ведёт ни один переход")};
        QTest::newRow("a game without errors gives 0")
            << QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave/cave.xml") << 0 << QStringList{};
    }
    void statusAndOutput()
    {
        QFETCH(QString, project);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        const CheckRun run = RunCheck({project});
        QCOMPARE(run.status, status);
        const QStringList out = run.out.split(u'\n');
        // The list is searched for an equal element, so extra text before or after the message on
        // its line fails the test.
        for (const QString& line : lines)
            QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral("\n---\n") + run.out));
        // Works both ways: status 0 demands that no error line is printed, status 1 that at least
        // one is. For the row with no expected lines this is the only look at the output.
        QVERIFY2(run.out.split(u'\n').filter(QStringLiteral(": ошибка: ")).isEmpty() == (status == 0), qPrintable(run.out));
    }

    // A save cut off by a kill is reported, and the check writes nothing: the files are checked as
    // they are, the record and the temporary stay for the next open.
    void aSaveCutOffIsReportedAndLeftAsItIs()
    {
        QTemporaryDir dir;
        // The file closes when the lambda returns, so its bytes are on disk before the program
        // starts.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        write(QStringLiteral("game.xml"), "<project title=\"P\" author=\"-\" created=\"\">\r\n"
                                          "<file flag=\"main\">main.pua</file>\r\n</project>\r\n");
        write(QStringLiteral("main.pua"), ":start\r\nbtn('end', 'x')\r\n:end\r\n");
        // The target 'nowhere' has no label and occurs only here, so finding it in the output
        // would show that the temporary was checked instead of main.pua.
        write(QStringLiteral("main.pua.Ab12Cd"), ":start\r\nbtn('nowhere', 'x')\r\n");
        write(QStringLiteral(".ksalta-save"), "ksalta-save 1\nmain.pua.Ab12Cd main.pua\nend\n");
        const CheckRun run = RunCheck({dir.filePath(QStringLiteral("game.xml"))});
        // The interrupted save is a warning, and warnings leave the status at 0.
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("предупреждение: сохранение проекта было прервано")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(QStringLiteral("nowhere")), qPrintable(run.out));
        for (const char* name : {"main.pua.Ab12Cd", ".ksalta-save"})
            QVERIFY(QFileInfo::exists(dir.filePath(QString::fromLatin1(name))));
    }

    void aProjectThatCannotBeReadGives2WithTheReason()
    {
        QTemporaryDir dir;
        const CheckRun missing = RunCheck({dir.filePath(QStringLiteral("нет.xml"))});
        QCOMPARE(missing.status, 2);
        // The reason belongs on the error output alone; standard output stays empty.
        QVERIFY(missing.out.isEmpty());
        QVERIFY(!missing.err.trimmed().isEmpty());
        QCOMPARE(RunCheck({}).status, 2); // no project named
    }
};

QTEST_MAIN(TstCheck)
#include "tst_check.moc"
