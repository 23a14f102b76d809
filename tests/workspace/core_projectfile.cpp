// The project file's lines and their reading back, names inside the project folder, and the
// check for characters Windows-1251 lacks.
#include "platform/core/Ansi.h"
#include "workspace/core/ProjectFile.h"
#include "xml/XXmlDom.h"

#include <gtest/gtest.h>

namespace {

// Gives UTF-8, so results compare directly with the plain string literals of these tests and a
// mismatch prints as text.
std::string S(const QString& text)
{
    return text.toStdString();
}

// Copies by length, not up to a NUL: the round trip at the end of the TextFileLines test sends
// byte 0 through here, and a string built from the pointer alone would end at it.
std::string Bytes(const QByteArray& bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Reads project file bytes through the document model, as opening a project does.
ProjectFileContent Read(const std::string& bytes)
{
    TXmlDDocument document;
    TMemoryViewStream stream(bytes);
    document.LoadFromStream(stream);
    const TXmlDElement* root = document.DocumentElement();
    // ASSERT_NE returns without a value, so it cannot stand in a function that returns one. The
    // expectation records the failure, and the empty content returned below keeps a null root from
    // being dereferenced.
    EXPECT_NE(root, nullptr);
    return root ? ReadProjectElement(*root) : ProjectFileContent{};
}

} // namespace

TEST(ProjectFileBytes, AreTheLinesOfTheFormatInWindows1251WithCrLf)
{
    // The values go in as title, author, created and then the files. The module's name holds a
    // backslash, which is written to the file unchanged.
    const ProjectFileContent content{QStringLiteral("Игра"), QStringLiteral("-"), QStringLiteral("21.12.2025"),
                                     {{FileFlag::Main, QStringLiteral("новый.pua")},
                                      {FileFlag::Module, QStringLiteral("lib\\util.pua")},
                                      {FileFlag::Media, QStringLiteral("fon.jpg")}}};
    // Written out by hand: И г р а = C8 E3 F0 E0, н о в ы й = ED EE E2 FB E9.
    const std::string expected = "<project title=\"\xC8\xE3\xF0\xE0\" author=\"-\" created=\"21.12.2025\">\r\n"
                                 "<file flag=\"main\">\xED\xEE\xE2\xFB\xE9.pua</file>\r\n"
                                 "<file flag=\"module\">lib\\util.pua</file>\r\n"
                                 "<file flag=\"media\">fon.jpg</file>\r\n"
                                 "</project>\r\n";
    // Comparing the whole text pins what separate searches would miss: nothing stands before the
    // root element, the attributes keep their order, the entries have no indentation, and the
    // closing tag ends with CR LF too.
    EXPECT_EQ(Bytes(ProjectFileBytes(content)), expected);
}

TEST(ProjectFileBytes, EscapeEveryValue)
{
    // The file name alone holds all five characters that have a named reference; the attributes
    // hold the same five between them.
    const ProjectFileContent content{QStringLiteral("\"Тьма\" & <свет>"), QStringLiteral("О'Брайен"),
                                     QStringLiteral("<1>"), {{FileFlag::Module, QStringLiteral("a&b'<c>\".pua")}}};
    // The ampersand must not be replaced after the other characters: "<" would become "&lt;" and
    // then "&amp;lt;", and the searches below would fail.
    const std::string bytes = Bytes(ProjectFileBytes(content));
    EXPECT_NE(bytes.find("title=\"&quot;\xD2\xFC\xEC\xE0&quot; &amp; &lt;\xF1\xE2\xE5\xF2&gt;\""), std::string::npos);
    EXPECT_NE(bytes.find("author=\"\xCE&apos;\xC1\xF0\xE0\xE9\xE5\xED\""), std::string::npos);
    EXPECT_NE(bytes.find("created=\"&lt;1&gt;\""), std::string::npos);
    // Quotes and apostrophes are escaped in element text as well, where XML would let them stand,
    // so attributes and text follow one rule.
    EXPECT_NE(bytes.find(">a&amp;b&apos;&lt;c&gt;&quot;.pua</file>\r\n"), std::string::npos);
    EXPECT_EQ(Read(bytes), content); // and every value reads back as it was
}

TEST(ProjectFileBytes, ReadBackToTheSameNamesWhateverTheirBlanks)
{
    // Loading drops a text of blanks with a line end as indentation; such a name (a project file can
    // hold one in a CDATA section) would be lost on the next save unless it is written as CDATA too.
    const ProjectFileContent content{{}, {}, {}, {{FileFlag::Main, QStringLiteral(" \r\n\t")},
                                                  {FileFlag::Module, QStringLiteral("\n")},
                                                  {FileFlag::Module, QStringLiteral("  ")},
                                                  {FileFlag::Module, QStringLiteral("\r\n x.pua\n")},
                                                  {FileFlag::Media, QString()}}};
    const std::string bytes = Bytes(ProjectFileBytes(content));
    EXPECT_NE(bytes.find("<file flag=\"main\"><![CDATA[ \r\n\t]]></file>\r\n"), std::string::npos);
    // Two blanks without a line end are not taken for indentation on loading, so this name goes
    // out as plain text, with no CDATA section.
    EXPECT_NE(bytes.find("<file flag=\"module\">  </file>\r\n"), std::string::npos);
    // Equality covers the names not searched for above too: the lone line feed, "x.pua" between
    // line ends, and the empty name. CR LF has to come back as CR LF, although XML line-end
    // handling would normally turn it into a single LF.
    EXPECT_EQ(Read(bytes), content);
}

// The reader keeps a numeric character reference as it stands (only the five named ones are
// decoded), so a project file that holds one is written back byte for byte.
TEST(ProjectFileBytes, KeepNumericReferencesAsTheyWereRead)
{
    // The last name tells a reference from a look-alike. "a&amp;#b;&amp;#;&amp;#x;.pua" reads as
    // "a&#b;&#;&#x;.pua", where no "&#" is followed by digits and a semicolon, so the writer must
    // escape each ampersand again. "&#9;" and "&#xFFFF;" are well-formed references and must go
    // out untouched.
    const std::string file = "<project title=\"&#1048;&amp;\" author=\"&#x41;\" created=\"\">\r\n"
                             "<file flag=\"main\">tab&#9;name.pua</file>\r\n"
                             "<file flag=\"module\">&#xFFFF;&#0;.pua</file>\r\n"
                             "<file flag=\"module\">a&amp;#b;&amp;#;&amp;#x;.pua</file>\r\n"
                             "</project>\r\n";
    const ProjectFileContent content = Read(file);
    // Stops the test here on a wrong count, because the next line indexes the list.
    ASSERT_EQ(content.files.size(), 3u);
    EXPECT_EQ(S(content.files[0].name), "tab&#9;name.pua");
    // One value shows both treatments: "&#1048;" stays as seven characters, while "&amp;" beside
    // it becomes a single "&".
    EXPECT_EQ(S(content.title), "&#1048;&");
    EXPECT_EQ(Bytes(ProjectFileBytes(content)), file);
}

TEST(ProjectFileBytes, OfAProjectWithoutFilesAreTwoLines)
{
    // Empty values still get their attributes, and the root is written as an opening and a closing
    // line even with nothing between them.
    EXPECT_EQ(Bytes(ProjectFileBytes({})), "<project title=\"\" author=\"\" created=\"\">\r\n</project>\r\n");
}

TEST(ReadProjectElement, TakesValuesAndKnownFileEntriesInDocumentOrder)
{
    struct Row {
        const char* what;
        std::string xml;
        // Compared as a whole, so a value the XML lacks must come out empty and an entry passed
        // over must leave no trace.
        ProjectFileContent expected;
    };
    // Only direct children of the root count: "deep.pua" has a known flag but sits inside a group,
    // so it is not taken. In the last row "Main" and "main " differ from "main" by case and by a
    // blank, which leaves the content empty.
    const Row rows[] = {
        {"missing values read as empty; any root name",
         "<game><file flag=\"main\">m.pua</file></game>",
         {{}, {}, {}, {{FileFlag::Main, QStringLiteral("m.pua")}}}},
        {"other flags, other elements and nested file elements are passed over",
         "<project title=\"T\"><file flag=\"script\">x.pua</file><file>y.pua</file><note>n</note>"
         "<group><file flag=\"module\">deep.pua</file></group><file flag=\"media\">p.png</file></project>",
         {QStringLiteral("T"), {}, {}, {{FileFlag::Media, QStringLiteral("p.png")}}}},
        {"document order, not the order of the sections",
         "<project><file flag=\"module\">b.pua</file><file flag=\"main\">a.pua</file>"
         "<file flag=\"main\">c.pua</file></project>",
         {{}, {}, {}, {{FileFlag::Module, QStringLiteral("b.pua")}, {FileFlag::Main, QStringLiteral("a.pua")},
                       {FileFlag::Main, QStringLiteral("c.pua")}}}},
        {"names decoded from references and from Windows-1251",
         "<project author=\"\xC0&amp;\xC1\"><file flag=\"module\">lib\\\xEF&lt;1&gt;.pua</file></project>",
         {{}, QStringLiteral("А&Б"), {}, {{FileFlag::Module, QStringLiteral("lib\\п<1>.pua")}}}},
        {"the flag is compared exactly",
         "<project><file flag=\"Main\">a.pua</file><file flag=\"main \">b.pua</file></project>",
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Read(row.xml), row.expected);
    }
}

TEST(NameProblem, RefusesNamesThatLeaveTheProjectFolder)
{
    // What counts is the depth along the path, not the mere presence of dots: "a\..\b.pua" goes 1,
    // 0, 1 and stays inside. "..x.pua" and "x..pua" hold dots within a longer part, and the colon
    // of "ab:c.pua" follows two letters, so it names no drive.
    const char* inside[] = {"новый.pua", "util", "lib\\util.pua", "lib/util.pua", "a\\..\\b.pua", "..x.pua",
                            "x..pua", ".\\x.pua", "lib\\\\util.pua", "ab:c.pua"};
    for (const char* name : inside)
        EXPECT_EQ(S(NameProblem(QString::fromUtf8(name))), "") << name;
    // "a\..\..\x.pua" goes 1, 0, -1 and leaves the folder. "a:b\c.pua" begins with one letter and
    // a colon, which reads as a drive. "lib\", "." and "a/.." stay inside but name a folder, and
    // the empty name names nothing.
    const char* outside[] = {"", "C:", "z:", "/etc/passwd", "\\x.pua", "\\\\server\\share\\x.pua", "C:\\x.pua", "c:x.pua", "a:b\\c.pua",
                             "..\\x.pua", "../x.pua", "a\\..\\..\\x.pua", "lib\\..\\..", "lib\\", ".", "a/.."};
    for (const char* name : outside)
        EXPECT_NE(S(NameProblem(QString::fromUtf8(name))), "") << name;
}

TEST(FileSystemPath, SeparatesFoldersAtBackslashes)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(S(FileSystemPath(QStringLiteral("D:\\P\\"), QStringLiteral("lib\\util.pua"))), "D:\\P\\lib\\util.pua");
#else
    // The folder comes with its closing separator and the name is put right after it. Outside
    // Windows a backslash is an ordinary character in a file name, so unless it is turned into "/"
    // the path would name a single odd file in the folder.
    EXPECT_EQ(S(FileSystemPath(QStringLiteral("/p/"), QStringLiteral("lib\\sub\\util.pua"))), "/p/lib/sub/util.pua");
    EXPECT_EQ(S(FileSystemPath(QStringLiteral("/p/"), QStringLiteral("lib/util.pua"))), "/p/lib/util.pua");
#endif
}

