#include "workspace/core/ProjectFolder.h"

#include "platform/core/FileWrite.h"

#include <QDir>
#include <QFileInfo>

QString WithTrailingSeparator(const QString& folder)
{
    QString dir = QDir::toNativeSeparators(folder);
    if (!dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += QDir::separator();
    return dir;
}

ProjectFolderCheck::ProjectFolderCheck(const QString& folder) : realFolder_(RealPath(folder)) {}

QString ProjectFolderCheck::Real(const QString& path)
{
    const QFileInfo info(path);
    // A link may be the file itself or any folder above it: the folder is resolved once, the
    // file looked at alone.
    if (info.isSymbolicLink())
        return RealPath(path);
    const QString folder = info.absolutePath();
    auto found = folders_.constFind(folder);
    if (found == folders_.cend())
        found = folders_.insert(folder, RealPath(folder));
    return QDir::cleanPath(*found + u'/' + info.fileName());
}

QString ProjectFolderCheck::Problem(const QString& path)
{
    const QString real = Real(path);
    if (IsInside(realFolder_, real))
        return QString();
    return QStringLiteral("символьная ссылка ведёт за пределы папки проекта, в \"%1\"").arg(QDir::toNativeSeparators(real));
}
