// Reading a project from disk: every entry read, passed over for its name or its link, or kept
// unread with the reason, at its place among its kind; the project file itself unreadable.
#include "platform/core/Ansi.h"
#include "workspace/core/ProjectRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

// A failed ASSERT leaves only this function, so the caller goes on and fails later on the missing
// file. Folders on the way are created and an existing file is replaced. The file closes on
// return, so its bytes are written out before anything reads them.
void Write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A project file listing `entries` ("main:name", "module:name", "media:name"), in Windows-1251.
QByteArray ProjectXml(const QStringList& entries)
{
    QByteArray xml = "<project title=\"P\" author=\"-\" created=\"1.1.2025\">\r\n";
    for (const QString& entry : entries) {
        const QString flag = entry.section(u':', 0, 0);
        // The name is everything after the first colon, so "module:C:\x.pua" lists "C:\x.pua" and
        // "module:" lists an empty name. It goes in without escaping: an entry with "&" or "<"
        // would make the XML malformed.
        xml += "<file flag=\"" + flag.toLatin1() + "\">" + ToAnsi(entry.section(u':', 1)) + "</file>\r\n";
    }
    return xml + "</project>\r\n";
}

#ifdef Q_OS_UNIX

// What becomes of one entry of the project file.
// SameFile: a second entry of a file listed already (through a link inside the folder), refused
// beside the first and read when it stands alone.
enum class Fate { Read, PassedOver, Unread, Kept, SameFile };

// The rows drive both tests below, and the project file lists them in this order. A new row needs
// its file, if any, made in the Game constructor.
struct Row {
    const char* entry;  // "kind:name" as the project file lists it
    Fate fate;
    const char* detail; // Read: the file's first line; PassedOver, Unread: a part of the reason
};

// One entry of each kind of trouble, interleaved with good ones, in the project's folder `p`
// beside an `outside` folder that links lead to.
const Row kRows[] = {
    {"media:..\\fon.jpg", Fate::PassedOver, "\"..\" ведёт за пределы папки проекта"},
    {"main:main.pua", Fate::Read, "p 'main'"},
    {"module:items.pua", Fate::Read, "p 'items'"},
    {"module:..\\secret.pua", Fate::PassedOver, "\"..\" ведёт за пределы папки проекта"},
    {"module:Lib\\Util.pua", Fate::Read, "p 'util'"},
    {"module:missing.pua", Fate::Unread, "не удаётся прочитать файл"},
    {"media:fon.jpg", Fate::Kept, ""},
    {"module:folder.pua", Fate::Unread, "это папка, а не файл"},
    {"module:pipe.pua", Fate::Unread, "именованный канал"},
    {"module:out.pua", Fate::PassedOver, "символьная ссылка ведёт за пределы папки проекта"},
    {"module:outdir\\x.pua", Fate::PassedOver, "символьная ссылка ведёт за пределы папки проекта"},
    {"module:alias.pua", Fate::SameFile, "тот же файл, что и \"items.pua\""},
    {"module:lib2\\util.pua", Fate::SameFile, "тот же файл, что и \"Lib\\Util.pua\""},
    {"module:Dup.pua", Fate::Unread, "имя \"Dup.pua\" подходит к нескольким файлам: \"DUP.pua\", \"dup.pua\""},
    {"module:/etc/passwd", Fate::PassedOver, "путь от корня диска ведёт за пределы папки проекта"},
    {"module:C:\\x.pua", Fate::PassedOver, "имя диска ведёт за пределы папки проекта"},
    {"module:", Fate::PassedOver, "имя пустое"},
    {"module:lib\\", Fate::PassedOver, "имя называет папку, а не файл"},
    {"module:ЁЛКА.pua", Fate::Read, "p 'ёлка'"},
    {"module:dangling.pua", Fate::Unread, "не удаётся прочитать файл"},
    {"module:dangling-out.pua", Fate::PassedOver, "символьная ссылка ведёт за пределы папки проекта"},
    {"module:big.pua", Fate::Unread, "файл больше 64 МБ"},
    {"main:second.pua", Fate::Read, "p 'second'"},
};

