// Spelling of the player's text against the real dictionaries (Debian's hunspell-ru and
// hunspell-en-us, read by Nuspell), the project's dictionary file, the missing-dictionary
// path and the rows of --check --spelling.
#include "editing/core/PlayerTextReading.h"
#include "editing/core/ProjectCheck.h"
#include "editing/core/ProjectDictionary.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/Speller.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Loads the installed dictionaries once for the tests that share them. If no speller could be
// loaded, each call throws with the loader's message, so those tests fail with the reason instead
// of dereferencing null.
const Speller& Dictionaries()
{
    static const Speller::Loaded loaded = Speller::Load(Speller::DictionaryFolders());
    if (!loaded.speller)
        throw std::runtime_error(loaded.missing.toStdString());
    return *loaded.speller;
}

// Gives each misspelling as "line:column word", both counted from 0: "1:13 сундукк" is the second
// line, fourteenth character.
QStringList Misspelt(const QStringList& lines, const KnownWords& known = {})
{
    QStringList words;
    // The word is filled in last, so a percent sign in it could not be taken for a placeholder.
    for (const Misspelling& wrong : ReadPlayerText(lines, &Dictionaries(), known).misspellings)
        words << u"%1:%2 %3"_s.arg(wrong.span.line).arg(wrong.span.column).arg(wrong.word);
    return words;
}

} // namespace

