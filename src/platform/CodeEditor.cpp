#include "platform/CodeEditor.h"

#include <utility>

#include <QFontDatabase>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>

#include <algorithm>

namespace {

void AppendLinesOfUtf8(QStringList& lines, QByteArrayView text)
{
    const char* const end = text.data() + text.size();
    const char* start = text.data();
    for (const char* c = start; c != end; ++c) {
        if (*c != '\r' && *c != '\n')
            continue;
        lines.append(QString::fromUtf8(start, c - start));
        if (*c == '\r' && c + 1 != end && c[1] == '\n')
            ++c;
        start = c + 1;
    }
    lines.append(QString::fromUtf8(start, end - start));
}

} // namespace

namespace {

constexpr int kGutterMargin = 0;
constexpr int kFoldMargin = 2;
constexpr int kGutterPadding = 8; // pixels around the widest number
constexpr int kTextGap = 4;       // pixels between the gutter and the text
constexpr int kTabWidth = 8;
constexpr int kTextPixels = 13;
constexpr int kGutterPixels = 11;
// How long the mouse rests before a mark's hint shows.
constexpr long kDwellMs = 500;

// Every CR LF, lone CR and lone LF becomes CR LF, so that each line end counts 2.
template <typename Text>
Text WithCrLf(const Text& text)
{
    using Char = typename Text::value_type;
    const Char cr(13), lf(10);
    Text result;
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Char c = text.at(i);
        if (c == cr) {
            if (i + 1 < text.size() && text.at(i + 1) == lf)
                ++i;
            result.append(cr).append(lf);
        } else if (c == lf) {
            result.append(cr).append(lf);
        } else {
            result.append(c);
        }
    }
    return result;
}

// QScintilla takes a font's size in points; the design sizes its fonts in pixels.
QFont FixedFont(int pixels, const QWidget& widget)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pixels * 72.0 / widget.logicalDpiY());
    return font;
}

} // namespace

CodeEditor::CodeEditor(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    EnsureCharacterIndex(); // needs UTF-8 mode first
    setEolMode(EolWindows);
    setEolVisibility(false);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);

    setFont(TextFont());
    SendScintilla(SCI_STYLECLEARALL);

    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setTabWidth(kTabWidth);
    setIndentationWidth(0); // indent stops at the tab width
    setTabIndents(true);
    setBackspaceUnindents(true);
    // The view can be scrolled right of the longest line; the width grows with wider lines.
    SendScintilla(SCI_SETSCROLLWIDTH, 2000UL);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    viewport()->setAcceptDrops(true);
    // Ctrl+Space belongs to the completion popup.
    SendScintilla(SCI_CLEARCMDKEY, static_cast<unsigned long>(' ' + (SCMOD_CTRL << 16)));
    // Ctrl+L is "Найти далее", not a line cut.
    SendScintilla(SCI_CLEARCMDKEY, static_cast<unsigned long>('L' + (SCMOD_CTRL << 16)));
    // Ctrl+D is nobody's: a line duplicated by a slip of the finger is unwanted text.
    SendScintilla(SCI_CLEARCMDKEY, static_cast<unsigned long>('D' + (SCMOD_CTRL << 16)));

    for (int margin = 0; margin < 5; ++margin)
        if (margin != kFoldMargin)
            setMarginWidth(margin, 0);
    setMarginLineNumbers(kGutterMargin, false);
    setMarginType(kGutterMargin, TextMarginRightJustified);
    setMarginsFont(GutterFont());
    SendScintilla(SCI_SETMARGINLEFT, 0UL, static_cast<long>(kTextGap));
    // The caret's line on a faint background; brackets lit in the text's colours.
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0, 0, 0, 12));
    SendScintilla(SCI_SETCARETLINEVISIBLEALWAYS, 1UL);
    setMatchedBraceBackgroundColor(QColor(200, 225, 255));
    setUnmatchedBraceForegroundColor(QColor(220, 0, 0));
    setUnmatchedBraceBackgroundColor(QColor(255, 220, 220));
    setFolding(BoxedTreeFoldStyle, kFoldMargin);

    connect(this, qOverload<int, int, const char*, int, int, int, int, int, int, int>(
                      &QsciScintillaBase::SCN_MODIFIED),
            this, &CodeEditor::OnModified);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { RefreshGutter(); });
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, &CodeEditor::OnDwell);
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [this](int, int, int) { Q_EMIT DwellEnd(); });
    RefreshGutter();
}

