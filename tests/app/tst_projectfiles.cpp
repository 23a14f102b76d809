// Projects on disk: saving, opening and closing through the frame's commands, with real files.
#include "support/ProjectDisk.h"
#include "support/Typing.h"
#include "editing/ModuleEditors.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "app/ProjectFiles.h"

#include <QtTest>

namespace {

// Cyrillic on purpose: the name has to survive Windows-1251 inside the project file as well as in
// the path on disk. NewProject takes no file name, yet the tests then find the main text under
// this one, so it must match the name the application gives a new project's main file.
const QString kMain = QStringLiteral("новый.pua");
// Module names keep a backslash in the tree, in the texts and in the project file, while the tests
// reach the same file on disk as "lib/util.pua". Both spellings are needed, and they can't be
// swapped in comparisons.
const QString kUtil = QStringLiteral("lib\\util.pua");

// A new project in the temporary folder: title Игра, author "-", created 21.12.2025, its
// main file holding two lines, and the module lib\util.pua created through "Создать".
struct SavedGame : DiskFrame {
    // The number 1 passed to Editor and SetText is the project's number: the workspace is fresh,
    // so its first project gets 1.
    SavedGame()
    {
        NewProject(tmp.path());
        P().title = QStringLiteral("Игра");
        // Title and node text are separate copies. A save takes the title from the field, as the
        // markup test shows by setting the field alone, so the node has to be set here for the
        // tree to agree.
        P().rootNode->setText(0, P().title);
        P().author = QStringLiteral("-");
        // A fixed date, since created is written into the project file and kGameXml is compared
        // byte for byte.
        P().created = QStringLiteral("21.12.2025");
        EditorWindow* editor = Editor(kMain, 1);
        editor->editor->SetLines({QStringLiteral(":вход"), QStringLiteral("p 'Темно.'")});
        // Marks the editor as holding unsaved work, so that a test can tell a save that went
        // through (flag cleared) from one that was refused or cancelled (flag still set).
        editor->modified = true;
        // The answer is queued before the command runs, because createModule asks for the name
        // while it is executing.
        prompter->texts.push_back(kUtil);
        frame->createModule();
        Editor(kUtil, 1)->close(); // it opened in an editor, unchanged
        // Set once the editor is closed, so no window holds an older copy of this text. With an
        // editor open, the stored text and the editor's may differ until a save or a close brings
        // them together.
        SetText(kUtil, 1, QStringList{QStringLiteral("function f()"), QStringLiteral("end")});
        // Forgets the question about the module's name. The tests count from here: after the first
        // save, asked[0] is the save dialog and asked[1] the first question or message that
        // follows it.
        prompter->asked.clear();
    }
};

// Windows-1251 bytes written out by hand.
const QByteArray kGameXml = "<project title=\"\xC8\xE3\xF0\xE0\" author=\"-\" created=\"21.12.2025\">\r\n"
                            "<file flag=\"main\">\xED\xEE\xE2\xFB\xE9.pua</file>\r\n"
                            "<file flag=\"module\">lib\\util.pua</file>\r\n"
                            "</project>\r\n";
// Windows-1251 again, one byte for each Cyrillic letter, with CR LF after the last line too. When
// editing such literals, keep a character that is not a hex digit after each \x escape: C++ lets
// the escape run on, so "\xE4" followed by "a" would be read as one number.
const QByteArray kMainBytes = ":\xE2\xF5\xEE\xE4\r\np '\xD2\xE5\xEC\xED\xEE.'\r\n";
const QByteArray kUtilBytes = "function f()\r\nend\r\n";

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Each test works in its own temporary folder with its
// own frame. Dialogs are scripted: a test queues replies in the prompter's files, folders, texts
// or answers before it calls a command, then reads in asked what the user would have seen, in
// order.
class TstProjectFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Goes full circle: first save, a second open while the project is still open, close, open
    // from disk, and a save of what was read. The last step shows that reading loses nothing that
    // writing needs.
    void aNewProjectIsSavedByteForByteAndOpensAsItWas()
    {
        SavedGame g;
        g.Save(g.Path(QStringLiteral("game"))); // no extension: ".xml" is added
        QCOMPARE(g.prompter->asked, QStringList{kSaveFilter});
        const QString xml = g.Path(QStringLiteral("game.xml"));
        // Compared with hand-written bytes and not with a second run of the writer, so an encoding
        // or line-end mistake shared by reading and writing would still show.
        QCOMPARE(ReadBytes(xml), kGameXml);
        QCOMPARE(ReadBytes(g.Path(kMain)), kMainBytes);
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("lib/util.pua"))), kUtilBytes); // the folder was made
        // The project remembers the name with the added extension, not the one typed; a later save
        // goes there without asking.
        QCOMPARE(g.P().filename, xml);
        QCOMPARE(g.frame->StatusText(), QStringLiteral("Сохранено"));
        QVERIFY(!g.Editor(kMain, 1)->modified);

        // Open already, the project is not loaded a second time.
        g.Open(xml);
        QCOMPARE(int(g.ws().projects.size()), 1);
        QCOMPARE(g.frame->StatusText(), QStringLiteral("Проект [game.xml] уже открыт: он сделан текущим"));

        // Copied before the close, because the workspace drops a project's texts together with the
        // project.
        const QStringList mainLines = g.Text(kMain, 1);
        const QStringList utilLines = g.Text(kUtil, 1);
        g.frame->closeProject();
        QVERIFY(g.ws().projects.empty());
        g.Open(xml);
        QCOMPARE(int(g.ws().projects.size()), 1);
        const project& opened = g.P(0);
        // The number is taken from the opened project and not assumed to be 1, so the checks below
        // depend on the project itself and not on how numbers are handed out.
        QCOMPARE(g.ws().currentProject, opened.number);
        QCOMPARE(opened.title, QStringLiteral("Игра"));
        QCOMPARE(opened.author, QStringLiteral("-"));
        QCOMPARE(opened.created, QStringLiteral("21.12.2025"));
        QCOMPARE(opened.filename, xml);
        // dir ends with a separator and uses the platform's own slashes, so a file name can be
        // appended to it directly.
        QCOMPARE(opened.dir, QDir::toNativeSeparators(g.tmp.path() + u'/'));
        QVERIFY(!opened.modified);
        QCOMPARE(opened.rootNode->text(0), QStringLiteral("Игра"));
        QCOMPARE(g.Children(opened.rootNode), (QStringList{QStringLiteral("Главный"), QStringLiteral("Модули"),
                                                           QStringLiteral("Контент")}));
        QCOMPARE(g.Children(opened.mainNode), QStringList{kMain});
        QCOMPARE(g.Children(opened.modulesNode), QStringList{kUtil});
        QCOMPARE(g.Text(kMain, opened.number), mainLines);
        QCOMPARE(g.Text(kUtil, opened.number), utilLines);
        QVERIFY(RzTreeView1Bold(opened.rootNode));
        QCOMPARE(g.frame->StatusText(), QStringLiteral("Проект [game.xml] открыт"));
        EditorWindow* editor = g.Editor(kMain, opened.number);
        QVERIFY(editor && editor->isMaximized());
        // The editor that the open brought up has to show the same lines as the stored text, as
        // the two are separate copies.
        QCOMPARE(editor->editor->GetLines(), mainLines);

        // Saved again unchanged, the bytes are the same.
        g.Save();
        QCOMPARE(ReadBytes(xml), kGameXml);
        QCOMPARE(ReadBytes(g.Path(kMain)), kMainBytes);
    }

    // Works on a copy of the shipped example, so that the save at the end cannot touch the source
    // tree.
    void theExampleGameOpensAndSavesBackUnchanged()
    {
        DiskFrame f;
        const QString source = QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave");
        const QMap<QString, QByteArray> original = Snapshot(source);
        // Guards the comparison at the end: with a wrong path the snapshot could be empty, and two
        // empty snapshots would be equal. The count must be changed when the example gains or
        // loses a file.
        QCOMPARE(original.size(), 3);
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            QVERIFY(WriteBytes(f.tmp.filePath(it.key()), it.value()));

        f.Open(f.Path(QStringLiteral("cave.xml")));
        QCOMPARE(f.P().title, QStringLiteral("Пещера"));
        QCOMPARE(f.Children(f.P().mainNode), QStringList{QStringLiteral("main.pua")});
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("items.pua")});
        // value(2) is the third line. Unlike operator[], it gives an empty string when the text is
        // shorter, so a bad load fails the comparison and does not stop the program.
        QCOMPARE(f.Text(QStringLiteral("main.pua"), 1).value(2), QStringLiteral(":вход"));
        QVERIFY(f.Editor(QStringLiteral("main.pua"), 1)->isMaximized());

        f.Save();
        QCOMPARE(f.frame->StatusText(), QStringLiteral("Сохранено"));
        // The snapshots hold names as well as bytes, so a stray extra file, such as a leftover
        // temporary, fails this as surely as a changed one.
        QCOMPARE(Snapshot(f.tmp.path()), original);
    }

    void titlesAndNamesWithMarkupCharactersReadBackUnchanged()
    {
        SavedGame g;
        // Holds both kinds of quote, an ampersand and angle brackets. The title goes into an
        // attribute, where a bare double quote would end the value early, while the module name
        // below goes into element text.
        g.P().title = QStringLiteral("\"Тьма\" & <свет> 'в' пещере");
        g.P().author = QStringLiteral("О'Брайен & Ко");
        g.prompter->texts.push_back(QStringLiteral("a&b <c>.pua"));
        g.frame->createModule();
        g.Save(g.Path(QStringLiteral("game.xml")));
        // The start of the title as it must stand in the file: the double quotes become &quot;,
        // the ampersand &amp; and the bracket &lt;, with the letters between them in Windows-1251.
        QVERIFY(ReadBytes(g.Path(QStringLiteral("game.xml"))).contains("&quot;\xD2\xFC\xEC\xE0&quot; &amp; &lt;"));
        // Kept by value, since closeProject removes the project that P() refers to.
        const QString title = g.P().title;
        const QString author = g.P().author;
        g.frame->closeProject();
        g.Open(g.Path(QStringLiteral("game.xml")));
        QCOMPARE(g.P().title, title);
        QCOMPARE(g.P().author, author);
        // The module created later comes back second: the order in the tree is the order of the
        // entries in the file.
        QCOMPARE(g.Children(g.P().modulesNode), (QStringList{kUtil, QStringLiteral("a&b <c>.pua")}));
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("a&b <c>.pua"))), QByteArray());
    }

    // Texts are kept as their files hold them: a save that writes an unchanged module (here, a
    // "Сохранить как" into another folder, which writes every text) writes its bytes as they
    // were read, whatever their line ends, while a changed module gets CR LF line ends.
    void anUnchangedTextIsWrittenWithTheBytesItWasReadWith()
    {
        DiskFrame g;
        // Holds LF, CR LF and a lone CR, and no line end after the last line. Read as text this is
        // five lines: p 'lf', end, an empty one, the comment and last. A save that rebuilt the
        // file from its lines could not reproduce these bytes.
        const QByteArray mixed = "p 'lf'\nend\r\n\r\n-- \xcf\xe5\xf9\xe5\xf0\xe0\rlast";
        const QByteArray plain = "p 'x'\n";
        QVERIFY(WriteBytes(g.Path(QStringLiteral("p/game.xml")),
                           "<project title=\"g\" author=\"\" created=\"\">\r\n<file flag=\"main\">main.pua</file>\r\n"
                           "<file flag=\"module\">lib\\m.pua</file>\r\n</project>\r\n"));
        QVERIFY(WriteBytes(g.Path(QStringLiteral("p/main.pua")), plain));
        QVERIFY(WriteBytes(g.Path(QStringLiteral("p/lib/m.pua")), mixed));
        g.Open(g.Path(QStringLiteral("p/game.xml")));
        // Covers the other way a text may be normalised: an open editor holds its own copy as
        // lines, and taking it back at a save would lose the LF of main.pua.
        QVERIFY(g.Editor(QStringLiteral("main.pua"), 1)); // open, and unchanged
        g.prompter->files.push_back(g.Path(QStringLiteral("copy/game.xml")));
        // Moves the project's file name to the new folder, so the plain Save further down writes
        // into "copy" and leaves "p" alone.
        g.frame->saveProjectAs();
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("copy/lib/m.pua"))), mixed);
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("copy/main.pua"))), plain);

        g.AddLine(QStringLiteral("lib\\m.pua"), 1, QStringLiteral("p 'new'"));
        g.Save();
        // One added line rewrites the whole module: the five lines read and the new one each end
        // in CR LF, including "last", which had no line end before.
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("copy/lib/m.pua"))),
                 QByteArray("p 'lf'\r\nend\r\n\r\n-- \xcf\xe5\xf9\xe5\xf0\xe0\r\nlast\r\np 'new'\r\n"));
        // Changing one module does not touch the line ends of another: main.pua still has its
        // single LF.
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("copy/main.pua"))), plain);
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("p/lib/m.pua"))), mixed);
    }

    // A save writes what the author changed and what is missing; a file another program wrote
    // since keeps what that program wrote, and a file holding its text already is not replaced.
    void aSaveLeavesFilesChangedElsewhereAndRestoresMissingOnes()
    {
        SavedGame g;
        const QString xml = g.Path(QStringLiteral("game.xml"));
        g.Save(xml);
        // A time far enough back that a rewrite, which would stamp the file with the present,
        // cannot be mistaken for it.
        const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
        for (const QString& name : {QStringLiteral("game.xml"), kMain}) {
            QFile file(g.Path(name));
            // ReadWrite keeps the contents; WriteOnly by itself would empty the file on opening.
            // The file has to be open for setFileTime to work.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // Written after the project's own save, so the bytes on disk no longer match what the
        // project last put there, while the project's copy of the text is unchanged.
        QVERIFY(WriteBytes(g.Path(kMain), "changed elsewhere"));
        QVERIFY(QFile::remove(g.Path(QStringLiteral("lib/util.pua"))));
        // The file changed by another program is someone's work, and the IDE changed nothing of
        // it: the save leaves it as it is, asking nothing.
        g.prompter->asked.clear();
        g.Save();
        QCOMPARE(g.prompter->asked, QStringList());
        QCOMPARE(ReadBytes(g.Path(kMain)), QByteArray("changed elsewhere"));
        // The missing module can be restored because its text is still held in the workspace from
        // the time the project was made.
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("lib/util.pua"))), kUtilBytes);
        QCOMPARE(ReadBytes(xml), kGameXml);
        // Equal bytes alone would also pass if the file had been written again with the same
        // contents. The unchanged time shows that it was not replaced.
        QCOMPARE(QFileInfo(xml).lastModified(), old);
    }

    // The column "typed" is the name given to the dialog and "written" the file expected, both
    // relative to the temporary folder.
    void theSaveDialogAddsXmlOnlyToANameWithoutExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "game" << "game.xml";
        QTest::newRow("another extension") << "game.txt" << "game.txt";
        // Guards against looking for the last dot in the whole path: in "my.dir/game" that would
        // take ".dir/game" for an extension and add nothing.
        QTest::newRow("a dot in the folder only") << "my.dir/game" << "my.dir/game.xml";
    }
    void theSaveDialogAddsXmlOnlyToANameWithoutExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        SavedGame g;
        g.Save(g.Path(typed));
        // The same bytes serve for each row, because the project file does not contain its own
        // name.
        QCOMPARE(ReadBytes(g.Path(written)), kGameXml);
        QCOMPARE(g.P().filename, g.Path(written));
    }

    // First cancels the dialog of a project that has no file yet, then follows "Сохранить как" for
    // one that has.
    void cancellingTheSaveDialogWritesNothing()
    {
        SavedGame g;
        // Creating the project may have left a message, so the line is emptied first; the empty
        // status checked below then means that the cancelled save reported nothing.
        g.frame->clearStatus();
        g.prompter->files.push_back(QString()); // a null answer is Cancel
        g.frame->saveProject();
        // With the name still empty the project counts as not yet saved, so the next save has to
        // ask for a file again.
        QCOMPARE(g.P().filename, QString());
        QCOMPARE(g.frame->StatusText(), QString());
        QVERIFY(g.Editor(kMain, 1)->modified);
        QCOMPARE(Snapshot(g.tmp.path()), (QMap<QString, QByteArray>{}));

        // "Сохранить как" always asks, and saves into the other folder the texts but not the content.
        g.Save(g.Path(QStringLiteral("game.xml")));
        g.prompter->files.push_back(g.Path(QStringLiteral("copy/game.xml")));
        g.frame->saveProjectAs();
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("copy/lib/util.pua"))), kUtilBytes);
        // After "Сохранить как" the two paths part: filename points into "copy", while dir stays
        // at the folder where the project was created and where its content lies. Code that looks
        // for the saved texts must go by filename, not dir.
        QCOMPARE(g.P().filename, g.Path(QStringLiteral("copy/game.xml")));
        QCOMPARE(g.P().dir, QDir::toNativeSeparators(g.tmp.path() + u'/'));
        // Cancelled a second time, now with a file name already set: the name of the last
        // successful save must stay.
        g.prompter->files.push_back(QString());
        g.frame->saveProjectAs();
        QCOMPARE(g.P().filename, g.Path(QStringLiteral("copy/game.xml")));
    }

    // A file in the way that the project never read or wrote (another project's main file of
    // the same name) is replaced only when the user says so; its own files are replaced freely.
    void filesTheProjectNeverHadAreReplacedOnlyOnYes()
    {
        SavedGame g;
        // Put there before the project's first save, so the name is taken by a file that this
        // project has neither read nor written.
        QVERIFY(WriteBytes(g.Path(kMain), "p 'other'\r\n"));
        g.prompter->answers = {Answer::No};
        g.Save(g.Path(QStringLiteral("game.xml")));
        // The file dialog, then one question about replacing.
        QCOMPARE(g.prompter->asked.size(), 2);
        QVERIFY2(g.prompter->asked[1].contains(kMain) && !g.prompter->asked[1].contains(QStringLiteral("util")),
                 qPrintable(g.prompter->asked[1]));
        // No stops the whole save and not just the one file: neither game.xml nor the lib folder
        // appears beside the other project's file.
        QCOMPARE(Snapshot(g.tmp.path()), (QMap<QString, QByteArray>{{kMain, "p 'other'\r\n"}}));
        QCOMPARE(g.P().filename, QString());
        QVERIFY(g.Editor(kMain, 1)->modified);

        g.prompter->answers = {Answer::Yes};
        g.Save(g.Path(QStringLiteral("game.xml")));
        QCOMPARE(ReadBytes(g.Path(kMain)), kMainBytes);
        QCOMPARE(g.P().filename, g.Path(QStringLiteral("game.xml")));

        // From here on the files on disk are the project's own, so a changed module is written
        // over its old version without a question.
        g.prompter->asked.clear();
        g.AddLine(kUtil, 1, QStringLiteral("-- more"));
        g.Save();
        QCOMPARE(g.prompter->asked, QStringList{});
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("lib/util.pua"))), kUtilBytes + "-- more\r\n");
    }

    void charactersTheCodePageLacksAreAskedAboutBeforeWriting()
    {
        SavedGame g;
        // The emoji has no place in Windows-1251 and stands in the second line, which is the line
        // the question has to name.
        g.SetText(kUtil, 1, QStringList{QStringLiteral("p 'ok'"), QStringLiteral("p 'смайл 😀'")});
        g.prompter->answers = {Answer::Cancel};
        g.Save(g.Path(QStringLiteral("game.xml")));
        QCOMPARE(g.prompter->asked.size(), 2);
        // Lines are counted from 1 in the message, and the module is given by its name in the
        // project, backslash included.
        QVERIFY2(g.prompter->asked[1].contains(QStringLiteral("\"lib\\util.pua\", строка 2")),
                 qPrintable(g.prompter->asked[1]));
        // The question comes before the first write, so Cancel leaves the folder as empty as it
        // was, without even the main file, whose text has no such character.
        QCOMPARE(Snapshot(g.tmp.path()), (QMap<QString, QByteArray>{}));
        QCOMPARE(g.P().filename, QString());
        QVERIFY(g.Editor(kMain, 1)->modified);

        g.prompter->answers = {Answer::Yes};
        g.Save(g.Path(QStringLiteral("game.xml")));
        // Yes puts a single question mark in place of the emoji, although QString holds it as two
        // UTF-16 units. The Cyrillic word before it is kept.
        QCOMPARE(ReadBytes(g.Path(QStringLiteral("lib/util.pua"))), QByteArray("p 'ok'\r\np '\xF1\xEC\xE0\xE9\xEB ?'\r\n"));
        QCOMPARE(g.frame->StatusText(), QStringLiteral("Сохранено"));
    }

    void aFailedSaveChangesNoFileTellsWhichFailedAndKeepsEveryMark_data()
    {
        // The name, relative to the temporary folder, of what gets broken before the second save.
        QTest::addColumn<QString>("failing");
        // As root permissions stop no write, so the faults are a folder where a file goes and a
        // file where a folder goes. Whichever file fails, none is replaced.
        QTest::newRow("main file") << kMain;
        QTest::newRow("module's folder") << QStringLiteral("lib");
        QTest::newRow("project file") << QStringLiteral("game.xml");
    }
    void aFailedSaveChangesNoFileTellsWhichFailedAndKeepsEveryMark()
    {
        QFETCH(QString, failing);
        SavedGame g;
        // A good save comes first, so that there are proper files which a half-finished second
        // save could damage.
        g.Save(g.Path(QStringLiteral("game.xml")));
        // The fixture closed this module's editor. It is opened again so that both texts have
        // unsaved changes, and a mark to lose, in their editors.
        OpenModule(*g.frame, g.frame->workspace().currentProject, kUtil);
        for (EditorWindow* editor : {g.Editor(kMain, 1), g.Editor(kUtil, 1)}) {
            editor->editor->SetLines({QStringLiteral("изменено")});
            editor->modified = true;
        }
        // Marks the project itself as changed too, so its own mark can be checked after the
        // failure along with the marks of the two editors.
        g.P().modified = true;
        const QString path = g.tmp.filePath(failing);
        if (failing == QStringLiteral("lib")) {
            QVERIFY(QDir(path).removeRecursively());
            QVERIFY(WriteBytes(path, "a file where the folder was"));
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        }
        // Taken after the damage and before the save, so the comparison at the end covers exactly
        // what the save did.
        const QMap<QString, QByteArray> before = Snapshot(g.tmp.path());
        g.prompter->asked.clear();
        g.frame->clearStatus();

        g.Save();
        // One message and no file dialog: the project already has a name, so the failure is all
        // there is to tell.
        QCOMPARE(g.prompter->asked.size(), 1);
        const QString told = g.prompter->asked[0];
        // The message has to promise that no file was changed and name the path at fault. For
        // "lib" a longer path, down to the module in it, also satisfies this check.
        QVERIFY2(told.contains(QStringLiteral("не сохранён, ни один его файл не изменён"))
                     && told.contains(QDir::toNativeSeparators(path)),
                 qPrintable(told));
        // The marks must stay set: if they were cleared, closing the project would not ask, and
        // the changed texts would be lost.
        QVERIFY(g.P().modified);
        QVERIFY(g.Editor(kMain, 1)->modified);
        QVERIFY(g.Editor(kUtil, 1)->modified);
        QCOMPARE(g.P().filename, g.Path(QStringLiteral("game.xml")));
        QVERIFY(g.frame->StatusText() != QStringLiteral("Сохранено"));

        // Nothing half written, nothing replaced and no temporary left: every file is as it was.
        QCOMPARE(Snapshot(g.tmp.path()), before);
    }

    void savingOneProjectLeavesTheOtherProjectsEditorsAlone()
    {
        DiskFrame f;
        // Both projects get a main file of the same name, so a text or an editor can be told apart
        // only by the project's number.
        f.NewProject(f.Path(QStringLiteral("один")));
        f.NewProject(f.Path(QStringLiteral("два")));
        for (int number : {1, 2}) {
            f.Editor(kMain, number)->editor->SetLines({QString::number(number)});
            f.Editor(kMain, number)->modified = true;
        }
        // Saves the second project, which became the current one when it was created.
        f.Save(f.Path(QStringLiteral("два/game.xml")));
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("два/новый.pua"))), QByteArray("2\r\n"));
        QVERIFY(!f.Editor(kMain, 2)->modified);
        QVERIFY(f.Editor(kMain, 1)->modified);
        // The save brings the stored texts up to date from the editors of its own project only;
        // the "1" typed into the first project is still just in its window.
        QCOMPARE(f.Text(kMain, 1), QStringList()); // its text stays with its editor
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("один/новый.pua"))));
    }

    void ctrlSSavesTheProjectOfTheEditorTypedIn()
    {
        DiskFrame f;
        f.NewProject(f.Path(QStringLiteral("один")));
        // Saved in advance, so that each project has a file name and Ctrl+S later writes without
        // opening a dialog.
        f.Save(f.Path(QStringLiteral("один/a.xml")));
        f.NewProject(f.Path(QStringLiteral("два")));
        f.Save(f.Path(QStringLiteral("два/b.xml")));
        // The first project made current from the tree, then the second one's editor activated
        // through "Окна" and typed in.
        f.frame->ActivateChildWindow(f.Editor(kMain, 1));
        f.frame->projectTree().setCurrentItem(f.P(0).mainNode->child(0));
        // Selecting an item from code is not a click, so the handler for one is called directly.
        f.frame->treeClicked();
        QCOMPARE(f.ws().currentProject, 1);
        EditorWindow* second = f.Editor(kMain, 2);
        f.frame->ActivateChildWindow(second);
        // Activating an editor window has to make its project current, even though the tree still
        // has the first project's file selected.
        QCOMPARE(f.ws().currentProject, 2);
        QVERIFY(RzTreeView1Bold(f.P(1).rootNode) && !RzTreeView1Bold(f.P(0).rootNode));
        // Keys and focus reach a widget reliably only when its window is on the screen, so the
        // test waits for that before typing.
        QVERIFY(QTest::qWaitForWindowExposed(f.frame));
        second->editor->setFocus();
        TypeText(second->editor, QStringLiteral("x"));
        QTest::keyClick(second->editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.frame->StatusText(), QStringLiteral("Сохранено"));
        // The typed x becomes one line with CR LF. The other project's main file was never typed
        // in and stays empty, without even a line end.
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("два/новый.pua"))), QByteArray("x\r\n"));
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("один/новый.pua"))), QByteArray());
        QVERIFY(!second->modified);
    }

    // Builds its own frame, because it needs to script the folder and file dialogs from the first
    // command on and to control the list of recent projects.
    void theOpenDialogStartsInTheLastProjectsFolder()
    {
        QTemporaryDir tmp;
        auto owned = std::make_unique<ScriptedPrompter>();
        // Taken before the pointer is moved into the frame. Moving a unique_ptr does not move the
        // object, so the reference goes on working while the frame keeps the prompter.
        ScriptedPrompter& prompter = *owned;
        // The list of recent projects is put in the temporary folder, so the result does not
        // depend on what was opened earlier on this machine. The frame is declared after tmp and
        // is therefore destroyed before the folder is removed.
        MainFrame frame(std::move(owned), FramePaths{{}, tmp.filePath(QStringLiteral("recent.txt")), {}});
        const auto path = [&tmp](const char* name) { return QDir::toNativeSeparators(tmp.filePath(QString::fromUtf8(name))); };
        prompter.files = {QString()}; // each open dialog cancelled
        frame.openProject(); // nothing opened yet: wherever the dialog likes
        QCOMPARE(prompter.openFolders, QStringList{QString()});
        // The replies are used in order: newProject takes "один", saveProject takes "один/a.xml",
        // the second newProject takes "два", and the empty name cancels openProject.
        prompter.folders = {path("один"), path("два")};
        prompter.files = {path("один/a.xml"), QString()};
        frame.newProject();
        frame.saveProject();
        frame.newProject();
        frame.openProject(); // the project worked in now
        // This project was not saved and has no file name, so the folder has to come from the
        // project itself.
        QCOMPARE(prompter.openFolders.last(), path("два"));
        frame.closeProject();
        frame.closeProject();
        QVERIFY(frame.workspace().projects.empty());
        prompter.files = {QString()};
        frame.openProject(); // none open: the newest of the recent projects
        // "два" is not offered, as no project file was ever saved there; "один/a.xml" is the one
        // saved in this test.
        QCOMPARE(prompter.openFolders.last(), path("один"));
    }

    void reopeningAnOpenProjectBringsItForwardInsteadOfASecondCopy()
    {
        DiskFrame f;
        f.NewProject(f.Path(QStringLiteral("один")));
        f.Save(f.Path(QStringLiteral("один/a.xml")));
        f.NewProject(f.Path(QStringLiteral("два")));
        f.Save(f.Path(QStringLiteral("два/b.xml")));
        QCOMPARE(f.ws().currentProject, 2);
        // Counted before the loop, so that a second editor window opened for the same file would
        // show.
        const int windows = int(f.frame->ChildWindows().size());
        // Through "Недавние", and through "Открыть" under another spelling of the path.
        for (const QString& path : {f.Path(QStringLiteral("один/a.xml")), f.Path(QStringLiteral("два/../один/a.xml"))}) {
            // Puts the second project in front before each try; otherwise the checks below would
            // pass without the command having done anything.
            f.frame->ActivateChildWindow(f.Editor(kMain, 2));
            QCOMPARE(f.ws().currentProject, 2);
            if (path.contains(QStringLiteral("..")))
                f.Open(path);
            else
                f.frame->openRecent(path);
            QCOMPARE(int(f.ws().projects.size()), 2);
            QCOMPARE(int(f.frame->ChildWindows().size()), windows);
            QCOMPARE(f.ws().currentProject, 1);
            QCOMPARE(f.frame->ActiveChildWindow(), f.Editor(kMain, 1));
            QVERIFY(f.frame->StatusText().contains(QStringLiteral("уже открыт")));
        }
    }

    // Three ways for a project file to be of no use: absent, not well formed because of text after
    // the root element, and well formed up to the point that it has no element at all.
    void openingABrokenProjectTellsWhyAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("xml"); // "<none>": no file at all
        QTest::addColumn<QString>("told");
        QTest::newRow("missing") << QByteArray("<none>") << QStringLiteral("XML: не удаётся открыть файл");
        QTest::newRow("malformed") << QByteArray("<project title=\"a\">\r\n</project>\r\nхвост")
                                   << QStringLiteral("Ошибка в XML-документе: ");
        QTest::newRow("no element") << QByteArray("<!-- пусто -->") << QStringLiteral("нет ни одного элемента");
    }
    void openingABrokenProjectTellsWhyAndChangesNothing()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, told);
        DiskFrame f;
        // A project that is already open stands by to show that the failed open adds nothing and
        // replaces nothing.
        f.NewProject(f.Path(QStringLiteral("открытый")));
        const QString path = f.Path(QStringLiteral("broken/game.xml"));
        if (xml != "<none>")
            QVERIFY(WriteBytes(path, xml));
        // The main file is there, so the failure can come only from the project file.
        QVERIFY(WriteBytes(f.Path(QStringLiteral("broken/main.pua")), "p 'x'\r\n"));
        // A known text in the status line: if it is still there afterwards, the failed open
        // reported neither success nor anything else in that line.
        f.frame->ShowStatus(QStringLiteral("до"));
        f.prompter->asked.clear();

        f.Open(path);
        QCOMPARE(f.prompter->asked.size(), 2); // the dialog, then the message
        const QString message = f.prompter->asked[1];
        QVERIFY2(message.contains(path) && message.contains(told), qPrintable(message));
        QCOMPARE(int(f.ws().projects.size()), 1);
        QCOMPARE(f.frame->projectTree().topLevelItemCount(), 1);
        // The one text is the open project's main file. A text left behind by the failed open
        // would raise the count.
        QCOMPARE(f.ws().texts.TextCount(), 1);
        QCOMPARE(f.ws().currentProject, 1);
        QCOMPARE(f.frame->childArea->subWindowList().size(), 1);
        QCOMPARE(f.frame->StatusText(), QStringLiteral("до"));
    }

    // A module whose file cannot be read costs the project that module only: the rest opens, the
    // user is told which and why, and every save lists it where it stood.
    void aModuleThatCannotBeReadStaysInTheProjectFile()
    {
        DiskFrame f;
        const QByteArray xml = "<project title=\"P\" author=\"-\" created=\"1.1.2025\">\r\n"
                               "<file flag=\"main\">main.pua</file>\r\n"
                               "<file flag=\"module\">\xED\xE5\xF2.pua</file>\r\n" // нет.pua: no such file
                               "<file flag=\"module\">a.pua</file>\r\n"
                               "<file flag=\"module\">folder.pua</file>\r\n"   // a folder
                               "<file flag=\"media\">fon.jpg</file>\r\n"
                               "</project>\r\n";
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/game.xml")), xml));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/main.pua")), "p 'main'\r\n"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/a.pua")), "p 'a'\r\n"));
        QVERIFY(QDir().mkpath(f.Path(QStringLiteral("p/folder.pua"))));
        f.Open(f.Path(QStringLiteral("p/game.xml")));
        // Both failures are gathered into a single message.
        QCOMPARE(f.prompter->asked.size(), 2); // the dialog, then the one message
        const QString message = f.prompter->asked[1];
        for (const QString& part : {QStringLiteral("\"нет.pua\" (не удаётся прочитать файл"), QStringLiteral("\"folder.pua\" ("),
                                    QStringLiteral("остаются в проекте")})
            QVERIFY2(message.contains(part), qPrintable(message));
        QCOMPARE(int(f.ws().projects.size()), 1);
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("a.pua")});
        // The picture is listed although the test never wrote such a file: content that is absent
        // does not bring a warning here.
        QCOMPARE(f.Children(f.P().contentNode), QStringList{QStringLiteral("fon.jpg")});
        QVERIFY(f.Editor(QStringLiteral("main.pua"), 1));
        QCOMPARE(f.frame->StatusText(), QStringLiteral("Проект [game.xml] открыт"));

        // Saved twice, once after a new module: the kept entries stand where they stood.
        f.prompter->asked.clear();
        f.Save();
        // The saved file must match even though the tree shows one module of three: the two that
        // failed are written back from what the open kept of them.
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/game.xml"))), xml);
        f.prompter->texts.push_back(QStringLiteral("b"));
        f.frame->createModule();
        f.Save();
        QByteArray withNew = xml;
        // The new module goes after the last module entry, failed ones included, and before the
        // media: the modules are now нет, a, folder and b. Counting only loaded modules would put
        // b in front of folder.pua.
        withNew.replace("<file flag=\"module\">folder.pua</file>\r\n",
                        "<file flag=\"module\">folder.pua</file>\r\n<file flag=\"module\">b.pua</file>\r\n");
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/game.xml"))), withNew);
        // The only question is the one for the new module's name, so the saves do not repeat the
        // warning given at opening.
        QCOMPARE(f.prompter->asked, QStringList{QStringLiteral("Введите название модуля")});
        // A save must not invent an empty file for a module it could not read. This differs from a
        // module that was loaded and later deleted, which is restored from its text.
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("p/нет.pua"))));
    }

    void entriesLeadingOutOfTheFolderArePassedOverAndNamed()
    {
        DiskFrame f;
        // Exists and is readable, so if it is not loaded the reason is where it lies, not a failed
        // read.
        QVERIFY(WriteBytes(f.Path(QStringLiteral("secret.pua")), "секрет"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/main.pua")), "p 'main'\r\n"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/lib/ok.pua")), "p 'ok'\n"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/game.xml")),
                           "<project title=\"P\">\r\n<file flag=\"main\">main.pua</file>\r\n"
                           "<file flag=\"module\">..\\secret.pua</file>\r\n<file flag=\"module\">/etc/passwd</file>\r\n"
                           "<file flag=\"media\">C:\\fon.jpg</file>\r\n<file flag=\"module\">lib\\ok.pua</file>\r\n"
                           "<file flag=\"module\"></file>\r\n</project>\r\n"));
        f.Open(f.Path(QStringLiteral("p/game.xml")));
        QCOMPARE(f.prompter->asked.size(), 2);
        const QString message = f.prompter->asked[1];
        // The names appear as written in the project file, with their own slashes. An empty name
        // could not be recognised in the list, so it comes with its reason.
        for (const char* name : {"\"..\\secret.pua\"", "\"/etc/passwd\"", "\"C:\\fon.jpg\"", "\"\" (имя пустое)"})
            QVERIFY2(message.contains(QString::fromUtf8(name)), qPrintable(message));
        QCOMPARE(f.Children(f.P().mainNode), QStringList{QStringLiteral("main.pua")});
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("lib\\ok.pua")});
        QCOMPARE(f.P().contentNode->childCount(), 0);
        // Main file and lib\ok.pua: none of the refused entries has left a text in the workspace.
        QCOMPARE(f.ws().texts.TextCount(), 2);
        QCOMPARE(f.Text(QStringLiteral("lib\\ok.pua"), 1), QStringList{QStringLiteral("p 'ok'")});
        QCOMPARE(f.frame->StatusText(), QStringLiteral("Проект [game.xml] открыт"));
        QVERIFY(message.contains(QStringLiteral("Они остаются в проекте, но не загружены.")));

        // Each refused line stays in the project file in its place among its kind, through
        // a save, a second one and a "Сохранить как".
        const QByteArray kept = "<project title=\"P\" author=\"\" created=\"\">\r\n"
                                "<file flag=\"main\">main.pua</file>\r\n"
                                "<file flag=\"module\">..\\secret.pua</file>\r\n<file flag=\"module\">/etc/passwd</file>\r\n"
                                "<file flag=\"module\">lib\\ok.pua</file>\r\n<file flag=\"module\"></file>\r\n"
                                "<file flag=\"media\">C:\\fon.jpg</file>\r\n</project>\r\n";
        // The second round starts from the state the first save left, so an entry that was dropped
        // or written twice by saving would show here.
        for (int save = 0; save < 2; ++save) {
            f.P().modified = true;
            f.Save();
            QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/game.xml"))), kept);
        }
        f.prompter->files.push_back(f.Path(QStringLiteral("p/copy.xml")));
        f.frame->saveProjectAs();
        // Saved in the same folder under another name, the copy has to carry the refused entries
        // as well.
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/copy.xml"))), kept);
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("secret.pua"))), QByteArray("секрет"));
    }

    void entriesOfUnknownKindsAndTheDeclarationAreKeptInPlaceAndNamed()
    {
        DiskFrame f;
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/main.pua")), "p 'main'\r\n"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/pics/logo.png")), "png"));
        // The same picture is listed twice: the entry flagged "content" is of a kind the program
        // does not know and is kept aside, while the one flagged "media" is loaded as usual.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                               "<project title=\"P\" author=\"\" created=\"\">\r\n"
                               "<file flag=\"main\">main.pua</file>\r\n"
                               "<file flag=\"content\">pics\\logo.png</file>\r\n"
                               "<file flag=\"media\">pics\\logo.png</file>\r\n"
                               "</project>\r\n";
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/game.xml")), xml));
        f.Open(f.Path(QStringLiteral("p/game.xml")));
        QCOMPARE(f.prompter->asked.size(), 2);
        // The flag is part of the message, as the name alone would not tell which of the two
        // entries is meant.
        QVERIFY2(f.prompter->asked[1].contains(QStringLiteral("\"pics\\logo.png\" (flag=\"content\")")),
                 qPrintable(f.prompter->asked[1]));
        QCOMPARE(f.Children(f.P().contentNode), QStringList{QStringLiteral("pics\\logo.png")});
        // Checks that neither save loses the XML declaration or moves the unknown entry from its
        // place between main and media.
        for (int save = 0; save < 2; ++save) {
            f.P().modified = true;
            f.Save();
            QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/game.xml"))), xml);
        }
    }

    // Every entry the open refused is written back as it was read, at its place among its
    // kind, at every save, "Сохранить как" too; the warning says they stay in the project.
    void refusedEntriesStayInTheProjectFileAtEverySave()
    {
        DiskFrame f;
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/main.pua")), "p 'main'\r\n"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/b.pua")), "p 'b'\r\n"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/a.pua")), "p 'a'\r\n"));
        // Kinds interleaved and out of order as a hand-made file may have them; a save writes
        // them by kind, each kind in the tree's order, the refused ones where they stood.
        const QByteArray xml = "<project title=\"P\" author=\"-\" created=\"\">\r\n"
                               "<file flag=\"media\">..\\shared\\\xF4\xEE\xED.jpg</file>\r\n"
                               "<file flag=\"main\">main.pua</file>\r\n"
                               "<file flag=\"module\">b.pua</file>\r\n"
                               "<file flag=\"module\">..\\secret.pua</file>\r\n"
                               "<file flag=\"module\">a.pua</file>\r\n"
                               "<file flag=\"module\">/etc/passwd</file>\r\n"
                               "<file flag=\"module\"></file>\r\n"
                               "<file flag=\"media\">C:\\fon.jpg</file>\r\n"
                               "</project>\r\n";
        // The main entry comes first, then the modules with b before a as they were read, then the
        // media. The shared picture that opened the file is now behind the modules, still ahead of
        // C:\fon.jpg.
        const QByteArray saved = "<project title=\"P\" author=\"-\" created=\"\">\r\n"
                                 "<file flag=\"main\">main.pua</file>\r\n"
                                 "<file flag=\"module\">b.pua</file>\r\n"
                                 "<file flag=\"module\">..\\secret.pua</file>\r\n"
                                 "<file flag=\"module\">a.pua</file>\r\n"
                                 "<file flag=\"module\">/etc/passwd</file>\r\n"
                                 "<file flag=\"module\"></file>\r\n"
                                 "<file flag=\"media\">..\\shared\\\xF4\xEE\xED.jpg</file>\r\n"
                                 "<file flag=\"media\">C:\\fon.jpg</file>\r\n"
                                 "</project>\r\n";
        const QString game = f.Path(QStringLiteral("p/game.xml"));
        QVERIFY(WriteBytes(game, xml));
        f.Open(game);
        QCOMPARE(f.prompter->asked.size(), 2);
        QVERIFY2(f.prompter->asked[1].contains(QStringLiteral("не загружены"))
                     && f.prompter->asked[1].contains(QStringLiteral("остаются в проекте")),
                 qPrintable(f.prompter->asked[1]));
        f.prompter->asked.clear();

        // Changes one module and then, further down, the other, so the refused entries are checked
        // after saves that have real work to do.
        f.AddLine(QStringLiteral("a.pua"), 1, QStringLiteral("p 'ещё'"));
        f.Save();
        QCOMPARE(ReadBytes(game), saved);
        f.AddLine(QStringLiteral("b.pua"), 1, QStringLiteral("p 'ещё'"));
        f.Save();
        QCOMPARE(ReadBytes(game), saved);
        f.prompter->files.push_back(f.Path(QStringLiteral("p2/game.xml")));
        f.frame->saveProjectAs();
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p2/game.xml"))), saved);
        // Saving twice under the known name asked nothing; the one dialog recorded is that of
        // "Сохранить как".
        QCOMPARE(f.prompter->asked, QStringList{kSaveFilter});
        // The project as it is now comes back with the same entries kept at the same places.
        const auto byPlace = [](std::vector<KeptEntry> kept) {
            std::ranges::sort(kept, {}, [](const KeptEntry& e) { return std::pair(int(e.entry.flag), e.place); });
            return kept;
        };
        const std::vector<KeptEntry> kept = byPlace(f.P(0).keptEntries);
        // Three modules (..\secret.pua, /etc/passwd and the empty name) and two media entries.
        // Without the count, two lists that had both lost an entry would still compare equal.
        QCOMPARE(int(kept.size()), 5);
        f.frame->closeProject();
        f.Open(f.Path(QStringLiteral("p2/game.xml")));
        QVERIFY(byPlace(f.P(0).keptEntries) == kept);
    }

    void theLastMainEntryOpensAndAProjectWithoutOneOpensNothing()
    {
        DiskFrame f;
        QVERIFY(WriteBytes(f.Path(QStringLiteral("a.pua")), "a"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("b.pua")), "b"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("two.xml")),
                           "<game><file flag=\"main\">a.pua</file><file flag=\"main\">b.pua</file></game>"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("none.xml")), "<project><file flag=\"module\">a.pua</file></project>"));
        f.Open(f.Path(QStringLiteral("two.xml")));
        // Both main entries are loaded and listed, and only the last, b.pua, gets a window. The
        // root element here is called game, so its name does not matter for opening.
        QCOMPARE(f.Children(f.P().mainNode), (QStringList{QStringLiteral("a.pua"), QStringLiteral("b.pua")}));
        QCOMPARE(f.frame->childArea->subWindowList().size(), 1);
        QVERIFY(f.Editor(QStringLiteral("b.pua"), 1));
        f.Open(f.Path(QStringLiteral("none.xml")));
        // Opening a project without a main entry succeeds. Its module is not shown in an editor
        // instead, so the number of windows stays at one.
        QCOMPARE(f.P(1).mainNode->childCount(), 0);
        QCOMPARE(f.frame->childArea->subWindowList().size(), 1);
        // Opened without its main file, as a restore does.
        QVERIFY(LoadProject(*f.frame, f.Path(QStringLiteral("two.xml")), false));
        QCOMPARE(f.frame->childArea->subWindowList().size(), 1);
        // LoadProject does not look whether the file is open already: two.xml is loaded a second
        // time and becomes project 3. The check that brings an open project forward belongs to the
        // command, so a caller of LoadProject must do without it.
        QCOMPARE(f.ws().currentProject, 3);
    }

    // The number of answers also tells the test which questions to expect: a second answer means
    // that the question about the project is reached.
    void closingAModifiedProjectAsksToSaveIt_data()
    {
        QTest::addColumn<bool>("editorChanged");
        QTest::addColumn<QList<Answer>>("answers"); // the editor's question first, then the project's
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        using L = QList<Answer>;
        QTest::newRow("unmodified: nothing asked") << false << L{} << true << false;
        QTest::newRow("editor Yes, project Yes") << true << L{Answer::Yes, Answer::Yes} << true << true;
        // Yes for the editor only hands its text over to the project, which thereby becomes
        // modified. Nothing is on disk until the project's own question gets a Yes, so with No the
        // file keeps its old bytes.
        QTest::newRow("editor Yes, project No") << true << L{Answer::Yes, Answer::No} << true << false;
        QTest::newRow("editor Yes, project Cancel") << true << L{Answer::Yes, Answer::Cancel} << false << false;
        // The change is dropped with the editor, the project stays unmodified, and so there is no
        // second question.
        QTest::newRow("editor No: the project is not modified") << true << L{Answer::No} << true << false;
        QTest::newRow("editor Cancel keeps it open") << true << L{Answer::Cancel} << false << false;
    }
    void closingAModifiedProjectAsksToSaveIt()
    {
        QFETCH(bool, editorChanged);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        SavedGame g;
        g.Save(g.Path(QStringLiteral("game.xml")));
        EditorWindow* editor = g.Editor(kMain, 1);
        if (editorChanged) {
            editor->editor->SetLines({QStringLiteral("новое")});
            editor->modified = true;
        }
        g.prompter->asked.clear();
        // Copied into the prompter's own queue, which has to be filled before the close starts
        // asking.
        g.prompter->answers.assign(answers.begin(), answers.end());

        g.frame->closeProject();
        // Built in the order the user meets them: the editor's question, the project's question,
        // and the notice that the project was closed. The notice is recorded in the same list as
        // the questions.
        QStringList expected;
        if (editorChanged)
            expected << QStringLiteral("Текст \"новый.pua\" изменен. Сохранить?");
        if (answers.size() == 2)
            expected << QStringLiteral("Сохранить проект \"Игра\"?");
        if (closed)
            expected << QStringLiteral("Проект \"Игра\" был закрыт.");
        QCOMPARE(g.prompter->asked, expected);
        QCOMPARE(g.ws().projects.empty(), closed);
        // A cancelled close leaves the project whole, with its tree node as well as its texts.
        QCOMPARE(g.frame->projectTree().topLevelItemCount(), closed ? 0 : 1);
        QCOMPARE(g.ws().texts.TextCount() == 0, closed);
        // Only Yes to both questions puts the new text on disk; in the other rows the file still
        // holds what the first save wrote.
        QCOMPARE(ReadBytes(g.Path(kMain)), saved ? QByteArray("\xED\xEE\xE2\xEE\xE5\r\n") : kMainBytes);
        if (!closed && answers.value(0) == Answer::Yes)
            QCOMPARE(g.Text(kMain, 1), QStringList{QStringLiteral("новое")}); // kept, to be saved later
        if (closed) {
            // Number 0 means that no project is open, and the save command is switched off, as
            // there is nothing for it to act on.
            QCOMPARE(g.ws().currentProject, 0);
            QVERIFY(!g.frame->action(Command::SaveProject)->isEnabled());
        }
    }

    void closingAProjectMakesTheFirstOtherOneCurrentAndFreesItsNumber()
    {
        DiskFrame f;
        f.NewProject(f.Path(QStringLiteral("один")));
        f.NewProject(f.Path(QStringLiteral("два")));
        f.NewProject(f.Path(QStringLiteral("три")));
        // Makes the middle one current, so that "the first other one" (1) and the one after it (3)
        // are different answers.
        f.ws().SetCurrentProject(2);
        f.prompter->asked.clear();
        f.frame->closeProject();
        QCOMPARE(f.ws().currentProject, 1);
        // The bold node has to follow the change of current project.
        QVERIFY(TreeView::NodeBold(f.P(0).rootNode));
        QCOMPARE(f.frame->childArea->subWindowList().size(), 2);
        // A text is stored under project number and name. If one stayed behind, the next project
        // given number 2 would start with the old project's text.
        QVERIFY(!f.ws().texts.HasText(2, kMain));

        f.ws().SetCurrentProject(3);
        f.frame->closeProject();
        f.NewProject(f.Path(QStringLiteral("четыре")));
        // With 1 in use and 2 and 3 free, the lowest free number is given, not the one freed last.
        QCOMPARE(f.ws().currentProject, 2); // the number is given again, with no text of the old one
        QCOMPARE(f.Text(kMain, 2), QStringList());
    }

private:
    // Stands outside the slots section, so Qt Test does not take it for a test.
    static bool RzTreeView1Bold(const QTreeWidgetItem* node) { return TreeView::NodeBold(node); }
};

// Supplies main with the application object that the widgets need. The .moc file is included below
// because a class with Q_OBJECT declared in a .cpp needs its generated code compiled in the same
// file, after the class.
QTEST_MAIN(TstProjectFiles)
#include "tst_projectfiles.moc"
