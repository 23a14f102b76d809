#include "editing/core/OutlineScan.h"

#include "editing/core/Tokenizer.h"
#include "platform/core/Ansi.h"
#include "workspace/core/StoredText.h"


QStringView TrimCodes(QStringView line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && line[from].unicode() <= 32)
        ++from;
    while (to > from && line[to - 1].unicode() <= 32)
        --to;
    return line.mid(from, to - from);
}

namespace {

enum class Read { Declared, NotDeclared, Unreadable };

// Reads a line only as far as its declaration goes: the first token, and for a function the
// tokens up to the first ")".
Read ReadDeclaration(QStringView line, FunctionDecl& decl)
{
    LineTokenizer reader(line);
    switch (reader.Next()) {
    case LineTokenizer::Step::Unreadable:
        return Read::Unreadable;
    case LineTokenizer::Step::End:
        return Read::NotDeclared;
    case LineTokenizer::Step::Token:
        if (reader.Text() != u"function")
            return Read::NotDeclared;
    }
    for (;;) {
        const LineTokenizer::Step step = reader.Next();
        if (step == LineTokenizer::Step::Unreadable)
            return Read::Unreadable;
        if (step == LineTokenizer::Step::End)
            break;
        const QStringView token = reader.Text();
        if (decl.name.isNull())
            decl.name = token.toString();
        decl.signature += token;
        if (token == u")")
            break;
    }
    return decl.name.isNull() ? Read::NotDeclared : Read::Declared;
}

} // namespace

namespace {

bool IsWordChar(QChar c)
{
    return c == u'_' || c.isLetterOrNumber();
}

// Whether the text at `at` is the word (not the start of a longer name).
bool WordAt(QStringView text, qsizetype at, QStringView word)
{
    return text.sliced(at).startsWith(word) && (at + word.size() == text.size() || !IsWordChar(text[at + word.size()]));
}

qsizetype SkipBlanks(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].unicode() <= 32)
        ++at;
    return at;
}

// The other forms Lua declares a function with, on a trimmed line: "local function f(…)"
// reads as "function f(…)"; "f = function(…)", "local f = function(…)" and "t.m = function(…)"
// as "function f(…)", with the name joined to the parameters.
Read ReadOtherForms(QStringView trimmed, FunctionDecl& decl)
{
    qsizetype at = 0;
    if (WordAt(trimmed, 0, u"local")) {
        at = SkipBlanks(trimmed, 5);
        if (at == 5)
            return Read::NotDeclared;
        if (WordAt(trimmed, at, u"function"))
            return ReadDeclaration(trimmed.sliced(at), decl);
    }
    const qsizetype nameStart = at;
    while (at < trimmed.size() && (IsWordChar(trimmed[at]) || trimmed[at] == u'.' || trimmed[at] == u':'))
        ++at;
    if (at == nameStart || trimmed[nameStart].isDigit())
        return Read::NotDeclared;
    const QStringView name = trimmed.sliced(nameStart, at - nameStart);
    at = SkipBlanks(trimmed, at);
    if (at >= trimmed.size() || trimmed[at] != u'=' || (at + 1 < trimmed.size() && trimmed[at + 1] == u'='))
        return Read::NotDeclared;
    at = SkipBlanks(trimmed, at + 1);
    if (!WordAt(trimmed, at, u"function"))
        return Read::NotDeclared;
    // The name as the declaration's first tokens, the parameters after it.
    QString rewritten = QStringLiteral("function ");
    rewritten += name;
    rewritten += trimmed.sliced(at + 8);
    return ReadDeclaration(rewritten, decl);
}

} // namespace

std::optional<FunctionDecl> FunctionOnLine(QStringView line)
{
    FunctionDecl decl;
    if (ReadDeclaration(line, decl) != Read::Declared)
        return std::nullopt;
    return decl;
}

std::optional<FunctionDecl> OtherFunctionForm(QStringView line)
{
    const QStringView trimmed = TrimCodes(line);
    if (trimmed.isEmpty() || trimmed.front() == u':' || trimmed.startsWith(u"function"))
        return std::nullopt;
    // The cheap test first: most lines start with a name that a blank, "(" or a quote
    // follows; only "local" or an "=" after the first name starts one of these forms.
    qsizetype at = 0;
    while (at < trimmed.size() && (IsWordChar(trimmed[at]) || trimmed[at] == u'.' || trimmed[at] == u':'))
        ++at;
    at = SkipBlanks(trimmed, at);
    if (!(at < trimmed.size() && trimmed[at] == u'=') && !WordAt(trimmed, 0, u"local"))
        return std::nullopt;
    FunctionDecl decl;
    if (ReadOtherForms(trimmed, decl) != Read::Declared)
        return std::nullopt;
    return decl;
}

