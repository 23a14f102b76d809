// The recovery files' format and names, and the recent projects' list and its file.
#include "workspace/core/RecentProjects.h"
#include "workspace/core/RecoveryFile.h"

#include <gtest/gtest.h>

#include <set>

namespace {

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
    const Row rows[] = {
        {"module with Cyrillic, CR LF and an emoji",
         Module(QStringLiteral("/игры/cave.xml"), QStringLiteral("items.pua"),
                QStringLiteral(":комната\r\n  p '🙂'\r\n").toUtf8())},
        {"empty module text", Module(QStringLiteral("/a.xml"), QStringLiteral("новый.pua"), {})},
        {"text holding header-like lines and NUL",
         Module(QStringLiteral("/a.xml"), QStringLiteral("m.pua"), QByteArray("text 3\nkind project\n\0x", 24))},
        {"never-saved project's module", Module({}, QStringLiteral("новый.pua"), "x\r\n")},
        {"names with blanks, percent signs and line ends", Module(QStringLiteral("/a b/100% c.xml"),
                                                                   QStringLiteral("под папка\\м 1%.pua"), "y")},
        {"project record", Project()},
    };
    for (const Row& row : rows) {
        QString error;
        const std::optional<RecoveryRecord> read = ReadRecovery(RecoveryBytes(row.record), &error);
        ASSERT_TRUE(read.has_value()) << row.name << ": " << S(error);
        EXPECT_EQ(*read, row.record) << row.name;
    }
}

TEST(ReadRecovery, RefusesWhatItCannotTrust)
{
    const QByteArray good = RecoveryBytes(Module(QStringLiteral("/a.xml"), QStringLiteral("m.pua"), "abcdef"));
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    QByteArray unknownKind = good;
    unknownKind.replace("kind module", "kind picture");
    QByteArray noModule = good;
    noModule.replace("module m.pua\n", "");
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
        EXPECT_EQ(S(error), row.reason) << row.name;
    }
}

TEST(RecoveryFileName, KeepsEveryModuleOfEveryProjectApart)
{
    const QString cave = QStringLiteral("/игры/пещера/cave.xml");
    const QString other = QStringLiteral("/игры/замок/cave.xml");
    RecoveryRecord newProject = Module({}, QStringLiteral("main.pua"), {});
    RecoveryRecord newElsewhere = newProject;
    newElsewhere.folder = QStringLiteral("/игры/другая/");
    RecoveryRecord caveProject = Project();
    RecoveryRecord otherProject = Project();
    otherProject.projectFile = other;
    const RecoveryRecord records[] = {
        Module(cave, QStringLiteral("main.pua"), {}),  Module(other, QStringLiteral("main.pua"), {}),
        Module(cave, QStringLiteral("Main.pua"), {}),  Module(cave, QStringLiteral("lib\\main.pua"), {}),
        newProject, newElsewhere, caveProject, otherProject,
    };
    std::set<std::string> names;
    for (const RecoveryRecord& record : records) {
        const QString name = RecoveryFileName(record);
        EXPECT_TRUE(IsRecoveryFileName(name)) << S(name);
        for (const QChar c : name)
            EXPECT_TRUE(c.isDigit() || (c >= u'a' && c <= u'z') || c == u'-' || c == u'.') << S(name);
        names.insert(S(name));
    }
    EXPECT_EQ(names.size(), std::size(records));

    // A later text of the same module replaces the earlier one.
    EXPECT_EQ(RecoveryFileName(Module(cave, QStringLiteral("main.pua"), "old")),
              RecoveryFileName(Module(cave, QStringLiteral("main.pua"), "new")));
    EXPECT_FALSE(IsRecoveryFileName(RecoveryFileName(records[0]) + QStringLiteral(".Ab12Cd")));
    EXPECT_FALSE(IsRecoveryFileName(QStringLiteral("running")));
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
    tenAfter = ten.mid(0, 9);
    tenAfter.prepend(QStringLiteral("/p/new.xml"));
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
    EXPECT_EQ(ReadRecentProjects(QByteArray("\n/a.xml\r\n\n  \n/a.xml\n/b.xml")),
              (QStringList{QStringLiteral("/a.xml"), QStringLiteral("/b.xml")}));
    QByteArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "/p/" + QByteArray::number(i) + ".xml\n";
    EXPECT_EQ(ReadRecentProjects(twelve).size(), kRecentProjectCount);
    EXPECT_TRUE(ReadRecentProjects({}).isEmpty());
}