TEST(Speller, RealDictionaries)
{
    const Speller& speller = Dictionaries();
    // Without the English dictionary Latin words all pass as right, and the row with "treasurre"
    // would fail for a misleading reason.
    ASSERT_TRUE(speller.HasEnglish());
    struct Case {
        const char* name;
        QString word;
        WordScript script;
        bool right;
    } cases[] = {
        {"a right word", u"сундук"_s, WordScript::Cyrillic, true},
        {"a capital at a sentence's start", u"Сундук"_s, WordScript::Cyrillic, true},
        {"a misspelt word", u"сундукк"_s, WordScript::Cyrillic, false},
        {"ёлка with ё", u"ёлка"_s, WordScript::Cyrillic, true},
        {"ёлка written with е", u"елка"_s, WordScript::Cyrillic, true},
        {"ё read as е where the dictionary has е only", u"ёще"_s, WordScript::Cyrillic, true},
        {"a misspelt word with ё", u"ёлкка"_s, WordScript::Cyrillic, false},
        {"a Latin word", u"treasure"_s, WordScript::Latin, true},
        {"a misspelt Latin word", u"treasurre"_s, WordScript::Latin, false},
        {"a mixed word is not checked", u"R2D2"_s, WordScript::Mixed, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(speller.Check(c.word, c.script), c.right) << c.name;
    // Only membership and the upper limit of five are checked, as the order and the other
    // suggestions depend on the installed dictionary.
    EXPECT_TRUE(speller.Suggest(u"сундукк"_s, WordScript::Cyrillic).contains(u"сундук"_s));
    EXPECT_LE(speller.Suggest(u"сундукк"_s, WordScript::Cyrillic).size(), 5);
}

TEST(Speller, PlayerTextOfAModule)
{
    // Mistakes are planted both where the player reads and where he does not. The label, the first
    // argument of btn, the comment, the assigned string and the name inside get must stay silent;
    // the text of p and the caption of btn must be reported.
    const QStringList lines = {u":пещерра"_s, u"p('Вы видите сундукк и Гэндальфа.')"_s,
                               u"btn('пещерра', 'Войти в пещерру')"_s, u"-- коментарий с ошибкой"_s,
                               u"x = 'строкка кода'"_s, u"p('10 монет, R2D2, treasurre, ёлка, елка')"_s,
                               u"if get('факелл') then p('факелл горит') end"_s};
    EXPECT_EQ(Misspelt(lines), (QStringList{u"1:13 сундукк"_s, u"1:23 Гэндальфа"_s, u"2:24 пещерру"_s,
                                            u"5:19 treasurre"_s, u"6:25 факелл"_s}));
    // Location and variable names are never misspelt; nor are the project dictionary's words.
    KnownWords known;
    // The index supplies the location "пещерра" and the variable "факелл", so "факелл" is accepted
    // in player text too. "пещерру" is still reported: knowing a name does not cover its other
    // forms.
    known.AddNamesOf(ReferenceIndex({{u"m.pua"_s, lines, true}}));
    known.Add(u"гэндальф"_s);
    known.Add(u"Гэндальфа"_s);
    EXPECT_EQ(Misspelt(lines, known), (QStringList{u"1:13 сундукк"_s, u"2:24 пещерру"_s, u"5:19 treasurre"_s}));
}

TEST(Speller, MissingDictionariesTurnSpellingOff)
{
    const QTemporaryDir empty;
    const Speller::Loaded none = Speller::Load({empty.path()});
    EXPECT_EQ(none.speller, nullptr);
    EXPECT_TRUE(none.missing.contains(u"hunspell-ru"_s)) << none.missing.toStdString();

    // Russian alone: Latin words are not checked, and the message names the English package.
    QTemporaryDir russianOnly;
    // Both files are needed for one dictionary. They are copied from the system folder, so the
    // test requires the Russian package to be installed there.
    for (const QString& ext : {u".aff"_s, u".dic"_s})
        ASSERT_TRUE(QFile::copy(u"/usr/share/hunspell/ru_RU"_s + ext, russianOnly.filePath(u"ru_RU"_s + ext)));
    const Speller::Loaded russian = Speller::Load({russianOnly.path()});
    ASSERT_NE(russian.speller, nullptr);
    EXPECT_FALSE(russian.speller->HasEnglish());
    EXPECT_TRUE(russian.speller->Check(u"treasurre"_s, WordScript::Latin));
    // The message can be filled even when a speller was loaded, so a null speller, not a non-empty
    // message, is the sign that spelling is off.
    EXPECT_TRUE(russian.missing.contains(u"hunspell-en-us"_s)) << russian.missing.toStdString();
}

TEST(ProjectDictionary, FileFormat)
{
    // "Юнона" goes in twice and comes out once. The order ignores case and reads ё as е: "ежевика"
    // precedes "ёжик" because their third letters are е and и, and "Юнона" comes last despite its
    // capital.
    const QByteArray bytes = DictionaryBytes({u"Юнона"_s, u"ёжик"_s, u"Арахна"_s, u"ежевика"_s, u"Юнона"_s, u"zork"_s});
    EXPECT_EQ(QString::fromUtf8(bytes), u"zork\nАрахна\nежевика\nёжик\nЮнона\n"_s);
    // Input as another editor might save it: a byte order mark, Windows line ends, blanks around a
    // word and an empty line, none of which may end up in a word.
    EXPECT_EQ(ReadDictionaryWords("\xEF\xBB\xBFzork\r\n  Арахна \r\n\r\nёжик"_ba),
              (QStringList{u"zork"_s, u"Арахна"_s, u"ёжик"_s}));
    EXPECT_EQ(ReadDictionaryWords(bytes).size(), 5);
    EXPECT_EQ(DictionaryKey(u"Ёжик"_s), u"ежик"_s);
}

TEST(SpellingCheck, CommandLineRows)
{
    QTemporaryDir dir;
    // A failed ASSERT here leaves only the lambda, not the test. The file is closed when the
    // lambda returns, so its bytes are on disk before the check reads them.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(u"game.xml"_s, "<project title=\"t\">\r\n"
                         "<file flag=\"main\">main.pua</file>\r\n</project>\r\n"_ba);
    // Windows-1251: ":вход", "p('Сундукк и Арахна')"
    write(u"main.pua"_s, QStringEncoder("windows-1251").encode(u":вход\r\np('Сундукк и Арахна')\r\n"_s));
    // Lies beside the project file and is written in UTF-8, unlike the module. It is the reason
    // "Арахна" gets no row below.
    write(u"dictionary.txt"_s, "Арахна\n"_ba);

    // The same project is checked without and with spelling, so that the rows spelling adds can be
    // told from the ordinary ones.
    const CheckResult plain = CheckProjectLines(dir.filePath(u"game.xml"_s));
    const CheckResult spelt = CheckProjectLines(dir.filePath(u"game.xml"_s), true);
    ASSERT_EQ(spelt.status, plain.status);
    ASSERT_FALSE(spelt.lines.isEmpty());
    // Spelling may only append: the ordinary rows must come first and unchanged.
    EXPECT_EQ(spelt.lines.mid(0, plain.lines.size()), plain.lines);
    // Exactly one row is left. Its line number counts from 1, so the module's second line is 2
    // here, where Misspelt() would say 1.
    EXPECT_EQ(spelt.lines.mid(plain.lines.size()),
              QStringList{QDir(dir.path()).filePath(u"main.pua"_s) + u":2: орфография: «Сундукк»"_s});
}
