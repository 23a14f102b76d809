/*
 * Searches the current project on a worker thread, shows the matches as a tree with one branch per
 * module, and replaces them all after a preview. Search takes a snapshot of the modules and starts
 * the worker, which posts batches to HitsFound and, at the end, one call to SearchDone. The
 * generation number ties each posted call to its search, so late results of an earlier one are
 * ignored. hits_ is the shared list behind the tree: branches and rows store their index into it,
 * and its matches stay grouped by module. ReplaceAll does not use it but reads and searches the
 * modules afresh.
 */
#include "editing/ProjectSearchWindow.h"

#include "editing/EditorWindow.h"
#include "editing/PlaceListWindow.h"
#include "editing/ProjectSources.h"
#include "platform/CodeEditor.h"
#include "platform/Prompter.h"
#include "platform/core/Guard.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

const QString kCaption = QStringLiteral("Найти в проекте");
constexpr int kHitRole = Qt::UserRole;        // the row's index into the hits
constexpr int kMarkRole = Qt::UserRole + 1;   // where the match starts in the row's text
constexpr int kLengthRole = Qt::UserRole + 2; // and how long it is
// More rows than anyone reads would only hold the panel up.
constexpr int kMostRows = 10000;
// The worker hands its matches over after this many modules, and at once after the first.
constexpr int kModulesABatch = 32;
// A line's text is shown from its first character that is no blank, at most this long.
constexpr int kShownLine = 240;

// Paints a row's text with its match marked: bold on the highlight's light tint.
class MatchDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style first draws the item without its text, which keeps its background and selection;
    // the text is then drawn over it in three pieces: before, inside and after the match.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant mark = index.data(kMarkRole);
        // Module branches carry no mark and are painted the usual way.
        if (!mark.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // Emptied so that the style does not draw the text a second time underneath the pieces.
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const int at = mark.toInt();
        const int length = index.data(kLengthRole).toInt();
        QRect room = style ? style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget) : option.rect;
        room.adjust(2, 0, -2, 0);
        painter->save();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Draws one piece and moves the left edge of room past it, so the pieces must be drawn
        // from left to right. Widths are measured with the piece's own font, since bold runs
        // wider.
        const auto part = [&](const QString& piece, const QFont& font, bool marked) {
            painter->setFont(font);
            const QFontMetrics metrics(font);
            const int width = metrics.horizontalAdvance(piece);
            const QRect box(room.left(), room.top(), width, room.height());
            // A selected row gets no tint, because its text is drawn in the colour meant for the
            // selection's background.
            if (marked && !selected)
                painter->fillRect(box, QColor(255, 230, 150));
            painter->drawText(box, Qt::AlignVCenter | Qt::TextSingleLine, piece);
            room.setLeft(room.left() + width);
        };
        QFont bold = option.font;
        bold.setBold(true);
        part(text.left(at), option.font, false);
        part(text.mid(at, length), bold, true);
        part(text.mid(at + length), option.font, false);
        painter->restore();
    }
};

} // namespace

ProjectSearchWindow::ProjectSearchWindow(IFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame)
{
    setObjectName(QStringLiteral("projectSearch"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    auto* findRow = new QHBoxLayout;
    findText = new QLineEdit(this);
    findText->setPlaceholderText(QStringLiteral("Текст для поиска"));
    findText->setClearButtonEnabled(true);
    matchCase = new QCheckBox(QStringLiteral("С учетом &регистра"), this);
    wholeWord = new QCheckBox(QStringLiteral("&Слово целиком"), this);
    regularExpression = new QCheckBox(QStringLiteral("Ре&гулярное выражение"), this);
    auto* findButton = new QPushButton(QStringLiteral("&Найти"), this);
    findRow->addWidget(findText, 1);
    findRow->addWidget(matchCase);
    findRow->addWidget(wholeWord);
    findRow->addWidget(regularExpression);
    findRow->addWidget(findButton);
    column->addLayout(findRow);

    auto* replaceRow = new QHBoxLayout;
    replaceText = new QLineEdit(this);
    replaceText->setPlaceholderText(QStringLiteral("Заменить на"));
    replaceButton = new QPushButton(QStringLiteral("&Заменить все"), this);
    replaceRow->addWidget(replaceText, 1);
    replaceRow->addWidget(replaceButton);
    column->addLayout(replaceRow);
    // The replace row stays hidden until Prepare is asked for it.
    replaceText->hide();
    replaceButton->hide();

    summary = new QLabel(this);
    column->addWidget(summary);
    results = new QTreeWidget(this);
    results->setHeaderHidden(true);
    results->setUniformRowHeights(true);
    results->setItemDelegate(new MatchDelegate(results));
    column->addWidget(results, 1);

    connect(findText, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { Search(); }); });
    connect(findButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { Search(); }); });
    connect(replaceText, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { ReplaceAll(); }); });
    connect(replaceButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ReplaceAll(); }); });
    connect(results, &QTreeWidget::itemActivated, this, [this] { RunGuarded([this] { openCurrent(); }); });
}

