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

std::optional<FunctionDecl> FunctionOnLine(QStringView line)
{
    FunctionDecl decl;
    if (ReadDeclaration(line, decl) != Read::Declared)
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
