#include "workspace/core/ProjectFile.h"

#include "platform/core/Ansi.h"
#include "platform/core/FileWrite.h"
#include "xml/XXmlDom.h"


#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Whether `text` at `at` holds a numeric character reference ("&#9;", "&#x1F;").
bool NumericReferenceAt(std::string_view text, std::size_t at)
{
    std::size_t i = at + 2;
    if (text.substr(at, 2) != "&#")
        return false;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    i += hex;
    const std::size_t digits = i;
    while (i < text.size() && (hex ? std::isxdigit(uchar(text[i])) : std::isdigit(uchar(text[i]))))
        ++i;
    return i > digits && i < text.size() && text[i] == ';';
}

// Windows-1251 bytes escaped. The reader decodes only the five named references and keeps a
// numeric one as it stands ("tab&#9;name.pua" is that name), so such a reference is written as
// it was read: escaping its "&" would change the project file's bytes at every save.
std::string Escaped(const QByteArray& bytes)
{
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1)) {
        if (!NumericReferenceAt(text, at))
            continue;
        out += EscapeXml(text.substr(from, at - from)) + '&';
        from = at + 1;
    }
    return out + EscapeXml(text.substr(from));
}

// A value as it goes between quotes or between tags: Windows-1251 bytes, escaped.
std::string Value(const QString& text)
{
    return Escaped(ToAnsi(text));
}

// A file's name as it goes between its tags. Loading drops a text of blanks with a line end as
// indentation, so a name of nothing else goes into a CDATA section, which loading keeps (and which
// blanks cannot end early).
std::string NameValue(const QString& name)
{
    const QByteArray bytes = ToAnsi(name);
    const bool blanksOnly = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) <= ' '; });
    if (blanksOnly && (bytes.contains('\r') || bytes.contains('\n')))
        return "<![CDATA[" + bytes.toStdString() + "]]>";
    return Escaped(bytes);
}

