#pragma once

#include "editing/IndexKeeper.h"
#include "editing/core/MapLayout.h"
#include "platform/ChildWindow.h"

#include <QHash>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QThreadPool>

class EditorWindow;
class IFrame;
class LocationMapScene;
class QAction;
class QComboBox;
class QGraphicsView;
class QLabel;
class QLineEdit;

// The "Карта локаций" window of one project (its Tag): the game's locations and jumps drawn
// from the project's index and laid out on their own (MapLayout.h), following the index as the
// author types. The wheel zooms, a drag pans, a click selects a node and shows its arrows
// strongly, a double click or Enter opens the location in its module; "Поиск" finds a node by
// name, "Окрестность" shows only the nodes within 1 to 3 jumps of the selected one and follows
// the caret of the project's editor. Positions the author drags are kept in a file of the
// IDE's own (`positionsFile`), never in the project. "Карта → Сохранить как" writes PNG, SVG
// or DOT.
class LocationMapWindow : public ChildWindow {
    Q_OBJECT
public:
    // An empty map of that project; `positionsFile` is where the dragged positions are kept
    // (none: they last as long as the window).
    LocationMapWindow(IFrame& frame, int projectNumber, QString positionsFile);
    ~LocationMapWindow() override;

    // Lays the project's index out again, off this thread, and shows it when done.
    void Refresh();
    // Whether a layout is under way (a test waits for it to end).
    bool Busy() const { return running_ || again_; }
    // Opens the selected location in its module's editor.
    void openSelected();
    // Finds the next node whose name holds the search text (without regard to case) after the
    // selected one, selects and centres it; false when none does.
    bool findNext();
    // Asks for a file and writes the map there: PNG, SVG or DOT by the name's ending (PNG when
    // it has none of them). Returns whether it was written.
    bool saveAs();
    // Writes the map to `path` in the form its ending names; the reason on failure.
    bool WriteTo(const QString& path, QString* error);
    // Centres the neighbourhood on the location under an editor's caret (its caption and
    // 0-based line), selecting it.
    void FollowCaret(const QString& module, int line);

    LocationMapScene* scene = nullptr;
    QGraphicsView* view = nullptr;
    QLineEdit* search = nullptr;
    QComboBox* neighbourhood = nullptr; // 0: the whole map; 1 to 3: jumps around the selected node
    QLabel* legend = nullptr;
    QAction* legendAction = nullptr;

Q_SIGNALS:
    // A new layout was put on the scene.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(IndexKeeper::Snapshot index, LocationGraph graph, std::vector<MapPlace> places, int generation);
    void ApplyNeighbourhood();
    void UpdateLegend();
    void PlaceLegend();
    void Dragged(const QString& name, QPointF centre);
    void TrackEditor(EditorWindow* editor);

    IFrame& frame_;
    QString positionsFile_;
    QHash<QString, QPointF> dragged_;
    MapPlaces places_;
    IndexKeeper::Snapshot index_;
    int generation_ = 0;
    bool running_ = false;
    bool again_ = false;
    QPointer<EditorWindow> tracked_;
    QMetaObject::Connection caretConnection_;
    QThreadPool workers_;
};

// The caption of a project's map: "Карта локаций "<title>"".
QString LocationMapCaption(const QString& title);

// The file beside the state file (in `folder`) that keeps the dragged positions of the map of
// the project whose project file is `projectFile`; none for a project never saved or no folder.
QString MapPositionsFile(const QString& folder, const QString& projectFile);

// Opens the current project's map, or brings its open one to the front; the dragged positions
// are kept in `positionsFolder`. None when no project is open or the frame keeps no index.
LocationMapWindow* ShowLocationMap(IFrame& frame, const QString& positionsFolder);
