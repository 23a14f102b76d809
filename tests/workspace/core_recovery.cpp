// The recovery files' format and names, and the recent projects' list and its file.
#include "workspace/core/RecentProjects.h"
#include "workspace/core/RecoveryFile.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Leaves the kind and the number at their defaults, which are written as "kind module" and "number
// 0"; tests below search for these very lines. The folder and title are the same for each call, so
// records differ only by the arguments unless a test changes more.
RecoveryRecord Module(const QString& projectFile, const QString& module, const QByteArray& text)
{
    RecoveryRecord record;
    record.projectFile = projectFile;
    record.folder = QStringLiteral("/игры/пещера/");
    record.title = QStringLiteral("Пещера");
    record.module = module;
    record.text = text;
    return record;
}

// Fills the fields that a module record leaves empty. The values are chosen against a header made
// of lines: the author holds a line end, the title a percent sign, and one file name a blank,
// although a blank also parts the kind from the name.
RecoveryRecord Project()
{
    RecoveryRecord record;
    record.kind = RecoveryRecord::Kind::Project;
    record.projectFile = QStringLiteral("/игры/пещера/cave.xml");
    record.folder = QStringLiteral("/игры/пещера/");
    record.title = QStringLiteral("Пещера 100%");
    record.author = QStringLiteral("Автор с пробелом\nи строкой");
    record.created = QStringLiteral("21.12.2025");
    record.files = {{FileFlag::Main, QStringLiteral("main.pua")},
                    {FileFlag::Module, QStringLiteral("lib\\две части.pua")},
                    {FileFlag::Media, QStringLiteral("фон.jpg")}};
    return record;
}

