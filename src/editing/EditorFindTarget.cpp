#include "editing/EditorFindTarget.h"

#include "platform/CodeEditor.h"

int EditorFindTarget::Find(const QString& pattern, int from, Qt::CaseSensitivity cs) const
{
    if (cs == Qt::CaseSensitive)
        return edit_.Find(pattern, from);
    // Positions in Text() are the editor's positions. Text() is the document, whose line ends
    // are CR LF, and one more CR LF (none for an empty editor): decoding the document's bytes
    // at once costs a fraction of putting Text() together line by line.
    if (!text_) {
        const long length = edit_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const auto* document =
            static_cast<const char*>(edit_.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        text_ = length > 0 ? QString::fromUtf8(document, length) + QStringLiteral("\r\n") : QString();
    }
    return FindNext(*text_, pattern, from, cs);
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
    text_.reset();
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
    text_.reset();
    edit_.SetSelText(text);
}

void EditorFindTarget::ReplaceRanges(const QList<TextRange>& ranges, const QString& text)
{
    text_.reset();
    QList<std::pair<int, int>> runs;
    runs.reserve(ranges.size());
    for (const TextRange& range : ranges)
        runs.append({range.start, range.end});
    edit_.ReplaceRuns(runs, text);
}
