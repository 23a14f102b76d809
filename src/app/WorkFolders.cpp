/*
 * Each call builds its path afresh and creates nothing on disk: two paths start from Qt's per-user
 * standard locations, while the settings path follows whatever folder holds the state file.
 */
#include "app/WorkFolders.h"

#include "app/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString RecentProjectsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("recent-projects.txt"));
}

QString RecoveryFolderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("recovery"));
}

QString SettingsPath()
{
    return QFileInfo(StateFilePath()).dir().filePath(QStringLiteral("settings.ini"));
}