QFont CodeEditor::TextFont() const
{
    return FixedFont(kTextPixels, *this);
}

QFont CodeEditor::GutterFont() const
{
    return FixedFont(kGutterPixels, *this);
}

// ---- lines ----

int CodeEditor::LinesCount() const
{
    if (SendScintilla(SCI_GETLENGTH) == 0)
        return 0;
    return static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
}

QString CodeEditor::Line(int i) const
{
    if (i < 0 || i >= LinesCount())
        return {};
    const auto line = static_cast<unsigned long>(i);
    return QString::fromUtf8(
        Bytes(SendScintilla(SCI_POSITIONFROMLINE, line), SendScintilla(SCI_GETLINEENDPOSITION, line)));
}

void CodeEditor::SetLines(const QStringList& lines)
{
    const bool oneLineEach = std::none_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(u'\r') || line.contains(u'\n');
    });
    const QString joined = lines.join(u"\r\n");
    const QByteArray bytes = (oneLineEach ? joined : WithCrLf(joined)).toUtf8();
    {
        loading_ = true;
        const auto done = qScopeGuard([this] { loading_ = false; });
        SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
        // The line indexes are built in one pass over the new text, not line by line as it
        // goes in: a third of the time of filling a long module.
        const long indexes = SendScintilla(SCI_GETLINECHARACTERINDEX);
        if (indexes != SC_LINECHARACTERINDEX_NONE)
            SendScintilla(SCI_RELEASELINECHARACTERINDEX, static_cast<unsigned long>(indexes));
        // Margin texts move with their lines; numbers of the old text would linger out of view.
        // Cleared first, the new lines go in without a margin entry each.
        SendScintilla(SCI_MARGINTEXTCLEARALL);
        // With its length: a text holding a NUL character comes in whole.
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
        EnsureCharacterIndex();
        SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETSAVEPOINT);
    }
    filled_ = true;
    editedLine_ = -1;
    edited_ = {0, -1, 0, true};
    Q_EMIT LinesEdited(-1, 0);
    PlaceCaret(0);
    wantedColumn_ = 0;
    gutterDirty_ = true;
    RefreshGutter();
}

QStringList CodeEditor::GetLines() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length == 0)
        return {};
    // One contiguous read, decoded line by line straight from the document: a 100,000-line
    // text is neither fetched line by line nor copied whole first.
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(SendScintilla(SCI_GETLINECOUNT)));
    AppendLinesOfUtf8(lines, QByteArrayView(static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)), length));
    return lines;
}

QStringList CodeEditor::LinesOfUtf8(QByteArrayView text)
{
    QStringList lines;
    if (!text.isEmpty())
        AppendLinesOfUtf8(lines, text);
    return lines;
}

EditedLines CodeEditor::TakeEditedLines()
{
    return std::exchange(edited_, EditedLines{});
}

QByteArray CodeEditor::Utf8Text() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QByteArray(text, length);
}

QString CodeEditor::Text() const
{
    const QStringList lines = GetLines();
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines)
        text.append(line).append(u"\r\n");
    return text;
}

// ---- caret and selection ----

int CodeEditor::CaretY() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret))) + 1;
}

void CodeEditor::SetCaretY(int line1)
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const int column = (wantedColumn_ > 0 && wantedAt_ == caret) ? wantedColumn_ : CaretX();
    const int line = std::clamp(line1, 1, std::max(LinesCount(), 1)) - 1;
    PlaceCaret(BytePosInLine(line, column - 1));
    wantedColumn_ = column;
    wantedAt_ = SendScintilla(SCI_GETCURRENTPOS);
}

int CodeEditor::CaretX() const
{
    return ColumnOf(SendScintilla(SCI_GETCURRENTPOS)) + 1;
}

void CodeEditor::SetCaretX(int col1)
{
    const int column = std::max(col1, 1);
    PlaceCaret(BytePosInLine(CaretY() - 1, column - 1));
    wantedColumn_ = column;
    wantedAt_ = SendScintilla(SCI_GETCURRENTPOS);
}

int CodeEditor::SelStart() const
{
    return DesignPos(SendScintilla(SCI_GETSELECTIONSTART));
}

void CodeEditor::SetSelStart(int pos)
{
    PlaceCaret(BytePos(pos));
}

