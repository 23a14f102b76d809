// What a save writes, asks about and refuses, worked out from the store and the disk before
// anything is written.
#include "workspace/core/ModuleTexts.h"
#include "workspace/core/ProjectFolder.h"
#include "workspace/core/SavePlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The fixture, the target and every text added below use this one number, so all the plans are
// made for a single project.
constexpr int kProject = 1;

// Parent folders are made first because QFile::open makes none, and WriteOnly alone empties an
// existing file, so an earlier text is replaced whole. A failed open or a short write gives false;
// a set-up that ignores the result goes on with whatever the disk then holds.
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A project saved in a folder of its own: main.pua, a.pua, b.pua and lib\c.pua, each file
// holding its text, and the project file listing them.
struct SavedProject {
    // Each SavedProject has its own folder, which is there before the constructor body asks for
    // paths and is deleted with the fixture.
    QTemporaryDir tmp;
    ModuleTexts texts;
    SaveTarget target;

    // The order matters: the texts must be in the store and on disk, and the target filled in,
    // before the first plan is made. That plan supplies the project file, which leaves a state
    // where a second plan has nothing to write, the starting point of every case.
    SavedProject()
    {
        target.project = kProject;
        target.dir = WithTrailingSeparator(tmp.path());
        target.projectFile = Path("game.xml");
        // Equal paths mean a save in place. The cases for another name or another folder change
        // projectFile alone and leave savedAs and dir at the old place.
        target.savedAs = target.projectFile;
        target.title = QStringLiteral("Игра");
        // Each text ends in one CRLF, the form a single stored line takes when written. SetLines
        // with the one line p 'a' therefore gives the bytes of a.pua again, and a case below
        // depends on that.
        Add(FileFlag::Main, "main.pua", "p 'main'\r\n");
        Add(FileFlag::Module, "a.pua", "p 'a'\r\n");
        Add(FileFlag::Module, "b.pua", "p 'b'\r\n");
        Add(FileFlag::Module, "lib\\c.pua", "p 'c'\r\n");
        // Content is listed by name only: fon.jpg is never created on disk, and the plans are
        // still expected neither to write it nor to refuse.
        texts.AddContent(kProject, QStringLiteral("fon.jpg"));
        // The project file as the last save wrote it.
        const SavePlan first = PlanSave(texts, target);
        // A planned file with an empty text name is the project file; the others name the text
        // they come from. Only the project file is written here, since Add has put the texts on
        // disk already.
        for (const PlannedFile& file : first.files)
            if (file.text.isEmpty())
                EXPECT_TRUE(Write(file.path, file.bytes));
    }
    // Native separators are needed because the tests compare these paths with the plan's as plain
    // strings.
    QString Path(const QString& relative) const { return QDir::toNativeSeparators(tmp.filePath(relative)); }
    QString Path(const char* relative) const { return Path(QString::fromUtf8(relative)); }
    // Disk and store receive the same bytes, so they start out equal. The final true marks the
    // text as owning a file already; tests that need a module without one call AddText with false.
    void Add(FileFlag flag, const char* name, const QByteArray& bytes)
    {
        // Only the disk path gets forward slashes, lib/c.pua for lib\c.pua, because a backslash is
        // an ordinary name character outside Windows. The store keeps the name with its backslash.
        const QString path = Path(QString::fromUtf8(name).replace(u'\\', u'/'));
        EXPECT_TRUE(Write(path, bytes));
        texts.AddText(kProject, flag, QString::fromUtf8(name), StoredText::FromBytes(bytes), true);
    }
    // The written files' paths relative to the folder, in the plan's order.
    QStringList Written(const SavePlan& plan) const
    {
        // Dropping the temporary folder lets the cases hold fixed names such as copy/lib/c.pua.
        // Since the order is kept, comparing the lists checks it too: texts first, the project
        // file last.
        QStringList names;
        for (const PlannedFile& file : plan.files)
            names << QDir(tmp.path()).relativeFilePath(QDir::fromNativeSeparators(file.path));
        return names;
    }
};

