#pragma once

#include <QHash>
#include <QString>

// A project folder always ends with a path separator: the folder chosen, in the platform's
// native form, with the native separator appended when it ends with neither "/" nor "\".
// On Windows "D:\Games\Quest" gives "D:\Games\Quest\" and "D:\" stays; on Linux
// "/games/quest" gives "/games/quest/" and "/" stays.
QString WithTrailingSeparator(const QString& folder);

// Where the files of a project folder really are: each path with its symbolic links resolved,
// and whether that stays inside the folder (itself resolved). The folders of the paths asked
// about are resolved once each, so that a project of hundreds of modules costs one look per file.
class ProjectFolderCheck {
public:
    explicit ProjectFolderCheck(const QString& folder);
    // The path (one in the folder) with every link resolved; see RealPath.
    QString Real(const QString& path);
    // Empty when the path stays inside the folder once its links are resolved; else the reason,
    // naming where it leads.
    QString Problem(const QString& path);

private:
    QString realFolder_;
    QHash<QString, QString> folders_; // a folder as asked about, resolved
};
