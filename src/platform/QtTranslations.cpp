#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

bool InstallQtTranslations(QCoreApplication& app, const QString& folder)
{
    // qt_ru is only a list of the module files; qtbase_ru holds the texts the widgets use.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), folder))
        return false;
    translator->setParent(&app); // the application owns it from here on
    return QCoreApplication::installTranslator(translator.release());
}
