#include "app/StateRestore.h"

#include "app/TabbedView.h"
#include "editing/ModuleEditors.h"
#include "editing/core/NameLists.h"
#include "editing/EditorWindow.h"
#include "editing/StructureWindow.h"
#include "platform/core/Ansi.h"
#include "platform/ChildWindow.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Guard.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "state/core/Layouts.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/ProjectFile.h"
#include "editing/Frame.h"
#include "app/ProjectFiles.h"
#include "workspace/Workspace.h"
#include "xml/XExceptions.h"
#include "platform/core/MessageText.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <algorithm>

namespace {

QString ClassOf(const QMdiSubWindow* window)
{
    if (qobject_cast<const EditorWindow*>(window))
        return kEditorWindowClass;
    if (qobject_cast<const StructureWindow*>(window))
        return kStructureWindowClass;
    return QString::fromLatin1(window->metaObject()->className());
}

[[noreturn]] void Missing(const char* element, const char* attribute)
{
    throw Exception(QStringLiteral("Файл состояния: у элемента %1 нет числа в атрибуте %2; восстановление остановлено.")
                        .arg(QString::fromLatin1(element), QString::fromLatin1(attribute))
                        .toStdString());
}

template <class T>
T Need(const std::optional<T>& value, const char* element, const char* attribute)
{
    if (!value)
        Missing(element, attribute);
    return *value;
}

// Drawing of the frame stops while the saved windows are opened and placed, so that none shows
// at its first place; it resumes when the scope ends, however it ends. Once for them all:
// every resumption walks all the frame's widgets, more of them with every window. The windows'
// layouts are settled before it resumes: left queued, they came after the first paint and
// changed every editor's size and scroll bars, so that the whole frame was painted again.
class NoDrawing {
public:
    explicit NoDrawing(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
    NoDrawing(const NoDrawing&) = delete;
    NoDrawing& operator=(const NoDrawing&) = delete;
    ~NoDrawing()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        widget_->setUpdatesEnabled(true);
    }

private:
    QWidget* widget_;
};

void ApplyChildState(QMdiSubWindow& window, int state)
{
    if (state == wsMinimized)
        window.showMinimized();
    else if (state == wsMaximized)
        window.showMaximized();
    else
        window.showNormal();
}

// The place, size and state of a saved window, every one of them read before any is used, so
// that a line with a bad value changes nothing.
struct Placing {
    QRect place;
    int state = wsNormal;

