#include "workspace/core/CaseMatch.h"

#include "platform/core/Ansi.h"
#include "workspace/core/ProjectFile.h"
#include "platform/core/MessageText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// The lower-case form of a letter that folds; any other character as it is. Every such pair
// is one UTF-16 unit each, so folded names keep their lengths.
char16_t Folded(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 0x20);
    if (c >= 0x0410 && c <= 0x042F) // А..Я
        return char16_t(c + 0x20);
    // Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ў Џ: the row U+0400..U+040F less Ѐ and Ѝ, which Windows-1251 lacks.
    if (c >= 0x0400 && c <= 0x040F && ansiCode(QChar(c)) >= 0)
        return char16_t(c + 0x50);
    if (c == 0x0490) // Ґ
        return 0x0491;
    return c;
}

#ifndef Q_OS_WIN
bool IsDotPart(const QString& part)
{
    return part.isEmpty() || part == u'.' || part == QStringLiteral("..");
}

// Walks `name` part by part from `base` (empty or ending with "/"); `backslashes` makes "\"
// separate folders as "/" does. `plain` is the path that stands when nothing is folded.
DiskMatch Walk(const QString& base, const QString& name, bool backslashes, const QString& plain)
{
    DiskMatch match;
    match.name = name;
    match.path = plain;
    match.diskName = name;
    // The usual case costs one look-up: the whole path is there as written.
    if (QFileInfo::exists(plain)) {
        match.found = true;
        return match;
    }
    const auto separates = [backslashes](QChar c) { return c == u'/' || (backslashes && c == u'\\'); };
    QString path = base;
    QString disk;
    bool missing = false;
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < name.size() && !separates(name[end]))
            ++end;
        const bool last = end == name.size();
        QString part = name.mid(start, end - start);
        if (!missing && !IsDotPart(part) && !QFileInfo::exists(path + part)) {
            constexpr QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
            const QDir here(path.isEmpty() ? QStringLiteral(".") : path);
            const QStringList entries = here.entryList(every, QDir::Unsorted);
            // An entry that exists() does not see (a dangling link) still matches exactly.
            if (!entries.contains(part)) {
                QStringList same;
                for (const QString& entry : entries)
                    if (SameNameIgnoringCase(entry, part) && QFileInfo(path + entry).isDir() != last)
                        same << entry;
                if (same.isEmpty()) {
                    missing = true;
                } else if (same.size() == 1) {
                    part = same.front();
                    match.folded = true;
                } else {
                    std::sort(same.begin(), same.end());
                    for (const QString& entry : same)
                        match.candidates << disk + entry;
                    match.ambiguousFolder = !last;
                    match.folded = false;
                    return match;
                }
            }
        }
        path += part;
        disk += part;
        if (last)
            break;
        path += u'/';
        disk += name[end];
        start = end + 1;
    }
    match.path = path;
    match.diskName = disk;
    match.found = !missing;
    return match;
}
#endif

} // namespace

DiskMatch MatchOnDisk(const QString& folder, const QString& name)
{
    const QString plain = FileSystemPath(folder, name);
#ifdef Q_OS_WIN
    return DiskMatch{name, plain, name, false, QFileInfo::exists(plain), {}, false};
#else
    return Walk(folder, name, true, plain);
#endif
}

DiskMatch MatchPathOnDisk(const QString& path)
{
#ifdef Q_OS_WIN
    return DiskMatch{path, path, path, false, QFileInfo::exists(path), {}, false};
#else
    if (path.startsWith(u'/'))
        return Walk(QStringLiteral("/"), path.mid(1), false, path);
    return Walk(QString(), path, false, path);
#endif
}

bool SameNameIgnoringCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Folded(a[i].unicode()) != Folded(b[i].unicode()))
            return false;
    return true;
}

QString AmbiguityReason(const DiskMatch& match)
{
    QStringList quoted;
    for (const QString& candidate : match.candidates)
        quoted << Quoted(candidate);
    return QStringLiteral("имя %1 подходит к нескольким %2: %3")
        .arg(Quoted(match.name), match.ambiguousFolder ? QStringLiteral("папкам") : QStringLiteral("файлам"),
             quoted.join(QStringLiteral(", ")));
}

QString CaseWarning(const QString& projectFile, const std::vector<DiskMatch>& matches)
{
    QStringList names;
    for (const DiskMatch& match : matches)
        if (match.folded && match.found && !match.ambiguous())
            names << QStringLiteral("%1 (на диске %2)").arg(Quoted(match.name), Quoted(match.diskName));
    if (names.isEmpty())
        return QString();
    return QStringLiteral("В проекте %1 имена отличаются от файлов на диске только регистром букв; взяты файлы с "
                          "диска: %2.")
        .arg(Quoted(projectFile), names.join(QStringLiteral(", ")));
}
