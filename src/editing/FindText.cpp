#include "editing/FindText.h"

#include "platform/Ansi.h"

#include <utility>

int FindNext(QStringView text, QStringView pattern, int from)
{
    if (pattern.isEmpty())
        return 0;
    const qsizetype at = text.indexOf(pattern, std::max(from, 1) - 1, Qt::CaseSensitive);
    return at < 0 ? 0 : int(at) + 1;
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
    return FindFrom(*target, pattern, start);
}

bool FindReplace::FindFrom(FindTarget& target, const QString& pattern, int start)
{
    const int at = target.Find(pattern, start);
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
    if (!target) {
        NotFound();
        return;
    }
    const QString replacement = AnsiReplacement(replaceText);
    if (target->SelText() != findText && !Find(target, findText, options))
        return;
    const TextRange first{target->SelStart(), target->SelEnd()};
    if (first.end == first.start)
        return;
    if (!options.testFlag(frReplaceAll)) {
        target->ReplaceSelection(replacement);
        return;
    }
    const QString pattern = SearchPattern(findText, options);
    target->ReplaceRanges(pattern.isNull() ? QList<TextRange>{first} : RangesAfter(*target, pattern, first),
                          replacement);
    NotFound(); // the search that finds no more
}

// Searching the text as it stands gives the same ranges as searching after each replacement:
// every search goes on after the text just put in, so it only ever sees text not yet touched.
QList<TextRange> FindReplace::RangesAfter(const FindTarget& target, const QString& pattern, TextRange first) const
{
    const int length = int(pattern.size());
    QList<TextRange> ranges;
    // Above the first range: it was selected, or found from findPos, rather than from the top.
    for (int at = target.Find(pattern, 1); at != 0 && at + length <= first.start;
         at = target.Find(pattern, at + length))
        ranges.append({at, at + length});
    ranges.append(first);
    for (int at = target.Find(pattern, first.end); at != 0; at = target.Find(pattern, at + length))
        ranges.append({at, at + length});
    return ranges;
}