QString Text(const std::string& bytes)
{
    return FromAnsi(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

QString FlagText(FileFlag flag)
{
    switch (flag) {
    case FileFlag::Main:
        return QStringLiteral("main");
    case FileFlag::Module:
        return QStringLiteral("module");
    case FileFlag::Media:
        return QStringLiteral("media");
    }
    return QString();
}

QByteArray ProjectFileBytes(const ProjectFileContent& content)
{
    std::string out;
    out += "<project title=\"" + Value(content.title) + "\" author=\"" + Value(content.author) + "\" created=\""
           + Value(content.created) + "\">\r\n";
    for (const ProjectFileEntry& file : content.files)
        out += "<file flag=\"" + FlagText(file.flag).toStdString() + "\">" + NameValue(file.name) + "</file>\r\n";
    out += "</project>\r\n";
    return QByteArray(out.data(), qsizetype(out.size()));
}

ProjectFileContent ReadProjectElement(const TXmlDElement& root)
{
    ProjectFileContent content;
    content.title = Text(root.GetAttribute("title"));
    content.author = Text(root.GetAttribute("author"));
    content.created = Text(root.GetAttribute("created"));
    const TXmlDNodeList& children = root.ChildNodes();
    for (int i = 0; i < children.Count(); ++i) {
        const TXmlDNode* child = children.Item(i);
        if (child->NodeType() != ntElement || child->NodeName() != "file")
            continue;
        const std::string flag = static_cast<const TXmlDElement*>(child)->GetAttribute("flag");
        ProjectFileEntry entry;
        if (flag == "main")
            entry.flag = FileFlag::Main;
        else if (flag == "module")
            entry.flag = FileFlag::Module;
        else if (flag == "media")
            entry.flag = FileFlag::Media;
        else
            continue;
        entry.name = Text(child->GetText());
        content.files.push_back(std::move(entry));
    }
    return content;
}

QStringList WithKeptNames(QStringList names, FileFlag flag, const std::vector<KeptEntry>& kept)
{
    std::vector<const KeptEntry*> ofKind;
    for (const KeptEntry& k : kept)
        if (k.entry.flag == flag)
            ofKind.push_back(&k);
    std::stable_sort(ofKind.begin(), ofKind.end(), [](const KeptEntry* a, const KeptEntry* b) { return a->place < b->place; });
    // A kept name listed already (added again since) would appear twice in the project file.
    const QStringList own = names;
    for (const KeptEntry* k : ofKind) {
        if (own.contains(k->entry.name))
            continue;
        names.insert(std::clamp<qsizetype>(k->place, 0, names.size()), k->entry.name);
    }
    return names;
}

QString NameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("имя пустое");
    if (IsSeparator(name[0]))
        return QStringLiteral("путь от корня диска ведёт за пределы папки проекта");
    if (name.size() >= 2 && name[1] == u':' && name[0].unicode() < 0x80 && name[0].isLetter())
        return QStringLiteral("имя диска ведёт за пределы папки проекта");
    int depth = 0;
    QString last;
    QString slashed = name;
    slashed.replace(u'\\', u'/');
    for (const QString& segment : slashed.split(u'/')) {
        last = segment;
        if (segment.isEmpty() || segment == u'.')
            continue;
        if (segment == QStringLiteral("..")) {
            if (--depth < 0)
                return QStringLiteral("\"..\" ведёт за пределы папки проекта");
            continue;
        }
        ++depth;
    }
    if (last.isEmpty() || last == u'.' || last == QStringLiteral(".."))
        return QStringLiteral("имя называет папку, а не файл");
    return QString();
}

QString FileSystemPath(const QString& folder, const QString& name)
{
#ifdef Q_OS_WIN
    return folder + name;
#else
    QString mapped = name;
    mapped.replace(u'\\', u'/');
    return folder + mapped;
#endif
}

QByteArray TextFileBytes(const QStringList& lines, int* firstLineOutside)
{
    const auto& codes = AnsiCodes();
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    int outside = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const char16_t* in = reinterpret_cast<const char16_t*>(line.constData());
        const qsizetype n = line.size();
        for (qsizetype k = 0; k < n; ++k) {
            int code = codes[in[k]];
            if (code < 0) {
                code = '?';
                if (outside == 0)
                    outside = int(i + 1);
                // A character outside the BMP is one character to the user: one '?' for the pair.
                if (QChar::isHighSurrogate(in[k]) && k + 1 < n && QChar::isLowSurrogate(in[k + 1]))
                    ++k;
            }
            *out++ = char(code);
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - bytes.data());
    if (firstLineOutside)
        *firstLineOutside = outside;
    return bytes;
}

QStringList TextFileLines(QByteArrayView bytes)
{
    // One pass from the bytes to the lines: no text of the whole file is made on the way, and
    // the line ends are found by memchr, many bytes at a time.
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const auto find = [](const char* from, const char* to, char c) {
        const void* at = std::memchr(from, c, std::size_t(to - from));
        return at ? static_cast<const char*>(at) : to;
    };
    QStringList lines;
    lines.reserve(qsizetype(std::count(begin, end, '\n')) + 1);
    const char* lf = begin - 1; // the next LF at or after `at`; end when there is none
    for (const char* at = begin; at < end;) {
        if (lf < at)
            lf = find(at, end, '\n');
        // A CR before the LF ends the line: with the LF after it (CR LF) or alone.
        const char* const cr = find(at, lf, '\r');
        const char* const lineEnd = cr < lf ? cr : lf;
        lines << FromAnsi(QByteArrayView(at, lineEnd - at));
        if (lineEnd == end)
            break;
        at = lineEnd + (lineEnd == cr && cr + 1 == lf ? 2 : 1);
    }
    return lines;
}

std::optional<QStringList> ReadTextFile(const QString& path, QString* error, bool* refused)
{
    std::optional<QByteArray> bytes = ReadTextFileBytes(path, error, refused);
    if (!bytes)
        return std::nullopt;
    return TextFileLines(*bytes);
}

std::optional<QByteArray> ReadTextFileBytes(const QString& path, QString* error, bool* refused)
{
    QByteArray bytes;
    QString reason;
    const ReadResult result = ReadRegularFile(path, kMaxModuleBytes, &bytes, &reason);
    if (refused)
        *refused = result == ReadResult::NotRegular || result == ReadResult::TooLarge;
    switch (result) {
    case ReadResult::Read:
        return bytes;
    case ReadResult::Unreadable:
        *error = QStringLiteral("не удаётся прочитать файл %1: %2").arg(Quoted(path), reason);
        break;
    case ReadResult::NotRegular:
        *error = reason;
        break;
    case ReadResult::TooLarge:
        *error = QStringLiteral("файл больше %1 МБ, такие модули не открываются").arg(kMaxModuleBytes >> 20);
        break;
    }
    return std::nullopt;
}

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

bool FitsAnsi(const QString& text)
{
    const auto& codes = AnsiCodes();
    for (const QChar c : text)
        if (codes[c.unicode()] < 0)
            return false;
    return true;
}