// One row of the table: setUp alters a fresh SavedProject through its store, its disk or its
// target, and written is the complete list of files the next plan must hold, in order. An empty
// list means that nothing is to be written.
struct RuleCase {
    const char* what;
    std::function<void(SavedProject&)> setUp;
    QStringList written;
};

} // namespace

// A save writes what the author changed, what owns no file yet and what is missing; never a
// file whose text is unchanged in the IDE, whatever another program wrote into it.
TEST(SavePlan, WritesOnlyWhatChangedInTheIde)
{
    const QString xml = QStringLiteral("game.xml");
    const RuleCase cases[] = {
        {"nothing changed", [](SavedProject&) {}, {}},
        {"one text changed",
         [](SavedProject& s) { s.texts.SetLines(kProject, QStringLiteral("b.pua"), {QStringLiteral("p 'B'")}); },
         {QStringLiteral("b.pua")}},
        {"another program wrote an unchanged module",
         [](SavedProject& s) { Write(s.Path("a.pua"), "p 'a'\r\np 'from git'\r\n"); }, {}},
        {"both changed: the author's change is written",
         [](SavedProject& s) {
             // Disk and store now both differ from what was last saved, unlike the row above where
             // only the disk does, so a.pua has to be written.
             Write(s.Path("a.pua"), "p 'from git'\r\n");
             s.texts.SetLines(kProject, QStringLiteral("a.pua"), {QStringLiteral("p 'mine'")});
         },
         {QStringLiteral("a.pua")}},
        {"a changed text that its file holds already",
         [](SavedProject& s) { s.texts.SetLines(kProject, QStringLiteral("a.pua"), {QStringLiteral("p 'a'")}); }, {}},
        {"an unchanged module's file went missing",
         [](SavedProject& s) { QFile::remove(s.Path("lib/c.pua")); }, {QStringLiteral("lib/c.pua")}},
        {"a module that owns no file yet, and the project file listing it",
         [](SavedProject& s) {
             // The false makes this a text without a file, so it is written although nobody edited
             // it. The list of entries has grown as well, which brings in the project file.
             s.texts.AddText(kProject, FileFlag::Module, QStringLiteral("new.pua"),
                             StoredText::FromLines({QStringLiteral("p 'new'")}), false);
         },
         {QStringLiteral("new.pua"), xml}},
        {"a module taken out: only the project file",
         [](SavedProject& s) { s.texts.RemoveFile(kProject, FileFlag::Module, QStringLiteral("b.pua")); }, {xml}},
        {"saved under another name in the same folder: only the project file",
         [](SavedProject& s) { s.target.projectFile = s.Path("other.xml"); }, {QStringLiteral("other.xml")}},
        {"saved into another folder: every text and the project file",
         [](SavedProject& s) { s.target.projectFile = s.Path("copy/game.xml"); },
         {QStringLiteral("copy/main.pua"), QStringLiteral("copy/a.pua"), QStringLiteral("copy/b.pua"),
          QStringLiteral("copy/lib/c.pua"), QStringLiteral("copy/game.xml")}},
    };
    // Every row gets a new fixture, so edits and files left by one cannot reach the next.
    for (const RuleCase& c : cases) {
        SavedProject s;
        c.setUp(s);
        // No check for files rewritten on disk is passed here, unlike in
        // NamesWhatTheSaveAsksAbout, and the rows where another program wrote a.pua expect
        // changedOnDisk to be empty.
        const SavePlan plan = PlanSave(s.texts, s.target);
        EXPECT_EQ(s.Written(plan), c.written) << c.what;
        EXPECT_FALSE(plan.refusal) << c.what;
        // No row may raise a question. Even the save into copy finds nothing in the way, because
        // that folder does not exist yet.
        EXPECT_TRUE(plan.inTheWay.isEmpty() && plan.changedOnDisk.isEmpty() && plan.outside.isEmpty()) << c.what;
    }
}