int CodeEditor::SelEnd() const
{
    return DesignPos(SendScintilla(SCI_GETSELECTIONEND));
}

void CodeEditor::SetSelEnd(int pos)
{
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(BytePos(pos)));
    SendScintilla(SCI_CHOOSECARETX);
    SendScintilla(SCI_SCROLLCARET);
}

QString CodeEditor::SelText() const
{
    return QString::fromUtf8(Bytes(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND)));
}

void CodeEditor::ReplaceBytes(long from, long to, const QByteArray& bytes)
{
    // With its length, not as a C string: a NUL character in the text would cut it short.
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    // The caret after the new text, in view, as typing leaves it.
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
}

void CodeEditor::SetSelText(const QString& text)
{
    const QByteArray bytes = WithCrLf(text).toUtf8();
    int changes = 0;
    {
        quietChanges_ = &changes;
        const auto done = qScopeGuard([this] { quietChanges_ = nullptr; });
        SendScintilla(SCI_BEGINUNDOACTION);
        ReplaceBytes(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND), bytes);
        SendScintilla(SCI_ENDUNDOACTION);
    }
    if (changes > 0)
        Q_EMIT Change();
}

// ---- search ----
//
// UTF-8 keeps every character's bytes together, so a byte match of the text's bytes is a match
// of its characters; only the ends are turned into positions.

long CodeEditor::ExactBytePos(int pos) const
{
    EnsureCharacterIndex();
    const long length = SendScintilla(SCI_GETLENGTH);
    const long units = DesignPos(length) - 1; // of the document, without Text()'s last CR LF
    const long unit = std::max(pos, 1) - 1;
    if (unit >= units)
        return length + (unit - units);
    const long line =
        SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(unit), SC_LINECHARACTERINDEX_UTF16);
    const auto l = static_cast<unsigned long>(line);
    const long lineUnit = SendScintilla(SCI_INDEXPOSITIONFROMLINE, l, SC_LINECHARACTERINDEX_UTF16);
    const bool last = line + 1 >= SendScintilla(SCI_GETLINECOUNT);
    const long nextUnit = last ? units : SendScintilla(SCI_INDEXPOSITIONFROMLINE, l + 1, SC_LINECHARACTERINDEX_UTF16);
    const long textEnd = SendScintilla(SCI_GETLINEENDPOSITION, l);
    const long lineEndBytes = last ? 0 : SendScintilla(SCI_POSITIONFROMLINE, l + 1) - textEnd;
    const long textUnits = nextUnit - lineUnit - lineEndBytes;
    const long column = unit - lineUnit;
    return column <= textUnits ? BytePosInLine(static_cast<int>(line), static_cast<int>(column))
                               : textEnd + (column - textUnits);
}

int CodeEditor::Find(QStringView text, int from) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (text.isEmpty() || length == 0)
        return 0;
    const QByteArray pattern = text.toUtf8();
    const long start = ExactBytePos(from);
    const auto* document = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    long at = -1;
    if (start < length) {
        const qsizetype found = QByteArrayView(document + start, length - start).indexOf(pattern);
        if (found >= 0)
            at = start + found;
    }
    if (at < 0) {
        // Text() ends with a CR LF the document does not hold: a match may reach into it.
        const long tailFrom = std::clamp(length - long(pattern.size()) + 1, 0L, length);
        const long searchFrom = std::max(start, tailFrom);
        const QByteArray tail = QByteArray(document + tailFrom, length - tailFrom) + "\r\n";
        const qsizetype found = tail.indexOf(pattern, searchFrom - tailFrom);
        if (found < 0)
            return 0;
        at = tailFrom + found;
    }
    return at < length ? DesignPos(at) : static_cast<int>(DesignPos(length) + (at - length));
}

