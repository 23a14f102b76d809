#include "editing/EditorFindTarget.h"

#include "platform/SynEdit.h"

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

bool EditorFindTarget::ReplaceRanges(const QList<TextRange>& ranges, const QString& text)
{
    if (ranges.isEmpty())
        return true;
    const int from = ranges.first().start;
    const long before = Length();
    edit_.SetSelStart(from);
    if (Length() != before)
        return false;
    edit_.SetSelEnd(ranges.last().end);
    // One write of the whole span: one undo step, and one change for the editor to digest
    // rather than one for each match.
    const QString old = edit_.SelText();
    QString span;
    span.reserve(old.size() + ranges.size() * (text.size() + 1));
    int done = from;
    for (const TextRange& range : ranges) {
        span += QStringView(old).mid(done - from, range.start - done);
        span += text;
        done = range.end;
    }
    span += QStringView(old).mid(done - from);
    edit_.SetSelText(span);
    return true;
}
