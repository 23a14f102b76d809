#pragma once

#include <QStringList>

// The completion popup's two parallel lists (ItemList: the names matched and inserted;
// InsertList: the rows as drawn) and the highlighter's keywords, with the design-time copies
// that a refresh starts again from.
class NameLists {
public:
    NameLists();

    QStringList ItemList;
    QStringList InsertList;
    QStringList KeyWords;

    QStringList baseItemList;
    QStringList baseInsertList;
    QStringList baseKeywords;
};
