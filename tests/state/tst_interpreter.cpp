// Running the project: the save, the interpreter started from its pattern, and the setting.
#include "support/ProjectDisk.h"
#include "platform/ProgramStarter.h"
#include "platform/CodeEditor.h"
#include "app/OutputPage.h"
#include "state/core/Interpreter.h"

#include <QTextBlock>

#include <QtTest>

namespace {

// Drives the main window's run command from the saving of the project to the start of the
// interpreter, and checks the status line, the output page and the question that sets the pattern.
// The first tests swap in a starter that only records, so they see the exact program, arguments
// and folder without a process. The later ones use the real starter and small shell scripts, and
// wait for what those leave on disk or on the page. Answers to the dialogs are queued before the
// command that asks for them.
const QString kMain = QStringLiteral("новый.pua");

// Records what would be started, and answers as told.
class RecordingStarter final : public ProgramStarter {
public:
    // These fields hold the latest start only; a second one overwrites them.
    QString program;
    QStringList arguments;
    QString folder;
    int starts = 0;
    QString failure; // not empty: the start fails with it

    // Fills the record in either case, then lets `failure` choose the result: empty gives true and
    // leaves `error` untouched, otherwise its text goes out through `error` with false.
    bool StartDetached(const QString& p, const QStringList& a, const QString& workingFolder, QString* error) override
    {
        // Counted before the outcome is known, so a failed start counts too: the "no such program"
        // row expects 1.
        ++starts;
        program = p;
        arguments = a;
        folder = workingFolder;
        if (failure.isEmpty())
            return true;
        *error = failure;
        return false;
    }
};

// A frame that starts programs through a recording starter.
struct RunFrame {
    // Declared first and so destroyed last: the folder is removed only after the frame is gone.
    QTemporaryDir tmp;
    // Not owned here, nor is the starter below: the objects are moved into the frame, and these
    // pointers are just a way to reach them from a test.
    ScriptedPrompter* prompter = nullptr;
    RecordingStarter* starter = nullptr;
    std::unique_ptr<MainFrame> frame;

    RunFrame()
    {
        auto p = std::make_unique<ScriptedPrompter>();
        auto s = std::make_unique<RecordingStarter>();
        // Taken before the moves below, which leave `p` and `s` null.
        prompter = p.get();
        starter = s.get();
        frame = std::make_unique<MainFrame>(std::move(p), QString(), std::move(s));
        frame->show();
    }
    // Native separators, so that the result compares equal to the paths the frame shows and passes
    // on.
    QString Path(const QString& name) const { return QDir::toNativeSeparators(tmp.filePath(name)); }
    // A new project in `folder`, saved there as game.xml.
    void SavedProject(const QString& folder)
    {
        // The folder answers the question of newProject, the file further down that of
        // saveProject.
        prompter->folders.push_back(folder);
        frame->newProject();
        prompter->files.push_back(folder + QStringLiteral("/game.xml"));
        frame->saveProject();
        // Forgets the questions of the set-up, so that a test sees those of its own run alone.
        prompter->asked.clear();
    }
};

} // namespace

