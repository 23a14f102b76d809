// Names that differ from their files only in letter case: each part of a project's name found
// on disk by case where it has no exact entry, ambiguities refused, the messages that tell.
#include "platform/core/Ansi.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/ProjectFile.h"
#include "xml/XXmlDom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

#ifndef Q_OS_WIN

std::vector<std::string> S(const QStringList& texts)
{
    std::vector<std::string> out;
    for (const QString& text : texts)
        out.push_back(S(text));
    return out;
}

// A temporary project folder with files (and so their folders) made by relative path.
struct Folder {
    QTemporaryDir tmp;
    QString dir = tmp.path() + u'/';

    explicit Folder(const QStringList& files)
    {
        for (const QString& file : files)
            Add(file);
    }
    void Add(const QString& file) const
    {
        const QString path = dir + file;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << S(path);
    }
    void AddFolder(const QString& folder) const { EXPECT_TRUE(QDir().mkpath(dir + folder)); }
    DiskMatch Match(const QString& name) const { return MatchOnDisk(dir, name); }
};

// The files of a game whose project, written on Windows, names them Items.pua, Lib\Util.pua, Фон.JPG.
const QStringList kWindowsGame{QStringLiteral("main.pua"), QStringLiteral("items.pua"), QStringLiteral("lib/util.pua"),
                               QStringLiteral("фон.jpg")};

TEST(MatchOnDisk, FindsEachPartOfANameWrittenOnWindowsByCase)
{
    const Folder f(kWindowsGame);
    struct Row {
        const char* name; // as the project writes it
        const char* path; // below the folder
        const char* diskName;
    };
    const Row rows[] = {{"Items.pua", "items.pua", "items.pua"},
                        {"Lib\\Util.pua", "lib/util.pua", "lib\\util.pua"},
                        {"Фон.JPG", "фон.jpg", "фон.jpg"},
                        {"ФОН.jpg", "фон.jpg", "фон.jpg"},
                        // the name's own separators stay in the disk name; "/" separates as "\" does
                        {"LIB/UTIL.PUA", "lib/util.pua", "lib/util.pua"},
                        {"Lib\\..\\Items.pua", "lib/../items.pua", "lib\\..\\items.pua"}};
    for (const Row& row : rows) {
        const DiskMatch m = f.Match(QString::fromUtf8(row.name));
        EXPECT_EQ(S(m.name), row.name);
        EXPECT_EQ(S(m.path), S(f.dir + QString::fromUtf8(row.path))) << row.name;
        EXPECT_EQ(S(m.diskName), row.diskName) << row.name;
        EXPECT_TRUE(m.folded) << row.name;
        EXPECT_TRUE(m.found) << row.name;
        EXPECT_FALSE(m.ambiguous()) << row.name;
        EXPECT_TRUE(QFileInfo(m.path).isFile()) << row.name;
    }
}

TEST(MatchOnDisk, LeavesExactNamesAsTheyAre)
{
    const Folder f(kWindowsGame);
    for (const QString& name :
         {QStringLiteral("main.pua"), QStringLiteral("lib\\util.pua"), QStringLiteral("фон.jpg")}) {
        const DiskMatch m = f.Match(name);
        EXPECT_EQ(S(m.path), S(FileSystemPath(f.dir, name)));
        EXPECT_EQ(S(m.diskName), S(name));
        EXPECT_FALSE(m.folded) << S(name);
        EXPECT_TRUE(m.found) << S(name);
    }
}

TEST(MatchOnDisk, PrefersAnExactEntryToOnesThatDifferInCase)
{
    const Folder f({QStringLiteral("items.pua"), QStringLiteral("Items.pua"), QStringLiteral("lib/util.pua"),
                    QStringLiteral("Lib/util.pua")});
    EXPECT_EQ(S(f.Match(QStringLiteral("Items.pua")).path), S(f.dir + QStringLiteral("Items.pua")));
    EXPECT_EQ(S(f.Match(QStringLiteral("items.pua")).path), S(f.dir + QStringLiteral("items.pua")));
    const DiskMatch folder = f.Match(QStringLiteral("Lib\\Util.pua"));
    EXPECT_EQ(S(folder.path), S(f.dir + QStringLiteral("Lib/util.pua"))); // Lib exactly, then util.pua by case
    EXPECT_TRUE(folder.folded);
    EXPECT_FALSE(folder.ambiguous());
    // An exact folder is taken even when it lacks the file: no other spelling is searched.
    const DiskMatch none = f.Match(QStringLiteral("Lib\\other.pua"));
    EXPECT_EQ(S(none.path), S(f.dir + QStringLiteral("Lib/other.pua")));
    EXPECT_FALSE(none.found);
    // Without an exact entry the two that differ only in case stay a choice nobody makes.
    EXPECT_TRUE(f.Match(QStringLiteral("ITEMS.PUA")).ambiguous());
}