    Placing(const SavedWindow& saved)
        : place(Need(saved.left, "window", "left"), Need(saved.top, "window", "top"), Need(saved.width, "window", "width"),
                Need(saved.height, "window", "height")),
          state(Need(saved.state, "window", "state"))
    {
    }
    void Apply(QMdiSubWindow& window) const
    {
        window.resize(place.size());
        window.move(place.topLeft());
        ApplyChildState(window, state);
    }
};

void SetTreeWidth(TreeView& tree, int width)
{
    auto* splitter = qobject_cast<QSplitter*>(tree.parentWidget());
    if (!splitter) {
        tree.resize(width, tree.height());
        return;
    }
    QList<int> sizes = splitter->sizes();
    const int index = splitter->indexOf(&tree);
    // A divider already where it is wanted (one the user never moved) is left alone: setting
    // it asks every child window for its size hints.
    if (index < 0 || sizes.size() < 2 || sizes[index] == width)
        return;
    int total = 0;
    for (const int s : sizes)
        total += s;
    sizes[index] = width;
    sizes[index == 0 ? 1 : 0] = std::max(0, total - width);
    splitter->setSizes(sizes);
}

void RestoreProjects(IFrame& frame, const SavedState& state, QStringList& problems, QStringList& warnings)
{
    Workspace& ws = frame.workspace();
    for (const SavedProject& saved : state.projects) {
        if (saved.filename.isEmpty())
            continue;
        // A state file written on a system that ignores letter case may spell a folder differently.
        const DiskMatch match = MatchPathOnDisk(saved.filename);
        if (match.ambiguous()) {
            problems << QStringLiteral("Проект %1 не открыт: %2.").arg(Quoted(saved.filename), AmbiguityReason(match));
            continue;
        }
        if (!QFileInfo(match.path).isFile())
            continue;
        QString error;
        if (!LoadProject(frame, match.path, false, &error, &warnings)) {
            problems << error;
            continue;
        }
        const int fresh = ws.currentProject;
        const int number = Need(saved.number, "project", "number");
        // Two projects never share a number, even when the file says so: a number another
        // project has taken leaves this one under its fresh number, and its items apply to it.
        int restored = fresh;
        if (number != fresh && !ws.ProjectExists(number)) {
            ws.Current()->number = number;
            ws.texts.Renumber(fresh, number);
            restored = number;
        }
        ws.SetCurrentProject(restored);
        for (const SavedItem& item : saved.items) {
            const bool expanded = Need(item.expanded, "item", "expanded");
            if (!expanded)
                continue;
            if (QTreeWidgetItem* node = ws.FindSectionNode(item.name))
                node->setExpanded(true);
        }
    }
}

// Whether the project keeps a main file or module of this name without its text (its file could
// not be read): it gets no editor, since an empty one would pass for the module's text.
bool KeptWithoutText(const Workspace& ws, int number, const QString& name)
{
    const int index = ws.ProjectIndex(number);
    return index >= 0 && std::ranges::any_of(ws.projects[std::size_t(index)].keptEntries, [&name](const KeptEntry& kept) {
               return (kept.entry.flag == FileFlag::Main || kept.entry.flag == FileFlag::Module) && kept.entry.name == name;
           });
}

void RestoreWindow(IFrame& frame, const SavedWindow& saved, QList<QPointer<QMdiSubWindow>>& restored)
{
    Workspace& ws = frame.workspace();
    const int tag = Need(saved.tag, "window", "tag");
    if (!ws.ProjectExists(tag))
        return;
    if (saved.className == kStructureWindowClass) {
        const Placing placing(saved);
        if (StructureWindow* window = ShowStructure(frame, tag)) {
            placing.Apply(*window);
            restored << window;
        }
    } else if (saved.className == kEditorWindowClass) {
        const Placing placing(saved);
        const int column = Need(saved.editorX, "window", "editorx");
        const int line = Need(saved.editorY, "window", "editory");
        Need(saved.active, "window", "active"); // read, as the file's readers always have, and not used
        if (KeptWithoutText(ws, tag, saved.caption))
            return;
        // A module the project no longer has comes back as an empty editor with its caption.
        EditorWindow* editor = OpenModule(frame, tag, saved.caption, placing.place);
        if (!editor)
            editor = FindEditor(frame, saved.caption, tag, true, placing.place);
        if (editor) {
            placing.Apply(*editor);
            editor->editor->SetCaretX(column);
            editor->editor->SetCaretY(line);
            restored << editor;
        }
    }
}

// The screens' areas free for windows, the primary screen's first.
QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.prepend(primary->availableGeometry());
    return screens;
}