// A project folder with something of each kind of trouble, removed with `tmp` at the end of the
// test. The members are initialised in the order they are declared, and each path is built from
// the one before, so the order must stay.
struct Game {
    QTemporaryDir tmp;
    // Links are resolved here because the temporary folder may itself be reached through one.
    // Otherwise resolved targets would begin with another path than the project folder, and links
    // that stay inside could seem to lead out.
    QString root = QFileInfo(tmp.path()).canonicalFilePath() + u'/';
    QString folder = root + QStringLiteral("p/");
    QString file = folder + QStringLiteral("game.xml");

    Game()
    {
        // This file and the next lie beside the project folder. They exist and could be read, so
        // an entry leading to them is refused for where it leads and not because nothing is there.
        Write(root + QStringLiteral("secret.pua"), "p 'secret'\r\n");
        Write(root + QStringLiteral("outside/x.pua"), "p 'outside'\r\n");
        Write(folder + QStringLiteral("main.pua"), "p 'main'\r\n");
        Write(folder + QStringLiteral("second.pua"), "p 'second'\r\n");
        Write(folder + QStringLiteral("items.pua"), "p 'items'\r\n");
        // Lower case on disk, listed as "Lib\Util.pua": both the folder and the file must be found
        // without regard to case.
        Write(folder + QStringLiteral("lib/util.pua"), "p 'util'\n");
        Write(folder + QStringLiteral("dup.pua"), "p 'dup'\r\n");
        // Needs a file system that tells case apart; elsewhere this would overwrite "dup.pua".
        // "Dup.pua" equals neither name exactly, so there is no ground to choose one.
        Write(folder + QStringLiteral("DUP.pua"), "p 'DUP'\r\n");
        // Listed in capitals, so matching without regard to case must work for Cyrillic letters
        // and not for ASCII alone.
        Write(folder + QStringLiteral("ёлка.pua"), ToAnsi(QStringLiteral("p 'ёлка'\r\n")));
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("folder.pua")));
        // Opening a pipe for reading normally waits for a writer, and none comes here. The reader
        // has to recognise it before opening, or the test would hang.
        EXPECT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("pipe.pua")).constData(), 0644), 0);
        EXPECT_TRUE(QFile::link(root + QStringLiteral("secret.pua"), folder + QStringLiteral("out.pua")));
        EXPECT_TRUE(QFile::link(root + QStringLiteral("outside"), folder + QStringLiteral("outdir")));
        // The target is relative and is resolved from the folder that holds the link, so it leads
        // to "items.pua" in the same folder.
        EXPECT_TRUE(QFile::link(QStringLiteral("items.pua"), folder + QStringLiteral("alias.pua")));
        EXPECT_TRUE(QFile::link(folder + QStringLiteral("lib"), folder + QStringLiteral("lib2")));
        // Neither this target nor the next exists. The one inside the folder is a failed read, the
        // one outside is passed over, so where a link leads must be judged even when nothing is
        // there.
        EXPECT_TRUE(QFile::link(folder + QStringLiteral("nothing.pua"), folder + QStringLiteral("dangling.pua")));
        EXPECT_TRUE(QFile::link(root + QStringLiteral("nothing.pua"), folder + QStringLiteral("dangling-out.pua")));
        QFile big(folder + QStringLiteral("big.pua")); // sparse: takes no room
        // One byte over the limit, 67108865 bytes, the smallest size that must be refused.
        EXPECT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kMaxModuleBytes + 1));
    }
    // Rewrites the project file on each call, so one folder serves many lists of entries.
    std::optional<ProjectOnDisk> Read(const QStringList& entries, QString* error)
    {
        Write(file, ProjectXml(entries));
        return ReadProjectFromDisk(file, folder, error);
    }
};