TEST(MatchOnDisk, RefusesToChooseBetweenFilesThatDifferOnlyInCase)
{
    const Folder f({QStringLiteral("items.pua"), QStringLiteral("ITEMS.pua")});
    const DiskMatch m = f.Match(QStringLiteral("Items.pua"));
    ASSERT_TRUE(m.ambiguous());
    EXPECT_EQ(S(m.candidates), (std::vector<std::string>{"ITEMS.pua", "items.pua"}));
    EXPECT_FALSE(m.ambiguousFolder);
    EXPECT_FALSE(m.folded);
    EXPECT_FALSE(m.found);
    EXPECT_EQ(S(m.path), S(FileSystemPath(f.dir, QStringLiteral("Items.pua")))); // nothing guessed
    EXPECT_EQ(S(AmbiguityReason(m)), "имя \"Items.pua\" подходит к нескольким файлам: \"ITEMS.pua\", \"items.pua\"");
}

TEST(MatchOnDisk, RefusesToChooseBetweenFoldersThatDifferOnlyInCase)
{
    const Folder f({QStringLiteral("game/lib/util.pua"), QStringLiteral("game/LIB/util.pua")});
    const DiskMatch m = f.Match(QStringLiteral("Game\\Lib\\Util.pua"));
    ASSERT_TRUE(m.ambiguous());
    // Each candidate is the name the project would write for it, the part before found by case.
    EXPECT_EQ(S(m.candidates), (std::vector<std::string>{"game\\LIB", "game\\lib"}));
    EXPECT_TRUE(m.ambiguousFolder);
    EXPECT_EQ(S(m.path), S(FileSystemPath(f.dir, QStringLiteral("Game\\Lib\\Util.pua"))));
    EXPECT_EQ(S(AmbiguityReason(m)),
              "имя \"Game\\Lib\\Util.pua\" подходит к нескольким папкам: \"game\\LIB\", \"game\\lib\"");
}

TEST(MatchOnDisk, TakesAFolderAlongTheWayAndAFileAtTheEnd)
{
    const Folder f({QStringLiteral("LIB"), QStringLiteral("lib/util.pua"), QStringLiteral("items.pua")});
    f.AddFolder(QStringLiteral("ITEMS.pua"));
    // The file LIB is no way into a folder; the folder ITEMS.pua holds no text.
    const DiskMatch lib = f.Match(QStringLiteral("Lib\\Util.pua"));
    EXPECT_EQ(S(lib.path), S(f.dir + QStringLiteral("lib/util.pua")));
    EXPECT_FALSE(lib.ambiguous());
    const DiskMatch items = f.Match(QStringLiteral("Items.pua"));
    EXPECT_EQ(S(items.path), S(f.dir + QStringLiteral("items.pua")));
    EXPECT_FALSE(items.ambiguous());
}

TEST(MatchOnDisk, FoldsYoLikeAnyOtherCyrillicLetter)
{
    const Folder f({QStringLiteral("ёлка.pua"), QStringLiteral("ЁЖ/їжак.pua")});
    EXPECT_EQ(S(f.Match(QStringLiteral("Ёлка.pua")).path), S(f.dir + QStringLiteral("ёлка.pua")));
    EXPECT_EQ(S(f.Match(QStringLiteral("ЁЛКА.PUA")).path), S(f.dir + QStringLiteral("ёлка.pua")));
    EXPECT_EQ(S(f.Match(QStringLiteral("ёж\\Їжак.pua")).path), S(f.dir + QStringLiteral("ЁЖ/їжак.pua")));
    // Е is another letter than Ё, as Windows has it.
    EXPECT_FALSE(f.Match(QStringLiteral("Елка.pua")).found);
}

