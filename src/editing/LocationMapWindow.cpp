/*
 * Shows one project's location map in a child window, where it can be searched, narrowed to a
 * neighbourhood, rearranged by hand, opened in the editor and exported. Refresh takes a snapshot
 * of the index and has a worker thread build the graph and its layout; Show then puts the result
 * into the scene on the window's own thread. The scene's selection is the shared state: search,
 * the editor's caret and the mouse set it, while the neighbourhood and opening a location read it.
 * Tag holds the project's number and decides which index changes and which editors concern the
 * window. Places set by dragging go before the computed ones and are kept in a file if one was
 * given. ShowLocationMap is the way in, and keeps to one window per project.
 */
#include "editing/LocationMapWindow.h"

#include "editing/EditorWindow.h"
#include "editing/LocationMapScene.h"
#include "editing/PlaceListWindow.h"
#include "editing/core/MapExport.h"
#include "platform/CodeEditor.h"
#include "platform/Pictures.h"
#include "platform/Prompter.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Guard.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The largest side of a PNG export, in pixels: a map of thousands of nodes is scaled down.
constexpr double kLargestPicture = 8000;
// The zoom's bounds.
constexpr double kSmallestZoom = 0.05, kLargestZoom = 4;

QString ProjectTitle(const Workspace& ws, int number)
{
    // The project may have been closed while its map is still open; the title is then empty.
    const int at = ws.ProjectIndex(number);
    return at < 0 ? QString() : ws.projects[std::size_t(at)].title;
}

} // namespace

LocationMapWindow::LocationMapWindow(IFrame& frame, int projectNumber, QString positionsFile)
    : frame_(frame), positionsFile_(std::move(positionsFile))
{
    // Closing deletes the window, so the pointer ShowLocationMap returns must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(TreePicture(1));
    Tag = projectNumber;
    resize(720, 520);
    workers_.setMaxThreadCount(1);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* menus = new QMenuBar(body);
    QMenu* mapMenu = menus->addMenu(QStringLiteral("Карта"));
    QAction* saveAction = mapMenu->addAction(QStringLiteral("Сохранить как…"));
    legendAction = mapMenu->addAction(QStringLiteral("Легенда"));
    legendAction->setCheckable(true);
    legendAction->setChecked(true);
    column->setMenuBar(menus);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel(QStringLiteral("Поиск"), body));
    search = new QLineEdit(body);
    row->addWidget(search, 1);
    row->addWidget(new QLabel(QStringLiteral("Окрестность"), body));
    neighbourhood = new QComboBox(body);
    // The position in this list is the number of steps that ApplyNeighbourhood uses, with 0 for
    // the whole map, so the order must not change.
    neighbourhood->addItems({QStringLiteral("вся карта"), QStringLiteral("1 переход"), QStringLiteral("2 перехода"),
                             QStringLiteral("3 перехода")});
    row->addWidget(neighbourhood);
    column->addLayout(row);

    scene = new LocationMapScene(this);
    view = new QGraphicsView(scene, body);
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view->setRenderHint(QPainter::Antialiasing);
    view->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    view->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    view->setBackgroundBrush(Qt::white);
    // The wheel and double clicks reach the viewport, not the view around it, so both are watched.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this); // Enter, and its resizes (the legend keeps its corner)
    column->addWidget(view, 1);
    // A child of the view and not an item of the scene, so it neither scrolls nor scales with the
    // map.
    legend = new QLabel(view);
    legend->setAutoFillBackground(true);
    legend->setFrameShape(QFrame::Box);
    legend->setMargin(4);
    setWidget(body);
    setFocusProxy(view);

    // Read before the first Refresh, because Show looks up the dragged places. If the file cannot
    // be read, or is larger than the limit of 16 MiB, the map opens with the computed places.
    if (!positionsFile_.isEmpty()) {
        QByteArray bytes;
        QString reason;
        if (ReadRegularFile(positionsFile_, 1 << 24, &bytes, &reason) == ReadResult::Read)
            dragged_ = ReadMapPositions(bytes);
    }

    connect(saveAction, &QAction::triggered, this, [this] { RunGuarded([this] { saveAs(); }); });
    connect(legendAction, &QAction::toggled, legend, &QWidget::setVisible);
    connect(scene, &LocationMapScene::nodeDragged, this, &LocationMapWindow::Dragged);
    // With the whole map shown a new selection hides nothing, so the filter is renewed just for a
    // neighbourhood, whose centre is the selected node.
    connect(scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (neighbourhood->currentIndex() > 0)
            ApplyNeighbourhood();
    });
    connect(neighbourhood, &QComboBox::currentIndexChanged, this, [this] { ApplyNeighbourhood(); });
    // Typing searches from the top; Enter finds the next one.
    connect(search, &QLineEdit::textEdited, this, [this] {
        // With no selection findNext starts at node 0. Otherwise each letter typed would move on
        // past a node that still matches.
        scene->clearSelection();
        findNext();
    });
    connect(search, &QLineEdit::returnPressed, this, [this] { findNext(); });
    if (IndexKeeper* keeper = frame_.indexKeeper())
        connect(keeper, &IndexKeeper::Changed, this, [this](int number) {
            if (number == Tag)
                Refresh();
        });
    // The caret of the project's editor that has the focus is followed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The focus lies in some widget inside the editor's window, so the parents are searched.
        // The first editor found ends the search, even when it belongs to another project.
        for (QWidget* w = now; w; w = w->parentWidget())
            if (auto* editor = qobject_cast<EditorWindow*>(w)) {
                if (editor->Tag == Tag)
                    TrackEditor(editor);
                return;
            }
    });
    // An editor that was active before this window opened sends no focus change, so it is picked
    // up here.
    if (auto* editor = qobject_cast<EditorWindow*>(frame_.ActiveChildWindow()); editor && editor->Tag == Tag)
        TrackEditor(editor);
}

