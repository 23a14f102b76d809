// The state file's lines, their bytes, and reading them back.

#include "platform/core/Ansi.h"
#include "state/core/StateFile.h"
#include "xml/XExceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

// Comparing std::string instead of QString lets gtest print readable text when a check fails.
std::string Utf8(const QString& s)
{
    return s.toStdString();
}

// A state of two projects, an editor, a structure window and the long frame line.
SavedState Sample()
{
    // The values are picked to meet the writer's special cases: quotes and an ampersand in names,
    // quotes in a caption and in the interpreter, Cyrillic, negative positions and both values of
    // the flags. The line test and the round trip both use this state, so a change here must be
    // followed in the expected lines.
    SavedState s;
    SavedProject a;
    a.number = 1;
    a.dir = QStringLiteral("/home/u/пещера/");
    a.node = QStringLiteral("main.pua");
    a.filename = QStringLiteral("/home/u/пещера/cave.xml");
    a.items = {{QStringLiteral("Пещера \"1\" & Co"), true}, {QStringLiteral("Главный"), false},
               {QStringLiteral("Модули"), true}, {QStringLiteral("Контент"), false}};
    // The copy takes the four items along; only the number and the node differ.
    SavedProject b = a;
    b.number = 3;
    // An empty node must still be written, as node="", and must read back as equal.
    b.node.clear();
    s.projects = {a, b};

    SavedWindow editor;
    editor.className = kEditorWindowClass;
    editor.state = wsNormal;
    editor.caption = QStringLiteral("items.pua");
    editor.tag = 3;
    editor.editorX = 5;
    editor.editorY = 12;
    editor.width = 400;
    editor.height = 300;
    editor.top = 10;
    editor.left = 20;
    editor.active = true;
    // Tag, size and position are copied from the editor, so both window lines show the same
    // numbers for them.
    SavedWindow structure = editor;
    structure.className = QStringLiteral("TForm4");
    structure.caption = QStringLiteral("Структура проекта \"Пещера\"");
    structure.editorX = structure.editorY = 0;
    structure.active = false;

    SavedFrame frame;
    frame.interpreter = QStringLiteral("\"C:\\Игры\\ксалта.exe\" %s");
    // This flag makes the writer add awc, awt, awcl and awws to the frame line.
    frame.hasActive = true;
    frame.awc = editor.caption;
    frame.awt = 3;
    frame.awcl = editor.className;
    frame.awws = wsNormal;
    frame.leftside = 201;
    frame.width = 1000;
    frame.height = 700;
    frame.top = -4;
    frame.left = -4;
    frame.state = wsMaximized;
    // Windows and the frame share one list, whose order is the order of their lines in the file.
    s.placements = {editor, structure, frame};
    return s;
}