TEST(ReadProjectFromDisk, ReadsWhatItCanAndKeepsEveryOtherEntryAtItsPlace)
{
    Game game;
    QStringList entries;
    for (const Row& row : kRows)
        entries << QString::fromUtf8(row.entry);
    QString error;
    const std::optional<ProjectOnDisk> read = game.Read(entries, &error);
    ASSERT_TRUE(read.has_value()) << S(error);
    EXPECT_EQ(S(read->content.title), "P");
    // Matches run parallel to the listed files, one for each. Texts do not: a media entry has a
    // match but no text, which is why they need a cursor of their own below.
    ASSERT_EQ(read->matches.size(), read->content.files.size());

    // One cursor for each result list, moved on only by the rows that belong there: `loaded` for
    // files and matches, `text` for texts, `passed` and `unread` for the two lists of reasons,
    // `refused` for the entries behind both.
    std::size_t loaded = 0, text = 0, passed = 0, unread = 0, refused = 0;
    std::map<QString, int> ofKind;
    for (const Row& row : kRows) {
        const QString entry = QString::fromUtf8(row.entry);
        const QString flagText = entry.section(u':', 0, 0);
        const QString name = entry.section(u':', 1);
        // Counts each row of the kind, whatever becomes of it. Among the modules "items.pua" is 0,
        // "..\secret.pua" 1, "Lib\Util.pua" 2 and "missing.pua" 3, so "missing.pua" is kept with
        // place 3. Counting only the entries read would give 2.
        const int place = ofKind[flagText]++;
        SCOPED_TRACE(row.entry);
        switch (row.fate) {
        case Fate::Read:
        case Fate::Kept: {
            // ASSERT and not EXPECT, as the next line indexes with this cursor.
            ASSERT_LT(loaded, read->content.files.size());
            EXPECT_EQ(S(read->content.files[loaded].name), S(name));
            EXPECT_EQ(S(FlagText(read->content.files[loaded].flag)), S(flagText));
            const DiskMatch& match = read->matches[loaded];
            EXPECT_EQ(S(match.name), S(name));
            // No "fon.jpg" is made in the folder, so the media entry stays in the content although
            // nothing was found for it.
            EXPECT_EQ(match.found, row.fate == Fate::Read);
            // The files behind the rows that are read have lower-case names on disk. A capital in
            // the listed name therefore means that it matched only without regard to case: true
            // for "Lib\Util.pua", false for "main.pua".
            EXPECT_EQ(match.folded, name != name.toLower() && row.fate == Fate::Read);
            if (row.fate == Fate::Read) {
                ASSERT_LT(text, read->texts.size());
                const QStringList lines = read->texts[text].Lines();
                ASSERT_FALSE(lines.isEmpty());
                EXPECT_EQ(S(lines.front()), row.detail);
                ++text;
            }
            ++loaded;
            break;
        }
        case Fate::PassedOver:
        case Fate::SameFile:
        case Fate::Unread: {
            // A second entry for the same file is reported together with the names that lead
            // outside, not with the failed reads.
            const bool passedOver = row.fate != Fate::Unread;
            const QStringList& told = passedOver ? read->passedOver : read->unreadReasons;
            // A reference, so that moving it on below advances the cursor of the chosen list.
            std::size_t& at = passedOver ? passed : unread;
            ASSERT_LT(at, std::size_t(told.size()));
            const QString reason = told[qsizetype(at++)];
            EXPECT_TRUE(reason.startsWith(Quoted(name) + QStringLiteral(" ("))) << S(reason);
            EXPECT_TRUE(reason.contains(QString::fromUtf8(row.detail))) << S(reason);
            ASSERT_LT(refused, read->unread.size());
            // Both kinds of refusal share this list, in the order of the project file, while their
            // reasons are split in two. Hence a cursor separate from `at`.
            const KeptEntry& kept = read->unread[refused++];
            EXPECT_EQ(S(kept.entry.name), S(name));
            EXPECT_EQ(S(FlagText(kept.entry.flag)), S(flagText));
            EXPECT_EQ(kept.place, place);
            break;
        }
        }
    }
    // The loop shows that each row has its result; these counts show that the lists hold nothing
    // beyond them.
    EXPECT_EQ(loaded, read->content.files.size());
    EXPECT_EQ(text, read->texts.size());
    EXPECT_EQ(passed, std::size_t(read->passedOver.size()));
    EXPECT_EQ(unread, std::size_t(read->unreadReasons.size()));
    EXPECT_EQ(refused, read->unread.size());
}