ProjectSearchWindow::~ProjectSearchWindow()
{
    // The worker posts to this object, so it must have ended before the object goes. Calls it has
    // already posted are discarded by Qt along with their receiver.
    StopSearch();
}

void ProjectSearchWindow::Prepare(const QString& text, bool withReplace)
{
    replaceText->setVisible(withReplace);
    replaceButton->setVisible(withReplace);
    // An empty text leaves the previous search text in place, selected and ready to be typed over.
    if (!text.isEmpty())
        findText->setText(text);
    findText->setFocus();
    findText->selectAll();
}

SearchRequest ProjectSearchWindow::Request() const
{
    return {findText->text(), matchCase->isChecked(), wholeWord->isChecked(), regularExpression->isChecked()};
}

// The count appears from the first search on, even when it is 0.
QString ProjectSearchWindow::Title() const
{
    return ran_ ? QStringLiteral("%1 (%2)").arg(kCaption).arg(hits_.size()) : kCaption;
}

namespace {

// The modules of the current project as they stand now, the editors' unsaved text included:
// the one place where find in project reads them.
std::vector<std::pair<QString, QStringList>> ReadModules(IFrame& frame)
{
    std::vector<std::pair<QString, QStringList>> modules;
    for (ProjectSource& source : CurrentProjectSources(frame))
        modules.emplace_back(source.source.name, std::move(source.source.lines));
    return modules;
}

} // namespace

// Blocks until the worker sees the flag, which it checks between modules, so the wait lasts for
// the module in hand at most. Batches it has already posted still arrive; Search raises
// generation_ so that they are ignored.
void ProjectSearchWindow::StopSearch()
{
    if (!worker_)
        return;
    cancel_->store(true);
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    searching_ = false;
}

void ProjectSearchWindow::Search()
{
    Search(Request());
}

