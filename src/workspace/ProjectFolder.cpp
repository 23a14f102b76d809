/*
 * Normalises a chosen folder so that a file name can be appended directly.
 */
#include "workspace/ProjectFolder.h"

#include <QDir>

QString WithTrailingSeparator(const QString& folder)
{
    QString dir = QDir::toNativeSeparators(folder);
    if (!dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += QDir::separator();
    return dir;
}
