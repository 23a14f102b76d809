// The working state between runs: the close sequence writes it and asks about unsaved work,
// the first activation brings it back.
#include "app/SessionSupport.h"

#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "editing/StructureWindow.h"
#include "platform/CodeEditor.h"
#include "state/CreditsWindow.h"
#include "app/ProjectFiles.h"

#include <QDir>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kMain = QStringLiteral("main.pua");
const QString kItems = QStringLiteral("items.pua");

// A path below a regular file of `dir`: no folder can be made there, for root too (ENOTDIR).
QString PathUnderAFile(const QTemporaryDir& dir, const QString& rest)
{
    QFile blocker(dir.filePath(QStringLiteral("file.txt")));
    if (!blocker.open(QIODevice::WriteOnly))
        qFatal("cannot make %s", qPrintable(blocker.fileName()));
    return dir.filePath(QStringLiteral("file.txt/") + rest);
}

// Copies the example project into `folder` under `title`; returns its project file.
QString CopyExample(const QString& folder, const QString& title)
{
    const QDir source(QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave"));
    QDir().mkpath(folder);
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), QDir(folder).filePath(name));
    // The title goes into the copy's project file.
    QFile file(QDir(folder).filePath(QStringLiteral("cave.xml")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = FromAnsi(file.readAll());
    file.close();
    text.replace(QStringLiteral("title=\"Пещера\""), QStringLiteral("title=\"%1\"").arg(title.toHtmlEscaped()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(ToAnsi(text));
    return file.fileName();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

EditorWindow* Editor(MainFrame& frame, const QString& caption, int tag)
{
    for (QMdiSubWindow* w : frame.ChildWindows())
        if (auto* e = qobject_cast<EditorWindow*>(w); e && e->Caption() == caption && e->Tag == tag)
            return e;
    return nullptr;
}

StructureWindow* Structure(MainFrame& frame)
{
    for (QMdiSubWindow* w : frame.ChildWindows())
        if (auto* s = qobject_cast<StructureWindow*>(w))
            return s;
    return nullptr;
}

} // namespace

class TstSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Everything the file holds, written at the close and brought back by a new frame.
    void roundTripOfTheWholeState()
    {
        QTemporaryDir dir;
        const QString statePath = dir.filePath(QStringLiteral("config/last.xml"));
        const QString first = CopyExample(dir.filePath(QStringLiteral("один")), QStringLiteral("Пещера"));
        const QString second = CopyExample(dir.filePath(QStringLiteral("два")), QStringLiteral("Грот \"2\" & Co"));
        const QString interpreter = QStringLiteral("\"/opt/ксалта/run\" \"%s\" --x%20y");

        QRect editorPlace, structurePlace, framePlace;
        int treeWidth = 0;
        {
            Session a(statePath);
            a->activated();
            QString error;
            QVERIFY2(LoadProject(*a.form, first, false, &error), qPrintable(error));
            QVERIFY2(LoadProject(*a.form, second, false, &error), qPrintable(error));
            Workspace& ws = a.ws();
            QCOMPARE(int(ws.projects.size()), 2);
            // A project closed before leaves a gap: the second one carries 5.
            const int fresh = ws.projects[1].number;
            ws.projects[1].number = 5;
            ws.texts.Renumber(fresh, 5);
            ws.projects[0].rootNode->setExpanded(true);
            ws.projects[0].modulesNode->setExpanded(true);
            ws.projects[1].rootNode->setExpanded(true);
            ws.projects[1].mainNode->setExpanded(false);

            ws.SetCurrentProject(1);
            StructureWindow* structure = ShowStructure(*a.form, a.form->workspace().currentProject);
            QVERIFY(structure);
            structure->setGeometry(300, 40, 250, 320);
            ws.SetCurrentProject(5);
            OpenModule(*a.form, a.form->workspace().currentProject, kMain);
            EditorWindow* editor = FindEditor(*a.form, kMain, 5, false);
            QVERIFY(editor);
            editor->setGeometry(10, 20, 420, 310);
            editor->editor->SetCaretY(3);
            editor->editor->SetCaretX(4);
            a->ActivateChildWindow(editor);
            ws.interpreter = interpreter;
            a->setGeometry(20, 30, 700, 500); // within the screen, so that it comes back as it was
            a->showMaximized();
            QTRY_VERIFY(a->isMaximized());
            editorPlace = editor->geometry();
            structurePlace = structure->geometry();
            framePlace = a->geometry();
            treeWidth = a->projectTree().width();

            QVERIFY(a->close());
            QVERIFY(a.prompter->asked.isEmpty());
        }
        const QStringList lines = StateFileLines(statePath);
        QVERIFY(lines.contains(QStringLiteral("<item name=\"Грот &quot;2&quot; &amp; Co\" expanded=\"-1\"/>")));
        QVERIFY(lines.contains(QStringLiteral("<window class=\"TForm4\" state=\"0\" caption=\"Структура проекта "
                                              "%20Пещера%20\" tag=\"1\" editorx=\"0\" editory=\"0\" width=\"250\" "
                                              "height=\"320\" top=\"40\" left=\"300\" active=\"0\"/>")));

        Session b(statePath);
        b->activated();
        const Workspace& ws = b.ws();
        QCOMPARE(int(ws.projects.size()), 2);
        QCOMPARE(ws.projects[0].filename, first);
        QCOMPARE(ws.projects[0].number, 1);
        QCOMPARE(ws.projects[1].filename, second);
        QCOMPARE(ws.projects[1].number, 5);
        QVERIFY(ws.texts.HasText(5, kMain)); // its module texts carry the restored number
        QVERIFY(ws.projects[0].rootNode->isExpanded());
        QVERIFY(ws.projects[0].modulesNode->isExpanded());
        QVERIFY(!ws.projects[0].mainNode->isExpanded());
        QVERIFY(ws.projects[1].rootNode->isExpanded());
        QVERIFY(!ws.projects[1].mainNode->isExpanded());

        QCOMPARE(b->ChildWindows().size(), 2);
        EditorWindow* editor = Editor(*b.form, kMain, 5);
        QVERIFY(editor);
        QCOMPARE(editor->geometry(), editorPlace);
        QVERIFY(!editor->isMaximized() && !editor->isMinimized());
        QCOMPARE(editor->editor->CaretY(), 3);
        QCOMPARE(editor->editor->CaretX(), 4);
        QVERIFY(!editor->editor->GetLines().isEmpty());
        StructureWindow* structure = Structure(*b.form);
        QVERIFY(structure);
        QCOMPARE(structure->Caption(), QStringLiteral("Структура проекта \"Пещера\""));
        QCOMPARE(structure->Tag, 1);
        QCOMPARE(structure->geometry(), structurePlace);
        QCOMPARE(b->ActiveChildWindow(), editor);
        QCOMPARE(ws.currentProject, 5);
        QTRY_VERIFY(b->isMaximized());
        QCOMPARE(b->geometry(), framePlace);
        QCOMPARE(b->projectTree().width(), treeWidth);
        QCOMPARE(ws.interpreter, QStringLiteral("\"/opt/ксалта/run\" \"%s\" --x\"y"));
    }

    // No child window: the short line, which brings back the frame, the setting and the
    // projects; the current project is the last one listed.
    // The bottom panel's height and open tabs live in the settings file, never in the state.
    void theBottomPanelComesBackWithItsHeightAndTabs()
    {
        QTemporaryDir dir;
        const FramePaths paths{dir.filePath(QStringLiteral("last.xml")), {}, {}, dir.filePath(QStringLiteral("settings.ini"))};
        const QString game = CopyExample(dir.filePath(QStringLiteral("один")), QStringLiteral("Пещера"));
        int height = 0;
        {
            MainFrame a(std::make_unique<ScriptedPrompter>(), paths);
            a.show();
            a.activated();
            QVERIFY(LoadProject(a, game, true));
            a.showProblems();
            auto* dock = a.findChild<QDockWidget*>(QStringLiteral("problemsPageDock"));
            QVERIFY(dock && dock->isVisible());
            a.resizeDocks({dock}, {133}, Qt::Vertical);
            QTRY_VERIFY(dock->height() != 0);
            height = dock->height();
            QVERIFY(a.close());
        }
        QVERIFY(!StateFileLines(paths.state).join(u' ').contains(QStringLiteral("Проблемы")));
        {
            MainFrame b(std::make_unique<ScriptedPrompter>(), paths);
            b.show();
            b.activated();
            auto* dock = b.findChild<QDockWidget*>(QStringLiteral("problemsPageDock"));
            QVERIFY(dock && dock->isVisible());
            QTRY_COMPARE(dock->height(), height);
            // Hidden at the close, it stays hidden.
            b.togglePanel();
            QVERIFY(!dock->isVisible());
            QVERIFY(b.close());
        }
        MainFrame c(std::make_unique<ScriptedPrompter>(), paths);
        c.show();
        c.activated();
        QVERIFY(!c.findChild<QDockWidget*>(QStringLiteral("problemsPageDock")));
    }

    // One zoom for every editor, from the menu, its keys or Ctrl+wheel in one of them, kept in
    // the settings file across sessions.
    void theEditorsZoomIsOneForAllAndKept()
    {
        QTemporaryDir dir;
        const FramePaths paths{dir.filePath(QStringLiteral("last.xml")), {}, {}, dir.filePath(QStringLiteral("settings.ini"))};
        const auto zoomOf = [](EditorWindow* editor) { return int(editor->editor->SendScintilla(QsciScintilla::SCI_GETZOOM)); };
        {
            MainFrame a(std::make_unique<ScriptedPrompter>(), paths);
            a.show();
            a.activated();
            QVERIFY(QTest::qWaitForWindowExposed(&a));
            const int number = AddProject(a, QStringLiteral("P"), {{kMain, {QStringLiteral(":a")}}, {kItems, {}}});
            a.workspace().SetCurrentProject(number);
            EditorWindow* first = OpenModule(a, number, kMain);
            EditorWindow* second = OpenModule(a, number, kItems);
            second->editor->setFocus();
            QTest::keyClick(second->editor, Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(second->editor, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(a.Zoom(), 2);
            QCOMPARE(zoomOf(first), 2);
            QCOMPARE(zoomOf(second), 2);
            QTest::keyClick(second->editor, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(zoomOf(first), 1);
            QTest::keyClick(second->editor, Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(zoomOf(first), 0);
            QCOMPARE(second->editor->GetLines(), QStringList()); // no key typed into the text
            // The editor's own zoom (Ctrl+wheel, the keypad) sets it for all.
            first->editor->zoomTo(3);
            QCOMPARE(a.Zoom(), 3);
            QCOMPARE(zoomOf(second), 3);
            a.action(Command::ZoomOut)->trigger();
            QCOMPARE(zoomOf(second), 2);
            QVERIFY(a.close());
        }
        MainFrame b(std::make_unique<ScriptedPrompter>(), paths);
        b.show();
        b.activated();
        QCOMPARE(b.Zoom(), 2);
        const int number = AddProject(b, QStringLiteral("Q"), {{kMain, {}}});
        b.workspace().SetCurrentProject(number);
        QCOMPARE(zoomOf(OpenModule(b, number, kMain)), 2);
    }

    void withoutWindowsTheShortLineRestoresTheFrame()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        const QString first = CopyExample(dir.filePath(QStringLiteral("a")), QStringLiteral("Первая"));
        const QString second = CopyExample(dir.filePath(QStringLiteral("b")), QStringLiteral("Вторая"));
        QPoint place;
        {
            Session a(path);
            a->activated();
            QVERIFY(LoadProject(*a.form, first, false));
            QVERIFY(LoadProject(*a.form, second, false));
            a.ws().SetCurrentProject(1);
            a.ws().interpreter = QStringLiteral("ksalta \"%s\"");
            a->setGeometry(40, 50, 700, 500);
            place = a->pos();
            QVERIFY(a->ChildWindows().isEmpty());
            QVERIFY(a->close());
            QVERIFY(a.prompter->asked.isEmpty()); // nothing changed, nothing asked
        }
        const QStringList lines = StateFileLines(path);
        QCOMPARE(lines.size(), 2 + 2 * 6 + 1);
        QCOMPARE(lines[0], QStringLiteral("<state>"));
        const QString frameLine = lines[lines.size() - 2];
        QVERIFY2(frameLine.startsWith(QStringLiteral("<mainwindow interpriter=\"ksalta %20%s%20\" leftside=\"")),
                 qPrintable(frameLine));
        QVERIFY(!frameLine.contains(QStringLiteral("awc=")));
        QCOMPARE(lines.back(), QStringLiteral("</state>"));

        Session b(path);
        b->activated();
        QCOMPARE(b.ws().interpreter, QStringLiteral("ksalta \"%s\""));
        QCOMPARE(b->size(), QSize(700, 500));
        QCOMPARE(b->pos(), place);
        QVERIFY(b->ChildWindows().isEmpty());
        QCOMPARE(int(b.ws().projects.size()), 2);
        QCOMPARE(b.ws().currentProject, 2);
    }

    // A module whose file has gone since the last session: the project comes back with what can
    // be read, the module stays in it, and a message after the restore names it and why.
    void aModuleMissingAtTheRestoreCostsOnlyThatModule()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        const QString file = CopyExample(dir.filePath(QStringLiteral("a")), QStringLiteral("Пещера"));
        const QString items = dir.filePath(QStringLiteral("a/items.pua"));
        const QByteArray projectBytes = ReadBytes(file);
        {
            Session a(path);
            a->activated();
            QVERIFY(LoadProject(*a.form, file, false));
            a.ws().projects[0].modulesNode->setExpanded(true);
            OpenModule(*a.form, a.form->workspace().currentProject, kMain);
            a->ActivateChildWindow(OpenModule(*a.form, a.form->workspace().currentProject, QStringLiteral("items.pua")));
            QVERIFY(a->close());
        }
        QVERIFY(QFile::remove(items));

        Session b(path);
        b->activated();
        QCOMPARE(int(b.ws().projects.size()), 1);
        const project& p = b.ws().projects[0];
        QCOMPARE(p.filename, file);
        QCOMPARE(p.mainNode->child(0)->text(0), kMain);
        QCOMPARE(p.modulesNode->childCount(), 0);
        QVERIFY(p.modulesNode->isExpanded());
        QCOMPARE(b.prompter->asked.size(), 1);
        const QString message = b.prompter->asked[0];
        QVERIFY2(message.contains(QStringLiteral("\"items.pua\" (не удаётся прочитать файл")) && message.contains(items),
                 qPrintable(message));
        // Its editor does not come back empty; the main file's does.
        QCOMPARE(b->ChildWindows().size(), 1);
        QVERIFY(Editor(*b.form, kMain, p.number));
        QVERIFY(b->StatusText().isEmpty());

        // Saved, the project file still lists the module; the next state still holds the project.
        b.ws().SetCurrentProject(p.number);
        b->saveProject();
        QCOMPARE(ReadBytes(file), projectBytes);
        QVERIFY(b->close());
        QVERIFY(StateFileLines(path).join(u'\n').contains(QStringLiteral("filename=\"%1\"").arg(file)));
        QVERIFY(!QFile::exists(items));
    }

    // A state file that gives two projects one number: each project gets its own, and the items
    // after each project apply to that project.
    void twoProjectsUnderOneNumberKeepTheirOwnItems()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        const QString first = CopyExample(dir.filePath(QStringLiteral("a")), QStringLiteral("Первая"));
        const QString second = CopyExample(dir.filePath(QStringLiteral("b")), QStringLiteral("Вторая"));
        WriteStateFile(path, {QStringLiteral("<state>"),
                              QStringLiteral("<project number=\"2\" dir=\"\" node=\"\" filename=\"%1\">").arg(first),
                              QStringLiteral("<item name=\"Первая\" expanded=\"-1\"/>"),
                              QStringLiteral("<item name=\"Главный\" expanded=\"-1\"/>"), QStringLiteral("</project>"),
                              QStringLiteral("<project number=\"2\" dir=\"\" node=\"\" filename=\"%1\">").arg(second),
                              QStringLiteral("<item name=\"Модули\" expanded=\"-1\"/>"), QStringLiteral("</project>"),
                              QStringLiteral("</state>")});
        Session s(path);
        s->activated();
        const Workspace& ws = s.ws();
        QCOMPARE(int(ws.projects.size()), 2);
        QCOMPARE(ws.projects[0].number, 2);
        QVERIFY(ws.projects[1].number != 2);
        QVERIFY(ws.projects[0].rootNode->isExpanded());
        QVERIFY(ws.projects[0].mainNode->isExpanded());
        QVERIFY(!ws.projects[0].modulesNode->isExpanded());
        QVERIFY(!ws.projects[1].rootNode->isExpanded());
        QVERIFY(!ws.projects[1].mainNode->isExpanded());
        QVERIFY(ws.projects[1].modulesNode->isExpanded());
        QCOMPARE(ws.currentProject, ws.projects[1].number);
    }

    // An item naming none of a project's nodes (its title changed since) is passed over and the
    // others still apply.
    void itemsThatNameNoNodeArePassedOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        const QString file = CopyExample(dir.filePath(QStringLiteral("a")), QStringLiteral("Пещера"));
        WriteStateFile(path, {QStringLiteral("<state>"),
                              QStringLiteral("<project number=\"7\" dir=\"\" node=\"\" filename=\"%1\">").arg(file),
                              QStringLiteral("<item name=\"Старое название\" expanded=\"-1\"/>"),
                              QStringLiteral("<item name=\"Главный\" expanded=\"0\"/>"),
                              QStringLiteral("<item name=\"Модули\" expanded=\"True\"/>"),
                              QStringLiteral("</project>"), QStringLiteral("</state>")});
        Session s(path);
        s->activated();
        QCOMPARE(int(s.ws().projects.size()), 1);
        const project& p = s.ws().projects[0];
        QCOMPARE(p.number, 7);
        QVERIFY(!p.rootNode->isExpanded());
        QVERIFY(!p.mainNode->isExpanded());
        QVERIFY(p.modulesNode->isExpanded());
        QVERIFY(s->StatusText().isEmpty());
    }

    // Elements without their optional attributes: windows and the frame at 0, 0 sized 256 by 256,
    // the tree at its narrowest.
    void missingAttributesTakeTheirDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        Session s(path);
        const int number = AddProject(*s.form, QStringLiteral("Пещера"), {{kMain, {QStringLiteral(":старт")}}});
        WriteStateFile(path, {QStringLiteral("<state>"),
                              QStringLiteral("<window class=\"TForm2\" state=\"0\" caption=\"main.pua\" tag=\"%1\"/>")
                                  .arg(number),
                              QStringLiteral("<window class=\"TForm2\" state=\"0\" caption=\"нет.pua\" tag=\"%1\"/>")
                                  .arg(number),
                              QStringLiteral("<mainwindow/>"), QStringLiteral("</state>")});
        s->activated();
        EditorWindow* editor = Editor(*s.form, kMain, number);
        QVERIFY(editor);
        QCOMPARE(editor->geometry(), QRect(0, 0, 256, 256));
        QCOMPARE(editor->editor->GetLines(), QStringList{QStringLiteral(":старт")});
        // A module the project no longer has comes back as an empty editor with its caption.
        EditorWindow* gone = Editor(*s.form, QStringLiteral("нет.pua"), number);
        QVERIFY(gone);
        QVERIFY(gone->editor->GetLines().isEmpty());
        QCOMPARE(s->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(s->width(), std::max(256, s->minimumSizeHint().width()));
        QCOMPARE(s->projectTree().width(), s->projectTree().minimumSizeHint().width());
        QVERIFY(s.ws().interpreter.isEmpty());
        QVERIFY(s->StatusText().isEmpty());
    }

    // A project whose file has gone is passed over without a word, and so are its windows.
    void aProjectWhoseFileIsGoneIsPassedOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        WriteStateFile(path, {QStringLiteral("<state>"),
                              QStringLiteral("<project number=\"3\" dir=\"\" node=\"\" filename=\"%1\">")
                                  .arg(dir.filePath(QStringLiteral("нет/cave.xml"))),
                              QStringLiteral("<item name=\"Пещера\" expanded=\"-1\"/>"), QStringLiteral("</project>"),
                              QStringLiteral("<window class=\"TForm2\" state=\"0\" caption=\"main.pua\" tag=\"3\"/>"),
                              QStringLiteral("<window class=\"TForm4\" state=\"0\" caption=\"x\" tag=\"3\"/>"),
                              QStringLiteral("<mainwindow interpriter=\"k\" awc=\"main.pua\" awt=\"3\" awcl=\"TForm2\" "
                                             "awws=\"0\" leftside=\"180\" width=\"700\" height=\"500\" top=\"5\" "
                                             "left=\"6\" state=\"0\"/>"),
                              QStringLiteral("</state>")});
        Session s(path);
        s->activated();
        QVERIFY(s.ws().projects.empty());
        QVERIFY(s->ChildWindows().isEmpty());
        QCOMPARE(s->size(), QSize(700, 500));
        QCOMPARE(s.ws().interpreter, QStringLiteral("k"));
        QVERIFY(s->StatusText().isEmpty());
    }

    // No usable state file: the frame stays centred at its usable size, the splash goes, the
    // restore runs once, and what was wrong shows in the status line.
    void anUnusableStateFileLeavesAUsableFrame_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed") << QByteArray("<state>\r\n<mainwindow width=\"800/>\r\n</state>\r\n")
                                   << QStringLiteral("строка");
        QTest::newRow("required number missing")
            << QByteArray("<state>\r\n<window class=\"TForm2\" tag=\"0\"/>\r\n<mainwindow state=\"x\"/>\r\n</state>\r\n")
            << QStringLiteral("state");
        QTest::newRow("no element") << QByteArray("   \r\n") << QStringLiteral("элемент");
        QTest::newRow("huge") << QByteArray(5 * 1024 * 1024, ' ') << QStringLiteral("слишком велик");
        QByteArray deep("<state>");
        for (int i = 0; i < 200'000; ++i)
            deep += "<mainwindow>";
        QTest::newRow("deep, a document all the same") << deep << QString();
    }
    void anUnusableStateFileLeavesAUsableFrame()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        ShowSplash();
        QVERIFY(ShownCreditsWindow());
        Session s(path);
        const QSize usable = s->size();
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        QVERIFY(usable.width() >= 900 && usable.height() >= 600);
        s->activated();
        QVERIFY(!s->firstActivate);
        QVERIFY(!ShownCreditsWindow());
        QVERIFY2(s->StatusText().contains(message), qPrintable(s->StatusText()));
        QVERIFY(s->isVisible());
        if (!message.isEmpty()) {
            QCOMPARE(s->size(), usable);
            const QPoint off = s->frameGeometry().center() - screen.center();
            QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        }
        // Later activations restore nothing more.
        s->ShowStatus(QString());
        s->activated();
        QVERIFY(s->StatusText().isEmpty());
    }

    // The first start: no file at all, nothing to say.
    void theFirstStartRestoresNothingAndSaysNothing()
    {
        QTemporaryDir dir;
        ShowSplash();
        Session s(dir.filePath(QStringLiteral("none/last.xml")));
        QTRY_VERIFY(!s->firstActivate); // the restore comes by itself after the frame is shown
        QVERIFY(!ShownCreditsWindow());
        QVERIFY(s->StatusText().isEmpty());
        QVERIFY(s->ChildWindows().isEmpty());
    }

    // Windows saved where nothing shows them today come back inside the child-window area;
    // a frame off every screen comes back onto one.
    void placesOffEveryScreenComeBackIntoView()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        Session s(path);
        const int number = AddProject(*s.form, QStringLiteral("Пещера"), {{kMain, {}}});
        WriteStateFile(path, {QStringLiteral("<state>"),
                              QStringLiteral("<window class=\"TForm2\" state=\"0\" caption=\"main.pua\" tag=\"%1\" "
                                             "width=\"300\" height=\"200\" top=\"3000\" left=\"5000\"/>")
                                  .arg(number),
                              QStringLiteral("<window class=\"TForm4\" state=\"0\" tag=\"%1\" width=\"200\" "
                                             "height=\"200\" top=\"-900\" left=\"-900\"/>")
                                  .arg(number),
                              QStringLiteral("<mainwindow leftside=\"150\" width=\"700\" height=\"500\" top=\"-4000\" "
                                             "left=\"9000\" state=\"0\"/>"),
                              QStringLiteral("</state>")});
        s->activated();
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(s->geometry().topLeft()));
        QCOMPARE(s->size(), QSize(700, 500));
        EditorWindow* editor = Editor(*s.form, kMain, number);
        StructureWindow* structure = Structure(*s.form);
        QVERIFY(editor && structure);
        const QRect area(QPoint(0, 0), s->childArea->viewport()->size());
        QTRY_VERIFY2(area.contains(editor->geometry()), qPrintable(QStringLiteral("%1,%2").arg(editor->x()).arg(editor->y())));
        QCOMPARE(editor->size(), QSize(300, 200));
        QTRY_COMPARE(structure->pos(), QPoint(0, 0));
    }

    // Closing with a changed editor and a modified project: both are asked about, in that order.
    void closingAsksAboutEditorsThenProjects()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        Session s(path);
        s->activated();
        const int number = AddProject(*s.form, QStringLiteral("Пещера"), {{kMain, {QStringLiteral("старое")}}});
        OpenModule(*s.form, s.form->workspace().currentProject, kMain);
        EditorWindow* editor = Editor(*s.form, kMain, number);
        QVERIFY(editor);
        editor->editor->setFocus();
        QTest::keyClicks(editor->editor, QStringLiteral("new "));
        QVERIFY(editor->modified);

        // Cancel at the editor's question: the frame stays, and the editor keeps its text.
        s.prompter->answers = {Answer::Cancel};
        QVERIFY(!s->close());
        QCOMPARE(s.prompter->asked, QStringList{QStringLiteral("Текст \"main.pua\" изменен. Сохранить?")});
        QVERIFY(s->isVisible());
        QCOMPARE(Editor(*s.form, kMain, number), editor);
        QVERIFY(editor->modified);
        QCOMPARE(editor->editor->GetLines(), QStringList{QStringLiteral("new старое")});
        QVERIFY(QFile::exists(path)); // the state was written first all the same

        // Yes takes the text in and marks the project; Cancel at the project keeps the frame open.
        s.prompter->asked.clear();
        s.prompter->answers = {Answer::Yes, Answer::Cancel};
        QVERIFY(!s->close());
        QCOMPARE(s.prompter->asked, (QStringList{QStringLiteral("Текст \"main.pua\" изменен. Сохранить?"),
                                                 QStringLiteral("Сохранить проект \"Пещера\"?")}));
        QVERIFY(s->isVisible());
        QCOMPARE(int(s.ws().projects.size()), 1);
        QVERIFY(s.ws().projects[0].modified);
        QCOMPARE(s.ws().texts.Lines(number, kMain), QStringList{QStringLiteral("new старое")});
        QTRY_VERIFY(s->ChildWindows().isEmpty()); // the windows have closed, their text is kept

        // Closing again writes the state without windows and asks again; No ends the program.
        s.prompter->asked.clear();
        s.prompter->answers = {Answer::No};
        QVERIFY(s->close());
        QCOMPARE(s.prompter->asked, QStringList{QStringLiteral("Сохранить проект \"Пещера\"?")});
        QVERIFY(!s->isVisible());
        for (const QString& line : StateFileLines(path))
            QVERIFY2(!line.startsWith(QStringLiteral("<window")), qPrintable(line));
    }

    // A project that was to be saved and was not keeps the frame open: nothing is lost.
    void aSaveThatFailsAtTheCloseKeepsTheFrameOpen()
    {
        QTemporaryDir dir;
        Session s(dir.filePath(QStringLiteral("last.xml")));
        s->activated();
        AddProject(*s.form, QStringLiteral("Пещера"), {{kMain, {}}}, PathUnderAFile(dir, QStringLiteral("п/cave.xml")));
        s.ws().projects[0].modified = true;
        s.prompter->answers = {Answer::Yes};
        QVERIFY(!s->close());
        QVERIFY(s->isVisible());
        QVERIFY(s.ws().projects[0].modified);
    }

    // A state file that cannot be written is told about, and the close goes on.
    void anUnwritableStateFileDoesNotKeepTheUserIn()
    {
        QTemporaryDir dir;
        Session s(PathUnderAFile(dir, QStringLiteral("config/last.xml")));
        s->activated();
        QVERIFY(s->close());
        QVERIFY(!s->isVisible());
        QVERIFY2(s->StatusText().contains(QStringLiteral("не записан")), qPrintable(s->StatusText()));
        // Said where it is seen: the frame and its status line are gone a moment later.
        QCOMPARE(s.prompter->asked.size(), 1);
        QVERIFY(s.prompter->asked.front().contains(QStringLiteral("не записан")));
    }

    // A frame closed before its first activation leaves the saved state as it was.
    void closingBeforeTheRestoreKeepsTheSavedState()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        const QStringList saved{QStringLiteral("<state>"), QStringLiteral("<mainwindow interpriter=\"k\"/>"),
                                QStringLiteral("</state>")};
        WriteStateFile(path, saved);
        Session s(path);
        QVERIFY(s->firstActivate);
        QVERIFY(s->close());
        QCOMPARE(StateFileLines(path), saved);
    }

    // "Выход" closes the way the close button does, questions included.
    void theExitCommandAsksLikeTheCloseButton()
    {
        QTemporaryDir dir;
        Session s(dir.filePath(QStringLiteral("last.xml")));
        s->activated();
        QCOMPARE(s->action(Command::Quit)->text(), QStringLiteral("Выход"));
        QVERIFY(s->menu(Menu::Project)->actions().contains(s->action(Command::Quit)));
        AddProject(*s.form, QStringLiteral("Пещера"), {{kMain, {}}});
        s.ws().projects[0].modified = true;
        s.prompter->answers = {Answer::Cancel};
        s->action(Command::Quit)->trigger();
        QCOMPARE(s.prompter->asked, QStringList{QStringLiteral("Сохранить проект \"Пещера\"?")});
        QVERIFY(s->isVisible());
        s.prompter->answers = {Answer::No};
        s->action(Command::Quit)->trigger();
        QVERIFY(!s->isVisible());
    }
};

QTEST_MAIN(TstSession)
#include "tst_session.moc"