void ProjectSearchWindow::Search(const SearchRequest& request)
{
    StopSearch();
    ++generation_;
    hits_.clear();
    // branches_ holds bare pointers to items the tree owns, so it has to be emptied together with
    // results.
    branches_.clear();
    results->clear();
    modules_.clear();
    ran_ = true;
    // Remembered because the current project may change before a match is opened.
    project_ = frame_.workspace().currentProject;
    for (auto& [name, lines] : ReadModules(frame_))
        modules_.push_back({name, lines});
    auto search = std::make_shared<const ProjectSearch>(request);
    // A refused request starts no worker, yet the page is shown and Finished is emitted, so
    // whoever waits for the end of a search is served here too.
    if (!search->Refusal().isEmpty()) {
        summary->setText(search->Refusal());
        frame_.ShowPanelPage(this, Title());
        Q_EMIT Finished();
        return;
    }
    summary->setText(QStringLiteral("Поиск…"));
    searching_ = true;
    // Each search gets its own flag, shared with its worker, so stopping one search cannot touch
    // the next.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The worker reads its own constant list while modules_ stays with the user interface; the
    // line texts are implicitly shared by Qt, so the copy is cheap.
    auto modules = std::make_shared<const std::vector<Module>>(modules_);
    const int generation = generation_;
    worker_ = QThread::create([this, search, modules, cancel = cancel_, generation] {
        std::vector<SearchHit> batch;
        bool first = true;
        int since = 0;
        // Posts the batch to the window's thread and resets the counters. A moved-from vector has
        // no promised content, hence the clear() before it is filled again.
        const auto hand = [&] {
            QMetaObject::invokeMethod(
                this, [this, generation, found = std::move(batch)]() mutable { HitsFound(generation, std::move(found)); },
                Qt::QueuedConnection);
            batch.clear();
            first = false;
            since = 0;
        };
        for (std::size_t i = 0; i < modules->size() && !cancel->load(std::memory_order_relaxed); ++i) {
            search->Search((*modules)[i].lines, int(i), batch);
            // The first module with a match is handed over at once, so something shows early.
            // After that modules are counted only while matches are waiting: the count starts at
            // the module that puts the first match into an empty batch, and the batch goes out
            // with the 32nd from there.
            if (!batch.empty() && (first || ++since >= kModulesABatch))
                hand();
        }
        if (!batch.empty())
            hand();
        // Posted last from the same thread to the same object, so it arrives after all of this
        // search's batches.
        QMetaObject::invokeMethod(this, [this, generation] { SearchDone(generation); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void ProjectSearchWindow::HitsFound(int generation, std::vector<SearchHit> found)
{
    if (generation != generation_)
        return;
    const std::size_t from = hits_.size();
    hits_.insert(hits_.end(), found.begin(), found.end());
    QTreeWidgetItem* branch = branches_.empty() ? nullptr : branches_.back();
    // A branch exists only if an earlier batch added matches, so hits_[from - 1] is there whenever
    // branch is set. If this batch goes on with the same module, its rows join that branch.
    int branchModule = branch ? hits_[from - 1].module : -1;
    QList<QTreeWidgetItem*> rows;
    // Rows are gathered and added to their branch in one call, which spares the tree an update for
    // each row. It must run before branch moves to another module and once more after the loop.
    const auto flush = [&] {
        if (branch && !rows.isEmpty())
            branch->addChildren(rows);
        rows.clear();
    };
    for (std::size_t h = from; h < hits_.size(); ++h) {
        const SearchHit& hit = hits_[h];
        if (hit.module != branchModule) {
            flush();
            branch = new QTreeWidgetItem(results);
            // The branch keeps the index of its module's first match, from which the count below
            // starts.
            branch->setData(0, kHitRole, int(h));
            branch->setExpanded(true);
            branches_.push_back(branch);
            branchModule = hit.module;
        }
        // Past the limit a match gets no row, but the loop goes on, so that later modules still
        // get their branches and all matches are counted.
        if (int(h) >= kMostRows)
            continue;
        const QString& line = modules_[std::size_t(hit.module)].lines[hit.line];
        int lead = 0;
        // Skips the indentation, but stops at the match, so that a match beginning within the
        // blanks keeps its start.
        while (lead < hit.column && (line[lead] == u' ' || line[lead] == u'\t'))
            ++lead;
        const QString place = QStringLiteral("%1: ").arg(hit.line);
        auto* row = new QTreeWidgetItem;
        row->setText(0, place + line.mid(lead, kShownLine));
        row->setData(0, kHitRole, int(h));
        row->setData(0, kMarkRole, int(place.size()) + hit.column - lead);
        row->setData(0, kLengthRole, hit.length);
        rows << row;
    }
    flush();
    // Each module's branch says how many matches it holds.
    std::map<int, int> counts;
    for (std::size_t h = from; h < hits_.size(); ++h)
        ++counts[hits_[h].module];
    for (QTreeWidgetItem* b : branches_) {
        const SearchHit& hit = hits_[std::size_t(b->data(0, kHitRole).toInt())];
        // Only branches that gained matches in this batch need a new caption.
        if (!counts.contains(hit.module))
            continue;
        int total = 0;
        // Counts from the module's first match until the module changes, which is right only
        // because the matches of one module stand together in hits_.
        for (std::size_t h = std::size_t(b->data(0, kHitRole).toInt()); h < hits_.size() && hits_[h].module == hit.module; ++h)
            ++total;
        b->setText(0, QStringLiteral("%1 (%2)").arg(modules_[std::size_t(hit.module)].name).arg(total));
    }
    // Selects the first match once; a selection the user has made meanwhile is left alone.
    if (!results->currentItem() && results->topLevelItemCount() > 0 && results->topLevelItem(0)->childCount() > 0)
        results->setCurrentItem(results->topLevelItem(0)->child(0));
    ShowSummary();
}

void ProjectSearchWindow::SearchDone(int generation)
{
    if (generation != generation_)
        return;
    // Posting this call was the worker's last action, so the wait is short. The thread has to be
    // finished before its object is deleted.
    if (worker_) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    // Cleared before ShowSummary, which otherwise would still add the dots of a running search.
    searching_ = false;
    ShowSummary();
    frame_.ShowPanelPage(this, Title());
    Q_EMIT Finished();
}

void ProjectSearchWindow::ShowSummary()
{
    // Counts every match, including those beyond the row limit; each module with matches has
    // exactly one branch, so branches_ gives the number of modules.
    QString text = QStringLiteral("Найдено: %1, модулей: %2").arg(hits_.size()).arg(branches_.size());
    if (hits_.size() > std::size_t(kMostRows))
        text += QStringLiteral(" (показаны первые %1)").arg(kMostRows);
    if (searching_)
        text += QStringLiteral("…");
    summary->setText(text);
}

void ProjectSearchWindow::openCurrent()
{
    QTreeWidgetItem* item = results->currentItem();
    // A branch also stores a match index, but it has no parent and is not a place to open.
    if (!item || !item->parent())
        return;
    const std::size_t at = std::size_t(item->data(0, kHitRole).toInt());
    if (at >= hits_.size())
        return;
    // Copied, so that it does not depend on hits_ while OpenPlace opens windows.
    const SearchHit hit = hits_[at];
    if (!OpenPlace(frame_, project_, modules_[std::size_t(hit.module)].name, hit.line, hit.column))
        return;
    // OpenPlace only sets the caret; the match is then selected in the editor it has made active.
    if (auto* window = qobject_cast<EditorWindow*>(frame_.ActiveChildWindow()))
        window->editor->SelectInLine(hit.line, hit.column, hit.length);
}

// Works in two passes: the first finds the matches and builds the new lines and the preview, the
// second writes after the user has agreed. It returns false with nothing changed when the request
// is refused, nothing matches or the preview is declined.
bool ProjectSearchWindow::ReplaceAll()
{
    StopSearch();
    const SearchRequest request = Request();
    const ProjectSearch search(request);
    Prompter& prompter = frame_.prompter();
    if (!search.Refusal().isEmpty()) {
        prompter.Warn(this, search.Refusal());
        return false;
    }
    // Read anew, because the texts and the options may have changed since the last search, or no
    // search may have run. modules, found and after share the index m.
    std::vector<ProjectSource> modules = CurrentProjectSources(frame_);
    const QString with = replaceText->text();
    // Each module's matches, and its lines as they will be.
    std::vector<std::vector<SearchHit>> found(modules.size());
    PreviewList changes{QStringLiteral("Изменится:"), {}};
    int places = 0, changed = 0;
    std::vector<QStringList> after(modules.size());
    for (std::size_t m = 0; m < modules.size(); ++m) {
        search.Search(modules[m].source.lines, int(m), found[m]);
        if (found[m].empty())
            continue;
        ++changed;
        places += int(found[m].size());
        // A copy, because the old lines are still needed for the preview and for the positions in
        // open editors.
        after[m] = modules[m].source.lines;
        // From the last match on, so that the columns of those before stay.
        for (auto hit = found[m].rbegin(); hit != found[m].rend(); ++hit)
            after[m][hit->line].replace(hit->column, hit->length, with);
        int shown = -1;
        for (const SearchHit& hit : found[m]) {
            if (hit.line == shown)
                continue;
            shown = hit.line;
            changes.rows << QStringLiteral("%1:%2   %3   →   %4")
                                .arg(modules[m].source.name)
                                .arg(hit.line)
                                .arg(modules[m].source.lines[hit.line].trimmed(), after[m][hit.line].trimmed());
        }
    }
    if (places == 0) {
        frame_.ShowStatus(QStringLiteral("Ничего не найдено"));
        return false;
    }
    const QString text = QStringLiteral("«%1» заменится на «%2»: мест — %3, модулей — %4.")
                             .arg(request.text, with)
                             .arg(places)
                             .arg(changed);
    if (!prompter.ConfirmPreview(this, QStringLiteral("Заменить в проекте"), text, {changes}))
        return false;

    Workspace& ws = frame_.workspace();
    for (std::size_t m = 0; m < modules.size(); ++m) {
        if (found[m].empty())
            continue;
        ProjectSource& module = modules[m];
        if (module.editor) {
            QList<std::pair<int, int>> runs;
            for (const SearchHit& hit : found[m]) {
                // Positions are offsets into the unchanged text and all runs are handed over in
                // one call, so they are not shifted for the length of the replacement.
                const int at = EditorPosition(module.source.lines, hit.line, hit.column);
                runs.append({at, at + hit.length});
            }
            module.editor->editor->ReplaceRuns(runs, with);
            continue;
        }
        // A closed module changes in the store, which tells the index, the recovery and the marks.
        ws.texts.SetLines(ws.currentProject, module.source.name, after[m]);
    }
    // Marks the project as modified whether the changes went to editors or to the store.
    if (project* current = ws.Current())
        current->modified = true;
    frame_.UpdateCommands();
    frame_.ShowStatus(QStringLiteral("Заменено мест: %1, модулей: %2").arg(places).arg(changed));
    // The old matches point at columns from before the replacement, so the same request runs again
    // and fills the list anew.
    Search(request);
    return true;
}

ProjectSearchWindow* ShowProjectSearch(IFrame& frame, bool withReplace)
{
    QWidget* owner = frame.FrameWidget();
    auto* page = owner->findChild<ProjectSearchWindow*>();
    // There is one page per frame: later calls find it and keep its options and results.
    if (!page)
        page = new ProjectSearchWindow(frame, owner);
    QString text;
    for (QMdiSubWindow* child : frame.ChildWindows())
        if (auto* window = qobject_cast<EditorWindow*>(child)) {
            const QString selected = window->editor->SelText();
            // A selection over several lines is not taken as search text; the empty text then
            // makes Prepare keep the previous one.
            if (!selected.contains(u'\n'))
                text = selected;
            // Only the first editor among the child windows is asked, whether or not it has a
            // selection.
            break;
        }
    frame.ShowPanelPage(page, page->Title());
    page->Prepare(text, withReplace);
    return page;
}