LocationMapWindow::~LocationMapWindow()
{
    // The job holds `this` and posts its result to it, so the window must outlive the job. A
    // result already posted is dropped by Qt along with the window.
    workers_.waitForDone();
}

void LocationMapWindow::Refresh()
{
    IndexKeeper* keeper = frame_.indexKeeper();
    IndexKeeper::Snapshot index = keeper ? keeper->Index(Tag) : nullptr;
    // Without an index the map stays as it is.
    if (!index)
        return;
    // Requests during a run are merely noted. However many come, Show starts one more run, which
    // reads the index as it is by then.
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    const int generation = ++generation_;
    // The job gets its own copies of the places and the graph, so the user can go on working with
    // the map while it runs.
    workers_.start([this, index, previous = places_, before = scene->Graph(), generation] {
        LocationGraph graph = BuildLocationGraph(*index);
        std::vector<MapPlace> places = LayOutMap(graph, CarryRenamed(previous, before, graph));
        // The window waits for this job before it goes, so it is there to take the result.
        QMetaObject::invokeMethod(
            this,
            [this, index, graph = std::move(graph), places = std::move(places), generation]() mutable {
                RunGuarded([&] { Show(index, std::move(graph), std::move(places), generation); });
            },
            Qt::QueuedConnection);
    });
}

