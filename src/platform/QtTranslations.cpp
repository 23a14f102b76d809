#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <array>
#include <memory>
#include <string_view>

namespace {

// Texts asked for under a context that Qt's Russian translation lacks, and the context where it
// has the same texts: the file dialog's "Folder" and "Drive" moved to QAbstractFileIconProvider
// in a newer Qt than the translation follows, and the editor component, which ships no Russian
// of its own, offers a line edit's commands in its menu.
struct MovedContext {
    std::string_view context;
    const char* translatedIn;
};
constexpr std::array kMovedContexts{MovedContext{"QAbstractFileIconProvider", "QFileDialog"},
                                    MovedContext{"QsciScintilla", "QLineEdit"}};

// Qt's translation file, with each moved text looked up where the file keeps it.
class QtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (!text.isEmpty() || !context)
            return text;
        for (const MovedContext& moved : kMovedContexts)
            if (moved.context == context)
                return QTranslator::translate(moved.translatedIn, sourceText, nullptr, n);
        return text;
    }
};

} // namespace

bool InstallQtTranslations(QCoreApplication& app, const QString& folder)
{
    // What Qt takes from the locale rather than from its translations (the names of file types
    // in the file dialogs) is Russian as well. Dates and numbers in those dialogs follow the
    // system's own locale, as the user set it.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // qt_ru is only a list of the module files; qtbase_ru holds the texts the widgets use.
    auto translator = std::make_unique<QtTexts>();
    if (!translator->load(QStringLiteral("qtbase_ru"), folder))
        return false;
    translator->setParent(&app); // the application owns it from here on
    return QCoreApplication::installTranslator(translator.release());
}
