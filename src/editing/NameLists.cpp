/*
 * Fills the completion lists and keeps the keywords sorted without regard to case, so that lookup
 * and insertion are binary searches. The generation number rises only when the keywords really
 * change, and restoring the base lists discards the entries added since.
 */
#include "editing/NameLists.h"

#include <algorithm>

namespace {

bool LessIgnoringCase(const QString& a, QStringView b)
{
    return QStringView(a).compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

NameLists::NameLists()
{
    Restore();
}

void NameLists::AddEntry(const QString& item, const QString& display)
{
    ItemList.append(item);
    InsertList.append(display);
}

void NameLists::AddKeyword(const QString& word)
{
    // Gives the word's place in the order, or its equal in another case: with "Print" present,
    // adding "print" changes nothing and the first spelling stays.
    const auto at = std::lower_bound(keyWords_.begin(), keyWords_.end(), QStringView(word), LessIgnoringCase);
    if (at != keyWords_.end() && at->compare(word, Qt::CaseInsensitive) == 0)
        return;
    keyWords_.insert(at, word);
    ++generation_;
}

bool NameLists::IsKeyword(QStringView word) const
{
    const auto at = std::lower_bound(keyWords_.begin(), keyWords_.end(), word, LessIgnoringCase);
    return at != keyWords_.end() && QStringView(*at).compare(word, Qt::CaseInsensitive) == 0;
}

void NameLists::Restore()
{
    ItemList = baseItemList;
    InsertList = baseInsertList;
    QStringList sorted = baseKeywords;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (sorted != keyWords_) {
        keyWords_ = std::move(sorted);
        ++generation_;
    }
}
