#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QDockWidget;
class QMainWindow;
class QWidget;

// The panel at the bottom of the frame: one dock widget per page (Проблемы, Переменные, the
// uses of a location, Вывод), tabbed together under the child-window area, so that a list
// never hides the code as a maximised child window would. Esc in a page hides the panel. Its
// height and which pages were open are kept in the settings file given (none when empty).
class BottomPanel : public QObject {
    Q_OBJECT
public:
    BottomPanel(QMainWindow& frame, QString settingsPath);

    // Puts the page into its tab (made the first time, the page's object name naming it in the
    // settings), titles it, shows the panel and brings that tab to the front.
    QDockWidget* Show(QWidget* page, const QString& title);
    // Hides every open tab, remembering them for Toggle.
    void Hide();
    // Hides an open panel; shows a hidden one with the tabs it had.
    void Toggle();
    // Whether any tab shows.
    bool Visible() const;
    // The object names of the pages whose tabs are open, in the order they were made.
    QStringList OpenPages() const;
    // The pages open at the last session's end, as the settings file keeps them.
    QStringList SavedPages() const;
    // Writes the height and the open pages to the settings file.
    void Save() const;

Q_SIGNALS:
    // Esc hid the panel: the keys go back to the child windows.
    void HiddenByKey();

protected:
    // Esc in a page hides the panel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& frame_;
    QString settingsPath_;
    QList<QDockWidget*> docks_;
    QList<QDockWidget*> hidden_;
    int height_ = 0;
};