// What the window manager's frame adds around a window; none while it is not known.
QMargins FrameMargins(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// A frame placed before its window manager's frame was known may stand out of the screen by that
// frame (a title bar above the top): once the frame is known, the frame is placed again, once.
// Looked at on a short timer: the frame becomes known with no event of the window's own.
class RefitWhenFramed final : public QObject {
public:
    RefitWhenFramed(QWidget* window, QList<QRect> screens) : QObject(window), window_(window), screens_(std::move(screens))
    {
        auto* look = new QTimer(this);
        connect(look, &QTimer::timeout, this, [this] { RunGuarded([this] { Look(); }); });
        look->start(kLookMs);
        // A platform that never tells its frame leaves the frame where it is.
        QTimer::singleShot(kPatienceMs, this, &QObject::deleteLater);
    }

private:
    void Look()
    {
        const QMargins margins = FrameMargins(*window_);
        if (margins.isNull())
            return;
        deleteLater();
        if (window_->windowState() != Qt::WindowNoState)
            return;
        const QRect fitted = FrameOnScreens(window_->geometry(), screens_, margins);
        if (fitted != window_->geometry())
            window_->setGeometry(fitted);
    }

    static constexpr int kLookMs = 50;
    static constexpr int kPatienceMs = 5000;
    QWidget* window_;
    QList<QRect> screens_;
};

void RestoreFrame(IFrame& frame, const SavedFrame& saved)
{
    Workspace& ws = frame.workspace();
    // Every value of the frame's line is read before the frame changes, so that a line with a
    // bad value leaves the frame where it was.
    const QRect place(Need(saved.left, "mainwindow", "left"), Need(saved.top, "mainwindow", "top"),
                      Need(saved.width, "mainwindow", "width"), Need(saved.height, "mainwindow", "height"));
    const int state = Need(saved.state, "mainwindow", "state");
    const int treeWidth = Need(saved.leftside, "mainwindow", "leftside");
    const int active = Need(saved.awt, "mainwindow", "awt");
    const bool activeWindow = ws.ProjectExists(active) && (saved.awcl == kEditorWindowClass
                                                           || saved.awcl == kStructureWindowClass);
    const int activeState = activeWindow ? Need(saved.awws, "mainwindow", "awws") : wsNormal;

    ws.interpreter = saved.interpreter;
    QWidget* widget = frame.FrameWidget();
    // The frame's inner rectangle, as saved: the window manager's frame around it may not be
    // known yet, and placing the outer one by it would shift the frame at every start.
    const QList<QRect> screens = AvailableScreens();
    const QMargins margins = FrameMargins(*widget);
    widget->setGeometry(FrameOnScreens(place, screens, margins));
    if (margins.isNull() && state != wsMaximized)
        new RefitWhenFramed(widget, screens); // the widget owns it
    // A frame closed while minimised starts normal: the user expects to see it.
    widget->setWindowState(state == wsMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
    SetTreeWidth(frame.projectTree(), treeWidth);

    if (!ws.ProjectExists(active))
        return;
    if (saved.awcl == kEditorWindowClass && !KeptWithoutText(ws, active, saved.awc)) {
        if (EditorWindow* editor = FindEditor(frame, saved.awc, active, true))
            ApplyChildState(*editor, activeState);
    } else if (saved.awcl == kStructureWindowClass) {
        if (StructureWindow* window = ShowStructure(frame, active))
            ApplyChildState(*window, activeState);
    }
    if (active != 0)
        ws.SetCurrentProject(active);
}

// Once the frame has its size, windows that cannot be seen in the child-window area come into it.
void BringInside(const QList<QPointer<QMdiSubWindow>>& windows)
{
    for (const QPointer<QMdiSubWindow>& window : windows) {
        if (!window || !window->mdiArea() || window->isMaximized() || window->isMinimized())
            continue;
        const QRect area(QPoint(0, 0), window->mdiArea()->viewport()->size());
        const QRect inside = BroughtInside(window->geometry(), area);
        if (inside != window->geometry())
            window->setGeometry(inside);
    }
}

// While a window manager may still resize the frame after the restore (its frame becomes known
// later, see RefitWhenFramed), each new size of the child-window area brings the restored
// windows inside it again.
class KeepInsideWhileSettling final : public QObject {
public:
    KeepInsideWhileSettling(QWidget* viewport, QList<QPointer<QMdiSubWindow>> windows)
        : QObject(viewport), windows_(std::move(windows))
    {
        viewport->installEventFilter(this);
        QTimer::singleShot(kPatienceMs, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { RunGuarded([this] { BringInside(windows_); }); });
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kPatienceMs = 5000;
    QList<QPointer<QMdiSubWindow>> windows_;
};

} // namespace

SavedState CollectState(IFrame& frame)
{
    const Workspace& ws = frame.workspace();
    SavedState state;
    for (const project& p : ws.projects) {
        SavedProject saved;
        saved.number = p.number;
        saved.dir = p.dir;
        saved.node = p.node;
        saved.filename = p.filename;
        for (const QTreeWidgetItem* node : {p.rootNode, p.mainNode, p.modulesNode, p.contentNode})
            saved.items.push_back(SavedItem{node ? node->text(0) : QString(), node && node->isExpanded()});
        state.projects.push_back(std::move(saved));
    }
    const QMdiSubWindow* active = frame.ActiveChildWindow();
    for (QMdiSubWindow* window : frame.ChildWindows()) {
        SavedWindow saved;
        saved.className = ClassOf(window);
        saved.state = OverlappingState(*window);
        saved.caption = CaptionOf(window);
        saved.tag = TagOf(window);
        if (const auto* editor = qobject_cast<const EditorWindow*>(window)) {
            saved.editorX = editor->editor->CaretX();
            saved.editorY = editor->editor->CaretY();
        }
        const QRect place = OverlappingPlace(*window);
        saved.width = place.width();
        saved.height = place.height();
        saved.top = place.y();
        saved.left = place.x();
        saved.active = window == active;
        state.placements.emplace_back(std::move(saved));
    }
    const QWidget* widget = frame.FrameWidget();
    SavedFrame saved;
    saved.interpreter = ws.interpreter;
    if (active) {
        saved.hasActive = true;
        saved.awc = CaptionOf(active);
        saved.awt = TagOf(active);
        saved.awcl = ClassOf(active);
        saved.awws = OverlappingState(*active);
    }
    saved.leftside = frame.projectTree().width();
    // The inner rectangle, which the restore sets again whatever the window manager adds.
    const QRect place = widget->geometry();
    saved.width = place.width();
    saved.height = place.height();
    saved.top = place.top();
    saved.left = place.left();
    saved.state = SavedStateOf(*widget);
    state.placements.emplace_back(std::move(saved));
    return state;
}

void SaveState(IFrame& frame, const QString& path)
{
    const QByteArray bytes = StateBytes(CollectState(frame));
    const auto fail = [&path](const QString& reason) {
        throw Exception(QStringLiteral("Файл состояния \"%1\" не записан: %2").arg(QDir::toNativeSeparators(path), reason)
                            .toStdString());
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail(QStringLiteral("папка не создается"));
    QString reason;
    if (!WriteFileWhole(path, bytes, &reason))
        fail(reason);
}

void LoadState(IFrame& frame, const QString& path)
{
    const SavedState state = ReadStateFile(path);
    QStringList problems;
    QStringList warnings; // of the projects brought back: shown once everything is back
    QList<QPointer<QMdiSubWindow>> restored;
    const auto finish = [&] {
        // Queued: the frame's new size reaches the child-window area with its layout.
        QTimer::singleShot(0, frame.FrameWidget(), [restored] { RunGuarded([&] { BringInside(restored); }); });
        for (const QPointer<QMdiSubWindow>& window : restored)
            if (window && window->mdiArea()) {
                new KeepInsideWhileSettling(window->mdiArea()->viewport(), restored); // the viewport owns it
                break;
            }
        if (!problems.isEmpty())
            frame.ShowStatus(problems.join(u' '));
        frame.UpdateCommands();
        if (!warnings.isEmpty())
            frame.prompter().Warn(frame.FrameWidget(), warnings.join(QStringLiteral("\n\n")));
    };
    try {
        // The names of every project and window join the keywords in one merge.
        const NameLists::Rebuild once(frame.names());
        RestoreProjects(frame, state, problems, warnings);
        const NoDrawing frozen(frame.FrameWidget());
        for (const SavedPlacement& placement : state.placements) {
            if (const auto* window = std::get_if<SavedWindow>(&placement))
                RestoreWindow(frame, *window, restored);
            else
                RestoreFrame(frame, std::get<SavedFrame>(placement));
        }
    } catch (...) {
        // Told after the projects that could not be read, so that neither hides the other.
        problems << CurrentExceptionMessage();
    }
    finish();
}
