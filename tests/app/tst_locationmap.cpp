// The location map over the fixture project tests/data/links: its scene (nodes, arrows, marks,
// legend), opening a place, following the index and the caret, dragged positions kept beside
// the state, and the export.
#include "support/FrameFixture.h"
#include "support/Typing.h"

#include "app/ProjectFiles.h"
#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "editing/LocationMapScene.h"
#include "editing/LocationMapWindow.h"
#include "platform/CodeEditor.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kLinksFolder = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/links/");

struct Map : FrameFixture {
    QTemporaryDir copy; // the project is copied, so that nothing can touch the fixture
    LocationMapWindow* window = nullptr;
    Map()
    {
        for (const QString& name : {u"links.xml"_s, u"main.pua"_s, u"items.pua"_s, u"rooms.pua"_s})
            QFile::copy(kLinksFolder + name, copy.filePath(name));
        form->activateWindow();
        QTest::qWaitForWindowActive(form.get());
        OpenProjectFile(*form, copy.filePath(u"links.xml"_s));
    }
    // Opens the map as the command does (with a folder for the positions when given) and waits
    // for its first layout.
    bool Open(const QString& positionsFolder = {})
    {
        window = positionsFolder.isEmpty() ? (form->showLocationMap(), qobject_cast<LocationMapWindow*>(form->ActiveChildWindow()))
                                           : ShowLocationMap(*form, positionsFolder);
        return window && QTest::qWaitFor([&] { return !window->Busy() && !window->scene->NodeItems().empty(); });
    }
    MapNodeItem* Item(const QString& name) const { return window->scene->ItemNamed(name); }
    EditorWindow* Editor(const QString& name) const
    {
        for (QMdiSubWindow* w : form->ChildWindows())
            if (auto* editor = qobject_cast<EditorWindow*>(w); editor && editor->Caption() == name)
                return editor;
        return nullptr;
    }
    QPoint OnView(const QString& name) const { return window->view->mapFromScene(Item(name)->pos()); }
    QStringList Shown() const
    {
        QStringList names;
        for (MapNodeItem* item : window->scene->NodeItems())
            if (item->isVisible())
                names << item->Node().name;
        names.sort();
        return names;
    }
};

} // namespace

class TstLocationMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSceneShowsTheProject()
    {
        Map f;
        QVERIFY(f.Open());
        LocationMapWindow& w = *f.window;
        QCOMPARE(CaptionOf(&w), u"Карта локаций \"Связи\""_s);
        const LocationGraph& graph = w.scene->Graph();
        QCOMPARE(int(w.scene->NodeItems().size()), 14);
        QCOMPARE(int(graph.edges.size()), 14);
        QVERIFY(f.Item(u"вход"_s)->Node().start);
        QVERIFY(f.Item(u"склад"_s)->Node().unreachable);
        QCOMPARE(f.Item(u"сундук"_s)->Node().declarations, 2);
        QCOMPARE(f.Item(u"сундукк"_s)->Node().kind, MapNode::Missing);
        // No two boxes overlap, and the start's band is above the ones it leads to.
        for (MapNodeItem* a : w.scene->NodeItems())
            for (MapNodeItem* b : w.scene->NodeItems())
                if (a != b)
                    QVERIFY2(!a->mapRectToScene(QRectF(-75, -17, 150, 34)).intersects(b->mapRectToScene(QRectF(-75, -17, 150, 34))),
                             qPrintable(a->Node().name + u" on "_s + b->Node().name));
        QVERIFY(f.Item(u"вход"_s)->pos().y() < f.Item(u"двор"_s)->pos().y());
        // The legend names every module and goes with its menu entry.
        for (const QString& module : {u"main.pua"_s, u"items.pua"_s, u"rooms.pua"_s})
            QVERIFY(w.legend->text().contains(module));
        QVERIFY(w.legend->isVisible());
        w.legendAction->trigger();
        QVERIFY(!w.legend->isVisible());
        // The command brings the open map back rather than opening another.
        f.form->showLocationMap();
        QCOMPARE(f.form->ActiveChildWindow(), f.window);
    }

    // The selected node's location goes: the selection's news reaches a scene whose items are
    // all alive, and the node that stays keeps its item.
    void aSelectedNodeThatGoesLeavesNoDeadItem()
    {
        LocationMapScene scene;
        const LocationGraph before = BuildLocationGraph(ReferenceIndex({{u"main.pua"_s, {u":a"_s, u"btn('b')"_s, u":b"_s}, true}}));
        const LocationGraph after = BuildLocationGraph(ReferenceIndex({{u"main.pua"_s, {u":a"_s}, true}}));
        scene.SetMap(before, {{0, 0}, {0, 110}}, {u"main.pua"_s});
        MapNodeItem* a = scene.ItemNamed(u"a"_s);
        int heard = 0, dead = 0;
        connect(&scene, &QGraphicsScene::selectionChanged, &scene, [&] {
            ++heard;
            const QList<QGraphicsItem*> alive = scene.items();
            for (MapNodeItem* item : scene.NodeItems())
                dead += !alive.contains(item);
            if (!dead)
                scene.ShowOnly(Neighbourhood(scene.Graph(), scene.SelectedNode(), 1));
        });
        scene.SelectNode(scene.Graph().NodeNamed(u"b"_s));
        scene.SetMap(after, {{0, 0}}, {u"main.pua"_s});
        QCOMPARE(heard, 2);
        QCOMPARE(dead, 0);
        QCOMPARE(int(scene.NodeItems().size()), 1);
        QCOMPARE(scene.ItemNamed(u"a"_s), a);
        QCOMPARE(scene.SelectedNode(), -1);
    }

    void aDoubleClickOrEnterOpensThePlace()
    {
        Map f;
        QVERIFY(f.Open());
        // A click selects; the wheel zooms, within bounds.
        QTest::mouseClick(f.window->view->viewport(), Qt::LeftButton, {}, f.OnView(u"двор"_s));
        QCOMPARE(f.window->scene->SelectedNode(), f.window->scene->Graph().NodeNamed(u"двор"_s));
        const auto wheel = [&](int delta) {
            const QPoint at = f.window->view->viewport()->rect().center();
            QWheelEvent event(at, f.window->view->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.window->view->viewport(), &event);
            return f.window->view->transform().m11();
        };
        QVERIFY(wheel(-240) < 1);
        for (int i = 0; i < 40; ++i)
            wheel(-240);
        QVERIFY(wheel(-240) >= 0.05);
        QVERIFY(wheel(+480) > 0.05);
        f.window->view->resetTransform();
        QTest::mouseDClick(f.window->view->viewport(), Qt::LeftButton, {}, f.OnView(u"кухня"_s));
        auto* editor = qobject_cast<EditorWindow*>(f.form->ActiveChildWindow());
        QVERIFY(editor);
        QCOMPARE(editor->Caption(), u"main.pua"_s);
        QCOMPARE(editor->editor->CaretY() - 1, 31);
        // Enter on a node of another module, found by the search without regard to case.
        f.form->ActivateChildWindow(f.window);
        f.window->search->setFocus();
        TypeText(f.window->search, u"ЧЕРД"_s);
        QCOMPARE(f.window->scene->SelectedNode(), f.window->scene->Graph().NodeNamed(u"чердак"_s));
        f.window->view->setFocus();
        QTest::keyClick(f.window->view, Qt::Key_Return);
        editor = qobject_cast<EditorWindow*>(f.form->ActiveChildWindow());
        QVERIFY(editor);
        QCOMPARE(editor->Caption(), u"rooms.pua"_s);
        QCOMPARE(editor->editor->CaretY() - 1, 12);
    }

    void aRenameShowsAndTheRestStays()
    {
        Map f;
        QVERIFY(f.Open());
        QHash<QString, QPointF> before;
        for (MapNodeItem* item : f.window->scene->NodeItems())
            before.insert(item->Node().name, item->pos());
        EditorWindow* main = f.Editor(u"main.pua"_s);
        QVERIFY(main);
        main->editor->setFocus();
        main->editor->SetCaretY(31 + 1); // ":кухня"
        main->editor->SetCaretX(7);
        TypeText(main->editor, u"2"_s);
        QTRY_VERIFY(f.Item(u"кухня2"_s) != nullptr);
        QTRY_VERIFY(!f.window->Busy());
        // The jump to кухня now leads nowhere; the nodes whose band did not change stayed.
        QCOMPARE(f.Item(u"кухня"_s)->Node().kind, MapNode::Missing);
        for (const QString& name : {u"вход"_s, u"двор"_s, u"сад"_s, u"склад"_s, u"чердак"_s})
            QCOMPARE(f.Item(name)->pos(), before.value(name));
    }

    void theNeighbourhoodFollowsTheCaret()
    {
        Map f;
        QVERIFY(f.Open());
        f.window->neighbourhood->setCurrentIndex(1);
        QCOMPARE(f.Shown().size(), 14); // nothing selected yet: all of it
        EditorWindow* main = f.Editor(u"main.pua"_s);
        f.form->ActivateChildWindow(main);
        main->editor->setFocus();
        QTRY_VERIFY(main->editor->hasFocus());
        main->editor->SetCaretY(33 + 1); // inside ":кухня"
        // The editor tells of the caret's move once it has been updated.
        QTRY_COMPARE(f.Shown(), (QStringList{u"вход"_s, u"кухня"_s, u"сундук"_s}));
        main->editor->SetCaretY(27 + 1); // inside ":сад"
        QTRY_COMPARE(f.Shown(), (QStringList{u"вход"_s, u"сад"_s}));
        f.window->neighbourhood->setCurrentIndex(2);
        QCOMPARE(f.Shown(), (QStringList{u"вход"_s, u"двор"_s, u"кухня"_s, u"сад"_s}));
        f.window->neighbourhood->setCurrentIndex(0);
        QCOMPARE(f.Shown().size(), 14);
    }

    void draggedPositionsAreKeptBesideTheState()
    {
        QTemporaryDir state;
        const QString folder = state.filePath(u"maps"_s);
        QPointF dropped;
        {
            Map f;
            QVERIFY(f.Open(folder));
            QGraphicsView* view = f.window->view;
            const QPoint from = f.OnView(u"склад"_s);
            const QPoint to = from + QPoint(40, 90);
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 4; ++step) {
                QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, view->viewport()->mapToGlobal(from + (to - from) * step / 4),
                                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(view->viewport(), &move);
            }
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
            dropped = f.Item(u"склад"_s)->pos();
            QVERIFY(dropped != f.Item(u"вход"_s)->pos());
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
            // Nothing of it in the project's folder.
            QCOMPARE(QDir(f.copy.path()).entryList(QDir::Files).size(), 4);
            f.window->close();
            QVERIFY(f.Open(folder));
            QCOMPARE(f.Item(u"склад"_s)->pos(), dropped);
        }
        // Another session of the IDE.
        Map again;
        QVERIFY(again.Open(folder));
        QVERIFY(again.Item(u"склад"_s)->pos() != dropped); // another copy: another project file, another map
    }

    void theExportWritesPngSvgAndDot()
    {
        Map f;
        QVERIFY(f.Open());
        QTemporaryDir out;
        f.prompter->files = {out.filePath(u"карта.dot"_s), out.filePath(u"карта.svg"_s), out.filePath(u"карта"_s)};
        QVERIFY(f.window->saveAs());
        QVERIFY(f.window->saveAs());
        QVERIFY(f.window->saveAs());
        QFile dot(out.filePath(u"карта.dot"_s)), expected(kLinksFolder + u"links.dot"_s);
        QVERIFY(dot.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        QCOMPARE(dot.readAll(), expected.readAll());
        QFile svg(out.filePath(u"карта.svg"_s));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray svgText = svg.readAll();
        QVERIFY(svgText.contains("<svg"));
        QVERIFY(svgText.contains("вход"));
        const QImage png(out.filePath(u"карта.png"_s)); // no ending: a PNG
        QVERIFY(!png.isNull());
        QVERIFY(png.width() > 300);
        // A folder that cannot be written: said, nothing else.
        f.prompter->files = {out.filePath(u"нет/карта.png"_s)};
        QVERIFY(!f.window->saveAs());
        QVERIFY(f.prompter->asked.last().startsWith(u"Карта не сохранена"_s));
    }
};

QTEST_MAIN(TstLocationMap)
#include "tst_locationmap.moc"