TEST(SameNameIgnoringCase, FoldsOnlyLatinAndTheCyrillicLettersOfWindows1251)
{
    struct Row {
        QString a, b;
        bool same;
    };
    const Row rows[] = {
        {QStringLiteral("Items.PUA"), QStringLiteral("iTEMS.pua"), true},
        {QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя"), true},
        {QStringLiteral("ЁЂЃЄЅІЇЈЉЊЋЌЎЏҐ"), QStringLiteral("ёђѓєѕіїјљњћќўџґ"), true},
        {QStringLiteral("Ё"), QStringLiteral("Е"), false},
        {QStringLiteral("1-_.~ "), QStringLiteral("1-_.~ "), true},
        {QStringLiteral("ab"), QStringLiteral("abc"), false},
        // Outside those letters nothing folds, though Unicode would fold these.
        {QStringLiteral("Ѐ"), QStringLiteral("ѐ"), false}, // Cyrillic, but not in Windows-1251
        {QStringLiteral("Ω"), QStringLiteral("ω"), false}, // Greek
        {QStringLiteral("µ"), QStringLiteral("μ"), false}, // micro sign (in Windows-1251) and mu
        {QStringLiteral("\u212A"), QStringLiteral("k"), false}, // Kelvin sign
        {QStringLiteral("Ä"), QStringLiteral("ä"), false},
        {QStringLiteral("ß"), QStringLiteral("ss"), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SameNameIgnoringCase(row.a, row.b), row.same) << S(row.a) << " / " << S(row.b);
        EXPECT_EQ(SameNameIgnoringCase(row.b, row.a), row.same) << S(row.b) << " / " << S(row.a);
    }
}

// Every pair of characters that Windows-1251 holds, and the characters around the folding ranges
// that it lacks: two fold together exactly when Unicode folds them together and the code page
// holds both.
TEST(SameNameIgnoringCase, FoldsEveryLetterOfTheCodePageBothWaysAndNothingElse)
{
    QString chars;
    for (int code = 0; code < 256; ++code)
        chars += FromAnsi(QByteArray(1, char(code)));
    for (char16_t c = 0x0370; c < 0x0500; ++c)
        if (ansiCode(QChar(c)) < 0)
            chars += QChar(c);
    for (const char16_t c : {u'\u0130', u'\u0131', u'\u017F', u'\u1E9E', u'\u212A', u'\u212B', u'\uFF21', u'\uFF41'})
        chars += QChar(c);
    int folding = 0;
    for (const QChar a : chars) {
        for (const QChar b : chars) {
            const bool both = ansiCode(a) >= 0 && ansiCode(b) >= 0;
            const bool same = a == b || (both && a.toCaseFolded() == b.toCaseFolded());
            if (SameNameIgnoringCase(QString(a), QString(b)) != same)
                ADD_FAILURE() << "U+" << std::hex << int(a.unicode()) << " / U+" << int(b.unicode()) << ": expected " << same;
            folding += same && a != b;
        }
    }
    EXPECT_EQ(folding, 2 * (26 + 32 + 15)); // A-Z, А-Я, Ё Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ў Џ Ґ, each pair both ways

    // Whole alphabets in names, and a name that differs at its first or last character only.
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяђѓєѕіїјљњћќўџґ");
    struct Row {
        QString a, b;
        bool same;
    };
    const Row rows[] = {
        {latin, latin.toUpper(), true},
        {cyrillic, cyrillic.toUpper(), true},
        {latin + cyrillic, latin.toUpper() + cyrillic, true},
        {QString(), QString(), true},
        {QStringLiteral("a"), QString(), false},
        {QStringLiteral("Items.pua"), QStringLiteral("items.pub"), false},
        {QStringLiteral("Items.pua"), QStringLiteral("jtems.pua"), false},
        {QStringLiteral("Items.pua"), QStringLiteral("ITEMS.PU"), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SameNameIgnoringCase(row.a, row.b), row.same) << S(row.a) << " / " << S(row.b);
        EXPECT_EQ(SameNameIgnoringCase(row.b, row.a), row.same) << S(row.b) << " / " << S(row.a);
    }
}

TEST(MatchOnDisk, FindsFilesNamedInEveryLetterOfEitherAlphabet)
{
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяђѓєѕіїјљњћќўџґ");
    const Folder f({latin + QStringLiteral(".pua"), cyrillic.toUpper() + QStringLiteral("/") + latin.toUpper()});
    const DiskMatch lower = f.Match(latin.toUpper() + QStringLiteral(".PUA"));
    EXPECT_EQ(S(lower.path), S(f.dir + latin + QStringLiteral(".pua")));
    EXPECT_TRUE(lower.found && lower.folded);
    const DiskMatch upper = f.Match(cyrillic + u'\\' + latin);
    EXPECT_EQ(S(upper.path), S(f.dir + cyrillic.toUpper() + u'/' + latin.toUpper()));
    EXPECT_EQ(S(upper.diskName), S(cyrillic.toUpper() + u'\\' + latin.toUpper()));
    EXPECT_TRUE(upper.found && upper.folded);
}

// A folder found by case, then two files in it that differ only in case: nothing is guessed,
// and each candidate is spelled with the folder as on disk.
TEST(MatchOnDisk, RefusesAFileAmbiguousInAFolderFoundByCase)
{
    const Folder f({QStringLiteral("lib/util.pua"), QStringLiteral("lib/UTIL.pua")});
    const DiskMatch m = f.Match(QStringLiteral("Lib\\Util.pua"));
    ASSERT_TRUE(m.ambiguous());
    EXPECT_EQ(S(m.candidates), (std::vector<std::string>{"lib\\UTIL.pua", "lib\\util.pua"}));
    EXPECT_FALSE(m.ambiguousFolder);
    EXPECT_FALSE(m.folded);
    EXPECT_FALSE(m.found);
    EXPECT_EQ(S(m.path), S(FileSystemPath(f.dir, QStringLiteral("Lib\\Util.pua"))));
}

// A link that leads nowhere is an entry of its name all the same: the name takes it exactly
// rather than another file that differs in case.
TEST(MatchOnDisk, TakesADanglingLinkOfTheExactName)
{
    const Folder f({QStringLiteral("items.pua")});
    ASSERT_TRUE(QFile::link(f.dir + QStringLiteral("nowhere.pua"), f.dir + QStringLiteral("Items.pua")));
    const DiskMatch m = f.Match(QStringLiteral("Items.pua"));
    EXPECT_EQ(S(m.path), S(f.dir + QStringLiteral("Items.pua")));
    EXPECT_FALSE(m.folded);
    EXPECT_FALSE(m.ambiguous());
}

TEST(MatchPathOnDisk, FindsARelativePathFromTheWorkingFolder)
{
    const Folder f({QStringLiteral("Games/Cave/cave.xml")});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(f.dir));
    const DiskMatch m = MatchPathOnDisk(QStringLiteral("games/cave/CAVE.xml"));
    const DiskMatch exact = MatchPathOnDisk(QStringLiteral("Games/Cave/cave.xml"));
    QDir::setCurrent(before);
    EXPECT_EQ(S(m.path), "Games/Cave/cave.xml");
    EXPECT_TRUE(m.found && m.folded);
    EXPECT_EQ(S(exact.path), "Games/Cave/cave.xml");
    EXPECT_TRUE(exact.found);
    EXPECT_FALSE(exact.folded);
}