// Each entry alone, so that no entry's reading leans on another's (the folders resolved once).
TEST(ReadProjectFromDisk, JudgesEachEntryOnItsOwn)
{
    Game game;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.entry);
        QString error;
        const std::optional<ProjectOnDisk> read = game.Read({QString::fromUtf8(row.entry)}, &error);
        ASSERT_TRUE(read.has_value()) << S(error);
        // With no earlier entry for the same file, a link inside the folder is read like any other
        // module.
        const Fate fate = row.fate == Fate::SameFile ? Fate::Read : row.fate;
        EXPECT_EQ(read->content.files.size(), fate == Fate::Read || fate == Fate::Kept ? 1u : 0u);
        EXPECT_EQ(read->texts.size(), fate == Fate::Read ? 1u : 0u);
        EXPECT_EQ(read->passedOver.size(), fate == Fate::PassedOver ? 1 : 0);
        EXPECT_EQ(read->unreadReasons.size(), fate == Fate::Unread ? 1 : 0);
        // Holds both sorts of refusal, so it must agree with the two counts of reasons above.
        EXPECT_EQ(read->unread.size(), fate == Fate::PassedOver || fate == Fate::Unread ? 1u : 0u);
    }
}

TEST(ReadProjectFromDisk, ReadsEveryLineOfAModuleFoundThroughALinkedFolderByCase)
{
    Game game;
    // Mixes the three line ends and closes with an empty line: after "d" the first CR LF ends that
    // line and the second ends an empty one, which gives five lines.
    Write(game.folder + QStringLiteral("lib/long.pua"), "a\r\nb\nc\rd\r\n\r\n");
    QString error;
    const std::optional<ProjectOnDisk> read = game.Read({QStringLiteral("module:LIB2\\Long.pua")}, &error);
    ASSERT_TRUE(read.has_value()) << S(error);
    ASSERT_EQ(read->texts.size(), 1u);
    EXPECT_EQ(read->texts[0].Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                           QStringLiteral("d"), QString()}));
    // The name on disk keeps the link's own name, "lib2", and not the folder it leads to, with the
    // case of both parts corrected.
    EXPECT_EQ(S(read->matches[0].diskName), "lib2\\long.pua");
}

#endif

TEST(ReadProjectFromDisk, RefusesAProjectFileItCannotRead)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u'/';
    struct FileRow {
        const char* name;
        const char* bytes; // null: no file
        const char* told;
    };
    const FileRow rows[] = {
        {"missing", nullptr, "не удаётся открыть файл"},
        {"no element", "<!-- пусто -->", "в файле нет ни одного элемента"},
        {"malformed", "<project title=\"a\">\r\n</project>\r\nхвост", "Ошибка в XML-документе"},
        {"malformed, the line told", "<project title=\"a\">\r\n</project>\r\nхвост", "(строка 3)"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder + QString::fromUtf8(row.name) + QStringLiteral(".xml");
        // The missing file is not written at all; an empty one would be another case, a file that
        // opens but holds no element.
        if (row.bytes)
            Write(path, row.bytes);
        QString error;
        EXPECT_FALSE(ReadProjectFromDisk(path, folder, &error).has_value());
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.told))) << S(error);
    }
}

} // namespace