void CodeEditor::ReplaceRuns(const QList<std::pair<int, int>>& runs, const QString& text)
{
    if (runs.isEmpty())
        return;
    const long length = SendScintilla(SCI_GETLENGTH);
    const QByteArray with = WithCrLf(text).toUtf8();
    const auto* document = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));

    // One walk over the bytes from the first run on turns every position into its byte; a
    // character of four bytes counts 2, as in positions.
    long byte = std::min(ExactBytePos(runs.first().first), length);
    long unit = runs.first().first;
    const auto walkTo = [&](int pos) {
        while (unit < pos && byte < length) {
            const auto c = static_cast<unsigned char>(document[byte]);
            byte += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            unit += c >= 0xF0 ? 2 : 1;
        }
        return std::min(byte, length);
    };
    const long from = byte;
    QByteArray span;
    span.reserve(walkTo(runs.last().second) - from + runs.size() * with.size());
    byte = from;
    unit = runs.first().first;
    long done = from;
    for (const auto& [start, end] : runs) {
        const long at = walkTo(start);
        span.append(document + done, at - done).append(with);
        done = walkTo(end);
    }

    // One write of the whole span: one undo step, one Change.
    int changes = 0;
    {
        quietChanges_ = &changes;
        const auto quiet = qScopeGuard([this] { quietChanges_ = nullptr; });
        SendScintilla(SCI_BEGINUNDOACTION);
        ReplaceBytes(from, done, span);
        SendScintilla(SCI_ENDUNDOACTION);
    }
    if (changes > 0)
        Q_EMIT Change();
}

QString CodeEditor::GutterText(int i) const
{
    const auto line = static_cast<unsigned long>(i);
    const long length = SendScintilla(SCI_MARGINGETTEXT, line, static_cast<void*>(nullptr));
    QByteArray text(length + 1, '\0');
    SendScintilla(SCI_MARGINGETTEXT, line, static_cast<void*>(text.data()));
    text.resize(length);
    return QString::fromUtf8(text);
}

void CodeEditor::PlaceCaret(long bytePos)
{
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(bytePos));
    TrimLineLeft();
}

// ---- position conversion ----
//
// Scintilla keeps a per-line index of UTF-16 code units (line ends included), so the line of a
// design position and the design position of a line start are looked up without a scan; only
// the line itself is decoded to place a column.

// Cheap to ask; a replaced document (setDocument) comes without the indexes. The UTF-32 one
// answers the accessibility code's character counts (platform/CharacterCount.cpp).
void CodeEditor::EnsureCharacterIndex() const
{
    constexpr long kBoth = SC_LINECHARACTERINDEX_UTF16 | SC_LINECHARACTERINDEX_UTF32;
    const long missing = kBoth & ~SendScintilla(SCI_GETLINECHARACTERINDEX);
    if (missing != 0)
        SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, static_cast<unsigned long>(missing));
}

void CodeEditor::DefineMark(int indicator, int style, const QColor& colour)
{
    const auto number = static_cast<unsigned long>(indicator);
    SendScintilla(SCI_INDICSETSTYLE, number, static_cast<long>(style));
    SendScintilla(SCI_INDICSETFORE, number, colour);
    // The rest (dwell, Ctrl+click) asks nothing of a caller: marks come with their hints.
    if (SendScintilla(SCI_GETMOUSEDWELLTIME) != kDwellMs)
        SendScintilla(SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(kDwellMs));
}

void CodeEditor::ClearMarks(int indicator)
{
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
    SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
}

void CodeEditor::ClearMarks(int indicator, int first, int last)
{
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    first = std::max(first, 0);
    if (first >= lines || last < first)
        return;
    const long from = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
    const long to = last + 1 >= lines ? SendScintilla(SCI_GETLENGTH)
                                      : SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(last + 1));
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
    SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from), to - from);
}

void CodeEditor::AddMark(int indicator, int line, int column, int length)
{
    if (line < 0 || line >= SendScintilla(SCI_GETLINECOUNT) || length <= 0)
        return;
    const long from = BytePosInLine(line, column);
    const long to = BytePosInLine(line, column + length);
    if (to <= from)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
}

int CodeEditor::PositionAt(int line, int column) const
{
    return DesignPos(BytePosInLine(line, column));
}

bool CodeEditor::HasMark(int indicator, int line, int column) const
{
    if (line < 0 || line >= SendScintilla(SCI_GETLINECOUNT))
        return false;
    return SendScintilla(SCI_INDICATORVALUEAT, static_cast<unsigned long>(indicator), BytePosInLine(line, column)) != 0;
}

void CodeEditor::ShowBrackets(int line, int column, int matchLine, int matchColumn)
{
    litBrackets_ = {BytePosInLine(line, column), BytePosInLine(matchLine, matchColumn)};
    SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(litBrackets_.first), litBrackets_.second);
}