namespace {

void ScanLine(QStringView line, int i, OutlineSink& sink)
{
    qsizetype from = 0;
    while (from < line.size() && line[from].unicode() <= 32)
        ++from;
    if (from == line.size())
        return;
    const QStringView trimmed = line.sliced(from);
    if (trimmed.front() == u':') {
        // The name keeps blanks after the colon: only the line as a whole is trimmed.
        sink.Location(TrimCodes(trimmed).sliced(1).toString(), i);
        return;
    }
    // The cheap test first: most lines start with a name other than "function", which
    // decides them. Only a quoted token can hide the keyword behind another first letter.
    const QChar first = trimmed.front();
    if (first == u'f' ? !trimmed.startsWith(u"function") : first != u'\'' && first != u'#') {
        sink.OtherLine();
        return;
    }
    FunctionDecl decl;
    const Read read = ReadDeclaration(trimmed, decl);
    if (read == Read::Unreadable)
        return;
    if (read == Read::Declared)
        sink.Function(decl.signature, decl.name, i);
    sink.OtherLine();
}

} // namespace

void ScanOutline(const QStringList& lines, OutlineSink& sink)
{
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i)
        ScanLine(lines[i], i, sink);
}

void ScanOutline(const StoredText& text, OutlineSink& sink)
{
    if (!text.HeldAsBytes()) {
        ScanOutline(text.Lines(), sink);
        return;
    }
    const int count = text.LineCount();
    for (int i = 0; i < count; ++i) {
        const QByteArrayView bytes = text.LineBytes(i);
        qsizetype from = 0;
        while (from < bytes.size() && quint8(bytes[from]) <= 32)
            ++from;
        if (from == bytes.size())
            continue;
        // Windows-1251 keeps codes 0 to 127 as they are, so the first byte decides as the first
        // character does in ScanLine; only lines it cannot decide are decoded.
        const char first = bytes[from];
        if (first == ':' || first == '\'' || first == '#' || (first == 'f' && bytes.sliced(from).startsWith("function")))
            ScanLine(FromAnsi(bytes), i, sink);
        else
            sink.OtherLine();
    }
}

void ScanOutline(int first, int last, const std::function<QString(int)>& lineAt, OutlineSink& sink)
{
    for (int i = first; i <= last; ++i)
        ScanLine(lineAt(i), i, sink);
}

namespace {

class EntryCollector final : public OutlineSink {
public:
    std::vector<OutlineEntry> entries;
    void Location(const QString& name, int line) override
    {
        entries.push_back({OutlineEntry::Location, name, name, line});
    }
    void Function(const QString& signature, const QString& name, int line) override
    {
        entries.push_back({OutlineEntry::Function, signature, name, line});
    }
};

} // namespace

std::vector<OutlineEntry> OutlineEntries(const QStringList& lines)
{
    EntryCollector collector;
    ScanOutline(lines, collector);
    return std::move(collector.entries);
}

std::vector<OutlineEntry> OutlineEntries(const StoredText& text)
{
    EntryCollector collector;
    ScanOutline(text, collector);
    return std::move(collector.entries);
}

std::vector<OutlineEntry> OutlineEntries(int first, int last, const std::function<QString(int)>& lineAt)
{
    EntryCollector collector;
    ScanOutline(first, last, lineAt, collector);
    return std::move(collector.entries);
}

int EntryLine(const QStringList& lines, const QString& caption, OutlineEntry::Kind kind)
{
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i) {
        if (kind == OutlineEntry::Location) {
            const QStringView trimmed = TrimCodes(lines[i]);
            if (trimmed.startsWith(u':') && trimmed.mid(1) == caption)
                return i;
        } else if (const std::optional<FunctionDecl> decl = FunctionOnLine(lines[i])) {
            if (decl->signature == caption)
                return i;
        }
    }
    return -1;
}
