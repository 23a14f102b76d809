/*
 * Loads completion rows and keywords from the compiled-in resources into base lists, then copies
 * them to the live lists, which callers extend and Restore resets. The keyword list must stay
 * sorted ignoring case, since lookup and insertion use binary search and merging walks it in
 * order. One counter moves on calls that may change the lists, the other on real keyword changes.
 * While a Rebuild lives, added keywords collect in a pending list and are merged when the last one
 * ends.
 */
#include "editing/core/NameLists.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

// Outside any namespace, as Q_INIT_RESOURCE requires; the lists live in a static library.
static void RegisterCompletionResources()
{
    // The static's initialiser runs once, however many resources are read. The explicit call keeps
    // the linker from dropping the resource data of a static library.
    static const bool registered = [] {
        Q_INIT_RESOURCE(completion);
        return true;
    }();
    (void)registered;
}

namespace {

QString ReadResource(const QString& path)
{
    RegisterCompletionResources();
    QFile file(path);
    // A resource that can't be opened reads as empty text, which yields no rows or keywords.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // Unescape tests for this negative value before it combines two digits.
    return -1;
}

QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            // Tested before the hex form, so an escaped backslash followed by x41 stays a
            // backslash and the plain text x41.
            if (text[i + 1] == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
            // Needs both digits within the text: \x41 gives 4 * 16 + 1 = 65, the letter A. An
            // incomplete or invalid escape falls through and is copied as written.
            if (text[i + 1] == u'x' && i + 3 < text.size() && HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
                out += QChar(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Takes a view on the right so that a lookup needs no QString built for the word.
bool LessIgnoringCase(const QString& a, QStringView b)
{
    return QStringView(a).compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

NameLists::NameLists()
{
    ReadRows(ReadResource(QStringLiteral(":/completion/items.txt")), baseItemList, baseInsertList);
    const QString keywords = ReadResource(QStringLiteral(":/completion/keywords.txt"));
    for (const QStringView word : QStringView(keywords).split(u'\n'))
        if (!word.trimmed().isEmpty())
            baseKeywords << word.trimmed().toString();
    Restore();
}

void NameLists::ReadRows(QStringView text, QStringList& items, QStringList& displays)
{
    for (QStringView line : text.split(u'\n')) {
        // Accepts files with CRLF line ends; otherwise the carriage return would end up in the
        // drawn text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the first tab separates; later ones stay in the drawn text. A line without a tab
        // adds to neither list, which keeps the rows paired.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        items << line.left(tab).toString();
        displays << Unescape(line.mid(tab + 1));
    }
}

void NameLists::AddEntry(const QString& item, const QString& display)
{
    ++changes_;
    ItemList.append(item);
    InsertList.append(display);
}

void NameLists::AddKeyword(const QString& word)
{
    ++changes_;
    // Until the merge, IsKeyword doesn't find a waiting word.
    if (rebuilding_ > 0) {
        pending_ << word;
        return;
    }
    // The first keyword not less than the word is either its equal or the place where inserting it
    // keeps the order.
    const auto at = std::lower_bound(keyWords_.begin(), keyWords_.end(), QStringView(word), LessIgnoringCase);
    if (at != keyWords_.end() && at->compare(word, Qt::CaseInsensitive) == 0)
        return;
    keyWords_.insert(at, word);
    ++generation_;
}

void NameLists::AddKeywords(QStringList words)
{
    ++changes_;
    if (rebuilding_ > 0) {
        pending_ += words;
        return;
    }
    MergeKeywords(std::move(words));
}

void NameLists::MergeKeywords(QStringList words)
{
    if (words.isEmpty())
        return;
    // An Enter refresh merges the same names into the same design-time words again and again.
    if (words == lastMerge_.words && keyWords_ == lastMerge_.before) {
        if (keyWords_ != lastMerge_.after) {
            keyWords_ = lastMerge_.after;
            ++generation_;
        }
        return;
    }
    // Filled before the words are moved from below. The loop over words detaches the list first,
    // so this copy keeps its strings.
    lastMerge_ = {words, keyWords_, {}};
    // Runs on every return from here on, so a merge that adds nothing is remembered too.
    const auto remember = qScopeGuard([this] { lastMerge_.after = keyWords_; });
    // Comparing case-folded copies code unit by code unit orders as a comparison ignoring case
    // does, at a fraction of its cost per comparison.
    struct Word {
        QString folded;
        QString text;
    };
    const auto byFolded = [](const Word& a, const Word& b) { return a.folded < b.folded; };
    std::vector<Word> added;
    added.reserve(std::size_t(words.size()));
    for (QString& word : words)
        added.push_back({word.toCaseFolded(), std::move(word)});
    // Of words equal but for letter case, the first one added stays.
    std::stable_sort(added.begin(), added.end(), byFolded);
    added.erase(std::unique(added.begin(), added.end(),
                            [](const Word& a, const Word& b) { return a.folded == b.folded; }),
                added.end());

    QStringList merged;
    merged.reserve(keyWords_.size() + qsizetype(added.size()));
    qsizetype old = 0;
    QString oldFolded = old < keyWords_.size() ? keyWords_[old].toCaseFolded() : QString();
    bool changed = false;
    for (Word& word : added) {
        while (old < keyWords_.size() && oldFolded < word.folded) {
            merged << keyWords_[old++];
            oldFolded = old < keyWords_.size() ? keyWords_[old].toCaseFolded() : QString();
        }
        // The old keyword wins and isn't passed yet: merging End and foo into and, end skips End,
        // then copies end before foo.
        if (old < keyWords_.size() && oldFolded == word.folded)
            continue;
        merged << std::move(word.text);
        changed = true;
    }
    // Nothing new was found, so the partly filled merged list is dropped and the generation stays.
    if (!changed)
        return;
    while (old < keyWords_.size())
        merged << keyWords_[old++];
    keyWords_ = std::move(merged);
    ++generation_;
}

bool NameLists::IsKeyword(QStringView word) const
{
    const auto at = std::lower_bound(keyWords_.begin(), keyWords_.end(), word, LessIgnoringCase);
    return at != keyWords_.end() && QStringView(*at).compare(word, Qt::CaseInsensitive) == 0;
}

void NameLists::Restore()
{
    ++changes_;
    // Words waiting from before the restore are dropped, or a living Rebuild would merge them back
    // in.
    pending_.clear();
    ItemList = baseItemList;
    InsertList = baseInsertList;
    QStringList sorted = baseKeywords;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Restoring keywords that are already in place leaves the generation alone, though the change
    // counter has moved.
    if (sorted != keyWords_) {
        keyWords_ = std::move(sorted);
        ++generation_;
    }
}
