#pragma once

#include <QString>
#include <QStringList>

class IFrame;
class QTreeWidgetItem;
struct project;

// Adds a main file's or module's text to a project, the one way every caller does it (new
// project, "Создать", "Добавить", the project loader, the tests): the text's record, its node
// last under `section` of the project's branch, and its locations' and functions' names in the
// completion lists and keywords. `ownsFile`: the text was read from, or copied into, the file of
// that name in the project folder, so that a save may replace that file.
void AddModuleText(IFrame& frame, const project& owner, QTreeWidgetItem* section, const QString& name,
                   QStringList lines, bool ownsFile);
