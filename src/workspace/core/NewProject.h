#pragma once

#include "workspace/Workspace.h"

class QDate;

// The name of a new project's main file.
inline const QString kNewMainFile = QStringLiteral("новый.pua");

// A date as the program shows it: the Russian short form ("22.12.2026"), whatever the
// system's locale.
QString ShortDate(const QDate& date);

// The record of a new project in `folder`, created on `today`: titled "Проект от " and the
// date, author "-", never saved, not modified.
project NewProjectRecord(const QString& folder, const QDate& today);
