// Project items: creating, adding and removing modules and content, and the project tree's
// clicks, double clicks and popup.
#include "support/ProjectDisk.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "editing/ModuleEditors.h"
#include "platform/CodeEditor.h"
#include "app/ProjectFiles.h"
#include "app/ProjectItems.h"

#include <QMenu>
#include <QtTest>

namespace {

// Runs project-item commands on a real main frame whose dialogs are answered from a script. A test
// queues names, file paths or answers on the prompter, calls the frame command that uses them,
// then checks the prompts asked, the tree nodes, the stored texts and the files on disk. Answers
// have to be queued before the command, because the command asks for them while it runs. Projects
// are reached as P(0), P(1) by position, while texts, editors and currentProject use project
// numbers that start at 1. Both projects of a test have a main file of this same name, so the
// number tells them apart.
const QString kMain = QStringLiteral("новый.pua");

// Call it after the file's content is written, since a later write would move the date again.
// ReadWrite opens the file without truncating it. A failed QVERIFY here is recorded but returns
// from this helper alone, so the calling test goes on.
void SetDate(const QString& path, const QDateTime& date)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(date, QFileDevice::FileModificationTime));
}

// A frame with one new project in tmp/p and its main file's editor closed.
struct OneProject : DiskFrame {
    // Closing the main file's editor lets Windows() count from zero, and clearing the prompts lets
    // a test read its own first prompt as asked[0].
    OneProject()
    {
        NewProject(Path(QStringLiteral("p")));
        QDir().mkpath(Path(QStringLiteral("p")));
        frame->childArea->closeAllSubWindows();
        prompter->asked.clear();
    }
    // Gives the node's rectangle in viewport coordinates. Scrolling has to come first: it brings
    // the node into view and opens collapsed parents, and without it the rectangle could be empty
    // or outside the viewport, so a click at its centre would miss.
    QRect Rect(QTreeWidgetItem* node)
    {
        frame->projectTree().scrollToItem(node);
        return frame->projectTree().visualItemRect(node);
    }
    void ClickOn(QTreeWidgetItem* node)
    {
        QTest::mouseClick(frame->projectTree().viewport(), Qt::LeftButton, {}, Rect(node).center());
    }
    // The plain click goes first, as with a real mouse, so the switch of the current project has
    // already happened when the double click arrives. The rectangle is measured again in case the
    // click changed the layout.
    void DoubleClickOn(QTreeWidgetItem* node)
    {
        ClickOn(node);
        QTest::mouseDClick(frame->projectTree().viewport(), Qt::LeftButton, {}, Rect(node).center());
    }
    // Sends the context menu event directly, with the same point in viewport and screen
    // coordinates. sendEvent returns after the handler has run, so the popup must not block.
    // Hiding the menu leaves its actions' visible flags alone, and tests read those afterwards.
    void RightClickOn(QTreeWidgetItem* node)
    {
        const QPoint at = Rect(node).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, frame->projectTree().viewport()->mapToGlobal(at));
        QApplication::sendEvent(frame->projectTree().viewport(), &event);
        frame->menu(Menu::TreePopup)->hide();
    }
    // Selects the node without a mouse click, so none of the click handling runs, and sends the
    // key to the tree itself, which is where keyboard events go, not to its viewport.
    void PressDelete(QTreeWidgetItem* node)
    {
        frame->projectTree().setCurrentItem(node);
        QTest::keyClick(&frame->projectTree(), Qt::Key_Delete);
    }
    int Windows() const { return int(frame->childArea->subWindowList().size()); }
};

} // namespace

