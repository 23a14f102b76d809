/*
 * Finds the word being typed before the caret, picks the names that begin with it, and tells which
 * typed characters accept a row. WordStart supplies the word that MatchingRows tests through
 * MatchesWord.
 */
#include "editing/core/CompletionRows.h"

namespace {

bool IsLatin(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t LatinUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

// In "if (get" with the caret at 7, the walk stops at the bracket and returns 4, leaving "get".
qsizetype WordStart(QStringView line, qsizetype caret)
{
    qsizetype start = qBound<qsizetype>(0, caret, line.size());
    while (start > 0) {
        const char16_t c = line[start - 1].unicode();
        if (c <= 32 || c == u'(' || c == u')' || c == u'[' || c == u']')
            break;
        --start;
    }
    return start;
}

bool MatchesWord(QStringView name, QStringView word)
{
    if (name.size() < word.size())
        return false;
    // An empty word skips this loop, so every name matches it.
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t a = name[i].unicode();
        const char16_t b = word[i].unicode();
        if (a != b && !(IsLatin(a) && IsLatin(b) && LatinUpper(a) == LatinUpper(b)))
            return false;
    }
    return true;
}

QList<int> MatchingRows(const QStringList& names, QStringView word)
{
    QList<int> rows;
    for (int i = 0; i < names.size(); ++i)
        if (MatchesWord(names[i], word))
            rows << i;
    return rows;
}

bool AcceptsRow(QChar typed)
{
    const char16_t c = typed.unicode();
    return c == u' ' || c == u'(' || c == u')' || c == u'[' || c == u']';
}