void CodeEditor::ShowUnmatchedBracket(int line, int column)
{
    litBrackets_ = {BytePosInLine(line, column), -1};
    SendScintilla(SCI_BRACEBADLIGHT, static_cast<unsigned long>(litBrackets_.first));
}

void CodeEditor::ClearBrackets()
{
    if (litBrackets_ == std::pair<long, long>(-1, -1))
        return;
    litBrackets_ = {-1, -1};
    SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1L);
}

void CodeEditor::PlaceCaretAt(int line, int column)
{
    const int last = std::max(LinesCount(), 1) - 1;
    PlaceCaret(BytePosInLine(std::clamp(line, 0, last), column));
    wantedColumn_ = 0;
}

std::pair<int, int> CodeEditor::SelectedLines() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    const auto lineOf = [this](long pos) {
        return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
    };
    const int first = lineOf(start);
    int last = lineOf(end);
    if (last > first && SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(last)) == end)
        --last;
    return {first, last};
}

void CodeEditor::SelectLines(int first, int last)
{
    const auto l = static_cast<unsigned long>(std::max(last, first));
    PlaceCaret(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(first)));
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(SendScintilla(SCI_GETLINEENDPOSITION, l)));
}

void CodeEditor::SelectInLine(int line, int column, int length)
{
    const int last = std::max(LinesCount(), 1) - 1;
    const int l = std::clamp(line, 0, last);
    PlaceCaret(BytePosInLine(l, column));
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(BytePosInLine(l, column + length)));
    SendScintilla(SCI_SCROLLCARET);
}

void CodeEditor::SetFoldRanges(const std::vector<std::pair<int, int>>& ranges)
{
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    // How many ranges hold each line below their first: a difference over the lines.
    std::vector<int> depth(static_cast<std::size_t>(lines) + 1, 0);
    std::vector<bool> header(static_cast<std::size_t>(lines), false);
    for (const auto& [first, last] : ranges) {
        if (first < 0 || last >= lines || last <= first)
            continue;
        header[std::size_t(first)] = true;
        ++depth[std::size_t(first) + 1];
        --depth[std::size_t(last) + 1];
    }
    int level = 0;
    for (long line = 0; line < lines; ++line) {
        level += depth[std::size_t(line)];
        const long wanted = (SC_FOLDLEVELBASE + level) | (header[std::size_t(line)] ? SC_FOLDLEVELHEADERFLAG : 0);
        const auto l = static_cast<unsigned long>(line);
        const long now = SendScintilla(SCI_GETFOLDLEVEL, l) & (SC_FOLDLEVELNUMBERMASK | SC_FOLDLEVELHEADERFLAG);
        if (now == wanted)
            continue;
        // A folded line that heads nothing any more shows its lines again.
        if (!header[std::size_t(line)] && SendScintilla(SCI_GETFOLDEXPANDED, l) == 0)
            SendScintilla(SCI_FOLDLINE, l, static_cast<long>(SC_FOLDACTION_EXPAND));
        SendScintilla(SCI_SETFOLDLEVEL, l, wanted);
    }
}

QList<int> CodeEditor::FoldedLines() const
{
    QList<int> folded;
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const auto l = static_cast<unsigned long>(line);
        if ((SendScintilla(SCI_GETFOLDLEVEL, l) & SC_FOLDLEVELHEADERFLAG) != 0 && SendScintilla(SCI_GETFOLDEXPANDED, l) == 0)
            folded << int(line);
    }
    return folded;
}

void CodeEditor::FoldLines(const QList<int>& lines)
{
    const long count = SendScintilla(SCI_GETLINECOUNT);
    for (const int line : lines) {
        const auto l = static_cast<unsigned long>(line);
        if (line >= 0 && line < count && (SendScintilla(SCI_GETFOLDLEVEL, l) & SC_FOLDLEVELHEADERFLAG) != 0)
            SendScintilla(SCI_FOLDLINE, l, static_cast<long>(SC_FOLDACTION_CONTRACT));
    }
}

void CodeEditor::OnDwell(int bytePos, int x, int y)
{
    if (bytePos < 0)
        return;
    const auto line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(bytePos)));
    Q_EMIT Dwell(line, ColumnOf(bytePos), QPoint(x, y));
}