void LocationMapWindow::Show(IndexKeeper::Snapshot index, LocationGraph graph, std::vector<MapPlace> places,
                             int generation)
{
    // Cleared before anything that could throw; left set, it would turn every later Refresh into a
    // mere note.
    running_ = false;
    if (generation == generation_) {
        const bool first = index_ == nullptr;
        places_ = PlacesByName(graph, places);
        std::vector<QPointF> centres(places.size());
        // A place set by hand wins over the computed one. It is looked up by name, because node
        // numbers can change from one index to the next.
        for (std::size_t n = 0; n < places.size(); ++n)
            centres[n] = dragged_.value(graph.nodes[n].name, PlaceCentre(places[n]));
        QStringList modules;
        for (int m = 0; m < index->ModuleCount(); ++m)
            modules << index->ModuleName(m);
        // Read now, because the graph is moved away below.
        const int start = graph.start;
        // Replaced along with the scene's graph: a node's module number is valid only in the index
        // its graph was built from.
        index_ = std::move(index);
        scene->SetMap(std::move(graph), centres, modules);
        // This rectangle is also the part of the scene that WriteTo draws into a picture.
        scene->setSceneRect(scene->itemsBoundingRect().adjusted(-60, -60, 60, 60));
        UpdateLegend();
        // The node numbers may be new, so the list of shown nodes is worked out again.
        ApplyNeighbourhood();
        // The view goes to the start once. Later refreshes, which come as the text changes, leave
        // it where the user scrolled.
        if (first && start >= 0)
            view->centerOn(scene->NodeItems()[std::size_t(start)]);
        Q_EMIT shown();
    }
    if (again_) {
        again_ = false;
        Refresh();
    }
}

void LocationMapWindow::ApplyNeighbourhood()
{
    const int steps = neighbourhood->currentIndex();
    const int centre = scene->SelectedNode();
    // A neighbourhood needs a centre, so without a selected node the whole map is shown.
    if (steps <= 0 || centre < 0) {
        scene->ShowOnly({});
        return;
    }
    scene->ShowOnly(Neighbourhood(scene->Graph(), centre, steps));
}

void LocationMapWindow::UpdateLegend()
{
    QString text;
    const QStringList& modules = scene->Modules();
    // The label shows rich text, so the names are escaped. The colour comes from the function that
    // fills the boxes, which keeps the two in step.
    for (qsizetype m = 0; m < modules.size(); ++m)
        text += QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> %2<br>")
                    .arg(LocationMapScene::ModuleColour(int(m)).name(), modules[m].toHtmlEscaped());
    text += QStringLiteral("двойная рамка — начальная локация<br>штрихи — недостижима<br>"
                           "точки — только через динамические ссылки<br>тёмный низ — тупик<br>"
                           "оранжевый угол — объявлена дважды<br><span style=\"color:#c00000\">красная — нет "
                           "такой локации</span><br>? — динамическая ссылка<br>"
                           "сплошная стрелка — btn, btnl; штриховая — proc");
    legend->setText(text);
    // The size has to be settled first, as PlaceLegend reckons with the height.
    legend->adjustSize();
    PlaceLegend();
    // Keeps the legend hidden over a refresh if the menu has it switched off.
    legend->setVisible(legendAction->isChecked());
}

void LocationMapWindow::PlaceLegend()
{
    // The bottom left corner, clear of the start, which the map opens on, and of the band above it.
    const QRect area = view->viewport()->geometry();
    // In an area from 0 to 299 a legend 120 high stands at 173. One 400 high would start at -107,
    // so it is held at 6, where its first lines can be read.
    legend->move(area.left() + 6, std::max(area.top() + 6, area.bottom() - legend->height() - 6));
}

void LocationMapWindow::openSelected()
{
    const int node = scene->SelectedNode();
    if (node < 0 || !index_)
        return;
    const MapNode& n = scene->Graph().nodes[std::size_t(node)];
    // A node without a module in the index has no place in the text to open.
    if (n.module < 0 || n.module >= index_->ModuleCount())
        return;
    OpenPlace(frame_, Tag, index_->ModuleName(n.module), n.line, n.column);
}

bool LocationMapWindow::findNext()
{
    const QString text = search->text();
    const std::vector<MapNode>& nodes = scene->Graph().nodes;
    if (text.isEmpty() || nodes.empty())
        return false;
    // Starts after the selected node and wraps round, so the selected one is tried last: with 5
    // nodes and number 3 selected the order is 4, 0, 1, 2, 3. A sole match is thus found again on
    // each Enter.
    const int from = scene->SelectedNode() + 1;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const std::size_t n = (std::size_t(from) + k) % nodes.size();
        if (nodes[n].name.contains(text, Qt::CaseInsensitive)) {
            scene->SelectNode(int(n));
            view->centerOn(scene->NodeItems()[n]);
            return true;
        }
    }
    return false;
}