SavedState Read(const QStringList& lines)
{
    // The reader takes the file's ANSI bytes, not UTF-16 text, so the lines are converted first.
    // The view below only points into this array, which therefore has to be a named variable that
    // lives through the call.
    const QByteArray bytes = ToAnsi(JoinLines(lines));
    return ReadStateBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// The two directions are not full inverses. A quote becomes %20 and comes back as a quote, but a
// %20 already in the text is left alone when encoding and becomes a quote when decoding, so x%20y
// is read back as x"y.
TEST(EncodeQuotes, ReplacesEveryQuoteAndEveryCode)
{
    struct Row {
        const char* name;
        QString text;
        bool encode;
        QString expected;
    } const rows[] = {
        {"quotes become codes", QStringLiteral("\"a b\" \"%s\""), true, QStringLiteral("%20a b%20 %20%s%20")},
        {"codes become quotes", QStringLiteral("%20a%20"), false, QStringLiteral("\"a\"")},
        {"a code the user wrote comes back as a quote", QStringLiteral("x%20y"), false, QStringLiteral("x\"y")},
        {"an encoded %20 is left as it was", QStringLiteral("x%20y"), true, QStringLiteral("x%20y")},
        {"nothing to replace", QStringLiteral("plain"), true, QStringLiteral("plain")},
        {"empty", QString(), false, QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utf8(EncodeQuotes(row.text, row.encode)), Utf8(row.expected)) << row.name;
}

TEST(StateLines, WriteEachElementInItsOrderAndForm)
{
    const QStringList lines = StateLines(Sample());
    // Two ways of writing a quote meet here: item names use the XML entity, while the structure
    // window's caption and the interpreter use %20. True is written as -1 and false as 0. Entries
    // 8 to 11, the second project's items, are taken from the output itself and so match by
    // construction; the first project's items check their form. value() gives an empty string past
    // the end, so a short output is caught by the size check below and not by an index out of
    // range.
    const QStringList expected{
        QStringLiteral("<state>"),
        QStringLiteral("<project number=\"1\" dir=\"/home/u/пещера/\" node=\"main.pua\" "
                       "filename=\"/home/u/пещера/cave.xml\">"),
        QStringLiteral("<item name=\"Пещера &quot;1&quot; &amp; Co\" expanded=\"-1\"/>"),
        QStringLiteral("<item name=\"Главный\" expanded=\"0\"/>"),
        QStringLiteral("<item name=\"Модули\" expanded=\"-1\"/>"),
        QStringLiteral("<item name=\"Контент\" expanded=\"0\"/>"),
        QStringLiteral("</project>"),
        QStringLiteral("<project number=\"3\" dir=\"/home/u/пещера/\" node=\"\" filename=\"/home/u/пещера/cave.xml\">"),
        lines.value(8), lines.value(9), lines.value(10), lines.value(11),
        QStringLiteral("</project>"),
        QStringLiteral("<window class=\"TForm2\" state=\"0\" caption=\"items.pua\" tag=\"3\" editorx=\"5\" "
                       "editory=\"12\" width=\"400\" height=\"300\" top=\"10\" left=\"20\" active=\"-1\"/>"),
        QStringLiteral("<window class=\"TForm4\" state=\"0\" caption=\"Структура проекта %20Пещера%20\" tag=\"3\" "
                       "editorx=\"0\" editory=\"0\" width=\"400\" height=\"300\" top=\"10\" left=\"20\" active=\"0\"/>"),
        QStringLiteral("<mainwindow interpriter=\"%20C:\\Игры\\ксалта.exe%20 %s\" awc=\"items.pua\" awt=\"3\" "
                       "awcl=\"TForm2\" awws=\"0\" leftside=\"201\" width=\"1000\" height=\"700\" top=\"-4\" "
                       "left=\"-4\" state=\"2\"/>"),
        QStringLiteral("</state>"),
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Utf8(lines[i]), Utf8(expected[i])) << "line " << i;
}

// hasActive is left at its default here, and the four attributes about the active window are then
// missing altogether instead of being written empty.
TEST(StateLines, ShortFrameLineWithoutAnActiveWindow)
{
    SavedState s;
    SavedFrame f;
    // An ampersand in the interpreter is written as an XML entity, although quotes in the same
    // attribute become %20.
    f.interpreter = QStringLiteral("a&b");
    f.leftside = 150;
    f.width = 800;
    f.height = 600;
    f.top = 1;
    f.left = 2;
    f.state = wsNormal;
    s.placements = {f};
    EXPECT_EQ(Utf8(StateLines(s).join(u'|')),
              "<state>|<mainwindow interpriter=\"a&amp;b\" leftside=\"150\" width=\"800\" height=\"600\" top=\"1\" "
              "left=\"2\" state=\"0\"/>|</state>");
}

TEST(StateBytes, AreWindows1251WithCrLfAfterEveryLine)
{
    SavedState s;
    SavedFrame f;
    f.interpreter = QStringLiteral("Я");
    s.placements = {f};
    const QByteArray bytes = StateBytes(s);
    // In Windows-1251 the letter Я is the single byte DF; in UTF-8 it would be two bytes, and this
    // check would fail.
    EXPECT_TRUE(bytes.startsWith("<state>\r\n<mainwindow interpriter=\"\xDF\""));
    EXPECT_TRUE(bytes.endsWith("\"/>\r\n</state>\r\n"));
    // Equal counts mean that each LF has a CR before it, so no bare LF got in.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}

// The round trip goes through the real bytes, so it covers the code page, the entities and the
// quote codes at once. A field added to the state must be both written and read, or this
// comparison fails as soon as Sample() gives it a value other than its default.
TEST(ReadState, GivesBackWhatWasWritten)
{
    const SavedState written = Sample();
    const QByteArray bytes = StateBytes(written);
    const SavedState read = ReadStateBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    EXPECT_TRUE(read == written);
    // The interpreter is also checked against literal text, with its quotes decoded; std::get
    // throws if the third placement is not the frame.
    EXPECT_EQ(Utf8(std::get<SavedFrame>(read.placements[2]).interpreter), "\"C:\\Игры\\ксалта.exe\" %s");
}

// A missing attribute ends in one of two ways. Some have a default, such as 0 for positions, 256
// for sizes and true for active. Others stay without a value, such as the project's number, an
// item's expanded flag and a window's state, so the caller can tell that they were not given.
TEST(ReadState, MissingAttributesTakeTheirDefaultsAndRequiredOnesStayEmpty)
{
    const SavedState s = Read({QStringLiteral("<state>"), QStringLiteral("<project><item/></project>"),
                               QStringLiteral("<window/>"), QStringLiteral("<mainwindow/>"), QStringLiteral("</state>")});
    ASSERT_EQ(s.projects.size(), 1u);
    EXPECT_EQ(s.projects[0].number, std::nullopt);
    EXPECT_TRUE(s.projects[0].filename.isEmpty());
    EXPECT_TRUE(s.projects[0].items[0] == (SavedItem{QString(), std::nullopt}));
    ASSERT_EQ(s.placements.size(), 2u);
    const auto& w = std::get<SavedWindow>(s.placements[0]);
    EXPECT_TRUE(w.className.isEmpty());
    EXPECT_EQ(w.state, std::nullopt);
    EXPECT_EQ(w.tag, 0);
    EXPECT_EQ(w.editorX, 0);
    EXPECT_EQ(w.editorY, 0);
    EXPECT_EQ(w.width, 256);
    EXPECT_EQ(w.height, 256);
    EXPECT_EQ(w.top, 0);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.active, true);
    const auto& f = std::get<SavedFrame>(s.placements[1]);
    EXPECT_FALSE(f.hasActive);
    EXPECT_EQ(f.awt, 0);
    // awws has no default, unlike awt just above.
    EXPECT_EQ(f.awws, std::nullopt);
    EXPECT_EQ(f.leftside, 0);
    EXPECT_EQ(f.width, 256);
    EXPECT_EQ(f.height, 256);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.left, 0);
    // The frame's state falls back to 0, while a window's state without its attribute stays empty.
    EXPECT_EQ(f.state, 0);
}

// A default stands in only for an attribute that is absent. One that is present but unreadable
// gives no value: "12px" is not read as 12, nor does width fall back to 256.
TEST(ReadState, ValuesThatAreNoNumbersStayEmptyEvenWithADefault)
{
    const SavedState s = Read({QStringLiteral("<state><window tag=\"x\" width=\"12px\" state=\"2\"/>"
                                              "<item/><mainwindow awt=\"\" state=\"max\"/></state>")});
    // The item outside a project adds no placement, so only the window and the frame are counted.
    ASSERT_EQ(s.placements.size(), 2u);
    const auto& w = std::get<SavedWindow>(s.placements[0]);
    EXPECT_EQ(w.tag, std::nullopt);
    EXPECT_EQ(w.width, std::nullopt);
    EXPECT_EQ(w.state, 2);
    const auto& f = std::get<SavedFrame>(s.placements[1]);
    // awt is present here, though empty, and the flag is set; the bare mainwindow element of the
    // test before left it false.
    EXPECT_TRUE(f.hasActive);
    EXPECT_EQ(f.awt, std::nullopt);
    EXPECT_EQ(f.state, std::nullopt);
}

// Any whole number other than 0 is true, not just the -1 that the writer uses, and the two words
// match in any letter case. Other text, an empty string and a fraction give no value instead of
// false.
TEST(StateBoolean, NumbersAndTheTwoWords)
{
    struct Row {
        const char* text;
        std::optional<bool> expected;
    } const rows[] = {
        {"-1", true}, {"0", false}, {"7", true}, {"True", true}, {"tRUE", true},
        {"FALSE", false}, {"yes", std::nullopt}, {"", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StateBoolean(QString::fromLatin1(row.text)), row.expected) << row.text;
}

// The root element's name does not matter, and an unknown element between two known ones does not
// end the reading. The frame stays before the window because it came first in the file.
TEST(ReadState, KeepsWindowAndFrameLinesInTheirOrderAndSkipsOtherElements)
{
    const SavedState s = Read({QStringLiteral("<anything>"), QStringLiteral("<mainwindow state=\"1\"/>"),
                               QStringLiteral("<other/>"), QStringLiteral("<window class=\"TForm2\" state=\"0\"/>"),
                               QStringLiteral("</anything>")});
    ASSERT_EQ(s.placements.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<SavedFrame>(s.placements[0]));
    EXPECT_TRUE(std::holds_alternative<SavedWindow>(s.placements[1]));
}

TEST(ReadState, BrokenFilesRaiseTheReadersMessage)
{
    // Neither no lines at all nor a lone comment has a root element, and both must raise an error
    // instead of giving an empty state.
    EXPECT_THROW(Read({}), Exception);
    EXPECT_THROW(Read({QStringLiteral("<!-- nothing -->")}), Exception);
    try {
        Read({QStringLiteral("<state>"), QStringLiteral("<window class=\"EditorWindow></state>")});
        // FAIL returns from the test and throws nothing, so the catch below sees only what the
        // reader raised.
        FAIL() << "no error";
    } catch (const Exception& e) {
        // Either of two openings will do, so the test does not depend on which layer reports the
        // unclosed quote.
        EXPECT_TRUE(std::string(e.what()).starts_with("Ошибка в XML-документе: ") ||
                    std::string(e.what()).starts_with("XML: "))
            << e.what();
    }
}

TEST(ReadState, DeepNestingAndEndlessListsStayWithinBounds)
{
    // A hundred thousand levels inside one project, left open (the reader allows that), and far
    // more projects and windows than are ever taken.
    std::string deep = "<state><project number=\"1\">";
    for (int i = 0; i < 100'000; ++i)
        deep += "<e>";
    // Reading that recursed once per level could run out of stack here.
    const SavedState nested = ReadStateBytes(deep);
    ASSERT_EQ(nested.projects.size(), 1u);
    // The outermost e is the project's only direct child and counts as its item, whatever its
    // name; the levels below it add none.
    EXPECT_EQ(nested.projects[0].items.size(), 1u);

    std::string many = "<state>";
    for (int i = 0; i < 10'000; ++i)
        many += "<project/><window class=\"TForm2\" state=\"0\" caption=\"m" + std::to_string(i) + "\" tag=\"1\"/>";
    many += "<mainwindow/></state>";
    const SavedState big = ReadStateBytes(many);
    EXPECT_EQ(big.projects.size(), std::size_t(kMaxSavedProjects));
    // The limit counts windows only. Those past it are dropped but reading goes on, so the frame
    // at the very end of the file is still taken, which makes the one extra placement.
    EXPECT_EQ(big.placements.size(), std::size_t(kMaxSavedWindows) + 1);
    EXPECT_TRUE(std::holds_alternative<SavedFrame>(big.placements.back()));
}

TEST(ReadStateFile, RefusesMissingAndOversizedFilesAndNamesTheLineOfAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_THROW(ReadStateFile(dir.filePath(QStringLiteral("none.xml"))), Exception);

    QFile huge(dir.filePath(QStringLiteral("huge.xml")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize sets the length without any data being written, here one byte over the limit.
    ASSERT_TRUE(huge.resize(kMaxStateFileBytes + 1));
    huge.close();
    EXPECT_THROW(ReadStateFile(huge.fileName()), Exception);

    QFile broken(dir.filePath(QStringLiteral("broken.xml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The item on the third line has its slash but no closing bracket, so the reader meets the
    // error in the middle of the file.
    broken.write("<state>\r\n<project number=\"1\">\r\n<item name=\"a\" expanded=\"-1\"/\r\n</project>\r\n</state>\r\n");
    // Closing writes out the buffered bytes; without it the reader, which opens the file by name,
    // could find it empty.
    broken.close();
    try {
        ReadStateFile(broken.fileName());
        FAIL() << "no error";
    } catch (const Exception& e) {
        // Only the word for "line" is looked for, not which number follows it.
        EXPECT_NE(std::string(e.what()).find("строка"), std::string::npos) << e.what();
    }
}

} // namespace
