#pragma once

#include <QWidget>

#include <QStringList>
#include <vector>

class IFrame;
class QTreeWidget;

// A page of the frame's bottom panel listing places of a project's modules, one row each;
// Enter or a double click on a row opens its module at its place. Its Tag is the project's
// number. The "Проблемы" page and the uses of a location are such lists.
class PlaceListWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Problems, Uses };
    // A row: its columns' texts and the place it opens.
    struct Row {
        QStringList columns;
        QString module;
        int line = 0;
        int column = 0;
    };

    // An empty list of this kind with these column headers (one column shows no header).
    PlaceListWindow(IFrame& frame, Kind kind, const QStringList& headers);

    // Which list this is.
    Kind kind() const { return kind_; }
    // Shows these rows, in this order, keeping the selected row's place where it still is.
    void SetRows(std::vector<Row> rows);
    // The rows shown, in their order.
    const std::vector<Row>& Rows() const { return rows_; }
    // Opens the place of the current row.
    void openCurrent();

    QTreeWidget* list = nullptr;
    int Tag = 0;

private:
    IFrame& frame_;
    Kind kind_;
    std::vector<Row> rows_;
};

// Opens a module of a project at a line (0-based), placed as the function list's jump places
// an entry (near the top of the view), the caret at `column` (UTF-16, 0-based), the editor
// focused; the place left is remembered for going back. Returns whether the module opened.
bool OpenPlace(IFrame& frame, int projectNumber, const QString& module, int line, int column = 0);
// The same without remembering where it left: going back and forward.
bool ShowPlace(IFrame& frame, int projectNumber, const QString& module, int line, int column = 0);

// Opens the place the last jump left (its editor opened again when it was closed), the caret
// where it stood; places whose project or module is gone are forgotten on the way. Returns
// whether it went anywhere.
bool GoBack(IFrame& frame);
// Undoes a GoBack: the place it came from.
bool GoForward(IFrame& frame);

// The panel page of that kind, none before it was first shown.
PlaceListWindow* FindPlaceList(IFrame& frame, PlaceListWindow::Kind kind);

// The caption of the problems window.
QString ProblemsCaption();

// Opens the "Проблемы" page of the bottom panel (or brings the open one to the front) with the rows of the
// current project: level, module, line (as the gutter numbers them) and message, by module in
// tree order and line; it follows the index and the current project from then on. None when
// the frame keeps no index.
PlaceListWindow* ShowProblemsWindow(IFrame& frame);