void LocationMapWindow::FollowCaret(const QString& module, int line)
{
    if (!index_)
        return;
    const int node = NodeAtLine(scene->Graph(), *index_, index_->ModuleNumber(module), line);
    // While the caret stays within one location there is nothing to do; selecting again would
    // redraw the map and move the view for nothing.
    if (node < 0 || node == scene->SelectedNode())
        return;
    scene->SelectNode(node);
    // Only a narrowed map is moved to the node. On the whole map the selection changes and the
    // view stays still.
    if (neighbourhood->currentIndex() > 0)
        view->centerOn(scene->NodeItems()[std::size_t(node)]);
}

void LocationMapWindow::TrackEditor(EditorWindow* editor)
{
    // Focus returning to the same editor must not add a second connection.
    if (tracked_ == editor)
        return;
    // One editor is followed at a time; with the old connection left in place, two would move the
    // selection. On the first call there is none, and disconnecting an empty one does nothing.
    disconnect(caretConnection_);
    tracked_ = editor;
    caretConnection_ = connect(editor->editor, &QsciScintilla::cursorPositionChanged, this,
                               [this, editor](int line, int) {
                                   RunGuarded([&] { FollowCaret(editor->Caption(), line); });
                               });
}

void LocationMapWindow::Dragged(const QString& name, QPointF centre)
{
    // Kept in memory even without a file, so that the next Refresh leaves the node where it was
    // dropped.
    dragged_.insert(name, centre);
    if (positionsFile_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(positionsFile_).absolutePath());
    QString error;
    // A failed write shows in the status line and the node keeps its new place in this window. The
    // file is written whole at each drop, so the next one tries again with all the places.
    if (!WriteFileWhole(positionsFile_, MapPositionsBytes(dragged_), &error))
        frame_.ShowStatus(QStringLiteral("Положения на карте не сохранены: %1").arg(error));
}

bool LocationMapWindow::WriteTo(const QString& path, QString* error)
{
    // The suffix alone picks the format, and anything but dot and svg becomes a PNG. The content
    // is built in memory first, so a picture that fails to encode leaves an existing file
    // untouched. `error` must not be null.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    const QRectF source = scene->sceneRect();
    if (suffix == u"dot") {
        // The whole graph, whatever neighbourhood is chosen; the two picture formats draw the
        // scene as it is shown.
        bytes = MapDot(scene->Graph(), ProjectTitle(frame_.workspace(), Tag));
    } else if (suffix == u"svg") {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(source.size().toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
        svg.setTitle(windowTitle());
        // Declared last, so it is destroyed first and finishes the SVG in the buffer before the
        // bytes are written below.
        QPainter painter(&svg);
        scene->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    } else {
        // Scales down and not up: 16000 by 4000 becomes 8000 by 2000. The boxes take this scale
        // for a zoom, so below 0.45, when a side exceeds some 17,800 units, the names are left
        // out.
        const double scale = std::min(1.0, kLargestPicture / std::max(source.width(), source.height()));
        // At least one pixel each way: a very long, flat map could otherwise round to a height of
        // 0, which is no image.
        QImage image((source.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter has to end before the image is encoded, hence the block of its own.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            scene->render(&painter, QRectF(image.rect()), source);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            *error = QStringLiteral("рисунок не удалось закодировать");
            return false;
        }
    }
    return WriteFileWhole(path, bytes, error);
}

bool LocationMapWindow::saveAs()
{
    const Workspace& ws = frame_.workspace();
    const int at = ws.ProjectIndex(Tag);
    std::optional<QString> path =
        frame_.prompter().SaveFile(frame_.FrameWidget(),
                                   QStringLiteral("Рисунок PNG|*.png|Рисунок SVG|*.svg|Graphviz DOT|*.dot"),
                                   at < 0 ? QString() : ws.projects[std::size_t(at)].dir);
    // The user cancelled: no message, nothing saved.
    if (!path || path->isEmpty())
        return false;
    const QString suffix = QFileInfo(*path).suffix().toLower();
    // Added and not exchanged, so "map.jpg" becomes "map.jpg.png": WriteTo would write a PNG under
    // any other suffix, and the name should say so.
    if (suffix != u"png" && suffix != u"svg" && suffix != u"dot")
        *path += QStringLiteral(".png");
    QString error;
    if (!WriteTo(*path, &error)) {
        frame_.prompter().Warn(frame_.FrameWidget(),
                               QStringLiteral("Карта не сохранена в \"%1\": %2").arg(QDir::toNativeSeparators(*path), error));
        return false;
    }
    frame_.ShowStatus(QStringLiteral("Карта сохранена в \"%1\"").arg(QDir::toNativeSeparators(*path)));
    return true;
}

bool LocationMapWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // A usual wheel notch of 120 gives a factor of about 1.2, and one the other way its
        // reciprocal, which brings the old zoom back.
        const double factor = std::pow(1.0015, wheel->angleDelta().y());
        const double zoom = view->transform().m11() * factor;
        // A step past a bound is dropped, not shortened: from 3.5 a notch would lead to about 4.2,
        // so the zoom stays at 3.5. m11 is the zoom because the view is scaled evenly and not
        // rotated.
        if (zoom >= kSmallestZoom && zoom <= kLargestZoom)
            view->scale(factor, factor);
        // Taken in any case, or the view would scroll as well.
        return true;
    }
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The topmost item comes first; the cast passes over the arrows' item, which can lie under
        // the pointer too.
        for (QGraphicsItem* item : view->items(mouse->position().toPoint()))
            if (auto* node = dynamic_cast<MapNodeItem*>(item)) {
                // openSelected works on the selection, so the node is selected first.
                scene->SelectNode(node->Number());
                RunGuarded([this] { openSelected(); });
                return true;
            }
        return false;
    }
    // Not taken: the view still has to handle its own resize.
    if (watched == view && event->type() == QEvent::Resize)
        PlaceLegend();
    if (watched == view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { openSelected(); });
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