long CodeEditor::BytePos(int pos) const
{
    EnsureCharacterIndex();
    const long unit = std::max(pos, 1) - 1;
    const long lastLine = SendScintilla(SCI_GETLINECOUNT) - 1;
    const long line = std::clamp(
        SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(unit), SC_LINECHARACTERINDEX_UTF16),
        0L, lastLine);
    const long lineStart =
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF16);
    return BytePosInLine(static_cast<int>(line), static_cast<int>(std::min<long>(unit - lineStart, INT_MAX)));
}

int CodeEditor::DesignPos(long bytePos) const
{
    EnsureCharacterIndex();
    const auto line = static_cast<unsigned long>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(bytePos)));
    const long lineStart = SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
    return static_cast<int>(lineStart) + ColumnOf(bytePos) + 1;
}

int CodeEditor::ColumnOf(long bytePos) const
{
    const auto line = static_cast<unsigned long>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(bytePos)));
    return static_cast<int>(QString::fromUtf8(Bytes(SendScintilla(SCI_POSITIONFROMLINE, line), bytePos)).size());
}

long CodeEditor::BytePosInLine(int line, int column) const
{
    const auto l = static_cast<unsigned long>(line);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, l);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, l);
    if (column <= 0)
        return start;
    // A line whose bytes are as many as its UTF-16 units holds only ASCII: its columns are its
    // bytes, read off the line index without decoding the line (a landing marks thousands).
    EnsureCharacterIndex();
    const long units = SendScintilla(SCI_INDEXPOSITIONFROMLINE, l + 1, SC_LINECHARACTERINDEX_UTF16) -
                       SendScintilla(SCI_INDEXPOSITIONFROMLINE, l, SC_LINECHARACTERINDEX_UTF16);
    if (units == SendScintilla(SCI_POSITIONFROMLINE, l + 1) - start)
        return std::min(start + column, end);
    const QString text = QString::fromUtf8(Bytes(start, end));
    if (column >= text.size())
        return end;
    // Between the two halves of a surrogate pair: the position of the whole character.
    if (text.at(column).isLowSurrogate() && text.at(column - 1).isHighSurrogate())
        --column;
    return start + QStringView(text).first(column).toUtf8().size();
}

QByteArray CodeEditor::Bytes(long from, long to) const
{
    if (to <= from)
        return {};
    QByteArray bytes(to - from + 1, '\0'); // Scintilla writes a terminating NUL
    SendScintilla(SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.resize(to - from);
    return bytes;
}

// ---- edits and keys ----

void CodeEditor::OnModified(int position, int type, const char*, int length, int linesAdded, int, int, int, int, int)
{
    if (linesAdded != 0)
        gutterDirty_ = true;
    if ((type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) == 0 || loading_)
        return;
    filled_ = true;
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    edited_.Note(line, linesAdded);
    Q_EMIT LinesEdited(line, linesAdded);
    const long end = position + ((type & SC_MOD_INSERTTEXT) ? length : 0);
    editedLine_ = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    if (quietChanges_ != nullptr) {
        ++*quietChanges_;
        return;
    }
    Q_EMIT Change();
}

bool CodeEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && WindowClaims(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return false;
    }
    return QsciScintilla::event(event);
}