TEST(TextFileLines, ReadEveryKindOfLineEnd)
{
    struct Row {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines; // UTF-8
    };
    // In "\r\n\n\r\r\n" the ends are CR LF, LF, CR and CR LF, hence four empty lines: a CR takes
    // the following LF with it, but an LF does not take a following CR. That is why "a\n\rb" has
    // an empty line in the middle.
    const Row rows[] = {
        {"an empty file", "", {}},
        {"CR LF, LF and CR", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a line end at the end opens no line", "a\r\n", {"a"}},
        {"empty lines stay", "\r\n\n\r\r\n", {"", "", "", ""}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"Windows-1251", "\xCF\xE5\xF9\xE5\xF0\xE0 \xB8\xB9", {"Пещера ё№"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> lines;
        for (const QString& line : TextFileLines(QByteArrayView(row.bytes.data(), qsizetype(row.bytes.size()))))
            lines.push_back(line.toStdString());
        EXPECT_EQ(lines, row.lines);
    }
    // Every byte survives a read and a write.
    std::string all;
    // The counter is an int because an unsigned char would wrap before reaching 256. CR and LF are
    // left out since they would split the line. The rest includes 0x98, which Windows-1251 assigns
    // to no character and which must still return as the same byte.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += char(b);
    // Writing ends each line with CR LF, so without this the result would be two bytes longer than
    // the input.
    all += "\r\n";
    EXPECT_EQ(Bytes(TextFileBytes(TextFileLines(QByteArrayView(all.data(), qsizetype(all.size()))))), all);
}

TEST(TextFileBytes, EndEveryLineWithCrLfAndFindTheFirstLineTheCodePageCannotHold)
{
    struct Row {
        const char* what;
        QStringList lines;
        std::string bytes;
        // Counts lines from 1, with 0 when every line fits. In the last row both the second and
        // third lines hold a lacking character, and the first of them is told: 2.
        int outside;
    };
    const Row rows[] = {
        {"no lines: an empty file", {}, "", 0},
        {"one empty line", {QString()}, "\r\n", 0},
        {"every code of the page", {QStringLiteral("ёЁ € № «» Ґ")}, "\xB8\xA8 \x88 \xB9 \xAB\xBB \xA5\r\n", 0},
        {"a lacking character, then a pair outside the BMP as one '?'",
         {QStringLiteral("a"), QStringLiteral("ω"), QStringLiteral("x😀y")}, "a\r\n?\r\nx?y\r\n", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts at a value no row expects, so a call that leaves it unset fails even where the
        // answer is 0.
        int outside = -1;
        EXPECT_EQ(Bytes(TextFileBytes(row.lines, &outside)), row.bytes);
        EXPECT_EQ(outside, row.outside);
    }
    EXPECT_TRUE(FitsAnsi(QStringLiteral("Пещера")));
    // The word begins with the single ligature character U+FB01, not with the letters "f" and "i".
    // It must be refused, not replaced by similar letters.
    EXPECT_FALSE(FitsAnsi(QStringLiteral("ﬁle")));
}

TEST(WithKeptNames, PutsKeptEntriesBackAtTheirPlacesAmongTheirKind)
{
    const auto m = [](const char* name, int place) { return KeptEntry{{FileFlag::Module, QString::fromUtf8(name)}, place}; };
    // Names as one text, blank-separated, so that a difference reads at a glance.
    const auto names = [](const char* text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); };
    struct Case {
        const char* what;
        const char* names;
        // A place counts from 0 among the entries of one kind, the kept ones included.
        std::vector<KeptEntry> kept;
        const char* expected;
    };
    // Places hold only if filled in ascending order. For y at 2 and x at 1, "a b" becomes "a x b"
    // and then "a x y b"; putting y in first would give "a x b y". A place past the end means the
    // end, as when x at 3 meets an empty list.
    const std::vector<Case> cases = {
        {"first, middle and after the last", "a b", {m("x", 0), m("y", 2), m("z", 4)}, "x a y b z"},
        {"listed out of order, placed by place", "a b", {m("y", 2), m("x", 1)}, "a x y b"},
        {"beyond the names left: last", "", {m("x", 3), m("y", 5)}, "x y"},
        {"another kind is not put here", "a b", {{{FileFlag::Media, QStringLiteral("fon")}, 0}}, "a b"},
        {"a name listed again since: once", "a b", {m("b", 0)}, "a b"},
        {"nothing kept", "a b", {}, "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithKeptNames(names(c.names), FileFlag::Module, c.kept).join(u' ').toStdString(), c.expected)
            << c.what;
}

TEST(ReadTextFile, RefusesWhatIsNoRegularFileOrTooLargeAndSaysWhy)
{
    QString error;
    bool refused = false;
    EXPECT_FALSE(ReadTextFile(QStringLiteral("/nowhere/x.pua"), &error, &refused));
    EXPECT_FALSE(refused);
    EXPECT_NE(S(error).find("не удаётся прочитать файл"), std::string::npos) << S(error);
#ifdef Q_OS_UNIX
    // This device yields bytes without end, so it has to be recognised by its type before reading;
    // a check of the size read so far would come late. The flag tells such a refusal from the
    // failed read above.
    EXPECT_FALSE(ReadTextFile(QStringLiteral("/dev/zero"), &error, &refused));
    EXPECT_TRUE(refused);
    EXPECT_NE(S(error).find("устройство"), std::string::npos) << S(error);
#endif
    EXPECT_EQ(kMaxModuleBytes, 64 * 1024 * 1024);
}