// Each test builds its own frame and temporary folder, so they can run in any order. A slot ending
// in _data fills the table for the slot of the same name, which then runs once for each row.
class TstInterpreter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runSavesAndStartsTheInterpreterOnTheMainFile()
    {
        RunFrame r;
        r.SavedProject(r.Path(QStringLiteral("my game")));
        // The %s is quoted and the project's folder holds a blank; the main file must still arrive
        // as one argument.
        r.frame->workspace().interpreter = QStringLiteral("/opt/ksalta/ksalta \"%s\" --window");
        auto* editor = qobject_cast<EditorWindow*>(r.frame->childArea->subWindowList().value(0));
        editor->editor->SetLines({QStringLiteral(":начало")});
        // Marks the window as changed, so that the run has something to save.
        editor->modified = true;

        r.frame->runProject();
        const QString main = r.Path(QStringLiteral("my game/новый.pua"));
        // The file is in Windows-1251, one byte a letter (ED is "н", E0 is "а"), and its line ends
        // in CR LF on each platform.
        QCOMPARE(ReadBytes(main), QByteArray(":\xED\xE0\xF7\xE0\xEB\xEE\r\n")); // saved first
        QCOMPARE(r.starter->starts, 1);
        QCOMPARE(r.starter->program, QStringLiteral("/opt/ksalta/ksalta"));
        QCOMPARE(r.starter->arguments, (QStringList{main, QStringLiteral("--window")}));
        QCOMPARE(r.starter->folder, r.Path(QStringLiteral("my game"))); // the project's folder
        const project& p = r.frame->workspace().projects[0];
        QCOMPARE(r.frame->StatusText(), QStringLiteral("Главный файл [") + main + QStringLiteral("] проекта [") + p.title
                                            + QStringLiteral("] запущен в интерпретаторе"));
        // Also fails when the timer is not running, since remainingTime() is then -1.
        QVERIFY(r.frame->statusTimer->remainingTime() > 4000);
        // The project already has its file name, so saving it on the way to the run asks nothing.
        QVERIFY(r.prompter->asked.isEmpty());
    }

    // `started` tells whether the run gets as far as the starter; `status` is only a part of the
    // expected text.
    void aRunThatCannotStartSaysSo_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("status");
        // In this row and the next two the pattern itself is refused, so the starter is not
        // called.
        QTest::newRow("no setting") << "" << "" << false << "Путь к интерпретатору не задан";
        QTest::newRow("a format it cannot take") << "ksalta %d" << "" << false << "\"%d\"";
        QTest::newRow("three %s") << "ksalta %s %s %s" << "" << false << "больше двух";
        // Here the pattern is good and the starter fails: its error text ends the message, after
        // the program's name without the arguments.
        QTest::newRow("no such program") << "/nowhere/ksalta \"%s\"" << "No such file or directory" << true
                                         << "Интерпретатор \"/nowhere/ksalta\" не запущен: No such file or directory";
    }
    void aRunThatCannotStartSaysSo()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, failure);
        QFETCH(bool, started);
        QFETCH(QString, status);
        RunFrame r;
        r.SavedProject(r.Path(QStringLiteral("p")));
        r.frame->workspace().interpreter = pattern;
        r.starter->failure = failure;
        r.frame->runProject();
        QCOMPARE(r.starter->starts, started ? 1 : 0);
        QVERIFY2(r.frame->StatusText().contains(status), qPrintable(r.frame->StatusText()));
        QVERIFY(!r.frame->StatusText().contains(QStringLiteral("] запущен в интерпретаторе")));
    }

    void aProjectNeverSavedIsNotRun()
    {
        RunFrame r;
        r.prompter->folders.push_back(r.Path(QStringLiteral("p")));
        r.frame->newProject();
        // A usable pattern, so that the missing save is the only thing left to stop the run.
        r.frame->workspace().interpreter = QStringLiteral("ksalta %s");
        r.prompter->files.push_back(QString()); // the save dialog is cancelled
        r.frame->runProject();
        QCOMPARE(r.starter->starts, 0);
        QVERIFY2(r.frame->StatusText().contains(QStringLiteral("не сохранён")), qPrintable(r.frame->StatusText()));
    }

    void theSettingIsAskedForAndCancelKeepsIt()
    {
        RunFrame r;
        // Used up in order, one for each call. The null QString() stands for Cancel; the last one
        // is empty but not null, and so counts as a text.
        r.prompter->texts = {QStringLiteral("\"/opt/k s/ksalta\" \"%s\""), QString(), QStringLiteral("")};
        r.frame->askInterpreter();
#ifdef Q_OS_WIN
        const QString prompt = QStringLiteral("Введите путь к интерпретатору (например: \"C:\\Program Files\\Ksalta\\ksalta.exe\" \"%s\")");
#else
        const QString prompt = QStringLiteral("Введите путь к интерпретатору (например: /opt/ksalta/ksalta \"%s\")");
#endif
        QCOMPARE(r.prompter->asked, QStringList{prompt});
        QCOMPARE(r.frame->workspace().interpreter, QStringLiteral("\"/opt/k s/ksalta\" \"%s\""));
        r.frame->askInterpreter(); // Cancel
        QCOMPARE(r.frame->workspace().interpreter, QStringLiteral("\"/opt/k s/ksalta\" \"%s\""));
        r.frame->askInterpreter(); // an empty text is taken as it is
        QCOMPARE(r.frame->workspace().interpreter, QStringLiteral(""));
    }

    // The script stands in a folder whose name holds a blank, and its own name holds one.
    void aRealProgramReceivesTheArgumentsOfThePattern_data()
    {
        QTest::addColumn<QString>("pattern"); // SCRIPT stands for the script's path
        QTest::addColumn<QStringList>("received"); // MAIN for the main file's path
        // Unquoted, and the path has blanks in "my tools" and "echo args.sh", yet the whole
        // pattern is taken as the program. With no %s in it, the main file is added as the
        // argument.
        QTest::newRow("the path as it is, blanks and all") << "SCRIPT" << QStringList{QStringLiteral("MAIN")};
        QTest::newRow("the path with blanks around it") << "  SCRIPT\t " << QStringList{QStringLiteral("MAIN")};
        QTest::newRow("quoted %s") << "\"SCRIPT\" \"%s\"" << QStringList{QStringLiteral("MAIN")};
        QTest::newRow("bare %s") << "\"SCRIPT\" %s -v" << QStringList{QStringLiteral("MAIN"), QStringLiteral("-v")};
        // Only the first %s takes the path. The second becomes an empty argument, which is still
        // passed on.
        QTest::newRow("two %s") << "\"SCRIPT\" --main=%s \"%s\""
                                << QStringList{QStringLiteral("--main=MAIN"), QString()};
        // "%%" comes out as one percent sign and does not count as a place for the path.
        QTest::newRow("no %s: the path last") << "\"SCRIPT\" 100%% done"
                                               << QStringList{QStringLiteral("100%"), QStringLiteral("done"),
                                                              QStringLiteral("MAIN")};
        QTest::newRow("quoted path alone") << "\"SCRIPT\"" << QStringList{QStringLiteral("MAIN")};
    }
    void aRealProgramReceivesTheArgumentsOfThePattern()
    {
#ifdef Q_OS_WIN
        QSKIP("the program is a shell script");
#endif
        QFETCH(QString, pattern);
        QFETCH(QStringList, received);
        FrameFixture f; // the real starter
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("my tools")));
        const QString script = tmp.filePath(QStringLiteral("my tools/echo args.sh"));
        const QString out = tmp.filePath(QStringLiteral("my tools/args.txt"));
        // The working folder, then each argument on a line of its own between brackets, written
        // whole once it is all there.
        QVERIFY(WriteBytes(script, "#!/bin/sh\nd=$(dirname \"$0\")\n{ pwd -P; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; "
                                   "done; } > \"$d/args.tmp\"\nmv \"$d/args.tmp\" \"$d/args.txt\"\n"));
        // A newly written file has no execute right, and without it the start would fail.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // Blanks, quotes and ";" in the folder's name.
        const QString folder = tmp.filePath(QStringLiteral("my \"best\" game; rm -rf x"));
        f.prompter->folders.push_back(folder);
        f->newProject();
        // Nothing has saved this project yet, so the run does it first and asks for the file name.
        f.prompter->files.push_back(folder + QStringLiteral("/game.xml"));
        f->workspace().interpreter = QString(pattern).replace(QStringLiteral("SCRIPT"), script);
        f->runProject();

        // The script runs as a process of its own, so its file turns up some time after runProject
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
        const QString main = QDir::toNativeSeparators(folder + QStringLiteral("/новый.pua"));
        // The interpreter runs in the project's folder.
        QStringList expected{QFileInfo(folder).canonicalFilePath()};
        // Taken by copy, as replace() edits in place. "--main=MAIN" becomes "[--main=" with the
        // path and "]"; the empty argument becomes "[]", and its brackets keep it from being
        // dropped with the empty parts below.
        for (QString a : received)
            expected << u'[' + a.replace(QStringLiteral("MAIN"), main) + u']';
        // The first line is from `pwd -P`, which resolves symbolic links; hence the canonical path
        // in `expected`.
        QCOMPARE(QString::fromUtf8(ReadBytes(out)).split(u'\n', Qt::SkipEmptyParts), expected);
        QVERIFY(f->StatusText().contains(QStringLiteral("] запущен в интерпретаторе")));
    }

    // The "Вывод" page: both streams as they come, the start and the end; cleared at the next
    // run; "file:line:" opens the place on a double click.
    void theOutputPageShowsARealRunFromStartToEnd()
    {
#ifdef Q_OS_WIN
        QSKIP("the program is a shell script");
#endif
        FrameFixture f; // the real starter
        QTemporaryDir tmp;
        const QString script = tmp.filePath(QStringLiteral("game.sh"));
        QVERIFY(WriteBytes(script, "#!/bin/sh\necho 'на выход'\necho 'новый.pua:2: attempt to call a nil value' >&2\n"
                                   "echo \"$1\" >&2\nexit 3\n"));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString folder = tmp.filePath(QStringLiteral("my game"));
        f.prompter->folders.push_back(folder);
        f->newProject();
        auto* main = qobject_cast<EditorWindow*>(f->childArea->subWindowList().value(0));
        main->editor->SetLines({QStringLiteral(":a"), QStringLiteral("p 'a'"), QStringLiteral("f()")});
        main->modified = true;
        f.prompter->files.push_back(folder + QStringLiteral("/game.xml"));
        // No %s here, so the main file's path is added and reaches the script as $1, which it
        // echoes to the error stream.
        f->workspace().interpreter = script;
        f->runProject();

        OutputPage& page = f->outputPage();
        QVERIFY(page.isVisible());
        // The exit message comes last, so the page is complete once it shows.
        QTRY_VERIFY_WITH_TIMEOUT(page.toPlainText().contains(QStringLiteral("кодом")), 10000);
        const QString mainPath = QDir::toNativeSeparators(folder + QStringLiteral("/новый.pua"));
        QCOMPARE(page.toPlainText().split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("Запуск: ") + CommandLineText(script, {mainPath}),
                              QStringLiteral("Папка: ") + QDir::toNativeSeparators(folder), QStringLiteral("на выход"),
                              QStringLiteral("новый.pua:2: attempt to call a nil value"), mainPath,
                              QStringLiteral("Игра завершилась с кодом 3.")}));

        // A double click on the error's line opens the main file at that line.
        main->editor->SetCaretY(1);
        f->ActivateChildWindow(main);
        // Blocks count from 0: the command, the folder, the script's normal output, then the error
        // line as 3.
        const QTextBlock error = page.document()->findBlockByNumber(3);
        QTextCursor at(error);
        // cursorRect() is in the viewport's coordinates, which is why the click goes to the
        // viewport. Four pixels to the right put it on the text, not on its edge.
        const QPoint point = page.cursorRect(at).center() + QPoint(4, 0);
        QTest::mouseDClick(page.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(f->ActiveChildWindow(), main);
        // CaretY() is 2, the line named in "новый.pua:2:".
        QCOMPARE(main->editor->CaretY() - 1, 1);

        // The next run starts on an empty page; a program that cannot start says so there.
        f->workspace().interpreter = QStringLiteral("/nowhere/ksalta");
        f->runProject();
        // One start line, not two: the page was cleared even though this start fails.
        QCOMPARE(page.toPlainText().count(QStringLiteral("Запуск: ")), 1);
        QVERIFY2(page.toPlainText().contains(QStringLiteral("Игра не запущена: ")), qPrintable(page.toPlainText()));
        QVERIFY(!page.toPlainText().contains(QStringLiteral("на выход")));
    }

    void theGameKeepsRunningWhenTheIdeCloses()
    {
#ifdef Q_OS_WIN
        QSKIP("the program is a shell script");
#endif
        // Stands outside the block below, so the script and its folder outlive the frame.
        QTemporaryDir tmp;
        const QString script = tmp.filePath(QStringLiteral("game.sh"));
        const QString out = tmp.filePath(QStringLiteral("still-here.txt"));
        // The sleep leaves time for the frame to go. The second echo then writes when the page is
        // no longer there to read it, and only a script that survives this gets to make the file.
        QVERIFY(WriteBytes(script, "#!/bin/sh\necho started\nsleep 1\necho after the close\n"
                                   "echo alive > \"$(dirname \"$0\")/still-here.txt\"\n"));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            FrameFixture f;
            const QString folder = tmp.filePath(QStringLiteral("p"));
            f.prompter->folders.push_back(folder);
            f->newProject();
            f.prompter->files.push_back(folder + QStringLiteral("/game.xml"));
            f->workspace().interpreter = script;
            f->runProject();
            // Without this wait the frame could go before the game is really running.
            QTRY_VERIFY_WITH_TIMEOUT(f->outputPage().toPlainText().contains(QStringLiteral("started")), 10000);
        } // the frame goes with the game still running
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
        // The shell creates the file before echo fills it, so it may be empty for a moment; hence
        // a retried comparison.
        QTRY_COMPARE(ReadBytes(out), QByteArray("alive\n"));
    }
};

// Supplies main() with the QApplication that the windows need. The moc output is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstInterpreter)
#include "tst_interpreter.moc"
