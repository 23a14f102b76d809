#include "editing/Highlighter.h"

#include "editing/core/NameLists.h"
#include "platform/core/Guard.h"
#include "platform/CodeEditor.h"

#include <QAbstractEventDispatcher>
#include <QEvent>

#include <algorithm>

namespace {

// A line's per-line state: its end state in the low bits, the keyword epoch it was coloured
// with above them.
constexpr int kStateBits = 2;
constexpr int kStateMask = (1 << kStateBits) - 1;
constexpr int kEpochMask = (1 << 28) - 1;

ScanState StateOf(long packed)
{
    const int state = int(packed) & kStateMask;
    return state <= int(ScanState::BlockComment) ? ScanState(state) : ScanState::Normal;
}

int EpochOf(long packed)
{
    return int(packed) >> kStateBits;
}

// Decodes one line of the editor's UTF-8 into UTF-16, noting how many bytes each unit stands
// for (a character outside the BMP: 4 for its first unit, 0 for its second), so that tokens
// counted in units become byte lengths. A byte that starts no valid sequence is one U+FFFD.
void Decode(const char* bytes, qsizetype size, QString& text, std::vector<unsigned char>& unitBytes)
{
    text.resize(size); // never more units than bytes
    unitBytes.resize(std::size_t(size));
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype units = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    auto continuation = [&](qsizetype at) { return at < size && (b[at] & 0xC0) == 0x80; };
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            out[units] = c;
            unitBytes[std::size_t(units++)] = 1;
            ++i;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2 && continuation(i + 1)) {
            out[units] = char16_t(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
            unitBytes[std::size_t(units++)] = 2;
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
            out[units] = char16_t(((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F));
            unitBytes[std::size_t(units++)] = 3;
            i += 3;
        } else if ((c & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const char32_t u = (char32_t(c & 0x07) << 18) | (char32_t(b[i + 1] & 0x3F) << 12)
                | (char32_t(b[i + 2] & 0x3F) << 6) | char32_t(b[i + 3] & 0x3F);
            out[units] = QChar::highSurrogate(u);
            unitBytes[std::size_t(units++)] = 4;
            out[units] = QChar::lowSurrogate(u);
            unitBytes[std::size_t(units++)] = 0;
            i += 4;
        } else {
            out[units] = 0xFFFD;
            unitBytes[std::size_t(units++)] = 1;
            ++i;
        }
    }
    text.resize(units);
    unitBytes.resize(std::size_t(units));
}

} // namespace

Highlighter::Highlighter(CodeEditor& editor, const NameLists& names)
    : QsciLexerCustom(&editor), editor_(editor), names_(names), seenGeneration_(names.KeywordsGeneration()),
      seenWords_(names.KeyWords()), keywords_(seenWords_),
      isKeyword_([this](QStringView word) { return keywords_.Contains(word); })
{
    setDefaultFont(editor.TextFont());
    setDefaultPaper(editor.paper());
    editor.setLexer(this);
    editor.viewport()->installEventFilter(this);
    // The moment a command has ended: whatever changed the keywords is done with them.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, Guard(this, &Highlighter::CheckKeywords));
}

QString Highlighter::description(int style) const
{
    switch (Attribute(style)) {
    case Attribute::Space: return QStringLiteral("Space");
    case Attribute::Comment: return QStringLiteral("Comment");
    case Attribute::Identifier: return QStringLiteral("Identifier");
    case Attribute::Keyword: return QStringLiteral("Reserved word");
    case Attribute::ReservedWord: return QStringLiteral("Element Name");
    case Attribute::Number: return QStringLiteral("Number");
    case Attribute::String: return QStringLiteral("String");
    case Attribute::Symbol: return QStringLiteral("Symbol");
    case Attribute::Preprocessor: return QStringLiteral("Preprocessor");
    }
    return {};
}

QColor Highlighter::defaultColor(int style) const
{
    switch (Attribute(style)) {
    case Attribute::Comment: return QColor(0, 128, 0);       // green
    case Attribute::ReservedWord:
    case Attribute::Number: return QColor(0, 0, 255);        // blue
    case Attribute::String: return QColor(0, 0, 128);        // navy
    case Attribute::Symbol: return QColor(128, 0, 0);        // maroon
    default: return QColor(0, 0, 0);
    }
}

QFont Highlighter::defaultFont(int style) const
{
    QFont font = editor_.TextFont();
    font.setBold(Attribute(style) == Attribute::Keyword);
    font.setItalic(Attribute(style) == Attribute::Comment);
    return font;
}

long Highlighter::Send(unsigned int message, unsigned long wParam, long lParam) const
{
    return editor_.SendScintilla(message, wParam, lParam);
}

int Highlighter::Packed(ScanState state) const
{
    return int(state) | (epoch_ << kStateBits);
}

long Highlighter::FirstShownLine() const
{
    return Send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                static_cast<unsigned long>(Send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)));
}

