#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

// The items of an editor's function list: a caption and a picture (0 function, 1 location)
// each. A big module has tens of thousands of entries, rebuilt on every Enter: this model takes
// them in one insertion and keeps them as plain values, where a standard item model would make
// an item with its own data per entry.
class FunctionListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    struct Item {
        QString caption;
        int picture = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    // The item data role that holds an item's picture number.
    static constexpr int PictureRole = Qt::UserRole;

    // Appends the items in one insertion.
    void Append(std::vector<Item> items);
    // The first row whose caption equals the text ignoring letter case, or -1.
    int FindCaption(const QString& text) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    std::vector<Item> items_;
};
