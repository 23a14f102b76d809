#include "editing/OutlineTargets.h"

#include "editing/FunctionListModel.h"
#include "editing/core/ItemText.h"
#include "editing/core/NameLists.h"
#include "editing/core/OutlineScan.h"
#include "editing/core/ProjectOutlines.h"
#include "platform/Pictures.h"
#include "platform/TreeView.h"
#include "workspace/Workspace.h"

#include <QComboBox>

namespace {

// The entries, and how many of them came before the last line on which a structure tree
// sorts: entries after it stay at the end of their branch in the order found.
class Collected final : public OutlineSink {
public:
    std::vector<OutlineEntry> entries;
    std::size_t beforeLastSort = 0;
    bool sorts = false;

    void Location(const QString& name, int line) override
    {
        entries.push_back({OutlineEntry::Location, name, name, line});
    }
    void Function(const QString& signature, const QString& name, int line) override
    {
        entries.push_back({OutlineEntry::Function, signature, name, line});
    }
    void OtherLine() override
    {
        sorts = true;
        beforeLastSort = entries.size();
    }
};

int PictureOf(const OutlineEntry& entry)
{
    return entry.kind == OutlineEntry::Location ? picRoom : picFunction;
}

void AddNodes(TreeView* tree, QTreeWidgetItem* node, const std::vector<OutlineEntry>& entries, std::size_t from,
              std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        const OutlineEntry& entry = entries[i];
        if (tree)
            tree->AddChildNode(node, entry.caption, PictureOf(entry));
        else
            node->addChild(new QTreeWidgetItem(QStringList{entry.caption}));
    }
}

} // namespace

int FunctionListPicture(const QComboBox& list, int index)
{
    return list.itemData(index, FunctionListModel::PictureRole).toInt();
}

void ApplyOutline(NameLists* names, const QStringList& lines, QTreeWidgetItem* node, QComboBox* list,
                  const QString& select)
{
    Collected found;
    ScanOutline(lines, found);

    if (node) {
        qDeleteAll(node->takeChildren());
        auto* tree = qobject_cast<TreeView*>(node->treeWidget());
        // The tree is sorted after each line that is no location, so only what came after the
        // last such line stays unsorted: one sort there gives the same order.
        AddNodes(tree, node, found.entries, 0, found.beforeLastSort);
        if (found.sorts && tree) {
            tree->SetSortByText(false);
            tree->SetSortByText(true);
        }
        AddNodes(tree, node, found.entries, found.beforeLastSort, found.entries.size());
    }

    if (names)
        AddOutlineNames(*names, found.entries);

    if (list)
        AppendToFunctionList(*list, found.entries, select);
}

void AppendToFunctionList(QComboBox& list, const std::vector<OutlineEntry>& entries, const QString& select)
{
    // Every function list has this model (EditorWindow).
    auto* model = qobject_cast<FunctionListModel*>(list.model());
    if (!model)
        return;
    // Adding to an empty combo box selects its first item; the list keeps the selection it had.
    const int selected = list.currentIndex();
    std::vector<FunctionListModel::Item> items;
    items.reserve(entries.size());
    for (const OutlineEntry& entry : entries)
        items.push_back({entry.caption, PictureOf(entry)});
    model->Append(std::move(items));
    const int chosen = model->FindCaption(select);
    list.setCurrentIndex(chosen >= 0 ? chosen : selected);
}
