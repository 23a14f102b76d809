/*
 * Joins fixed names to the standard folders Qt gives for this user and program; nothing is created
 * here.
 */
#include "app/WorkFolders.h"

#include <QDir>
#include <QStandardPaths>

QString RecentProjectsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("recent-projects.txt"));
}

QString RecoveryFolderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("recovery"));
}