QString LocationMapCaption(const QString& title)
{
    return QStringLiteral("Карта локаций \"%1\"").arg(title);
}

QString MapPositionsFile(const QString& folder, const QString& projectFile)
{
    // An empty name means that places are not stored; the constructor and Dragged both check for
    // it.
    if (folder.isEmpty() || projectFile.isEmpty())
        return QString();
    const QFileInfo file(projectFile);
    // The file's name says which project it serves; the hash of its path keeps two projects
    // of one name apart.
    const QByteArray hash =
        QCryptographicHash::hash(file.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(folder).filePath(QStringLiteral("%1-%2.map").arg(file.completeBaseName(), QString::fromLatin1(hash)));
}

LocationMapWindow* ShowLocationMap(IFrame& frame, const QString& positionsFolder)
{
    IndexKeeper* keeper = frame.indexKeeper();
    Workspace& ws = frame.workspace();
    const int current = ws.currentProject;
    const int at = ws.ProjectIndex(current);
    // Without an index keeper or a current project there is nothing to map, and callers get null.
    if (!keeper || at < 0)
        return nullptr;
    LocationMapWindow* window = nullptr;
    for (QMdiSubWindow* child : frame.ChildWindows())
        if (auto* found = qobject_cast<LocationMapWindow*>(child); found && found->Tag == current) {
            window = found;
            break;
        }
    if (!window) {
        const project& p = ws.projects[std::size_t(at)];
        window = new LocationMapWindow(frame, current, MapPositionsFile(positionsFolder, p.filename));
        window->setWindowTitle(LocationMapCaption(p.title));
        frame.AddChildWindow(window);
        keeper->Current(current);
        // Does nothing if the keeper has no index for the project yet; its Changed signal for this
        // number then fills the map. A window that was already open is not refreshed here, as that
        // signal keeps it up to date.
        window->Refresh();
    }
    window->show();
    frame.ActivateChildWindow(window);
    // The keys go to the map, so Enter opens the selected location at once.
    window->view->setFocus();
    return window;
}