long Highlighter::LastShownLine() const
{
    const long visible = Send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) + Send(QsciScintillaBase::SCI_LINESONSCREEN);
    return Send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(visible)); // a partly shown line too
}

void Highlighter::styleText(int start, int end)
{
    CheckKeywords();
    const long lines = Send(QsciScintillaBase::SCI_GETLINECOUNT);
    const long first = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    long last = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    if (last > first && Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last)) >= end)
        --last; // `end` at a line's start asks nothing of that line
    const long lastShown = LastShownLine();

    ScanState state = first > 0 ? StateOf(Send(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(first - 1)))
                                : ScanState::Normal;
    styles_.clear();
    for (long line = first; line < lines; ++line) {
        const ScanState before = StateOf(Send(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line)));
        state = StyleLine(line, state);
        // Below the lines asked for, a line is only worth styling now while the state handed
        // down differs from what it was: an opened or closed comment changes the lines under
        // it that are already drawn. What is out of view waits until it is shown.
        if (line >= last && (state == before || line >= lastShown))
            break;
    }
    ApplyStyles(first);
}

ScanState Highlighter::StyleLine(long line, ScanState state)
{
    const auto l = static_cast<unsigned long>(line);
    const long from = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, l);
    const long to = Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, l);
    const long next = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, l + 1); // the text's length past the last line
    if (to > from) {
        // Points into the document without copying; moves the gap only when the line holds it.
        const auto* bytes = reinterpret_cast<const char*>(
            Send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
        Decode(bytes, to - from, text_, unitBytes_);
    } else {
        text_.clear();
        unitBytes_.clear();
    }
    const ScanState end = ScanLine(text_, state, isKeyword_, tokens_);
    const bool ascii = qsizetype(unitBytes_.size()) == to - from;
    for (const Token& token : tokens_) {
        const char style = char(token.attribute);
        if (ascii) {
            styles_.append(std::size_t(token.length), style);
            continue;
        }
        for (int k = token.start; k < token.start + token.length; ++k)
            styles_.append(std::size_t(unitBytes_[std::size_t(k)]), style);
    }
    styles_.append(std::size_t(std::max(next - to, 0L)), char(Attribute::Space));

    const int packed = Packed(end);
    if (Send(QsciScintillaBase::SCI_GETLINESTATE, l) != packed)
        Send(QsciScintillaBase::SCI_SETLINESTATE, l, packed);
    ++scanned_;
    return end;
}

void Highlighter::ApplyStyles(long from)
{
    if (styles_.empty())
        return;
    Send(QsciScintillaBase::SCI_STARTSTYLING,
         static_cast<unsigned long>(Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(from))));
    editor_.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles_.size()),
                          styles_.data());
}

void Highlighter::CheckKeywords()
{
    if (names_.KeywordsGeneration() == seenGeneration_)
        return;
    seenGeneration_ = names_.KeywordsGeneration();
    const QStringList& words = names_.KeyWords();
    // The list is rebuilt as a whole on every refresh; the same words (in any letter case)
    // colour the same, so nothing is scanned again.
    const bool same = words.size() == seenWords_.size()
        && std::equal(words.begin(), words.end(), seenWords_.begin(),
                      [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; });
    if (same)
        return;
    seenWords_ = words;
    keywords_ = KeywordSet(seenWords_);
    epoch_ = (epoch_ + 1) & kEpochMask;
    editor_.viewport()->update();
}

void Highlighter::RestyleStaleShownLines()
{
    const long endStyled = Send(QsciScintillaBase::SCI_GETENDSTYLED);
    // Lines from the one holding endStyled on are not styled yet and get the new words anyway;
    // at the text's end every line is styled.
    const long styled = endStyled >= Send(QsciScintillaBase::SCI_GETLENGTH)
        ? Send(QsciScintillaBase::SCI_GETLINECOUNT)
        : Send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(endStyled));
    const long last = std::min(LastShownLine(), styled - 1);
    auto stale = [this](long line) {
        return EpochOf(Send(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line))) != epoch_;
    };
    bool restyled = false;
    for (long line = FirstShownLine(); line <= last; ++line) {
        if (!stale(line))
            continue;
        long to = line;
        while (to < last && stale(to + 1))
            ++to;
        // Keywords decide no state, so the states above and below stay right.
        ScanState state = line > 0 ? StateOf(Send(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line - 1)))
                                   : ScanState::Normal;
        styles_.clear();
        for (long l = line; l <= to; ++l)
            state = StyleLine(l, state);
        ApplyStyles(line);
        restyled = true;
        line = to;
    }
    // Styling a run moved the styled end back to it; the text after it up to the old end is
    // still styled.
    if (restyled)
        Send(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(endStyled));
}

bool Highlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == editor_.viewport())
        RunGuarded([this] {
            CheckKeywords();
            RestyleStaleShownLines();
        });
    return QsciLexerCustom::eventFilter(watched, event);
}
