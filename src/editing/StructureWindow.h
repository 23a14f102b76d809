#pragma once

#include "platform/ChildWindow.h"

#include <QString>

class IFrame;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidgetItem;
class TreeView;

// A structure window: the outline of one whole project, one top-level node per main file and
// module with its locations and functions beneath. The caption names the project's title as it
// was when the window was made; the Tag is the number of the project last shown.
class StructureWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit StructureWindow(IFrame& frame);

    // The caption, "Структура проекта "<title>"".
    QString Caption() const { return windowTitle(); }

    // The filter: selects the next node, from where the last search of any structure window
    // stopped, whose text holds the filter text.
    void searchTextChanged();
    // Enter searches on; any other key makes the next search start at the top.
    void searchKeyDown(int key);
    // Opens the selected entry's module at the entry's line.
    void treeDoubleClicked();
    // "Обновить": rebuilds the window for its own project, leaving the current project as it was.
    void refresh();

    QLabel* searchLabel = nullptr;
    QLineEdit* searchBar = nullptr;          // the filter
    TreeView* tree = nullptr;
    QMenu* popupMenu = nullptr;
    QAction* refreshAction = nullptr;                 // "Обновить" (F5)

    // The selected node (the current one when it is selected, else the first), or none.
    QTreeWidgetItem* SelectedNode() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IFrame& frame_;
};

// The hint on a location that no jump leads to.
inline const QString kNoJumpsHint = QStringLiteral("Сюда не ведёт ни один переход");
// The mark beside the start location's count, and its hint.
inline const QString kStartMark = QStringLiteral("начало");
inline const QString kStartHint = QStringLiteral("Начальная локация: с неё начинается игра");

// The caption of a project's structure window.
QString StructureCaption(const QString& title);

// Opens the structure window of the project with that number, or finds it by its caption and
// rebuilds it keeping what was expanded and selected; brings it to the front and returns it. The
// current project stays as it is. None when no project has that number.
StructureWindow* ShowStructure(IFrame& frame, int projectNumber);