// Every test builds its own OneProject, once per data row, so nothing carries over between tests
// and their order does not matter. A slot ending in _data fills the rows for the slot of the same
// name.
class TstProjectItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createTakesANameThatStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("module"); // the name it gets; empty: refused
        QTest::newRow("no extension: .pua added") << "util" << "util.pua";
        QTest::newRow("an extension of its own") << "util.lua" << "util.lua";
        QTest::newRow("in a subfolder") << "lib\\util.pua" << "lib\\util.pua";
        // The search for an extension must look at the last part of the path: the dot in lib.v2
        // does not count, so util still gets .pua.
        QTest::newRow("a dot in the folder's name only") << "lib.v2\\util" << "lib.v2\\util.pua";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("up and out") << "..\\util.pua" << "";
        QTest::newRow("a drive") << "C:\\util.pua" << "";
        QTest::newRow("absolute") << "/tmp/util.pua" << "";
        // The Cyrillic letters exist in Windows-1251; the emoji alone makes this name unusable.
        QTest::newRow("outside Windows-1251") << "смайл😀.pua" << "";
    }
    void createTakesANameThatStaysInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, module);
        const bool created = !module.isEmpty();
        OneProject f;
        f.prompter->texts.push_back(name);
        f.frame->createModule();
        QCOMPARE(f.prompter->asked.value(0), QStringLiteral("Введите название модуля"));
        // A good name costs one prompt, the question itself; a refused one adds a message. The
        // size is checked before asked[1] is read, because a failed QCOMPARE leaves the test and
        // so prevents an index past the end.
        QCOMPARE(f.prompter->asked.size(), created ? 1 : 2);
        if (!created)
            QVERIFY2(f.prompter->asked[1].contains(QStringLiteral("не создан")), qPrintable(f.prompter->asked[1]));
        QCOMPARE(f.Children(f.P().modulesNode), created ? QStringList{module} : QStringList());
        // The main file's text is the one counted in both cases; a created module brings the count
        // to 2.
        QCOMPARE(f.ws().texts.TextCount(), created ? 2 : 1);
        QCOMPARE(f.P().modified, created); // the project file does not list it yet
        QCOMPARE(f.Windows(), created ? 1 : 0);
        if (!created)
            return;
        // A new module has no lines at all, not one empty line, which is why its saved file below
        // has zero bytes.
        QCOMPARE(f.Text(module, 1), QStringList());
        EditorWindow* editor = f.Editor(module, 1);
        QVERIFY(editor);
        QCOMPARE(f.frame->ActiveChildWindow(), editor);
        f.Save(f.Path(QStringLiteral("p/game.xml")));
        QCOMPARE(ReadBytes(FileSystemPathForTest(f.Path(QStringLiteral("p/")), module)), QByteArray());
        QVERIFY(!f.P().modified);
    }

    void createCancelledAddsNothing()
    {
        OneProject f;
        // A null string plays the cancelled dialog. It ends the command silently: one prompt, with
        // no message after it as there is for a refused name.
        f.prompter->texts.push_back(QString());
        f.frame->createModule();
        QCOMPARE(f.prompter->asked.size(), 1);
        QCOMPARE(f.P().modulesNode->childCount(), 0);
    }

    void addingAModuleCopiesItKeepingItsDateAndReadsItsText()
    {
        OneProject f;
        const QString source = f.Path(QStringLiteral("elsewhere/вещи.pua"));
        // The source holds Windows-1251 bytes and CRLF line ends. The text check below expects the
        // decoded word взять and two lines without their line ends, while the copy must match byte
        // for byte.
        QVERIFY(WriteBytes(source, "function \xE2\xE7\xFF\xF2\xFC()\r\nend"));
        const QDateTime date(QDate(2019, 3, 4), QTime(5, 6, 7));
        SetDate(source, date);
        f.prompter->files.push_back(source);
        f.frame->addModule();
        const QString copy = f.Path(QStringLiteral("p/вещи.pua"));
        QCOMPARE(ReadBytes(copy), ReadBytes(source));
        // A plain copy could carry the time of copying; the old fixed date shows that the source's
        // date was put on it.
        QCOMPARE(QFileInfo(copy).lastModified(), date);
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("вещи.pua")});
        QCOMPARE(f.Text(QStringLiteral("вещи.pua"), 1), (QStringList{QStringLiteral("function взять()"), QStringLiteral("end")}));

        // A file already in the project folder is read in place; the same name gives a second node.
        QVERIFY(WriteBytes(copy, "p '\xE7\xE4\xE5\xF1\xFC'\n"));
        // The picked file is now its own destination. Its bytes were changed just before, so the
        // checks can tell a fresh read from the lines stored earlier, and would show it if the
        // first source were copied over it. Both nodes share one stored text, kept by project
        // number and name.
        f.prompter->files.push_back(copy);
        f.frame->addModule();
        QCOMPARE(ReadBytes(copy), QByteArray("p '\xE7\xE4\xE5\xF1\xFC'\n"));
        QCOMPARE(f.Children(f.P().modulesNode), (QStringList{QStringLiteral("вещи.pua"), QStringLiteral("вещи.pua")}));
        QCOMPARE(f.Text(QStringLiteral("вещи.pua"), 1), QStringList{QStringLiteral("p 'здесь'")});
        QCOMPARE(f.prompter->asked.size(), 2); // the two dialogs, nothing else
    }

    void aFileInTheWayIsReplacedOnlyOnYes()
    {
        OneProject f;
        const QString source = f.Path(QStringLiteral("elsewhere/вещи.pua"));
        const QString inTheWay = f.Path(QStringLiteral("p/вещи.pua"));
        QVERIFY(WriteBytes(source, "p 'new'\r\n"));
        QVERIFY(WriteBytes(inTheWay, "p 'mine'\r\n"));
        f.prompter->files.push_back(source);
        f.prompter->answers = {Answer::No};
        f.frame->addModule();
        // The first prompt is the file dialog, the second the question about replacing.
        QCOMPARE(f.prompter->asked.size(), 2);
        QVERIFY2(f.prompter->asked[1].contains(QStringLiteral("Заменить")), qPrintable(f.prompter->asked[1]));
        // No leaves both sides alone: the file in the folder keeps its bytes and the tree gets no
        // node for it.
        QCOMPARE(ReadBytes(inTheWay), QByteArray("p 'mine'\r\n"));
        QCOMPARE(f.P().modulesNode->childCount(), 0);

        f.prompter->files.push_back(source);
        // Assigning the list, instead of appending, leaves exactly this one answer queued for the
        // second attempt.
        f.prompter->answers = {Answer::Yes};
        f.frame->addModule();
        QCOMPARE(ReadBytes(inTheWay), QByteArray("p 'new'\r\n"));
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("вещи.pua")});
    }

    void addingContentCopiesItAndStoresNoText()
    {
        OneProject f;
        const QString source = f.Path(QStringLiteral("elsewhere/fon.jpg"));
        // Binary data that shows a damaged copy. The values run from 0 to 250, so they include
        // zero, CR and LF, which a text conversion could change. The period of 251 does not divide
        // usual block sizes: the byte at 4096 is 80, not 0, so a repeated or shifted block shows.
        // 70000 bytes also go past 64 KiB.
        QByteArray picture;
        for (int i = 0; i < 70000; ++i)
            picture += char(i % 251);
        QVERIFY(WriteBytes(source, picture));
        const QDateTime date(QDate(2021, 1, 2), QTime(3, 4, 5));
        SetDate(source, date);
        f.prompter->files.push_back(source);
        f.frame->addContent();
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/fon.jpg"))), picture);
        QCOMPARE(QFileInfo(f.Path(QStringLiteral("p/fon.jpg"))).lastModified(), date);
        QCOMPARE(f.Children(f.P().contentNode), QStringList{QStringLiteral("fon.jpg")});
        // The count stays at the main file's one text, so the picture was not read in as a module.
        QCOMPARE(f.ws().texts.TextCount(), 1);

        f.Save(f.Path(QStringLiteral("p/game.xml")));
        QVERIFY(ReadBytes(f.Path(QStringLiteral("p/game.xml"))).contains("<file flag=\"media\">fon.jpg</file>\r\n</project>"));
        // Saving the project must not rewrite content files; the picture is still the same bytes
        // after it.
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/fon.jpg"))), picture);
    }

    void aFileInsideTheFolderIsRecordedWhereItLiesWithoutACopy()
    {
        OneProject f;
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/pics/logo.png")), "png"));
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/lib/util.pua")), "function f()\r\nend\r\n"));
        f.prompter->files.push_back(f.Path(QStringLiteral("p/pics/logo.png")));
        f.frame->addContent();
        f.prompter->files.push_back(f.Path(QStringLiteral("p/lib/util.pua")));
        f.frame->addModule();
        // Names are kept relative to the project folder and with backslashes: p/pics/logo.png
        // becomes pics\logo.png, both in the tree and in the project file.
        QCOMPARE(f.Children(f.P().contentNode), QStringList{QStringLiteral("pics\\logo.png")});
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("lib\\util.pua")});
        QCOMPARE(f.Text(QStringLiteral("lib\\util.pua"), 1), (QStringList{QStringLiteral("function f()"), QStringLiteral("end")}));
        // A copy would have landed directly in p under the bare file name, so both such places
        // must stay empty.
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("p/logo.png"))));
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("p/util.pua"))));
        f.Save(f.Path(QStringLiteral("p/game.xml")));
        const QByteArray xml = ReadBytes(f.Path(QStringLiteral("p/game.xml")));
        QVERIFY2(xml.contains("<file flag=\"media\">pics\\logo.png</file>"), xml.constData());
        QVERIFY(xml.contains("<file flag=\"module\">lib\\util.pua</file>"));
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/pics/logo.png"))), QByteArray("png"));
    }

    void aFileThatCannotBeCopiedIsNotAdded()
    {
        OneProject f;
        const QString source = f.Path(QStringLiteral("elsewhere/fon.jpg"));
        QVERIFY(WriteBytes(source, "jpg"));
        // The folder has another one inside, so it can be neither overwritten by a file nor
        // removed as an empty directory, and the copy has to fail.
        QVERIFY(QDir().mkpath(f.Path(QStringLiteral("p/fon.jpg/inside")))); // a folder where the copy goes
        f.prompter->files.push_back(source);
        f.frame->addContent();
        // The dialog and the failure message, with no question about replacing in between.
        QCOMPARE(f.prompter->asked.size(), 2);
        QVERIFY2(f.prompter->asked[1].contains(QStringLiteral("не добавлен")), qPrintable(f.prompter->asked[1]));
        QCOMPARE(f.P().contentNode->childCount(), 0);
    }

    void deleteRemovesOnlyModulesAndContent_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("removed");
        QTest::newRow("module") << "module" << true;
        QTest::newRow("content") << "content" << true;
        QTest::newRow("main file") << "main" << false;
        QTest::newRow("a section") << "section" << false;
        QTest::newRow("root") << "root" << false;
    }
    void deleteRemovesOnlyModulesAndContent()
    {
        QFETCH(QString, node);
        QFETCH(bool, removed);
        OneProject f;
        f.prompter->texts.push_back(QStringLiteral("util.pua"));
        f.frame->createModule();
        // Gives the module a line of its own, so the last check can tell its kept file from an
        // empty one.
        f.Editor(QStringLiteral("util.pua"), 1)->editor->SetLines({QStringLiteral("p 'u'")});
        const QString content = f.Path(QStringLiteral("p/fon.jpg"));
        QVERIFY(WriteBytes(content, "jpg"));
        f.prompter->files.push_back(content);
        f.frame->addContent();
        f.Save(f.Path(QStringLiteral("p/game.xml")));
        // Taken after the save, when the project file and the module are already on disk, so that
        // later differences come from the removal and the second save.
        const QMap<QString, QByteArray> files = Snapshot(f.tmp.path());
        const project& p = f.P();
        // A row name that matches none of the first four falls through to the root node.
        QTreeWidgetItem* target = node == u"module"    ? p.modulesNode->child(0)
                                  : node == u"content" ? p.contentNode->child(0)
                                  : node == u"main"    ? p.mainNode->child(0)
                                  : node == u"section" ? p.modulesNode
                                                       : p.rootNode;
        const int nodes = f.frame->projectTree().NodeCount();
        f.PressDelete(target);
        QCOMPARE(f.frame->projectTree().NodeCount(), nodes - (removed ? 1 : 0));
        // Removing a module drops its stored text as well as its node; in the other rows the text
        // must still be there.
        QCOMPARE(!f.ws().texts.HasText(1, QStringLiteral("util.pua")), node == u"module");
        QVERIFY(f.ws().texts.HasText(1, kMain));
        // Without a path the save goes to the project file named in the first save, which is read
        // back next.
        f.Save();
        const QByteArray xml = ReadBytes(f.Path(QStringLiteral("p/game.xml")));
        QCOMPARE(xml.contains("util.pua"), node != u"module");
        QCOMPARE(xml.contains("fon.jpg"), node != u"content");
        // The files stay on disk, the removed module's as it was.
        QCOMPARE(Snapshot(f.tmp.path()).keys(), files.keys());
        QCOMPARE(ReadBytes(f.Path(QStringLiteral("p/util.pua"))), QByteArray("p 'u'\r\n"));
    }

    // Each change of a saved project's items marks it changed: closing the IDE asks to save it,
    // and Yes writes the change into the project file.
    void theCloseOffersEveryChangeOfTheItemsForSaving_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("listed"); // the modules and content the project file lists after the save
        QTest::newRow("module removed") << "remove module" << QByteArray("fon.jpg");
        QTest::newRow("content removed") << "remove content" << QByteArray("util.pua");
        // Modules are listed before content whatever the order of adding: new.pua is created after
        // fon.jpg was added but stands before it. The name typed is just "new"; the extension is
        // added.
        QTest::newRow("module created") << "create" << QByteArray("util.pua new.pua fon.jpg");
        QTest::newRow("module added") << "add module" << QByteArray("util.pua other.pua fon.jpg");
        QTest::newRow("content added") << "add content" << QByteArray("util.pua fon.jpg other.png");
    }
    void theCloseOffersEveryChangeOfTheItemsForSaving()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, listed);
        OneProject f;
        f.prompter->texts.push_back(QStringLiteral("util.pua"));
        f.frame->createModule();
        QVERIFY(WriteBytes(f.Path(QStringLiteral("p/fon.jpg")), "jpg"));
        f.prompter->files.push_back(f.Path(QStringLiteral("p/fon.jpg")));
        f.frame->addContent();
        const QString xml = f.Path(QStringLiteral("p/game.xml"));
        f.Save(xml);
        f.frame->childArea->closeAllSubWindows();
        // The project must start unmarked, or the later check of the flag would pass without the
        // change having set it.
        QVERIFY(!f.P().modified);
        f.prompter->asked.clear();

        if (change == u"remove module") {
            f.PressDelete(f.P().modulesNode->child(0));
        } else if (change == u"remove content") {
            f.PressDelete(f.P().contentNode->child(0));
        } else if (change == u"create") {
            f.prompter->texts.push_back(QStringLiteral("new"));
            f.frame->createModule();
            f.frame->childArea->closeAllSubWindows();
        } else {
            // Both files lie outside the project folder p, so these rows go through the copying
            // path.
            const QString other = f.Path(change == u"add module" ? QStringLiteral("src/other.pua") : QStringLiteral("src/other.png"));
            QVERIFY(WriteBytes(other, "x"));
            f.prompter->files.push_back(other);
            change == u"add module" ? f.frame->addModule() : f.frame->addContent();
        }
        QVERIFY(f.P().modified);
        // Drops the prompts of the change itself, so the comparison after closing covers exactly
        // the one question about saving.
        f.prompter->asked.clear();
        f.prompter->answers.push_back(Answer::Yes);
        QVERIFY(f.frame->close());
        QCOMPARE(f.prompter->asked, QStringList{QStringLiteral("Сохранить проект \"%1\"?").arg(f.P().title)});
        QByteArrayList names;
        const QByteArray bytes = ReadBytes(xml);
        for (const QByteArray& line : bytes.split('\n'))
            if (line.startsWith("<file") && !line.contains("\"main\""))
                names << line.mid(line.indexOf('>') + 1, line.indexOf("</") - line.indexOf('>') - 1);
        QCOMPARE(names.join(' '), listed);
    }

    // The dialogs name the kinds of file in the user's words; each command shows its own kind first.
    void theFileDialogsOpenOnTheFilesEachCommandWants()
    {
        QCOMPARE(DialogFilters(kOpenFilter), (QStringList{QStringLiteral("Проект Ксалта (*.xml)"),
                                                          QStringLiteral("Модуль (*.pua)"), QStringLiteral("Все файлы (*)")}));
        QCOMPARE(DialogFilters(kSaveFilter), QStringList{QStringLiteral("Проект Ксалта (*.xml)")});
        OneProject f;
        // Four null paths cancel the four dialogs below; what counts is how each was opened.
        f.prompter->files = {QString(), QString(), QString(), QString()};
        f.frame->addModule();
        f.frame->addContent();
        f.frame->openProject();
        f.frame->addModule(); // whatever the dialog showed before
        // Zero-based places in the shared filter list: 1 is modules, 2 is all files for content, 0
        // is projects. The last 1 shows that the project dialog before it left no selection
        // behind.
        QCOMPARE(f.prompter->openFilters, (QList<int>{1, 2, 0, 1}));
        QCOMPARE(f.prompter->asked, QStringList(4, kOpenFilter));
    }

    void removeFromThePopupActsOnTheRightClickedNode()
    {
        OneProject f;
        f.prompter->texts = {QStringLiteral("a.pua"), QStringLiteral("b.pua")};
        f.frame->createModule();
        f.frame->createModule();
        OpenModule(*f.frame, f.frame->workspace().currentProject, QStringLiteral("b.pua"));
        EditorWindow* editor = f.Editor(QStringLiteral("b.pua"), 1);
        editor->editor->SetLines({QStringLiteral("p 'b'")});
        // Set by hand, so the final check does not depend on whether SetLines marks the editor.
        editor->modified = true;
        // Modules stand in the order they were created, so child 1 is b.pua.
        f.RightClickOn(f.P().modulesNode->child(1));
        QVERIFY(f.frame->action(Command::TreeRemoveItem)->isVisible());
        f.frame->action(Command::TreeRemoveItem)->trigger();
        QCOMPARE(f.Children(f.P().modulesNode), QStringList{QStringLiteral("a.pua")});
        // Its editor stays open; a save writes its text nowhere, so its edits stay marked.
        f.Save(f.Path(QStringLiteral("p/game.xml")));
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("p/b.pua"))));
        QVERIFY(editor->modified);
    }

    void aClickMakesTheProjectOfTheClickedNodeCurrent()
    {
        OneProject f;
        f.NewProject(f.Path(QStringLiteral("q"))); // the same title: both were made today
        QCOMPARE(f.P(0).title, f.P(1).title);
        // Planted so that the check after the switch has something to see cleared.
        f.P(1).node = kMain;
        QCOMPARE(f.ws().currentProject, 2);

        f.ClickOn(f.P(0).mainNode->child(0));
        QCOMPARE(f.ws().currentProject, 1);
        // The bold root marks the current project, and the mark must leave the old one as well as
        // reach the new.
        QVERIFY(TreeView::NodeBold(f.P(0).rootNode) && !TreeView::NodeBold(f.P(1).rootNode));
        QCOMPARE(f.P(1).node, QString()); // the project left forgets its last module

        f.ClickOn(f.P(1).mainNode->child(0)); // the second of the same title, not the first
        QCOMPARE(f.ws().currentProject, 2);
        f.ClickOn(f.P(0).modulesNode); // a section switches nothing
        QCOMPARE(f.ws().currentProject, 2);
    }

    void aDoubleClickOpensTheModuleAgainOnceItsEditorClosed()
    {
        OneProject f;
        f.NewProject(f.Path(QStringLiteral("q")));
        f.frame->childArea->closeAllSubWindows();
        // Same file name, different text in each project, so an editor opened on the wrong
        // project's file shows it in its lines.
        f.SetText(kMain, 1, QStringList{QStringLiteral("первый")});
        f.SetText(kMain, 2, QStringList{QStringLiteral("второй")});
        // As their files hold them: an editor opened on them starts unmarked.
        f.ws().texts.MarkStored(1);
        f.ws().texts.MarkStored(2);

        f.DoubleClickOn(f.P(0).mainNode->child(0));
        QCOMPARE(f.ws().currentProject, 1);
        QCOMPARE(f.Windows(), 1);
        EditorWindow* editor = f.Editor(kMain, 1);
        QVERIFY(editor);
        QCOMPARE(editor->editor->GetLines(), QStringList{QStringLiteral("первый")});
        // The project's node field remembers the module opened last; while it holds this one, a
        // second double click opens nothing.
        QCOMPARE(f.P(0).node, kMain);

        f.DoubleClickOn(f.P(0).mainNode->child(0)); // while the project's node holds it: nothing
        QCOMPARE(f.Windows(), 1);
        editor->close();
        // The window may leave the list only once events are processed, so the test waits for the
        // count instead of comparing at once. The editor pointer must not be used after this.
        QTRY_COMPARE(f.Windows(), 0);
        f.DoubleClickOn(f.P(0).mainNode->child(0));
        QCOMPARE(f.Windows(), 1);

        f.DoubleClickOn(f.P(1).mainNode->child(0)); // the other project's file of the same name
        QCOMPARE(f.ws().currentProject, 2);
        QVERIFY(f.Editor(kMain, 2));
        QCOMPARE(f.Editor(kMain, 2)->editor->GetLines(), QStringList{QStringLiteral("второй")});

        // The name begins with the main file's full name, so matching .pua anywhere in it, or just
        // its beginning, would wrongly take the picture for a module.
        const QString content = f.Path(QStringLiteral("q/новый.pua.jpg"));
        QVERIFY(WriteBytes(content, "jpg"));
        f.prompter->files.push_back(content);
        f.frame->addContent();
        f.DoubleClickOn(f.P(1).contentNode->child(0)); // content opens nothing
        QCOMPARE(f.Windows(), 2);
    }

    void thePopupShowsTheItemsOfTheClickedNode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<bool>>("shown"); // content "Добавить", "Создать", module "Добавить", "Закрыть", "Удалить"
        using L = QList<bool>;
        // A file's node shows what its section shows, plus "Удалить" for modules and content. The
        // main file gets no such item, in line with the Delete key, which leaves it alone too.
        QTest::newRow("Модули") << "modules" << L{false, true, true, false, false};
        QTest::newRow("a module") << "module" << L{false, true, true, false, true};
        QTest::newRow("Контент") << "content section" << L{true, false, false, false, false};
        QTest::newRow("a content file") << "content" << L{true, false, false, false, true};
        QTest::newRow("Главный") << "main section" << L{false, false, false, false, false};
        QTest::newRow("the main file") << "main" << L{false, false, false, false, false};
        QTest::newRow("the root") << "root" << L{false, false, false, true, false};
    }
    void thePopupShowsTheItemsOfTheClickedNode()
    {
        QFETCH(QString, node);
        QFETCH(QList<bool>, shown);
        OneProject f;
        f.prompter->texts.push_back(QStringLiteral("util.pua"));
        f.frame->createModule();
        const QString content = f.Path(QStringLiteral("p/fon.jpg"));
        QVERIFY(WriteBytes(content, "jpg"));
        f.prompter->files.push_back(content);
        f.frame->addContent();
        f.NewProject(f.Path(QStringLiteral("q"))); // another project is current when the click comes
        // Taken after the second project is added, so the reference does not have to survive the
        // growth of the project list.
        const project& p = f.P(0);
        QTreeWidgetItem* target = node == u"modules"           ? p.modulesNode
                                  : node == u"module"          ? p.modulesNode->child(0)
                                  : node == u"content section" ? p.contentNode
                                  : node == u"content"         ? p.contentNode->child(0)
                                  : node == u"main section"    ? p.mainNode
                                  : node == u"main"            ? p.mainNode->child(0)
                                                               : p.rootNode;
        // Items a previous popup showed do not stay.
        for (QAction* a : {f.frame->action(Command::TreeAddContent), f.frame->action(Command::TreeCreateModule), f.frame->action(Command::TreeAddModule), f.frame->action(Command::TreeCloseProject), f.frame->action(Command::TreeRemoveItem)})
            a->setVisible(true);
        f.RightClickOn(target);
        QCOMPARE((QList<bool>{f.frame->action(Command::TreeAddContent)->isVisible(), f.frame->action(Command::TreeCreateModule)->isVisible(), f.frame->action(Command::TreeAddModule)->isVisible(),
                              f.frame->action(Command::TreeCloseProject)->isVisible(), f.frame->action(Command::TreeRemoveItem)->isVisible()}),
                 shown);
        // The right click also selects the node, which is how a command from the popup finds what
        // to act on.
        QCOMPARE(f.frame->projectTree().currentItem(), target);
        QCOMPARE(f.ws().currentProject, 1); // the commands then act on the clicked node's project
    }

    void closeFromThePopupClosesTheRightClickedProject()
    {
        OneProject f;
        f.NewProject(f.Path(QStringLiteral("q")));
        f.prompter->asked.clear();
        f.frame->childArea->closeAllSubWindows();
        // The second project is the current one at this point, so closing the current project
        // without regard to the click would remove the wrong one.
        f.RightClickOn(f.P(0).rootNode);
        f.frame->action(Command::TreeCloseProject)->trigger();
        QCOMPARE(int(f.ws().projects.size()), 1);
        // The remaining project moves to position 0 but keeps its number 2: numbers are not handed
        // out again when a project closes.
        QCOMPARE(f.P(0).number, 2);
    }

private:
    static QString FileSystemPathForTest(const QString& folder, QString name)
    {
        return folder + name.replace(u'\\', u'/');
    }
};

// Supplies main with the application object that the widgets need. The moc include has to follow
// the class, because a Q_OBJECT class declared in a .cpp file gets its generated code from there.
QTEST_MAIN(TstProjectItems)
#include "tst_projectitems.moc"
