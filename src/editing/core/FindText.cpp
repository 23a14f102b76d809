#include "editing/core/FindText.h"

#include "platform/core/Ansi.h"

#include <utility>

Qt::CaseSensitivity SearchCase(TFindOptions options)
{
    return options.testFlag(frMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

char16_t FoldLetter(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
    // The code page's Cyrillic capitals: Ё and the other letters beyond the Russian alphabet
    // (Ђ to Џ in 0x0400 to 0x040F, whose two others the code page lacks), А to Я, and Ґ. Their
    // small letters stand 0x50, 0x20 and 1 further on.
    if (c >= 0x0400 && c <= 0x040F)
        return char16_t(c + 0x50);
    if (c >= 0x0410 && c <= 0x042F)
        return char16_t(c + 0x20);
    return c == 0x0490 ? char16_t(0x0491) : c;
}

namespace {

// The capital that FoldLetter folds to the letter, or the letter itself when none does.
char16_t CapitalOf(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0x0430 && c <= 0x044F))
        return char16_t(c - 0x20);
    if (c >= 0x0450 && c <= 0x045F)
        return char16_t(c - 0x50);
    return c == 0x0491 ? char16_t(0x0490) : c;
}

} // namespace

bool SameText(QStringView a, QStringView b, Qt::CaseSensitivity cs)
{
    if (a.size() != b.size())
        return false;
    if (cs == Qt::CaseSensitive)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldLetter(a[i].unicode()) != FoldLetter(b[i].unicode()))
            return false;
    return true;
}

int FindNext(QStringView text, QStringView pattern, int from, Qt::CaseSensitivity cs)
{
    if (pattern.isEmpty())
        return 0;
    const qsizetype start = std::max(from, 1) - 1;
    if (cs == Qt::CaseSensitive) {
        const qsizetype at = text.indexOf(pattern, start, Qt::CaseSensitive);
        return at < 0 ? 0 : int(at) + 1;
    }
    // Folding keeps every character's length, so a match at i is pattern.size() long there.
    const qsizetype m = pattern.size();
    if (start > text.size() - m)
        return 0;
    // The first character's two forms are looked for without folding, the rest compared folded.
    const char16_t first = FoldLetter(pattern[0].unicode());
    const char16_t capital = CapitalOf(first);
    const QStringView rest = pattern.sliced(1);
    const QChar* const data = text.data();
    const qsizetype last = text.size() - m;
    for (qsizetype i = start; i <= last; ++i) {
        const char16_t c = data[i].unicode();
        if ((c == first || c == capital) && SameText(QStringView(data + i + 1, m - 1), rest, cs))
            return int(i) + 1;
    }
    return 0;
}

QString SearchPattern(const QString& findText, TFindOptions options)
{
    if (findText.isEmpty())
        return {};
    const QString text = options.testFlag(frWholeWord) ? u' ' + findText + u' ' : findText;
    // Every character the code page holds comes back from it unchanged: only the loss counts.
    qsizetype lost = 0;
    ToAnsi(text, &lost);
    return lost > 0 ? QString() : text;
}

QString AnsiReplacement(const QString& replaceText)
{
    return FromAnsi(ToAnsi(replaceText));
}

FindReplace::FindReplace(std::function<void()> beep) : beep_(std::move(beep))
{
}

void FindReplace::Remember(const FindTarget& target)
{
    findPos = target.SelStart();
}

void FindReplace::NotFound()
{
    findPos = 0;
    if (beep_)
        beep_();
}

bool FindReplace::Find(FindTarget* target, const QString& findText, TFindOptions& options)
{
    const QString pattern = SearchPattern(findText, options);
    if (findPos == 0)
        options.setFlag(frFindNext, false);
    if (!target || pattern.isNull()) {
        NotFound();
        return false;
    }
    const int start = options.testFlag(frFindNext) ? findPos + int(pattern.size()) : 1;
    return FindFrom(*target, pattern, start, SearchCase(options));
}

bool FindReplace::FindFrom(FindTarget& target, const QString& pattern, int start, Qt::CaseSensitivity cs)
{
    const int at = target.Find(pattern, start, cs);
    if (at == 0) {
        NotFound();
        return false;
    }
    findPos = target.Select(at, at + int(pattern.size()));
    return true;
}

void FindReplace::Replace(FindTarget* target, const QString& findText, const QString& replaceText,
                          TFindOptions& options)
{
    replaced = 0;
    if (!target) {
        NotFound();
        return;
    }
    const QString replacement = AnsiReplacement(replaceText);
    const Qt::CaseSensitivity cs = SearchCase(options);
    if (!SameText(target->SelText(), findText, cs) && !Find(target, findText, options))
        return;
    const TextRange first{target->SelStart(), target->SelEnd()};
    if (first.end == first.start)
        return;
    if (!options.testFlag(frReplaceAll)) {
        target->ReplaceSelection(replacement);
        replaced = 1;
        return;
    }
    const QString pattern = SearchPattern(findText, options);
    const QList<TextRange> ranges = pattern.isNull() ? QList<TextRange>{first} : RangesAfter(*target, pattern, first, cs);
    target->ReplaceRanges(ranges, replacement);
    replaced = int(ranges.size());
    NotFound(); // the search that finds no more
}

// Searching the text as it stands gives the same ranges as searching after each replacement:
// every search goes on after the text just put in, so it only ever sees text not yet touched.
QList<TextRange> FindReplace::RangesAfter(const FindTarget& target, const QString& pattern, TextRange first,
                                          Qt::CaseSensitivity cs) const
{
    const int length = int(pattern.size());
    QList<TextRange> ranges;
    // Above the first range: it was selected, or found from findPos, rather than from the top.
    for (int at = target.Find(pattern, 1, cs); at != 0 && at + length <= first.start;
         at = target.Find(pattern, at + length, cs))
        ranges.append({at, at + length});
    ranges.append(first);
    for (int at = target.Find(pattern, first.end, cs); at != 0; at = target.Find(pattern, at + length, cs))
        ranges.append({at, at + length});
    return ranges;
}