bool CodeEditor::WindowClaims(const QKeyEvent& key) const
{
    // Plain and shifted typing is the editor's; only combinations and function keys can be
    // commands.
    const bool combination = (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool functionKey = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35;
    if (!combination && !functionKey)
        return false;
    const QKeySequence pressed(key.keyCombination());
    const QList<QAction*> actions = window()->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction* action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
}

void CodeEditor::mousePressEvent(QMouseEvent* event)
{
    QsciScintilla::mousePressEvent(event);
    TrimLineLeft();
    ctrlPressed_ = event->button() == Qt::LeftButton && event->modifiers() == Qt::ControlModifier;
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* event)
{
    QsciScintilla::mouseReleaseEvent(event);
    // Told once the button is up: a caret moved while it is down would be taken by the
    // editor's own selection from the press to where the button goes up.
    if (std::exchange(ctrlPressed_, false) && event->button() == Qt::LeftButton)
        Q_EMIT CtrlClicked();
}

void CodeEditor::TrimLineLeft()
{
    if (editedLine_ < 0 || isReadOnly())
        return;
    const long caretLine = SendScintilla(
        SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
    if (caretLine == editedLine_)
        return;
    const long line = editedLine_;
    if (line < SendScintilla(SCI_GETLINECOUNT)) {
        SendScintilla(SCI_BEGINUNDOACTION);
        TrimTrailingBlanks(static_cast<int>(line));
        SendScintilla(SCI_ENDUNDOACTION);
    }
    editedLine_ = -1;
}

bool CodeEditor::TypesNothing(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
#ifdef Q_OS_WIN
    // There AltGr comes as Ctrl+Alt, and it types the characters of many keyboards.
    if (held == (Qt::ControlModifier | Qt::AltModifier))
        return false;
#endif
    return held != Qt::NoModifier;
}

void CodeEditor::keyPressEvent(QKeyEvent* event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0
        && !isReadOnly();
    if (!enter) {
        if (TypesNothing(*event)) {
            // The editor's own commands (Ctrl+Z, Ctrl+Left, …) go by the key; its character
            // never goes into the text.
            QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                              event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                              event->count());
            QsciScintilla::keyPressEvent(&command);
            event->setAccepted(command.isAccepted());
        } else {
            QsciScintilla::keyPressEvent(event);
        }
        TrimLineLeft();
        return;
    }
    // The new line and the trimming of the line left behind are one undo step.
    const long left = SendScintilla(
        SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETSELECTIONSTART)));
    SendScintilla(SCI_BEGINUNDOACTION);
    QsciScintilla::keyPressEvent(event);
    if (CaretY() - 1 == left + 1)
        TrimTrailingBlanks(static_cast<int>(left));
    SendScintilla(SCI_ENDUNDOACTION);
}

void CodeEditor::TrimTrailingBlanks(int line)
{
    const auto l = static_cast<unsigned long>(line);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, l);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, l);
    long from = end;
    while (from > start) {
        const long c = SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(from - 1));
        if (c != ' ' && c != '\t')
            break;
        --from;
    }
    if (from < end)
        SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(from), end - from);
}

void CodeEditor::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        Q_EMIT KeyUp(event->key(), event->modifiers());
    QsciScintilla::keyReleaseEvent(event);
}

QVariant CodeEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImSurroundingText:
        return Line(CaretY() - 1);
    case Qt::ImCursorPosition:
        return CaretX() - 1;
    default:
        return QsciScintilla::inputMethodQuery(query);
    }
}

QByteArray CodeEditor::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    return WithCrLf(QsciScintilla::fromMimeData(source, rectangular));
}

// ---- gutter ----

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QsciScintilla::resizeEvent(event);
    RefreshGutter();
}

// Numbers only the lines in view (from 0), so that an edit in a long text costs a screenful.
void CodeEditor::RefreshGutter()
{
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    // Sized to the widest number each time: cheap, and right again after a font change.
    const QByteArray widest(QByteArray::number(std::max(lines - 1, 0L)).size(), '9');
    const int width = static_cast<int>(
        SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_LINENUMBER), widest.constData())) + kGutterPadding;
    if (width != marginWidth(kGutterMargin))
        setMarginWidth(kGutterMargin, width);
    const long first = SendScintilla(
        SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE)));
    const long last = std::min(lines - 1, first + SendScintilla(SCI_LINESONSCREEN) + 1);
    if (!gutterDirty_ && first == gutterFirst_ && last == gutterLast_)
        return;
    for (long line = first; line <= last; ++line) {
        const QByteArray number = QByteArray::number(line);
        SendScintilla(SCI_MARGINSETTEXT, static_cast<uintptr_t>(line), number.constData());
        SendScintilla(SCI_MARGINSETSTYLE, static_cast<unsigned long>(line), static_cast<long>(STYLE_LINENUMBER));
    }
    gutterDirty_ = false;
    gutterFirst_ = static_cast<int>(first);
    gutterLast_ = static_cast<int>(last);
}

// ---- context menu ----

void CodeEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // Shown without a loop of its own, so that the caller goes on while it is open.
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    long at = -1;
    if (event->reason() == QContextMenuEvent::Mouse)
        at = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(event->pos().x()), event->pos().y());
    if (at < 0)
        at = SendScintilla(SCI_GETCURRENTPOS);
    Q_EMIT MenuAbout(menu, int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(at))), ColumnOf(at));
    bool separated = false;
    for (QAction* action : window()->findChildren<QAction*>()) {
        if (!action->property(kEditorPopupProperty).toBool())
            continue;
        if (!separated)
            menu->addSeparator();
        separated = true;
        menu->addAction(action);
    }
    menu->popup(event->globalPos());
}