std::string S(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(RecoveryBytes, ReadBackAsWritten)
{
    struct Row {
        const char* name;
        RecoveryRecord record;
    };
    // The text follows a header of lines, so it may hold anything, even "kind project" on a line
    // of its own: the reader has to go by the stated length and not look for a mark.
    // QByteArrayLiteral keeps the NUL and the "x" after it, where a conversion from a plain
    // literal would stop.
    const Row rows[] = {
        {"module with Cyrillic, CR LF and an emoji",
         Module(QStringLiteral("/игры/cave.xml"), QStringLiteral("items.pua"),
                QStringLiteral(":комната\r\n  p '🙂'\r\n").toUtf8())},
        {"empty module text", Module(QStringLiteral("/a.xml"), QStringLiteral("новый.pua"), {})},
        {"text holding header-like lines and NUL",
         Module(QStringLiteral("/a.xml"), QStringLiteral("m.pua"), QByteArrayLiteral("text 3\nkind project\n\0x"))},
        {"never-saved project's module", Module({}, QStringLiteral("новый.pua"), "x\r\n")},
        {"names with blanks, percent signs and line ends", Module(QStringLiteral("/a b/100% c.xml"),
                                                                   QStringLiteral("под папка\\м 1%.pua"), "y")},
        {"project record", Project()},
    };
    for (const Row& row : rows) {
        QString error;
        const std::optional<RecoveryRecord> read = ReadRecovery(RecoveryBytes(row.record), &error);
        // The name is streamed in because there is no trace scope here; stopping also keeps the
        // empty result from being dereferenced below.
        ASSERT_TRUE(read.has_value()) << row.name << ": " << S(error);
        EXPECT_EQ(*read, row.record) << row.name;
    }
}

TEST(ReadRecovery, RefusesWhatItCannotTrust)
{
    // The text is six bytes long, and the rows below cut it or add to it without changing the
    // length stated in the header.
    const QByteArray good = RecoveryBytes(Module(QStringLiteral("/a.xml"), QStringLiteral("m.pua"), "abcdef"));
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // Each damaged record starts as a copy of the good one. If the replaced words were not found,
    // the record would stay whole and be accepted, and the row would fail.
    QByteArray unknownKind = good;
    unknownKind.replace("kind module", "kind picture");
    QByteArray noModule = good;
    noModule.replace("module m.pua\n", "");
    // The stated length must be met exactly: four bytes where six are stated and eight where six
    // are stated get the same answer. The version is judged before the rest, so a record of a
    // later one is told apart from a foreign file.
    const Row rows[] = {
        {"empty file", {}, "это не файл восстановления"},
        {"another file", "<?xml version=\"1.0\"?>\n", "это не файл восстановления"},
        {"newer version", QByteArray(good).replace("ksalta-recovery 1", "ksalta-recovery 2"),
         "файл записан более новой версией программы"},
        {"text cut short", good.left(good.size() - 2), "файл обрезан"},
        {"header cut before the text line", good.left(good.indexOf("text ")), "файл обрезан"},
        {"bytes after the text", good + "zz", "файл обрезан"},
        {"unknown kind", unknownKind, "неизвестный вид записи"},
        {"module record without its module", noModule, "не указан модуль"},
    };
    for (const Row& row : rows) {
        QString error;
        EXPECT_FALSE(ReadRecovery(row.bytes, &error).has_value()) << row.name;
        // The reason is compared as a whole, so rewording a message in the reader means changing
        // these rows too.
        EXPECT_EQ(S(error), row.reason) << row.name;
    }
}

TEST(RecoveryFileName, KeepsEveryModuleOfEveryProjectApart)
{
    // Both projects have the same file name in different folders, so a name made from the last
    // part of the path alone would collide.
    const QString cave = QStringLiteral("/игры/пещера/cave.xml");
    const QString other = QStringLiteral("/игры/замок/cave.xml");
    RecoveryRecord newProject = Module({}, QStringLiteral("main.pua"), {});
    RecoveryRecord newElsewhere = newProject;
    // Neither of the two new projects has a project file; the folder is the only difference
    // between them.
    newElsewhere.folder = QStringLiteral("/игры/другая/");
    RecoveryRecord caveProject = Project();
    RecoveryRecord otherProject = Project();
    otherProject.projectFile = other;
    // Eight records that must give eight names. "main.pua" and "Main.pua" differ by case alone,
    // while the names may hold no capitals, so the difference has to show in some other way than
    // the letter itself.
    const RecoveryRecord records[] = {
        Module(cave, QStringLiteral("main.pua"), {}),  Module(other, QStringLiteral("main.pua"), {}),
        Module(cave, QStringLiteral("Main.pua"), {}),  Module(cave, QStringLiteral("lib\\main.pua"), {}),
        newProject, newElsewhere, caveProject, otherProject,
    };
    std::set<std::string> names;
    for (const RecoveryRecord& record : records) {
        const QString name = RecoveryFileName(record);
        EXPECT_TRUE(IsRecoveryFileName(name)) << S(name);
        // With no capitals among the permitted characters, two names cannot differ by case alone
        // and then fall together on a file system that ignores it. Cyrillic letters and separators
        // from the paths must not get through either.
        for (const QChar c : name)
            EXPECT_TRUE(c.isDigit() || (c >= u'a' && c <= u'z') || c == u'-' || c == u'.') << S(name);
        names.insert(S(name));
    }
    // A set drops repeats, so a smaller size means that two records share a file and one would
    // overwrite the other.
    EXPECT_EQ(names.size(), std::size(records));

    // A later text of the same module replaces the earlier one.
    EXPECT_EQ(RecoveryFileName(Module(cave, QStringLiteral("main.pua"), "old")),
              RecoveryFileName(Module(cave, QStringLiteral("main.pua"), "new")));
    // A valid name with something added at the end must be refused, so the check has to cover the
    // whole name and not only its beginning.
    EXPECT_FALSE(IsRecoveryFileName(RecoveryFileName(records[0]) + QStringLiteral(".Ab12Cd")));
    EXPECT_FALSE(IsRecoveryFileName(QStringLiteral("running")));
}

// Never-saved projects have no project file to tell them apart: every new project of a day in
// one folder has the same title and the same main file, and each keeps its own recovery files.
TEST(RecoveryFileName, KeepsNeverSavedProjectsInOneFolderApart)
{
    // No project file is given here, so the folder, the title and the number have to tell the
    // records apart.
    RecoveryRecord first = Module({}, QStringLiteral("новый.pua"), "первый");
    first.title = QStringLiteral("Проект от 21.12.2025");
    first.number = 1;
    RecoveryRecord second = first;
    // Same folder, title and module as the first; only the number keeps the two projects from
    // sharing a file.
    second.number = 2;
    RecoveryRecord retitled = first;
    retitled.title = QStringLiteral("Другой");
    // A title with a separator in it, in a folder that holds the part before it.
    RecoveryRecord split = first;
    // Put together without a mark between them, this folder with its empty title gives the same
    // text as the first record's folder followed by its title.
    split.folder = first.folder + QStringLiteral("Проект от 21.12.2025/");
    split.title = QString();
    RecoveryRecord deeper = first;
    // The same trap one level deeper: folder "a/" with title "b" and the plain folder with title
    // "a/b" both join to a path ending in "a/b". The parts must enter the name so that their
    // border shows.
    deeper.folder = first.folder + QStringLiteral("a/");
    deeper.title = QStringLiteral("b");
    RecoveryRecord shallower = first;
    shallower.title = QStringLiteral("a/b");
    const RecoveryRecord modules[] = {first, second, retitled, split, deeper, shallower};
    std::set<std::string> names;
    for (const RecoveryRecord& record : modules) {
        names.insert(S(RecoveryFileName(record)));
        // The project's own record and the record of its module are alike in all but the kind, and
        // they need separate files.
        RecoveryRecord project = record;
        project.kind = RecoveryRecord::Kind::Project;
        names.insert(S(RecoveryFileName(project)));
    }
    // Six records, each as a module and as a project: twelve different names.
    EXPECT_EQ(names.size(), 2 * std::size(modules));

    // The number is read back with the rest, and later records of the same project take its names.
    QString error;
    const std::optional<RecoveryRecord> read = ReadRecovery(RecoveryBytes(second), &error);
    ASSERT_TRUE(read.has_value()) << S(error);
    EXPECT_EQ(read->number, 2);
    // A record read back after a restart must lead to the file it came from, or saving again would
    // leave the old one beside the new. That holds only because the number is written in the
    // header.
    EXPECT_EQ(RecoveryFileName(*read), RecoveryFileName(second));
    // A saved project is named by its file alone, whatever its number in this session.
    RecoveryRecord saved = Module(QStringLiteral("/игры/пещера/cave.xml"), QStringLiteral("main.pua"), {});
    RecoveryRecord savedLater = saved;
    // The number and title count only while there is no project file. Once there is one, a change
    // of title must not lose track of the recovery file already written.
    savedLater.number = 7;
    savedLater.title = QStringLiteral("Новое название");
    EXPECT_EQ(RecoveryFileName(saved), RecoveryFileName(savedLater));
}

// A record cut at any byte, or whose header lies about its text or its entries, is refused.
TEST(ReadRecovery, RefusesEveryCutAndEveryDamagedHeader)
{
    // The text is 3 + 2 + 3 = 8 bytes with its CR LF, the length that the rows below replace.
    const QByteArray module = RecoveryBytes(Module(QStringLiteral("/a.xml"), QStringLiteral("m.pua"), "abc\r\ndef"));
    const QByteArray project = RecoveryBytes(Project());
    for (const QByteArray& whole : {module, project}) {
        // Shows that the whole record is good before it is cut, since otherwise the refusals would
        // prove nothing. It also shows that the reader takes a null error pointer.
        ASSERT_TRUE(ReadRecovery(whole, nullptr).has_value());
        // Runs from the empty record to the one lacking a single byte; the full size is left out
        // because it is accepted. For the project record, too, each shorter piece must be refused,
        // though it carries no module text.
        for (qsizetype size = 0; size < whole.size(); ++size) {
            QString error;
            if (ReadRecovery(whole.left(size), &error).has_value())
                ADD_FAILURE() << "accepted when cut to " << size << " of " << whole.size() << " bytes";
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // Works on its own copy, so the records stay whole for the next row. The expectation catches a
    // row whose words no longer occur in the format; an empty replacement takes the line out.
    const auto replaced = [](QByteArray bytes, const char* from, const char* to) {
        EXPECT_TRUE(bytes.contains(from)) << from;
        return bytes.replace(from, to);
    };
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // A length of 7 leaves a byte over and 9 lacks one, so both fail against the real 8. The
    // twenty-digit length does not fit in 64 bits and must count as a bad header, not wrap to some
    // small number. With CR LF after the first line the version reads as "1" with a CR, which is
    // not the known one.
    const Row rows[] = {
        {"text longer than stated", replaced(module, "text 8\n", "text 7\n"), "файл обрезан"},
        {"text shorter than stated", replaced(module, "text 8\n", "text 9\n"), "файл обрезан"},
        {"negative length", replaced(module, "text 8\n", "text -8\n"), "негодный заголовок"},
        {"length no number", replaced(module, "text 8\n", "text eight\n"), "негодный заголовок"},
        {"length missing", replaced(module, "text 8\n", "text\n"), "негодный заголовок"},
        {"length beyond any file", replaced(module, "text 8\n", "text 99999999999999999999\n"), "негодный заголовок"},
        {"no kind", replaced(project, "kind project\n", ""), "негодный заголовок"},
        {"kind empty", replaced(module, "kind module\n", "kind\n"), "неизвестный вид записи"},
        {"number no number", replaced(module, "number 0\n", "number один\n"), "негодный заголовок"},
        {"file of an unknown kind", replaced(project, "file main ", "file picture "), "негодная строка файла проекта"},
        {"file without a name", replaced(project, "file main main.pua\n", "file main\n"),
         "негодная строка файла проекта"},
        {"file without a kind", replaced(project, "file main ", "file  "), "негодная строка файла проекта"},
        {"magic without a version", replaced(module, "ksalta-recovery 1\n", "ksalta-recovery\n"),
         "это не файл восстановления"},
        {"magic with line ends of another system", replaced(module, "ksalta-recovery 1\n", "ksalta-recovery 1\r\n"),
         "файл записан более новой версией программы"},
    };
    for (const Row& row : rows) {
        QString error;
        EXPECT_FALSE(ReadRecovery(row.bytes, &error).has_value()) << row.name;
        EXPECT_EQ(S(error), row.reason) << row.name;
    }
}

TEST(RecentProjects, KeepTheLastTenNewestFirst)
{
    struct Row {
        const char* name;
        QStringList before;
        QString opened;
        QStringList after;
    };
    QStringList ten, tenAfter;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("/p/%1.xml").arg(i);
    // Nine of the ten stay, "/p/0.xml" to "/p/8.xml"; "/p/9.xml", the last and so the oldest,
    // makes room for the new one.
    tenAfter = ten.mid(0, 9);
    tenAfter.prepend(QStringLiteral("/p/new.xml"));
    // Where the same file comes under another spelling, the one opened now replaces the one
    // listed. An empty name must leave the list as it was, not put an empty line at its top.
    const Row rows[] = {
        {"first of all", {}, QStringLiteral("/a.xml"), {QStringLiteral("/a.xml")}},
        {"new one goes first", {QStringLiteral("/a.xml")}, QStringLiteral("/b.xml"),
         {QStringLiteral("/b.xml"), QStringLiteral("/a.xml")}},
        {"known one moves first, no repeat",
         {QStringLiteral("/a.xml"), QStringLiteral("/b.xml"), QStringLiteral("/c.xml")}, QStringLiteral("/c.xml"),
         {QStringLiteral("/c.xml"), QStringLiteral("/a.xml"), QStringLiteral("/b.xml")}},
        {"same file written another way", {QStringLiteral("/a/b.xml")}, QStringLiteral("/a/./b.xml"),
         {QStringLiteral("/a/./b.xml")}},
        {"eleventh drops the oldest", ten, QStringLiteral("/p/new.xml"), tenAfter},
        {"no name changes nothing", {QStringLiteral("/a.xml")}, QString(), {QStringLiteral("/a.xml")}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WithRecentProject(row.before, row.opened), row.after) << row.name;

    EXPECT_EQ(WithoutRecentProject({QStringLiteral("/a.xml"), QStringLiteral("/b.xml")}, QStringLiteral("/a.xml")),
              QStringList{QStringLiteral("/b.xml")});
}

TEST(RecentProjects, FileReadsBackAndSurvivesAHandEditedOne)
{
    const QStringList list{QStringLiteral("/игры/пещера/cave.xml"), QStringLiteral("/a b/c.xml")};
    EXPECT_EQ(ReadRecentProjects(RecentProjectsBytes(list)), list);
    // A hand-made list with an empty first line, a CR before a line end, a line of blanks, a
    // repeated name and no line end at the last one. The CR must be stripped, or the first
    // "/a.xml" would differ from the second and both would stay.
    EXPECT_EQ(ReadRecentProjects(QByteArray("\n/a.xml\r\n\n  \n/a.xml\n/b.xml")),
              (QStringList{QStringLiteral("/a.xml"), QStringLiteral("/b.xml")}));
    // The limit holds on reading too, since a file edited by hand can list more than the program
    // would write.
    QByteArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "/p/" + QByteArray::number(i) + ".xml\n";
    EXPECT_EQ(ReadRecentProjects(twelve).size(), kRecentProjectCount);
    EXPECT_TRUE(ReadRecentProjects({}).isEmpty());
}

// Two project files are one when the file system takes their names for one: names that differ in
// letter case are two files on Linux and one on Windows.
TEST(RecentProjects, CompareNamesAsTheFileSystemDoes)
{
#ifdef Q_OS_WIN
    constexpr bool caseBlind = true;
#else
    constexpr bool caseBlind = false;
#endif
    // The names differ in a Cyrillic letter and in a Latin one, so ignoring case for ASCII alone
    // would still take them for two files.
    const QString upper = QStringLiteral("/игры/Пещера/Game.xml");
    const QString lower = QStringLiteral("/игры/пещера/game.xml");
    const QStringList both{lower, upper};
    // Where case is ignored, the spelling opened now replaces the listed one; elsewhere the new
    // name goes in front and both stay.
    EXPECT_EQ(WithRecentProject({upper}, lower), caseBlind ? QStringList{lower} : both);
    EXPECT_EQ(WithoutRecentProject({upper}, lower), caseBlind ? QStringList{} : QStringList{upper});
    // Of two names for one file the first one listed wins, here the lower-case one, as the newest
    // stands at the top.
    EXPECT_EQ(ReadRecentProjects(RecentProjectsBytes(both)), caseBlind ? QStringList{lower} : both);
    // The same name written another way is one file everywhere.
    EXPECT_EQ(WithRecentProject({QStringLiteral("/a/b/../game.xml")}, QStringLiteral("/a/game.xml")),
              QStringList{QStringLiteral("/a/game.xml")});
}

// The file keeps the first ten different projects it lists, repeats not counted.
TEST(RecentProjects, FileKeepsTheFirstTenDifferentOnes)
{
    // One below the limit, the limit itself and one above it.
    for (const int count : {9, 10, 11}) {
        SCOPED_TRACE(count);
        QStringList listed;
        QByteArray bytes;
        for (int i = 0; i < count; ++i) {
            listed << QStringLiteral("/p/%1.xml").arg(i);
            bytes += "/p/" + QByteArray::number(i) + ".xml\n";
            // After the third project come two repeats, one of them spelled another way, and an
            // empty line. If they took up places, the list of ten would lose its last projects.
            if (i == 2)
                bytes += "/p/1.xml\n/p/./2.xml\n\n";
        }
        EXPECT_EQ(ReadRecentProjects(bytes), listed.mid(0, kRecentProjectCount));
    }
    // A full list takes a project it holds already without losing another.
    QStringList ten;
    for (int i = 0; i < kRecentProjectCount; ++i)
        ten << QStringLiteral("/p/%1.xml").arg(i);
    QStringList reopened = ten;
    // Expected order: "/p/9.xml" moves from the last place to the first and the other nine keep
    // their order. Cutting the list to ten before the repeat is taken out would leave only nine.
    reopened.move(9, 0);
    EXPECT_EQ(WithRecentProject(ten, QStringLiteral("/p/9.xml")), reopened);
}