TEST(SavePlan, BytesAreTheStoredTextsAndTheProjectFileListsEveryEntry)
{
    SavedProject s;
    // The empty second line has to survive: two lines give two CRLF, so the expected bytes end in
    // a blank line.
    s.texts.SetLines(kProject, QStringLiteral("a.pua"), {QStringLiteral("p 'Пещера'"), QString()});
    // The store has no lost.pua, yet the project file must go on listing it, between a.pua and
    // b.pua. This entry is also why the project file is in the plan, as a changed text alone does
    // not bring it in.
    s.target.kept = {{{FileFlag::Module, QStringLiteral("lost.pua")}, 1}};
    const SavePlan plan = PlanSave(s.texts, s.target);
    // ASSERT stops the test here if the list differs, because the checks below index files[0] and
    // files[1].
    ASSERT_EQ(s.Written(plan), (QStringList{QStringLiteral("a.pua"), QStringLiteral("game.xml")}));
    // The six letters of Пещера become six bytes, one each as in Windows-1251; UTF-8 would take
    // twelve.
    EXPECT_EQ(plan.files[0].bytes, QByteArray("p '\xcf\xe5\xf9\xe5\xf0\xe0'\r\n\r\n"));
    EXPECT_EQ(plan.files[0].text, QStringLiteral("a.pua"));
    EXPECT_TRUE(plan.files[1].text.isEmpty());
    // The expected bytes come from ProjectFileBytes, so this fixes the title, the entries and
    // their order (main, modules, media), not the layout of the file itself.
    EXPECT_EQ(plan.files[1].bytes, ProjectFileBytes({QStringLiteral("Игра"), QString(), QString(),
                                                     {{FileFlag::Main, QStringLiteral("main.pua")},
                                                      {FileFlag::Module, QStringLiteral("a.pua")},
                                                      {FileFlag::Module, QStringLiteral("lost.pua")},
                                                      {FileFlag::Module, QStringLiteral("b.pua")},
                                                      {FileFlag::Module, QStringLiteral("lib\\c.pua")},
                                                      {FileFlag::Media, QStringLiteral("fon.jpg")}}}));
}

// The plan names what the save must ask about: characters the code page lacks, files of others
// in the way, and files of the project that changed on disk since they were read.
TEST(SavePlan, NamesWhatTheSaveAsksAbout)
{
    SavedProject s;
    s.target.title = QStringLiteral("Игра ☺");
    // Windows-1251 has € but lacks ✓, so the ✓ alone is enough for a report. Lines are counted
    // from 1, hence строка 2.
    s.texts.SetLines(kProject, QStringLiteral("a.pua"), {QStringLiteral("p 'a'"), QStringLiteral("p '€✓'")});
    // The text is empty, so only the name of this module can be reported.
    s.texts.AddText(kProject, FileFlag::Module, QStringLiteral("ключ✓.pua"), StoredText::FromLines({}), false);
    s.texts.SetLines(kProject, QStringLiteral("b.pua"), {QStringLiteral("p 'B'")});
    // Another program's file where a new module goes; one of the project's own files rewritten
    // by another program; and one that was rewritten but is not the save's to replace.
    ASSERT_TRUE(Write(s.Path("ключ✓.pua"), "someone's"));
    // Both files count as rewritten, but only b.pua has a changed text. main.pua is not going to
    // be written, so nothing needs asking about it.
    const QStringList rewritten{s.Path("b.pua"), s.Path("main.pua")};
    const SavePlan plan = PlanSave(s.texts, s.target, [&](const PlannedFile& file) { return rewritten.contains(file.path); });
    // The order is checked as well: the project file, then the name, then the line inside a text.
    EXPECT_EQ(plan.outside, (QStringList{QStringLiteral("\"game.xml\", строка 1"), QStringLiteral("имя \"ключ✓.pua\""),
                                         QStringLiteral("\"a.pua\", строка 2")}));
    EXPECT_EQ(plan.inTheWay, QStringList{s.Path("ключ✓.pua")});
    EXPECT_EQ(plan.changedOnDisk, QStringList{s.Path("b.pua")});
    EXPECT_FALSE(plan.refusal);

    // A file in the way that holds the bytes already is neither asked about nor written.
    SavedProject same;
    // The single line x is written as x and CRLF, exactly the bytes put on disk next. That leaves
    // only the project file, which must now list d.pua.
    same.texts.AddText(kProject, FileFlag::Module, QStringLiteral("d.pua"), StoredText::FromLines({QStringLiteral("x")}), false);
    ASSERT_TRUE(Write(same.Path("d.pua"), "x\r\n"));
    const SavePlan quiet = PlanSave(same.texts, same.target);
    EXPECT_TRUE(quiet.inTheWay.isEmpty());
    EXPECT_EQ(same.Written(quiet), QStringList{QStringLiteral("game.xml")});
}