TEST(MatchOnDisk, GivesThePlainPathForANameWithoutAMatch)
{
    const Folder f(kWindowsGame);
    for (const QString& name : {QStringLiteral("Nothing.pua"), QStringLiteral("gone\\util.pua"),
                                QStringLiteral("Items.pua.bak"), QStringLiteral("Item.pua")}) {
        const DiskMatch m = f.Match(name);
        EXPECT_EQ(S(m.path), S(FileSystemPath(f.dir, name))) << S(name);
        EXPECT_EQ(S(m.diskName), S(name));
        EXPECT_FALSE(m.found) << S(name);
        EXPECT_FALSE(m.folded) << S(name);
        EXPECT_FALSE(m.ambiguous()) << S(name);
    }
}

TEST(MatchOnDisk, PutsANewFileIntoTheFolderFoundByCase)
{
    // A save of a module Lib\New.pua writes into lib/, not into a second folder Lib/.
    const Folder f(kWindowsGame);
    const DiskMatch m = f.Match(QStringLiteral("Lib\\New.pua"));
    EXPECT_EQ(S(m.path), S(f.dir + QStringLiteral("lib/New.pua")));
    EXPECT_EQ(S(m.diskName), "lib\\New.pua");
    EXPECT_TRUE(m.folded);
    EXPECT_FALSE(m.found);
    EXPECT_EQ(S(CaseWarning(QStringLiteral("/p/game.xml"), {m})), ""); // not found: no warning
}

