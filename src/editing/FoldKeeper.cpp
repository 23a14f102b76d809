/*
 * Saves and restores the folded lines of a module in an ini file, under a key built from the
 * module's full path. Both directions get file and key from EntryOf, so they always agree; an
 * empty key makes them do nothing.
 */
#include "editing/FoldKeeper.h"

#include "editing/LuaEditing.h"
#include "platform/CodeEditor.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QSettings>

namespace {

// The module's file, which names its entry; empty when there is no place to keep it.
QString EntryOf(IFrame& frame, int project, const QString& module, QString& file)
{
    const QString folder = frame.SettingsFolder();
    const int owner = frame.workspace().ProjectIndex(project);
    if (folder.isEmpty() || owner < 0)
        return {};
    file = QDir(folder).filePath(QStringLiteral("folds.ini"));
    // Joined with nothing in between, so the separator must come from dir or module.
    return QDir::cleanPath(frame.workspace().projects[std::size_t(owner)].dir + module);
}

} // namespace

void RestoreFolds(IFrame& frame, int project, const QString& module, LuaEditing& editor)
{
    QString file;
    const QString entry = EntryOf(frame, project, module, file);
    if (entry.isEmpty())
        return;
    const QSettings settings(file, QSettings::IniFormat);
    QList<int> lines;
    // A missing key gives an empty list, and a single line stored as a plain string still reads as
    // a list of one.
    for (const QString& line : settings.value(QStringLiteral("folds/") + entry).toStringList())
        lines << line.toInt();
    if (!lines.isEmpty())
        editor.FoldWhenRead(lines);
}

void KeepFolds(IFrame& frame, int project, const QString& module, const CodeEditor& editor)
{
    QString file;
    const QString entry = EntryOf(frame, project, module, file);
    if (entry.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    QStringList lines;
    for (const int line : editor.FoldedLines())
        lines << QString::number(line);
    // Must match the key RestoreFolds reads.
    const QString key = QStringLiteral("folds/") + entry;
    if (lines.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, lines);
}
