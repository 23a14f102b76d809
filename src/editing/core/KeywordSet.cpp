#include "editing/core/KeywordSet.h"

#include <QChar>

#include <algorithm>

namespace {

// Words are short; a longer one than this is folded on the heap.
constexpr qsizetype kShortWord = 64;

// The letters of identifiers (Latin and Cyrillic А to я) are folded by offset; any other
// character as Unicode folds it, as a case-blind compare of QString does.
inline char16_t Fold(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (c >= 0x0410 && c <= 0x042F)
        return char16_t(c + 32);
    if (c >= 0x0430 && c <= 0x044F)
        return c;
    return QChar::isSurrogate(c) ? c : QChar(c).toCaseFolded().unicode();
}

void FoldInto(QStringView word, char16_t* out)
{
    for (qsizetype i = 0; i < word.size(); ++i)
        out[i] = Fold(word[i].unicode());
}

} // namespace

KeywordSet::KeywordSet(const QStringList& words)
{
    folded_.reserve(std::size_t(words.size()) * 2);
    for (const QString& word : words) {
        std::u16string folded(std::size_t(word.size()), u'\0');
        FoldInto(word, folded.data());
        folded_.insert(std::move(folded));
        longest_ = std::max(longest_, word.size());
    }
}

bool KeywordSet::Contains(QStringView word) const
{
    if (word.isEmpty() || word.size() > longest_)
        return false;
    if (word.size() <= kShortWord) {
        char16_t buffer[kShortWord];
        FoldInto(word, buffer);
        return folded_.contains(std::u16string_view(buffer, std::size_t(word.size())));
    }
    std::u16string folded(std::size_t(word.size()), u'\0');
    FoldInto(word, folded.data());
    return folded_.contains(std::u16string_view(folded));
}
