#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The recent projects: the project files last opened or saved, newest first, kept in a small
// settings file of their own.

// How many the list keeps.
inline constexpr int kRecentProjectCount = 10;

// The list with `path` first: taken out from where it stood (the same file written another
// way counts as the same), the oldest dropped beyond the count.
QStringList WithRecentProject(QStringList list, const QString& path);

// The list without `path`.
QStringList WithoutRecentProject(QStringList list, const QString& path);

// The settings file's bytes: UTF-8, one path a line.
QByteArray RecentProjectsBytes(const QStringList& list);

// The list a settings file holds: blank lines and repeats passed over, at most the count.
QStringList ReadRecentProjects(QByteArrayView bytes);
