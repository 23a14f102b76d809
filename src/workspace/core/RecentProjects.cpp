/*
 * Keeps a short list of project paths through functions that take a list and return one: adding a
 * path removes it first, then prepends and trims. One comparison decides throughout which
 * spellings mean the same file. Writing and reading convert the list to and from bytes, and no
 * file is touched here.
 */
#include "workspace/core/RecentProjects.h"

#include <QDir>

namespace {

// File names are compared as the file system compares them.
constexpr Qt::CaseSensitivity kFileCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

bool SameFile(const QString& a, const QString& b)
{
    // Only the spelling is compared: "a/./b" equals "a/b", but links are not resolved.
    return QDir::cleanPath(QDir::fromNativeSeparators(a)).compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), kFileCase)
           == 0;
}

} // namespace

QStringList WithRecentProject(QStringList list, const QString& path)
{
    if (path.isEmpty())
        return list;
    list = WithoutRecentProject(std::move(list), path);
    list.prepend(path);
    while (list.size() > kRecentProjectCount)
        list.removeLast();
    return list;
}

QStringList WithoutRecentProject(QStringList list, const QString& path)
{
    list.removeIf([&path](const QString& entry) { return SameFile(entry, path); });
    return list;
}

QByteArray RecentProjectsBytes(const QStringList& list)
{
    QByteArray bytes;
    for (const QString& path : list)
        bytes += path.toUtf8() + '\n';
    return bytes;
}

QStringList ReadRecentProjects(QByteArrayView bytes)
{
    QStringList list;
    for (const QByteArrayView line : QByteArray(bytes.toByteArray()).split('\n')) {
        const QString path = QString::fromUtf8(line).trimmed();
        // Of several spellings the first is kept, so a path holds its newest position.
        if (path.isEmpty() || std::any_of(list.begin(), list.end(), [&](const QString& e) { return SameFile(e, path); }))
            continue;
        list << path;
        if (list.size() == kRecentProjectCount)
            break;
    }
    return list;
}
