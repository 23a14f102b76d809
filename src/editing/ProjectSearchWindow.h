#pragma once

#include "editing/core/ProjectSearch.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class IFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

// Find in project, a page of the bottom panel: a text, "С учетом регистра", "Слово целиком"
// and "Регулярное выражение", and the matches of every main file and module of the current
// project (the editors' unsaved text included), a branch per module with its count and a row
// per match (line as the gutter numbers it, the line's text with the match marked). The search
// runs off the user interface thread, and the rows come as they are found. Enter or a double
// click on a row opens its module with the match selected. With its replace row shown, the
// matches can be replaced in every module at once after a preview.
class ProjectSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProjectSearchWindow(IFrame& frame, QWidget* parent = nullptr);
    ~ProjectSearchWindow() override;

    // Shows the replace row (or hides it) and puts the focus in the text to find, filled with
    // `text` when that is not empty.
    void Prepare(const QString& text, bool withReplace);
    // Searches the current project for what the controls say; a search under way stops first.
    void Search();
    // Searches for `request` as the controls would ask it.
    void Search(const SearchRequest& request);
    // Whether a search is under way.
    bool Searching() const { return searching_; }
    // Replaces every match of what the controls say with the replace text, after a preview of
    // each line that changes: one undo step in each open editor, the other modules changed in
    // memory, every changed module and the project marked unsaved. Returns whether it replaced.
    bool ReplaceAll();
    // Opens the place of the current row.
    void openCurrent();

    // The matches found so far, by module in tree order, then line and column.
    const std::vector<SearchHit>& Hits() const { return hits_; }
    // The page's caption: "Найти в проекте" with the count once a search has run.
    QString Title() const;

    QLineEdit* findText = nullptr;
    QLineEdit* replaceText = nullptr;
    QCheckBox* matchCase = nullptr;
    QCheckBox* wholeWord = nullptr;
    QCheckBox* regularExpression = nullptr;
    QPushButton* replaceButton = nullptr;
    QLabel* summary = nullptr;
    QTreeWidget* results = nullptr;

Q_SIGNALS:
    // A search ran to its end (or was refused).
    void Finished();

private:
    struct Module {
        QString name;
        QStringList lines;
    };
    SearchRequest Request() const;
    void StopSearch();
    // Hits of modules [first, last) arrived from the worker of search `generation`.
    void HitsFound(int generation, std::vector<SearchHit> found);
    void SearchDone(int generation);
    void ShowSummary();

    IFrame& frame_;
    int project_ = 0;
    std::vector<Module> modules_; // what the search read, for showing and opening its rows
    std::vector<SearchHit> hits_;
    std::vector<QTreeWidgetItem*> branches_;
    QThread* worker_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_;
    int generation_ = 0;
    bool searching_ = false;
    bool ran_ = false;
};

// Shows find in project's page in the frame's bottom panel (made on first use, a child of
// the frame's widget), filled from the active editor's selection, and returns it.
ProjectSearchWindow* ShowProjectSearch(IFrame& frame, bool withReplace);