TEST(MatchPathOnDisk, FindsAProjectFileWhoseFoldersDifferInCase)
{
    const Folder f({QStringLiteral("Games/Cave/cave.xml")});
    const DiskMatch m = MatchPathOnDisk(f.dir + QStringLiteral("games/CAVE/Cave.xml"));
    EXPECT_EQ(S(m.path), S(f.dir + QStringLiteral("Games/Cave/cave.xml")));
    EXPECT_TRUE(m.folded);
    EXPECT_TRUE(m.found);
    const QString exact = f.dir + QStringLiteral("Games/Cave/cave.xml");
    EXPECT_FALSE(MatchPathOnDisk(exact).folded);
    EXPECT_EQ(S(MatchPathOnDisk(exact).path), S(exact));
    // A backslash is a character of a name here, not a separator.
    const QString slashed = f.dir + QStringLiteral("games\\cave\\cave.xml");
    EXPECT_EQ(S(MatchPathOnDisk(slashed).path), S(slashed));
    EXPECT_FALSE(MatchPathOnDisk(slashed).found);
}

TEST(CaseWarning, ListsTheNamesFoundByCaseWithTheirFiles)
{
    const Folder f(kWindowsGame);
    std::vector<DiskMatch> matches;
    for (const char* name : {"main.pua", "Items.pua", "Lib\\Util.pua", "Фон.JPG", "Nothing.pua"})
        matches.push_back(f.Match(QString::fromUtf8(name)));
    EXPECT_EQ(S(CaseWarning(QStringLiteral("/p/game.xml"), matches)),
              "В проекте \"/p/game.xml\" имена отличаются от файлов на диске только регистром букв; взяты файлы с "
              "диска: \"Items.pua\" (на диске \"items.pua\"), \"Lib\\Util.pua\" (на диске \"lib\\util.pua\"), "
              "\"Фон.JPG\" (на диске \"фон.jpg\").");
    EXPECT_EQ(S(CaseWarning(QStringLiteral("/p/game.xml"), {matches[0], matches[4]})), "");
}

// The fixture project of tests/data/casenames: every name its project file writes is found on
// disk, the main file exactly and the rest by case.
TEST(CaseNamesFixture, NamesEveryFileItHasByCase)
{
    const QString folder = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/casenames/");
    QFile file(folder + QStringLiteral("casenames.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')); // CR LF kept by .gitattributes
    TXmlDDocument document;
    const std::string text(bytes.constData(), std::size_t(bytes.size()));
    TMemoryViewStream stream(text);
    document.LoadFromStream(stream);
    ASSERT_NE(document.DocumentElement(), nullptr);
    const ProjectFileContent content = ReadProjectElement(*document.DocumentElement());
    EXPECT_EQ(ProjectFileBytes(content), bytes); // an unchanged save writes the same bytes
    const std::vector<ProjectFileEntry> expected{{FileFlag::Main, QStringLiteral("main.pua")},
                                                 {FileFlag::Module, QStringLiteral("Items.pua")},
                                                 {FileFlag::Module, QStringLiteral("Lib\\Util.pua")},
                                                 {FileFlag::Media, QStringLiteral("Фон.JPG")}};
    ASSERT_EQ(content.files, expected);
    const char* const disk[] = {"main.pua", "items.pua", "lib\\util.pua", "фон.jpg"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DiskMatch m = MatchOnDisk(folder, expected[i].name);
        EXPECT_TRUE(m.found) << S(expected[i].name);
        EXPECT_EQ(m.folded, i > 0) << S(expected[i].name);
        EXPECT_EQ(S(m.diskName), disk[i]);
    }
    QString error;
    const QString items = MatchOnDisk(folder, QStringLiteral("Items.pua")).path;
    const std::optional<QStringList> lines = ReadTextFile(items, &error);
    ASSERT_TRUE(lines) << S(error);
    EXPECT_EQ(S(lines->front()), "-- Предметы.");
}

#else

TEST(MatchOnDisk, ChangesNothingWhereTheFileSystemIgnoresCase)
{
    QTemporaryDir tmp;
    const QString dir = QDir::toNativeSeparators(tmp.path()) + u'\\';
    QFile file(dir + QStringLiteral("items.pua"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const DiskMatch m = MatchOnDisk(dir, QStringLiteral("Items.pua"));
    EXPECT_EQ(S(m.path), S(FileSystemPath(dir, QStringLiteral("Items.pua"))));
    EXPECT_FALSE(m.folded);
    EXPECT_TRUE(m.found);
}

#endif

} // namespace
