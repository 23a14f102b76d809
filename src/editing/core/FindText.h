#pragma once

#include "editing/core/FindOptions.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

// The find and replace routines of the editors, free of widgets. Positions count characters
// from 1 over an editor's whole text, every line followed by its CR LF, as SelStart does.
//
// A search is a plain substring search, forward. With frMatchCase letter case is distinguished;
// without it the Latin letters and the Cyrillic letters of Windows-1251 (Ё and ё among them)
// compare without case, every other character exactly, so a match has the length of the text
// searched for and positions are the same either way. Whole-word mode looks for the text with
// one blank before and one after it. The text searched for goes through Windows-1251, the code
// page the modules are kept in.

// How the options compare letters: case-sensitive with frMatchCase, otherwise case-blind as
// above.
Qt::CaseSensitivity SearchCase(TFindOptions options);

// The character a case-blind search compares in place of `c`: the lower-case letter for a Latin
// or Windows-1251 Cyrillic capital, `c` itself otherwise. Every character keeps its length.
char16_t FoldLetter(char16_t c);

// Whether two texts are the same under `cs` (Qt::CaseInsensitive as FoldLetter folds).
bool SameText(QStringView a, QStringView b, Qt::CaseSensitivity cs);

// Where `pattern` first occurs in `text` at or after position `from` (1 = the first
// character), or 0; Qt::CaseInsensitive compares as FoldLetter folds. An empty pattern occurs
// nowhere.
int FindNext(QStringView text, QStringView pattern, int from, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// What a search with `findText` looks for: the text, padded with a blank on each side in
// whole-word mode. Null when it can find nothing: an empty text, or one holding a character
// that Windows-1251 lacks (it would otherwise match whatever stands in for that character).
QString SearchPattern(const QString& findText, TFindOptions options);

// A replacement text as the modules can hold it: characters Windows-1251 lacks become '?'.
QString AnsiReplacement(const QString& replaceText);

// A run of the text, [start, end) in positions.
struct TextRange {
    int start = 0;
    int end = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// What the routines need of the editor they work on.
class FindTarget {
public:
    virtual ~FindTarget() = default;

    // Where `pattern` first occurs in the whole text at or after `from`, or 0, letters
    // compared as FindNext compares them under `cs`.
    virtual int Find(const QString& pattern, int from, Qt::CaseSensitivity cs) const = 0;
    // The selection's start and end (both the caret without a selection).
    virtual int SelStart() const = 0;
    virtual int SelEnd() const = 0;
    virtual QString SelText() const = 0;
    // Selects [start, end), scrolls it into view and gives the editor the focus. Returns where
    // the selection starts now: less than `start` when the editor tidied a line above it as
    // the caret left that line (its trailing blanks go), so the text moved up.
    virtual int Select(int start, int end) = 0;
    // Replaces the selection with `text` as one undoable edit; the caret ends after it.
    virtual void ReplaceSelection(const QString& text) = 0;
    // Replaces every range (sorted, disjoint) with `text` as one undoable edit; the caret ends
    // after the last one.
    virtual void ReplaceRanges(const QList<TextRange>& ranges, const QString& text) = 0;
};

// The find routine, the replace routine and the position they share. One object serves every
// editor: the position belongs to whichever editor is the target of the next search.
class FindReplace {
public:
    // Routines that sound `beep` whenever a search finds nothing.
    explicit FindReplace(std::function<void()> beep);

    // The first position of the last match; the caret after Remember; 0 at the start and
    // after a search that found nothing.
    int findPos = 0;
    // How many matches the last Replace replaced.
    int replaced = 0;

    // Remembers the target's caret (the selection's start), where the next search goes on.
    void Remember(const FindTarget& target);

    // Searches for `findText`: from findPos plus the length searched for when `options` hold
    // frFindNext, else from the top; letter case counts as SearchCase(options) says. A match
    // becomes the selection and findPos; nothing found (or no target) beeps and sets findPos
    // to 0, leaving the selection. frFindNext is dropped from `options` while findPos is 0.
    // Returns whether it found a match.
    bool Find(FindTarget* target, const QString& findText, TFindOptions& options);

    // Replaces the selection when it is `findText` (letter case compared as Find compares it),
    // else the first match from where Find starts, with `replaceText`; with frReplaceAll in
    // `options` every match, as one undoable edit, each search going on after the text just put
    // in, and the sweep coming round to the top when it began below it. Ends with the beep of
    // the search that found no more.
    void Replace(FindTarget* target, const QString& findText, const QString& replaceText,
                 TFindOptions& options);

private:
    // The find routine with the start given.
    bool FindFrom(FindTarget& target, const QString& pattern, int start, Qt::CaseSensitivity cs);
    // The ranges a replace-all changes: `first`, the matches after it, and those above it.
    QList<TextRange> RangesAfter(const FindTarget& target, const QString& pattern, TextRange first,
                                 Qt::CaseSensitivity cs) const;
    void NotFound();

    std::function<void()> beep_;
};
