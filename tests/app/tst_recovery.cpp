// Unsaved marks, the recovery of unsaved work after an unclean end (with the real program killed
// by its id), the recent projects across restarts, the caret's place and going to a line.
#include "support/ScriptedPrompter.h"
#include "app/MainFrame.h"
#include "app/ProjectFiles.h"
#include "app/ProjectItems.h"
#include "app/RecoveryKeeper.h"
#include "app/StateRestore.h"
#include "editing/EditorWindow.h"
#include "editing/ModuleEditors.h"
#include "platform/CodeEditor.h"
#include "platform/TreeView.h"
#include "workspace/core/RecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A frame on folders of the test's own, asking through a scripted prompter.
struct Frame {
    // Borrowed: ownership goes to the frame with the move in the constructor, so this pointer
    // serves only while form lives.
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<MainFrame> form;

    explicit Frame(const FramePaths& paths)
    {
        auto owned = std::make_unique<ScriptedPrompter>();
        // The address is taken before the move, because a moved-from unique_ptr holds nothing.
        prompter = owned.get();
        form = std::make_unique<MainFrame>(std::move(owned), paths);
    }
    // With this, f->x reaches the frame's own members, while f.x stays with the helpers of this
    // struct.
    MainFrame* operator->() const { return form.get(); }
    // Shows the frame and runs its first activation now.
    void Start()
    {
        form->show();
        // Called directly, so no test depends on the window system delivering an activation. The
        // recovery question is asked during this call, so the prompter's choices and answers for
        // it must be queued before Start().
        form->activated();
    }
    EditorWindow* Editor(const QString& name) const
    {
        // The first window with this caption wins. Two open projects can both have a "main.pua",
        // so a test with two projects tells their editors apart by pointer instead.
        for (QMdiSubWindow* window : form->ChildWindows())
            if (auto* editor = qobject_cast<EditorWindow*>(window); editor && editor->Caption() == name)
                return editor;
        return nullptr;
    }
    bool ProjectMarked() const
    {
        // Current() may be null when no project is open; that reads as not marked.
        const project* p = form->workspace().Current();
        return p && TreeView::NodeMarked(p->rootNode);
    }
};

// A copy of the example game in a folder of its own; returns the project file's full path.
QString CopyCave(const QString& folder)
{
    // QFile::copy neither creates folders nor overwrites a file, so the folder is made first and
    // each call needs one that holds no earlier copy.
    QDir().mkpath(folder);
    for (const char* name : {"cave.xml", "main.pua", "items.pua"})
        QFile::copy(QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave/") + QString::fromLatin1(name),
                    QDir(folder).filePath(QString::fromLatin1(name)));
    // The tests compare this string directly with the paths in recovery records and in the recent
    // list, so it has to be absolute and spelled with native separators.
    return QDir::toNativeSeparators(QFileInfo(QDir(folder).filePath(QStringLiteral("cave.xml"))).absoluteFilePath());
}

// A missing file and an empty one both give an empty array; where the difference matters, the
// tests ask QFile::exists.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<RecoveryRecord> ReadRecord(const QString& path)
{
    // A file that cannot be opened reaches the parser as empty input rather than as an error of
    // its own.
    return ReadRecovery(FileBytes(path), nullptr);
}

