/*
 * Cuts player text into words in one forward walk over UTF-16 units. EachWord finds the words and
 * hands each to a callback; SplitWords collects them and CountWords only counts, so the list and
 * the count cannot disagree.
 */
#include "editing/core/SpellWords.h"

#include <QChar>

namespace {

bool IsCyrillic(char16_t c)
{
    return c >= 0x0400 && c <= 0x04FF;
}

bool IsLatin(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsWordChar(char16_t c)
{
    if (c < 128)
        return IsLatin(c) || (c >= u'0' && c <= u'9');
    // Half of a surrogate pair says nothing of its character, so a letter outside the BMP parts
    // words.
    return IsCyrillic(c) || (!QChar::isSurrogate(c) && QChar::isLetterOrNumber(c));
}

bool IsLetter(char16_t c)
{
    return IsLatin(c) || IsCyrillic(c) || (c >= 128 && !QChar::isSurrogate(c) && QChar::isLetter(c));
}

bool IsJoiner(char16_t c)
{
    return c == u'-' || c == u'\'' || c == u'\u2019';
}

template <class F>
void EachWord(QStringView text, F&& f)
{
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    const int n = int(text.size());
    int at = 0;
    while (at < n) {
        if (s[at] == u'\\') {
            // An escape: the letter after it, or up to three digits, belongs to no word.
            ++at;
            // Takes one letter or up to three digits: "\1234" leaves "4" to start a word.
            if (at < n && IsLatin(s[at]))
                ++at;
            else
                for (int digits = 0; digits < 3 && at < n && s[at] >= u'0' && s[at] <= u'9'; ++digits)
                    ++at;
            continue;
        }
        if (!IsWordChar(s[at])) {
            ++at;
            continue;
        }
        const int from = at;
        bool cyrillic = false, latin = false, other = false;
        while (at < n) {
            const char16_t c = s[at];
            if (IsWordChar(c)) {
                if (IsCyrillic(c))
                    cyrillic = true;
                else if (IsLatin(c))
                    latin = true;
                else
                    other = true;
                ++at;
            } else if (IsJoiner(c) && at > from && IsLetter(s[at - 1]) && at + 1 < n && IsLetter(s[at + 1])) {
                // Digits do not join, so "5-6" is two words. A joiner sets no flag: "don't" stays
                // Latin.
                ++at;
            } else {
                break;
            }
        }
        // One digit or letter of another alphabet is enough for Mixed: "mp3" and "café" both set
        // other beside latin.
        WordScript script = WordScript::Mixed;
        if (cyrillic && !latin && !other)
            script = WordScript::Cyrillic;
        else if (latin && !cyrillic && !other)
            script = WordScript::Latin;
        f(Word{from, at - from, script});
    }
}

} // namespace

std::vector<Word> SplitWords(QStringView text)
{
    std::vector<Word> words;
    EachWord(text, [&](const Word& word) { words.push_back(word); });
    return words;
}

int CountWords(QStringView text)
{
    int count = 0;
    EachWord(text, [&](const Word&) { ++count; });
    return count;
}
