/*
 * Shows a project's text and jump counts as a tree of modules with their locations, under a
 * summary label. A refresh rebuilds the tree from the index snapshot and the player texts of the
 * project in Tag, so Tag has to be set first. ShowStatistics keeps one window per frame: it reuses
 * an open one, points it at the current project and refreshes it. Signals from the two keepers
 * cause the later refreshes, and rows carry their module and line so that activating one can open
 * its place.
 */
#include "editing/StatisticsWindow.h"

#include "editing/IndexKeeper.h"
#include "editing/PlaceListWindow.h"
#include "editing/PlayerTextKeeper.h"
#include "editing/core/GameCounts.h"
#include "platform/core/Guard.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The last value is the number of columns, so a new column goes before it.
enum Column { kName, kWords, kCharacters, kReading, kColumns };
// Both roles are stored on the name column: the line to open, and the module it is in.
constexpr int kLineRole = Qt::UserRole;
constexpr int kModuleRole = Qt::UserRole + 1;

// A row whose number columns sort as numbers and whose reading time sorts by its words.
class CountItem : public QTreeWidgetItem {
public:
    CountItem(const QString& name, const TextCount& count)
    {
        setText(kName, name);
        // Stored as a number, not as text, so that 9 sorts before 10; as text "10" would come
        // first.
        setData(kWords, Qt::DisplayRole, count.words);
        setData(kCharacters, Qt::DisplayRole, count.characters);
        setText(kReading, ReadingTime(count.words));
        // The shown time is text, so the word count behind it is kept as the sort key.
        setData(kReading, Qt::UserRole, count.words);
        for (const int column : {kWords, kCharacters, kReading})
            setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row outside a tree has no sort column and is compared by name.
        const int column = treeWidget() ? treeWidget()->sortColumn() : kName;
        if (column == kReading)
            return data(kReading, Qt::UserRole).toInt() < other.data(kReading, Qt::UserRole).toInt();
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

QString StatisticsCaption()
{
    return QStringLiteral("Статистика");
}

StatisticsWindow::StatisticsWindow(IFrame& frame) : frame_(frame)
{
    // Closing destroys the window, so ShowStatistics builds a new one the next time.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(StatisticsCaption());
    resize(520, 360);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    summary = new QLabel(body);
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    table = new QTreeWidget(body);
    table->setColumnCount(kColumns);
    table->setHeaderLabels({QStringLiteral("Модуль / локация"), QStringLiteral("Слов"), QStringLiteral("Символов"),
                            QStringLiteral("Чтение")});
    table->setUniformRowHeights(true);
    table->setSortingEnabled(true);
    table->sortByColumn(kName, Qt::AscendingOrder);
    column->addWidget(summary);
    column->addWidget(table, 1);
    setWidget(body);
    setFocusProxy(table);
    connect(table, &QTreeWidget::itemActivated, this, [this] { RunGuarded([this] { openCurrent(); }); });
}

void StatisticsWindow::Refresh()
{
    IndexKeeper* keeper = frame_.indexKeeper();
    PlayerTextKeeper* text = frame_.playerText();
    const IndexKeeper::Snapshot index = keeper ? keeper->Index(Tag) : nullptr;
    // Expanded modules and the current row stay as they were.
    QStringList expanded;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        if (table->topLevelItem(i)->isExpanded())
            expanded << table->topLevelItem(i)->text(kName);
    table->clear();
    // Without an index or player text the window is left empty, with no counts from an earlier
    // refresh.
    if (!index || !text) {
        summary->setText(QString());
        return;
    }
    // The texts are read for the index's modules; until they are, the counts are of no text.
    std::vector<const ModulePlayerText*> texts;
    for (int m = 0; m < index->ModuleCount(); ++m)
        texts.push_back(text->TextOf(Tag, index->ModuleName(m)));
    const GameCounts counts = CountGame(*index, texts, keeper->Problems(Tag));

    // Sorting is off while rows are added, so the tree is not sorted again on each insertion.
    // Turning it back on sorts once, by the column and direction the user last chose.
    table->setSortingEnabled(false);
    std::vector<QTreeWidgetItem*> moduleRows;
    for (int m = 0; m < index->ModuleCount(); ++m) {
        auto* row = new CountItem(index->ModuleName(m), counts.modules[std::size_t(m)]);
        row->setData(kName, kModuleRole, index->ModuleName(m));
        // A line of -1 marks a module row, which openCurrent ignores.
        row->setData(kName, kLineRole, -1);
        moduleRows.push_back(row);
    }
    for (const LocationCount& location : counts.locations) {
        auto* row = new CountItem(location.name, location.text);
        row->setData(kName, kModuleRole, index->ModuleName(location.module));
        row->setData(kName, kLineRole, location.line);
        // location.module is the index's module number, which is also the position in moduleRows,
        // as that list was filled in the same order.
        moduleRows[std::size_t(location.module)]->addChild(row);
    }
    for (QTreeWidgetItem* row : moduleRows) {
        // The row joins the tree before it is expanded, since expansion is a state of the view and
        // has no effect on a row outside it. A lone module is always shown expanded.
        table->addTopLevelItem(row);
        row->setExpanded(expanded.contains(row->text(kName)) || moduleRows.size() == 1);
    }
    table->setSortingEnabled(true);
    table->resizeColumnToContents(kName);

    // The jump total includes the dynamic ones: 12 literal and 3 dynamic jumps read as 15, with 3
    // dynamic.
    summary->setText(QStringLiteral("Всего: %1 слов, %2 символов, чтение %3 (180 слов в минуту).\n"
                                    "Локаций: %4; переходов: %5 (динамических: %6); битых переходов: %7; "
                                    "недостижимых локаций: %8; тупиков: %9.")
                         .arg(counts.total.words)
                         .arg(counts.total.characters)
                         .arg(ReadingTime(counts.total.words))
                         .arg(counts.locationCount)
                         .arg(counts.literalJumps + counts.dynamicJumps)
                         .arg(counts.dynamicJumps)
                         .arg(counts.brokenJumps)
                         .arg(counts.unreachable)
                         .arg(counts.deadEnds));
}

void StatisticsWindow::openCurrent()
{
    const QTreeWidgetItem* row = table->currentItem();
    if (!row || row->data(kName, kLineRole).toInt() < 0)
        return;
    OpenPlace(frame_, Tag, row->data(kName, kModuleRole).toString(), row->data(kName, kLineRole).toInt());
}

StatisticsWindow* ShowStatistics(IFrame& frame)
{
    IndexKeeper* keeper = frame.indexKeeper();
    PlayerTextKeeper* text = frame.playerText();
    if (!keeper || !text)
        return nullptr;
    StatisticsWindow* window = nullptr;
    for (QMdiSubWindow* child : frame.ChildWindows())
        if (auto* found = qobject_cast<StatisticsWindow*>(child)) {
            window = found;
            break;
        }
    if (!window) {
        window = new StatisticsWindow(frame);
        frame.AddChildWindow(window);
        // Both keepers report changes by project number, and changes of projects other than the
        // shown one are ignored. Tag is read at each signal, so the handler still fits after the
        // window is moved to another project.
        const auto follow = [window](int projectNumber) {
            if (projectNumber == window->Tag)
                RunGuarded([window] { window->Refresh(); });
        };
        // The window is the context object, so the connections end with it and the captured
        // pointer is not used afterwards. They are made only for a new window; repeating them on
        // reuse would refresh it several times per change.
        QObject::connect(text, &PlayerTextKeeper::Changed, window, follow);
        QObject::connect(keeper, &IndexKeeper::Changed, window, follow);
    }
    // Set for a reused window too, and before Refresh, which reads the project from it.
    window->Tag = frame.workspace().currentProject;
    keeper->Current(window->Tag);
    window->Refresh();
    window->show();
    frame.ActivateChildWindow(window);
    window->table->setFocus();
    return window;
}