// Writes a recovery file the way the program does.
void WriteRecord(const QString& folder, const RecoveryRecord& record)
{
    QDir().mkpath(folder);
    // The name is derived from the record, and WriteOnly truncates: a second record that comes to
    // the same name would replace the first. Records written side by side must therefore differ in
    // their project file or module.
    QFile file(QDir(folder).filePath(RecoveryFileName(record)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(RecoveryBytes(record));
}

// A record for one module; kind is not set here and keeps the default of RecoveryRecord. The
// folder is the project file's own with a slash at the end: "/t/cave/cave.xml" gives "/t/cave/".
// The text is UTF-8, since it is later compared with the editor's Utf8Text().
RecoveryRecord ModuleRecord(const QString& projectFile, const QString& module, const QByteArray& text)
{
    RecoveryRecord record;
    record.projectFile = projectFile;
    record.folder = QFileInfo(projectFile).absolutePath() + u'/';
    record.title = QStringLiteral("Пещера");
    record.module = module;
    record.text = text;
    return record;
}

// Leaves the sign of a session that never reached its close sequence: a file "running" in the
// recovery folder. The program writes its process id there; here the file is empty, and its
// presence is enough to bring up the question.
void MarkUnclean(const QString& recovery)
{
    QDir().mkpath(recovery);
    QFile mark(QDir(recovery).filePath(QStringLiteral("running")));
    QVERIFY(mark.open(QIODevice::WriteOnly));
}

} // namespace

// Each test builds its own Frame on a subfolder of the shared temporary folder, so the tests do
// not see one another's state, recent list or recovery files. A slot ending in _data supplies the
// rows of the test it is named after.
class TstRecovery : public QObject {
    Q_OBJECT

    QTemporaryDir temp;

    FramePaths Paths(const QString& sub) const
    {
        const QDir dir(temp.filePath(sub));
        // Filled by position: the state file, the recent list, then the recovery folder.
        return {dir.filePath(QStringLiteral("last.xml")), dir.filePath(QStringLiteral("recent-projects.txt")),
                dir.filePath(QStringLiteral("recovery"))};
    }

private Q_SLOTS:
    void marksFollowTheText_data()
    {
        // Steps are separated by commas and run in order; the two flags are the marks expected
        // after the last one.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("editorMarked");
        QTest::addColumn<bool>("projectMarked");
        QTest::newRow("opened") << "" << false << false;
        QTest::newRow("edit") << "type" << true << true;
        // Two edits and two undos give the loaded text again, so the mark must follow the distance
        // from the saved text, not the fact that something was typed.
        QTest::newRow("undo back to the saved text") << "type,type,undo,undo" << false << false;
        QTest::newRow("save") << "type,save" << false << false;
        // After the save the undo leads away from what is on disk, so both marks return.
        QTest::newRow("undo past the save") << "type,save,undo" << true << true;
        // Removing a module changes the project's list of files but not the text in the open
        // editor, so only the project is marked.
        QTest::newRow("remove a module") << "remove" << false << true;
        QTest::newRow("remove a module, then save") << "remove,save" << false << false;
    }

    void marksFollowTheText()
    {
        QFETCH(QString, steps);
        QFETCH(bool, editorMarked);
        QFETCH(bool, projectMarked);
        Frame f(Paths(QStringLiteral("marks")));
        f.Start();
        // The row's name becomes the folder's name, which gives every row an unused copy of the
        // game; row names must stay distinct and usable as folder names.
        const QString cave = CopyCave(temp.filePath(QStringLiteral("marks/") + QString::fromUtf8(QTest::currentDataTag())));
        OpenProjectFile(*f.form, cave);
        EditorWindow* editor = f.Editor(QStringLiteral("main.pua"));
        QVERIFY(editor);
        // Skipping empty parts makes the "opened" row run no step at all; otherwise "" would split
        // into one empty step.
        for (const QString& step : steps.split(u',', Qt::SkipEmptyParts)) {
            if (step == u"type") {
                editor->editor->SetSelText(QStringLiteral("ж"));
            } else if (step == u"undo") {
                editor->editor->undo();
            } else if (step == u"save") {
                QVERIFY(SaveProjectCommand(*f.form, false));
            } else if (step == u"remove") {
                const project* p = f->workspace().Current();
                // RemoveSelectedItem takes its target from the tree's current item, so the module
                // has to be selected first.
                f->projectTree().setCurrentItem(p->modulesNode->child(0));
                RemoveSelectedItem(*f.form);
                f->UpdateCommands();
            }
        }
        QCOMPARE(editor->isWindowModified(), editorMarked);
        // Qt keeps the "[*]" placeholder in windowTitle() whether or not the window is modified,
        // so this holds for every row; Caption() is the name without it.
        QCOMPARE(editor->windowTitle(), QStringLiteral("main.pua[*]"));
        QCOMPARE(editor->Caption(), QStringLiteral("main.pua"));
        QCOMPARE(f.ProjectMarked(), projectMarked);
        // The tree node's own text, which the state file and the lookups read, never holds the mark.
        QCOMPARE(f->workspace().Current()->rootNode->text(0), QStringLiteral("Пещера"));
        f->FillWindowList();
        const QList<QAction*> items = f->menu(Menu::Windows)->actions();
        // In the menu the star is part of the item's text, unlike the placeholder in a window
        // title. The only editor is the last item and has the number 1.
        QCOMPARE(items.last()->text(), editorMarked ? QStringLiteral("&1 main.pua*") : QStringLiteral("&1 main.pua"));
        if (editor->modified)
            editor->MarkStored(); // closing asks nothing
        // A removed module leaves the project changed while its editor is not, so the project's
        // flag is cleared separately.
        if (const project* p = f->workspace().Current())
            f->workspace().projects[f->workspace().ProjectIndex(p->number)].modified = false;
    }

    // Unsaved text is written whole within the delay, each project's modules apart; a save, a
    // "Нет" and closing the project take the files away again.
    void unsavedWorkIsKeptUntilSavedOrRefused()
    {
        const FramePaths paths = Paths(QStringLiteral("keep"));
        Frame f(paths);
        f.Start();
        const QString first = CopyCave(temp.filePath(QStringLiteral("keep/первая")));
        const QString second = CopyCave(temp.filePath(QStringLiteral("keep/вторая")));
        OpenProjectFile(*f.form, first);
        EditorWindow* firstMain = f.Editor(QStringLiteral("main.pua"));
        firstMain->editor->SetSelText(QStringLiteral("-- первая\r\n"));
        OpenProjectFile(*f.form, second);
        EditorWindow* secondMain = nullptr;
        // Both editors are captioned "main.pua", so the second is found as the one that is not
        // firstMain.
        for (QMdiSubWindow* window : f->ChildWindows())
            if (auto* editor = qobject_cast<EditorWindow*>(window); editor && editor != firstMain)
                secondMain = editor;
        QVERIFY(secondMain);
        secondMain->editor->SetSelText(QStringLiteral("-- вторая\r\n"));

        // The pass comes by itself within the delay.
        RecoveryKeeper& keeper = f->recovery();
        // Nothing calls Flush() before this, so the two files can only come from the keeper's own
        // delayed pass; the 3000 ms on top are slack for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(keeper.Files().size(), 2, RecoveryKeeper::kDelayMs + 3000);
        keeper.Flush();
        QSet<QByteArray> texts;
        for (const QString& name : keeper.Files()) {
            const std::optional<RecoveryRecord> record = ReadRecord(QDir(paths.recovery).filePath(name));
            QVERIFY(record);
            QCOMPARE(record->module, QStringLiteral("main.pua"));
            // The module name is the same in both records, so the project file's path decides
            // whose editor the text must match.
            const EditorWindow* owner = record->projectFile == first ? firstMain : secondMain;
            QCOMPARE(record->text, owner->editor->Utf8Text());
            texts.insert(record->text);
        }
        // A set drops duplicates: had one project's text taken the other's place, one entry would
        // remain.
        QCOMPARE(texts.size(), 2);
        QVERIFY(QFile::exists(QDir(paths.recovery).filePath(QStringLiteral("running"))));

        // Saving the second project removes its file only.
        QVERIFY(SaveProjectCommand(*f.form, false));
        // The second project was opened last and is the current one, so the save took that one and
        // the first project's file must remain.
        keeper.Flush();
        QCOMPARE(keeper.Files().size(), 1);
        QCOMPARE(ReadRecord(QDir(paths.recovery).filePath(keeper.Files().front()))->projectFile, first);

        // "Нет" for the first project's text, then closing it: nothing is left.
        f->workspace().SetCurrentProject(f->workspace().projects.front().number);
        // The single answer is for the question about the first project's unsaved text, asked by
        // the close that follows.
        f.prompter->answers = {Answer::No};
        QVERIFY(CloseProjectCommand(*f.form));
        QTRY_VERIFY(keeper.Files().isEmpty());

        // The close sequence ends the session: its mark goes.
        QVERIFY(f->mayClose());
        QVERIFY(!QFile::exists(QDir(paths.recovery).filePath(QStringLiteral("running"))));
    }

    // Two projects made the same day in one folder share their title and main file; neither's
    // unsaved text takes the other's place.
    void neverSavedProjectsInOneFolderKeepTheirOwnTexts()
    {
        const FramePaths paths = Paths(QStringLiteral("new"));
        Frame f(paths);
        f.Start();
        const QString folder = temp.filePath(QStringLiteral("new/игра"));
        QVERIFY(QDir().mkpath(folder));
        QList<EditorWindow*> editors;
        for (const QString& typed : {QStringLiteral("-- первый\r\n"), QStringLiteral("-- второй\r\n")}) {
            // One folder is queued for each newProject() call, the same both times, so neither the
            // folder nor the title can tell the projects apart.
            f.prompter->folders.push_back(folder);
            f->newProject();
            EditorWindow* editor = nullptr;
            // The new project's editor is the one not met in an earlier round.
            for (QMdiSubWindow* window : f->ChildWindows())
                if (auto* e = qobject_cast<EditorWindow*>(window); e && !editors.contains(e))
                    editor = e;
            QVERIFY(editor);
            editor->editor->SetSelText(typed);
            editors << editor;
        }
        // Checks the test's own premise: with different titles the rest would prove nothing about
        // projects that look alike.
        QCOMPARE(f->workspace().projects[0].title, f->workspace().projects[1].title);
        RecoveryKeeper& keeper = f->recovery();
        QTRY_COMPARE_WITH_TIMEOUT(keeper.Files().size(), 2, RecoveryKeeper::kDelayMs + 3000);
        keeper.Flush();
        QSet<QByteArray> texts;
        for (const QString& name : keeper.Files()) {
            const std::optional<RecoveryRecord> record = ReadRecord(QDir(paths.recovery).filePath(name));
            QVERIFY(record);
            // Only the records of modules count, and a set makes the order of the files
            // irrelevant.
            if (record->kind == RecoveryRecord::Kind::Module)
                texts.insert(record->text);
        }
        QCOMPARE(texts, (QSet<QByteArray>{editors[0]->editor->Utf8Text(), editors[1]->editor->Utf8Text()}));
    }

    void anUncleanEndOffersTheTexts_data()
    {
        // The choice is an index into the question's buttons: 0 for "Восстановить", 1 for
        // "Отказаться". The second column answers the question about the texts that have no place
        // to go back to.
        QTest::addColumn<int>("choice");
        QTest::addColumn<Answer>("orphans");
        QTest::newRow("Восстановить, gone ones kept aside") << 0 << Answer::Yes;
        QTest::newRow("Отказаться, gone ones removed") << 1 << Answer::No;
    }

    // Recovery files written as the program writes them, one for a module of a project on disk,
    // one for a module that project no longer has and one of a project that is gone.
    void anUncleanEndOffersTheTexts()
    {
        QFETCH(int, choice);
        QFETCH(Answer, orphans);
        // Twelve characters cut the row's name down to about the button's: "Восстановить" fits
        // exactly, while "Отказаться, " keeps its comma and blank. The two rows thus get separate
        // folders.
        const QString tag = QString::fromUtf8(QTest::currentDataTag()).left(12);
        const FramePaths paths = Paths(QStringLiteral("offer-") + tag);
        const QString cave = CopyCave(temp.filePath(QStringLiteral("offer-") + tag + QStringLiteral("/cave")));
        const QByteArray mainBefore = FileBytes(QFileInfo(cave).absolutePath() + QStringLiteral("/main.pua"));
        const QByteArray restored = QStringLiteral(":начало\r\n  p 'Восстановлено'\r\n").toUtf8();
        WriteRecord(paths.recovery, ModuleRecord(cave, QStringLiteral("main.pua"), restored));
        WriteRecord(paths.recovery, ModuleRecord(cave, QStringLiteral("нет.pua"), "x"));
        // The folder "пропал" is never created, so this record's project file does not exist.
        WriteRecord(paths.recovery, ModuleRecord(temp.filePath(QStringLiteral("пропал/cave.xml")), QStringLiteral("main.pua"), "y"));
        MarkUnclean(paths.recovery);

        Frame f(paths);
        // Both must be queued before Start(), which asks the questions.
        f.prompter->choices = {choice};
        f.prompter->answers = {orphans};
        f.Start();
        QCOMPARE(f.prompter->lastButtons, (QStringList{QStringLiteral("Восстановить"), QStringLiteral("Отказаться")}));
        // value() gives an empty string when nothing was asked, so the checks below fail with a
        // message instead of running past the end of the list.
        const QString question = f.prompter->asked.value(0);
        QVERIFY2(question.contains(QStringLiteral("модуль \"main.pua\" проекта \"Пещера\"")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("пропал")), qPrintable(question));
        // The missing module is named in a second message only when restoring was chosen; for
        // choice 1 the other operand lets the check pass.
        QVERIFY2(f.prompter->asked.value(1).contains(QStringLiteral("модуля \"нет.pua\" нет в проекте")) || choice == 1,
                 qPrintable(f.prompter->asked.value(1)));

        RecoveryKeeper& keeper = f->recovery();
        keeper.Flush();
        // Listing a folder that does not exist gives an empty list, so the refusing row needs no
        // case of its own.
        const QStringList kept = QDir(keeper.KeptAsideFolder()).entryList(QDir::Files);
        if (choice == 0) {
            EditorWindow* editor = f.Editor(QStringLiteral("main.pua"));
            QVERIFY(editor);
            QCOMPARE(editor->editor->Utf8Text(), restored);
            QVERIFY(editor->modified);
            QVERIFY(editor->isWindowModified());
            QVERIFY(f.ProjectMarked());
            // The restored text is unsaved work of this session again.
            QCOMPARE(keeper.Files().size(), 1);
            QCOMPARE(ReadRecord(QDir(paths.recovery).filePath(keeper.Files().front()))->text, restored);
            // Of the three records one went back into its editor; the other two, for "нет.pua" and
            // for the gone project, were moved aside on the answer Yes.
            QCOMPARE(kept.size(), 2);
            editor->MarkStored();
        } else {
            // Refusing opens no project and leaves neither recovery files nor files kept aside.
            QVERIFY(f->workspace().projects.empty());
            QVERIFY(keeper.Files().isEmpty());
            QVERIFY(kept.isEmpty());
        }
        // Nothing was written into the project.
        QCOMPARE(FileBytes(QFileInfo(cave).absolutePath() + QStringLiteral("/main.pua")), mainBefore);
    }

    // Closing the question keeps every file for the next start.
    void closingTheQuestionKeepsTheFiles()
    {
        const FramePaths paths = Paths(QStringLiteral("later"));
        const QString cave = CopyCave(temp.filePath(QStringLiteral("later/cave")));
        WriteRecord(paths.recovery, ModuleRecord(cave, QStringLiteral("main.pua"), "z"));
        MarkUnclean(paths.recovery);
        {
            Frame f(paths);
            // -1 stands for closing the question without pressing a button.
            f.prompter->choices = {-1};
            f.Start();
            // The session ends through its close sequence, which takes the "running" mark away, so
            // the next start has to ask because of the files that are still there. The block then
            // destroys this frame before another opens on the same folders.
            QVERIFY(f->mayClose());
        }
        Frame again(paths);
        again.prompter->choices = {1};
        again.Start();
        // The record's project and module both exist, so no second question about homeless texts
        // follows.
        QCOMPARE(again.prompter->asked.size(), 1);
        again->recovery().Flush();
        QVERIFY(again->recovery().Files().isEmpty());
    }

    // The real program on folders of the test's own: it opens the project its state file names,
    // is killed by its id, and the next start on those folders offers what was left.
    void theKilledProgramIsOfferedItsWorkAtTheNextStart()
    {
        const QString home = temp.filePath(QStringLiteral("home"));
        const QString config = home + QStringLiteral("/config");
        const QString data = home + QStringLiteral("/data");
        // These must be the places the program itself derives from XDG_CONFIG_HOME and
        // XDG_DATA_HOME below; otherwise the child and the frames of this test would work on
        // different files.
        const FramePaths paths{config + QStringLiteral("/Ксалта IDE/last.xml"),
                               config + QStringLiteral("/Ксалта IDE/recent-projects.txt"),
                               data + QStringLiteral("/Ксалта IDE/recovery")};
        const QString cave = CopyCave(home + QStringLiteral("/cave"));
        {
            // Given only the state path: this frame exists to produce the state file the program
            // will start from, and is gone before the program runs.
            Frame writer(FramePaths{paths.state, {}, {}});
            writer.Start();
            OpenProjectFile(*writer.form, cave);
            QDir().mkpath(QFileInfo(paths.state).absolutePath());
            SaveState(*writer.form, paths.state);
        }

        QProcess program;
        // setProcessEnvironment replaces the whole environment, so the system's is the base and
        // only three variables are changed; "offscreen" lets the program run without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(KSALTA_IDE_PATH), {});
        QVERIFY(program.waitForStarted());
        const QString mark = QDir(paths.recovery).filePath(QStringLiteral("running"));
        // The program comes up in its own time in another process, so the mark is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 15000);
        QCOMPARE(FileBytes(mark).trimmed().toLongLong(), program.processId());
        program.kill(); // SIGKILL: no close sequence runs
        QVERIFY(program.waitForFinished());
        // The mark outlives the killed process; that is how the next start knows the end was
        // unclean.
        QVERIFY(QFile::exists(mark));

        // What the killed program would have written for an edit of its main file.
        const QByteArray typed = QStringLiteral(":начало\r\n  p 'Набрано до сбоя'\r\n").toUtf8();
        WriteRecord(paths.recovery, ModuleRecord(cave, QStringLiteral("main.pua"), typed));
        Frame next(paths);
        next.prompter->choices = {0};
        next.Start();
        // The only record belongs to a project and module that exist, hence one question.
        QCOMPARE(next.prompter->asked.size(), 1);
        QCOMPARE(next->workspace().projects.size(), std::size_t(1)); // restored from the state, not opened twice
        EditorWindow* editor = next.Editor(QStringLiteral("main.pua"));
        QVERIFY(editor);
        QCOMPARE(editor->editor->Utf8Text(), typed);
        QVERIFY(editor->modified);
        editor->MarkStored();
    }

    void recentProjectsSurviveRestartsAndLoseMissingFiles()
    {
        const FramePaths paths = Paths(QStringLiteral("recent"));
        const QString a = CopyCave(temp.filePath(QStringLiteral("recent/а")));
        const QString b = CopyCave(temp.filePath(QStringLiteral("recent/б")));
        {
            Frame f(paths);
            f.Start();
            OpenProjectFile(*f.form, a);
            OpenProjectFile(*f.form, b);
            // The latest use comes first: a was opened, then b.
            QCOMPARE(f->RecentProjects(), (QStringList{b, a}));
            // The save command works on the current project, so a is made current before it.
            // Saving moves a to the front without adding a second entry.
            f->workspace().SetCurrentProject(f->workspace().projects.front().number);
            QVERIFY(SaveProjectCommand(*f.form, false)); // a save counts as a use
            QCOMPARE(f->RecentProjects(), (QStringList{a, b}));
        }
        QVERIFY(QDir(QFileInfo(b).absolutePath()).removeRecursively());
        {
            Frame f(paths);
            f.Start();
            // The list is not pruned when it is read: b is gone from the disk but stays until
            // somebody chooses it.
            QCOMPARE(f->RecentProjects(), (QStringList{a, b}));
            Q_EMIT f->menu(Menu::Recent)->aboutToShow(); // as the menu opening fills it
            const QList<QAction*> entries = f->menu(Menu::Recent)->actions();
            QCOMPARE(entries.value(0)->text(), QStringLiteral("&1 ") + a);
            f->openRecent(b);
            QVERIFY2(f.prompter->asked.value(0).contains(QStringLiteral("убран из списка недавних")),
                     qPrintable(f.prompter->asked.value(0)));
            QCOMPARE(f->RecentProjects(), QStringList{a});
            QVERIFY(f->workspace().projects.empty());
        }
        // Start() is not called here, so the list must already be read when the frame is
        // constructed.
        Frame f(paths);
        QCOMPARE(f->RecentProjects(), QStringList{a});
        // The state file is not where the list lives.
        QVERIFY(!FileBytes(paths.state).contains("cave.xml") || !QFile::exists(paths.state));
    }

    void goToLineAndTheCaretsPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line");     // the gutter's number the caret is on afterwards
        QTest::addColumn<bool>("refused");
        QTest::newRow("first line") << "0" << 0 << false;
        QTest::newRow("a middle line") << "2" << 2 << false;
        QTest::newRow("last line") << "4" << 4 << false;
        QTest::newRow("blanks around") << " 3 " << 3 << false;
        // The refused rows expect 1 because the test puts the caret on that line beforehand and a
        // refusal must not move it.
        QTest::newRow("past the last") << "5" << 1 << true;
        QTest::newRow("below the first") << "-1" << 1 << true;
        QTest::newRow("no number") << "пять" << 1 << true;
    }

    void goToLineAndTheCaretsPlace()
    {
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(bool, refused);
        Frame f(FramePaths{});
        f.Start();
        f.prompter->folders = {QStringLiteral("/games/строки")};
        f->newProject();
        EditorWindow* editor = f.Editor(QStringLiteral("новый.pua"));
        QVERIFY(editor);
        // Five lines, numbered from 0, give the range "от 0 до 4" in the question.
        editor->editor->SetLines({QStringLiteral("ноль"), QStringLiteral("один"), QStringLiteral("два"),
                                  QStringLiteral("три"), QStringLiteral("четыре")});
        // The caret's Y counts from 1 while the gutter counts from 0, so 2 is the line numbered 1;
        // X counts from 1 and is shown as it is.
        editor->editor->SetCaretY(2);
        editor->editor->SetCaretX(3);
        auto* place = f->findChild<QLabel*>(QStringLiteral("caretPlace"));
        QVERIFY(place);
        QCOMPARE(place->text(), QStringLiteral("Строка 1, столбец 3"));

        f.prompter->texts = {typed};
        f->action(Command::GoToLine)->trigger();
        QVERIFY2(f.prompter->asked.contains(QStringLiteral("Номер строки (от 0 до 4):")), qPrintable(f.prompter->asked.join(u'|')));
        // A refusal adds a message that starts with "Строки "; after a jump the last text is still
        // the question, which starts with "Номер".
        QCOMPARE(f.prompter->asked.last().startsWith(QStringLiteral("Строки ")), refused);
        QCOMPARE(editor->editor->CaretY() - 1, line);
        QCOMPARE(editor->editor->GutterText(line), QString::number(line));
        // A jump puts the caret in column 1; a refusal leaves it in column 3.
        QCOMPARE(place->text(), QStringLiteral("Строка %1, столбец %2").arg(line).arg(refused ? 3 : 1));
        QTest::keyClick(editor->editor, Qt::Key_End);
        QCOMPARE(place->text(), QStringLiteral("Строка %1, столбец %2").arg(line).arg(editor->editor->Line(line).size() + 1));
    }

    // The editing commands act on the active editor and are enabled only as they can act.
    void editCommandsFollowTheActiveEditor()
    {
        Frame f(FramePaths{});
        f.Start();
        QVERIFY(!f->action(Command::Undo)->isEnabled());
        QVERIFY(!f->action(Command::CloseWindow)->isEnabled());
        f.prompter->folders = {QStringLiteral("/games/правка")};
        f->newProject();
        EditorWindow* editor = f.Editor(QStringLiteral("новый.pua"));
        QVERIFY(editor);
        QVERIFY(!f->action(Command::Undo)->isEnabled());
        QVERIFY(!f->action(Command::Copy)->isEnabled());
        // The new module's text is empty, so there is nothing to select until something is typed.
        QVERIFY(!f->action(Command::SelectAll)->isEnabled());
        editor->editor->SetSelText(QStringLiteral("слово"));
        QVERIFY(f->action(Command::Undo)->isEnabled());
        QVERIFY(!f->action(Command::Redo)->isEnabled());
        QVERIFY(f->action(Command::SelectAll)->isEnabled());
        f->action(Command::SelectAll)->trigger();
        QVERIFY(f->action(Command::Copy)->isEnabled());
        f->action(Command::Copy)->trigger();
        QVERIFY(f->action(Command::Paste)->isEnabled());
        f->action(Command::Paste)->trigger();
        f->action(Command::Paste)->trigger();
        // The first paste replaced the selected "слово" with itself and the second was added
        // behind it. One undo therefore takes back a single paste and leaves "слово".
        QCOMPARE(editor->editor->GetLines(), QStringList{QStringLiteral("словослово")});
        f->action(Command::Undo)->trigger();
        QVERIFY(f->action(Command::Redo)->isEnabled());
        QCOMPARE(editor->editor->GetLines(), QStringList{QStringLiteral("слово")});

        // Ctrl+W closes the active window with its question; Cancel keeps it.
        f->activateWindow();
        // Activation is asynchronous, and window shortcuts work only in the active window, so the
        // key presses wait for it.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        editor->editor->setFocus();
        f.prompter->answers = {Answer::Cancel};
        QTest::keyClick(editor->editor, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f.prompter->asked.last(), QStringLiteral("Текст \"новый.pua\" изменен. Сохранить?"));
        QCOMPARE(f->ChildWindows().size(), 1);
        f.prompter->answers = {Answer::No};
        // Ctrl+F4 closes as Ctrl+W does; with No the text is dropped and the window goes. Its
        // removal may take a turn of the event loop, so the next line polls.
        QTest::keyClick(editor->editor, Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY(f->ChildWindows().isEmpty());
        QVERIFY(!f->action(Command::CloseWindow)->isEnabled());
    }
};

// Supplies main() with the QApplication that the widgets need.
QTEST_MAIN(TstRecovery)
#include "tst_recovery.moc"
