#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

// Installs Qt's own Russian texts (standard buttons, file and folder dialogs, text queries) from
// `folder`, whatever the system's language, also those a newer Qt asks for under a context the
// translation does not have yet, and makes Russian the default locale. Returns whether the texts
// were found; without them the program still runs, with Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app,
                           const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
