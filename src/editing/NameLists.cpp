#include "editing/NameLists.h"

NameLists::NameLists()
{
    ItemList = baseItemList;
    InsertList = baseInsertList;
    KeyWords = baseKeywords;
}
