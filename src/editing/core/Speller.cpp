/*
 * Finds and loads the two spelling dictionaries, then answers whether a word is right and what
 * could replace it. Load fills a Speller once and gives it out as const, so its two pointers no
 * longer change. Check and Suggest pick a dictionary through For, turn the word into UTF-8 and
 * call Nuspell under one mutex shared by both languages.
 */
#include "editing/core/Speller.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <nuspell/dictionary.hxx>

#include <filesystem>

namespace {

// The .aff of a dictionary in the first folder that holds it with its .dic; empty if none.
QString FindDictionary(const QStringList& folders, const QString& name)
{
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QString aff = dir.filePath(name + QStringLiteral(".aff"));
        // Both files must stand in the same folder; a lone .aff does not stop the search.
        if (QFileInfo(aff).isFile() && QFileInfo(dir.filePath(name + QStringLiteral(".dic"))).isFile())
            return aff;
    }
    return {};
}

std::unique_ptr<nuspell::Dictionary> LoadDictionary(const QStringList& folders, const QString& name)
{
    const QString aff = FindDictionary(folders, name);
    if (aff.isEmpty())
        return nullptr;
    auto dictionary = std::make_unique<nuspell::Dictionary>();
    try {
        dictionary->load_aff_dic(std::filesystem::path(aff.toStdU16String()));
    } catch (const std::exception&) {
        // A dictionary that fails to load ends as null, just as an absent one does; later folders
        // are not tried.
        return nullptr;
    }
    return dictionary;
}

} // namespace

// Defined here, where Dictionary is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
Speller::Speller() = default;
Speller::~Speller() = default;

QStringList Speller::DictionaryFolders()
{
    const QString given = QProcessEnvironment::systemEnvironment().value(QStringLiteral("KSALTA_DICTIONARIES"));
    if (!given.isNull())
        return given.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/local/share/hunspell"),
            QStringLiteral("/usr/share/myspell"), QDir::home().filePath(QStringLiteral(".local/share/hunspell"))};
}

Speller::Loaded Speller::Load(const QStringList& folders)
{
    std::unique_ptr<Speller> speller(new Speller);
    speller->russian_ = LoadDictionary(folders, QStringLiteral("ru_RU"));
    speller->english_ = LoadDictionary(folders, QStringLiteral("en_US"));
    Loaded loaded;
    if (!speller->russian_) {
        loaded.missing = QStringLiteral("Проверка орфографии отключена: нет русского словаря (пакет hunspell-ru)");
        return loaded;
    }
    if (!speller->english_)
        loaded.missing = QStringLiteral("Латинские слова не проверяются: нет английского словаря (пакет hunspell-en-us)");
    loaded.speller = std::move(speller);
    return loaded;
}

// Null means that nothing checks the word: Check then passes it and Suggest offers nothing.
const nuspell::Dictionary* Speller::For(WordScript script) const
{
    switch (script) {
    case WordScript::Cyrillic: return russian_.get();
    case WordScript::Latin: return english_.get();
    case WordScript::Mixed: return nullptr;
    }
    return nullptr;
}

bool Speller::Check(QStringView word, WordScript script) const
{
    const nuspell::Dictionary* dictionary = For(script);
    if (!dictionary)
        return true;
    const QByteArray utf8 = word.toUtf8();
    // Held to the end of the method, as the second lookup needs it too.
    const std::lock_guard lock(mutex_);
    if (dictionary->spell(std::string_view(utf8.constData(), std::size_t(utf8.size()))))
        return true;
    if (script != WordScript::Cyrillic || !(word.contains(u'ё') || word.contains(u'Ё')))
        return false;
    // The retry goes one way: "ёлка" is looked up again as "елка", but a word typed with "е" is
    // not tried with "ё".
    QString plain = word.toString();
    plain.replace(u'ё', u'е').replace(u'Ё', u'Е');
    const QByteArray plainUtf8 = plain.toUtf8();
    return dictionary->spell(std::string_view(plainUtf8.constData(), std::size_t(plainUtf8.size())));
}

QStringList Speller::Suggest(QStringView word, WordScript script, int count) const
{
    const nuspell::Dictionary* dictionary = For(script);
    if (!dictionary)
        return {};
    std::vector<std::string> found;
    {
        const QByteArray utf8 = word.toUtf8();
        const std::lock_guard lock(mutex_);
        dictionary->suggest(std::string_view(utf8.constData(), std::size_t(utf8.size())), found);
    }
    QStringList out;
    for (const std::string& text : found) {
        // The limit trims the list Nuspell has already filled, not its search; a count of 0 or
        // less gives an empty list.
        if (out.size() >= count)
            break;
        out << QString::fromStdString(text);
    }
    return out;
}
