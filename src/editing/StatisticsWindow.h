#pragma once

#include "platform/ChildWindow.h"

class IFrame;
class QLabel;
class QTreeWidget;

// The "Статистика" window of a project: the words and characters of its player text per
// module (top rows) and per location (beneath its module), with the reading time; above them
// the game's totals and the counts of its locations, jumps, broken jumps, unreachable
// locations and dead ends. Sorts by any column; a double click on a location opens it. Kept
// current as the player text is read again. Its Tag is the project's number.
class StatisticsWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit StatisticsWindow(IFrame& frame);

    // Shows the counts of the project as the index and the player text hold them now.
    void Refresh();
    // Opens the location of the current row, if it is one.
    void openCurrent();

    QLabel* summary = nullptr;
    QTreeWidget* table = nullptr;

private:
    IFrame& frame_;
};

// The caption of the window.
QString StatisticsCaption();

// Opens the current project's "Статистика" window (or brings the open one to the front, now
// showing the current project). None when the frame keeps no index.
StatisticsWindow* ShowStatistics(IFrame& frame);
