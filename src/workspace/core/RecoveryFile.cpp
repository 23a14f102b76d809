/*
 * Turns a record of unsaved work into bytes and back, and derives the name it is stored under. The
 * header is lines of a key, a blank and a value, with names and paths percent-encoded; its last
 * line, "text", gives the byte count of the raw text that follows. Writer and reader share the
 * first line, the encoding helpers and the flag words, so a change to one side has to be matched
 * in the other.
 */
#include "workspace/core/RecoveryFile.h"

#include <QCryptographicHash>
#include <QList>

namespace {

constexpr QByteArrayView kMagic = "ksalta-recovery 1";
constexpr QByteArrayView kModuleSuffix = ".module.rec";
constexpr QByteArrayView kProjectSuffix = ".project.rec";

QByteArray Encoded(const QString& value)
{
    // Blanks and line ends are escaped too: a value is exactly what follows the first blank.
    return value.toUtf8().toPercentEncoding();
}

QString Decoded(QByteArrayView value)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value.toByteArray()));
}

// Twenty hex digits keep 80 bits of the hash, so the name's length does not grow with the path or
// module it stands for.
QByteArray Digest(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
}

QByteArray FlagWord(FileFlag flag)
{
    return FlagText(flag).toLatin1();
}

std::optional<FileFlag> FlagOf(QByteArrayView word)
{
    for (FileFlag flag : {FileFlag::Main, FileFlag::Module, FileFlag::Media})
        if (word == FlagWord(flag))
            return flag;
    return std::nullopt;
}

std::optional<RecoveryRecord> Refused(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

QString RecoveryProjectKey(const RecoveryRecord& record)
{
    if (!record.projectFile.isEmpty())
        return QStringLiteral("file:") + record.projectFile;
    // The zero characters keep the parts apart: title "Q1" with number 2 and title "Q" with number
    // 12 would otherwise both end in "Q12". The prefix keeps these keys distinct from those of
    // saved projects.
    return QStringLiteral("new:") + record.folder + QChar(0) + record.title + QChar(0) + QString::number(record.number);
}

QString RecoveryFileName(const RecoveryRecord& record)
{
    const QByteArray project = Digest(RecoveryProjectKey(record));
    if (record.kind == RecoveryRecord::Kind::Project)
        return QString::fromLatin1(project + kProjectSuffix.toByteArray());
    return QString::fromLatin1(project + '-' + Digest(record.module) + kModuleSuffix.toByteArray());
}

bool IsRecoveryFileName(const QString& name)
{
    // Judged by the ending alone; the digests before it are not checked.
    return name.endsWith(QLatin1StringView(kModuleSuffix)) || name.endsWith(QLatin1StringView(kProjectSuffix));
}

QByteArray RecoveryBytes(const RecoveryRecord& record)
{
    const bool isModule = record.kind == RecoveryRecord::Kind::Module;
    QByteArray bytes;
    bytes.reserve(record.text.size() + 512);
    bytes += kMagic.toByteArray() + '\n';
    bytes += isModule ? "kind module\n" : "kind project\n";
    bytes += "project " + Encoded(record.projectFile) + '\n';
    bytes += "folder " + Encoded(record.folder) + '\n';
    bytes += "title " + Encoded(record.title) + '\n';
    bytes += "number " + QByteArray::number(record.number) + '\n';
    if (isModule) {
        bytes += "module " + Encoded(record.module) + '\n';
    } else {
        bytes += "author " + Encoded(record.author) + '\n';
        bytes += "created " + Encoded(record.created) + '\n';
        for (const ProjectFileEntry& entry : record.files)
            bytes += "file " + FlagWord(entry.flag) + ' ' + Encoded(entry.name) + '\n';
    }
    // The count is of bytes, not characters: "да" with CR LF is 6 bytes, written as "text 6". A
    // project's record states 0.
    bytes += "text " + QByteArray::number(isModule ? record.text.size() : 0) + '\n';
    if (isModule)
        bytes += record.text;
    return bytes;
}

std::optional<RecoveryRecord> ReadRecovery(QByteArrayView bytes, QString* error)
{
    qsizetype at = 0;
    // Gives the next line without its line end and moves `at` past it. A last piece with no line
    // end counts as no line, so a header cut in the middle of a line is not taken as whole.
    auto nextLine = [&]() -> std::optional<QByteArrayView> {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        const QByteArrayView line = bytes.sliced(at, end - at);
        at = end + 1;
        return line;
    };
    const std::optional<QByteArrayView> first = nextLine();
    if (!first || !first->startsWith("ksalta-recovery "))
        return Refused(error, QStringLiteral("это не файл восстановления"));
    // The prefix was tested first, so "ksalta-recovery 2" is reported as a newer format and not as
    // a foreign file.
    if (*first != kMagic)
        return Refused(error, QStringLiteral("файл записан более новой версией программы"));

    RecoveryRecord record;
    bool kindSeen = false;
    while (const std::optional<QByteArrayView> line = nextLine()) {
        const qsizetype blank = line->indexOf(' ');
        // A line without a blank is a key with an empty value.
        const QByteArrayView key = blank < 0 ? *line : line->first(blank);
        const QByteArrayView value = blank < 0 ? QByteArrayView() : line->sliced(blank + 1);
        if (key == "kind") {
            if (value != "module" && value != "project")
                return Refused(error, QStringLiteral("неизвестный вид записи"));
            record.kind = value == "module" ? RecoveryRecord::Kind::Module : RecoveryRecord::Kind::Project;
            kindSeen = true;
        } else if (key == "project") {
            record.projectFile = Decoded(value);
        } else if (key == "folder") {
            record.folder = Decoded(value);
        } else if (key == "title") {
            record.title = Decoded(value);
        } else if (key == "number") {
            bool number = false;
            record.number = value.toByteArray().toInt(&number);
            if (!number)
                return Refused(error, QStringLiteral("негодный заголовок"));
        } else if (key == "author") {
            record.author = Decoded(value);
        } else if (key == "created") {
            record.created = Decoded(value);
        } else if (key == "module") {
            record.module = Decoded(value);
        } else if (key == "file") {
            const qsizetype gap = value.indexOf(' ');
            const std::optional<FileFlag> flag = FlagOf(gap < 0 ? value : value.first(gap));
            // For "module sub%5Ca.txt" the gap is 6, giving the flag "module" and the name
            // "sub\a.txt". Without a gap this returns before the name is sliced.
            if (!flag || gap < 0)
                return Refused(error, QStringLiteral("негодная строка файла проекта"));
            record.files.push_back({*flag, Decoded(value.sliced(gap + 1))});
        } else if (key == "text") {
            bool number = false;
            const qsizetype length = value.toByteArray().toLongLong(&number);
            // The kind has to come before the text, or a record lacking it would pass as the
            // default, a module.
            if (!kindSeen || !number || length < 0)
                return Refused(error, QStringLiteral("негодный заголовок"));
            // `at` already stands past the header, and the rest must match exactly: after "text
            // 6", five bytes or seven are both refused.
            if (bytes.size() - at != length)
                return Refused(error, QStringLiteral("файл обрезан"));
            record.text = bytes.sliced(at).toByteArray();
            if (record.kind == RecoveryRecord::Kind::Module && record.module.isEmpty())
                return Refused(error, QStringLiteral("не указан модуль"));
            // Reading ends here, so lines of the text that look like header keys are never parsed.
            return record;
        }
        // Keys of a later minor version are passed over.
    }
    // Reached when the lines run out before a "text" line.
    return Refused(error, QStringLiteral("файл обрезан"));
}
