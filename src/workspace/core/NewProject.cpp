/*
 * Fills in the record of a new project, whose title reuses the creation date text.
 */
#include "workspace/core/NewProject.h"

#include "workspace/core/ProjectFolder.h"

#include <QDate>
#include <QLocale>

QString ShortDate(const QDate& date)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(date, QLocale::ShortFormat);
}

project NewProjectRecord(const QString& folder, const QDate& today)
{
    project p;
    p.created = ShortDate(today);
    p.title = QStringLiteral("Проект от ") + p.created;
    p.author = QStringLiteral("-");
    // File names are appended to a folder directly, as in FileSystemPath.
    p.dir = WithTrailingSeparator(folder);
    return p;
}
