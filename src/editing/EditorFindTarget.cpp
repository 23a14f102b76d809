#include "editing/EditorFindTarget.h"

#include "platform/CodeEditor.h"

int EditorFindTarget::Find(const QString& pattern, int from) const
{
    return edit_.Find(pattern, from);
}

int EditorFindTarget::SelStart() const
{
    return edit_.SelStart();
}

int EditorFindTarget::SelEnd() const
{
    return edit_.SelEnd();
}

QString EditorFindTarget::SelText() const
{
    return edit_.SelText();
}

long EditorFindTarget::Length() const
{
    return edit_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

int EditorFindTarget::Select(int start, int end)
{
    // Leaving an edited line trims its trailing blanks; above the match that moves the text up.
    const long before = Length();
    edit_.SetSelStart(start);
    const long trimmed = before - Length();
    if (trimmed > 0 && edit_.SelStart() <= start - trimmed) {
        start -= int(trimmed);
        end -= int(trimmed);
    }
    edit_.SetSelEnd(end);
    edit_.setFocus();
    return start;
}

void EditorFindTarget::ReplaceSelection(const QString& text)
{
    edit_.SetSelText(text);
}

void EditorFindTarget::ReplaceRanges(const QList<TextRange>& ranges, const QString& text)
{
    QList<std::pair<int, int>> runs;
    runs.reserve(ranges.size());
    for (const TextRange& range : ranges)
        runs.append({range.start, range.end});
    edit_.ReplaceRuns(runs, text);
}
