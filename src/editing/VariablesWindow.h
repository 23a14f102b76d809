#pragma once

#include <QWidget>

class IFrame;
class QTreeWidget;
class QTreeWidgetItem;

// The "Переменные" page of the bottom panel: every game variable of one project (the names its get and set
// calls give as literals) with its counts of reads and writes, and beneath each its uses. The
// Tag is the project's number.
class VariablesWindow : public QWidget {
    Q_OBJECT
public:
    explicit VariablesWindow(IFrame& frame);

    // Opens the chosen use (a variable's row: its first use) in its module's editor, the line
    // placed as the function list's jump places it.
    void openUse(QTreeWidgetItem* item);

    QTreeWidget* tree = nullptr;
    int Tag = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IFrame& frame_;
};

// The caption of a project's variables window: "Переменные "<title>"".
QString VariablesCaption(const QString& title);

// Opens the current project's variables window, or finds it and fills it anew from the
// project's modules as they stand (open editors included); brings it to the front. None when
// no project is open.
VariablesWindow* ShowVariables(IFrame& frame);
