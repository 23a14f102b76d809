/*
 * Backs a list view with a plain vector of captions and picture numbers. Both changes to the
 * vector, adding at the end and removing a range, run between Qt's begin and end calls, so
 * attached views follow the row numbers.
 */
#include "editing/FunctionListModel.h"

#include "platform/Pictures.h"

#include <iterator>

void FunctionListModel::Append(std::vector<Item> items)
{
    if (items.empty())
        return;
    const int first = static_cast<int>(items_.size());
    // Qt counts the last row in: 3 items appended to 10 give rows 10 to 12. An empty batch would
    // put the last row before the first, hence the return above.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(items.size()) - 1);
    items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    endInsertRows();
}

int FunctionListModel::FindCaption(const QString& text) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].caption.compare(text, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int FunctionListModel::rowCount(const QModelIndex& parent) const
{
    // The rows of a list have no children, so asking below a valid index gives 0.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant FunctionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(items_.size()))
        return {};
    const Item& item = items_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item.caption;
    case Qt::DecorationRole:
        return TreePicture(item.picture);
    case PictureRole:
        return item.picture;
    default:
        return {};
    }
}

bool FunctionListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > static_cast<int>(items_.size()))
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    items_.erase(items_.begin() + row, items_.begin() + row + count);
    endRemoveRows();
    return true;
}