// Saving into copy needs copy, copy/lib and copy/lib/deep. Two modules need copy/lib but it
// appears once, and a parent stands before its child so that the folders can be made one by one in
// this order.
TEST(SavePlan, MakesEachMissingFolderOnceTopDown)
{
    SavedProject s;
    s.target.projectFile = s.Path("copy/game.xml");
    s.texts.AddText(kProject, FileFlag::Module, QStringLiteral("lib\\deep\\d.pua"), StoredText::FromLines({}), false);
    const SavePlan plan = PlanSave(s.texts, s.target);
    EXPECT_EQ(plan.folders, (QStringList{QDir::cleanPath(s.tmp.filePath(QStringLiteral("copy"))),
                                         QDir::cleanPath(s.tmp.filePath(QStringLiteral("copy/lib"))),
                                         QDir::cleanPath(s.tmp.filePath(QStringLiteral("copy/lib/deep")))}));
    EXPECT_FALSE(plan.refusal);
}

// A row whose setUp puts one obstacle before the save. The refusal must name path, while reason
// only has to occur somewhere in its text, so the wording around it is free to change.
struct RefusalCase {
    const char* what;
    std::function<void(SavedProject&)> setUp;
    const char* path;   // relative to the folder
    const char* reason; // a part of the reason
};

TEST(SavePlan, RefusesBeforeWritingAnything)
{
    const RefusalCase cases[] = {
        {"a name leading out of the folder",
         [](SavedProject& s) {
             s.texts.AddText(kProject, FileFlag::Module, QStringLiteral("..\\out.pua"), StoredText::FromLines({}), false);
         },
         "../out.pua", ""},
        {"a folder where a changed module goes",
         [](SavedProject& s) {
             // The file has to go first, as mkdir fails while something of that name exists.
             // SetLines then gives the save a reason to write there.
             QFile::remove(s.Path("a.pua"));
             QDir().mkdir(s.Path("a.pua"));
             s.texts.SetLines(kProject, QStringLiteral("a.pua"), {});
         },
         "a.pua", "на его месте папка"},
        {"a file where a folder must be made",
         [](SavedProject& s) {
             // sub is a plain file, so the folder for sub\x.pua cannot be made. The refusal names
             // the module that could not be placed, not sub.
             Write(s.Path("sub"), "a file");
             s.texts.AddText(kProject, FileFlag::Module, QStringLiteral("sub\\x.pua"), StoredText::FromLines({}), false);
         },
         "sub/x.pua", "на её месте файл"},
        {"a link leading out of the folder",
         [](SavedProject& s) {
             QFile::remove(s.Path("b.pua"));
             // QFile::link does not overwrite, hence the removal before it. The name b.pua itself
             // lies inside the folder; only following the link shows that it leads elsewhere.
             QFile::link(QStringLiteral("/tmp"), s.Path("b.pua"));
             s.texts.SetLines(kProject, QStringLiteral("b.pua"), {});
         },
         "b.pua", ""},
    };
    for (const RefusalCase& c : cases) {
        SavedProject s;
        c.setUp(s);
        const SavePlan plan = PlanSave(s.texts, s.target);
        // The lines below dereference refusal, so a missing one must stop the test; the rows after
        // it are then not run.
        ASSERT_TRUE(plan.refusal) << c.what;
        // cleanPath on both sides resolves .. and evens out separators, so ../out.pua is compared
        // as the place it leads to.
        EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(plan.refusal->path)),
                  QDir::cleanPath(s.tmp.filePath(QString::fromUtf8(c.path))))
            << c.what;
        EXPECT_TRUE(plan.refusal->reason.contains(QString::fromUtf8(c.reason))) << c.what << ": " << plan.refusal->reason.toStdString();
    }
}
