// The line tokenizer, the function signatures and the outline scan of a module's text.
#include "editing/core/ModuleOutline.h"
#include "editing/core/OutlineScan.h"
#include "editing/core/Tokenizer.h"
#include "platform/core/Ansi.h"
#include "workspace/core/StoredText.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Lets a failed comparison of entries print kind, caption, name and line instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const OutlineEntry& e)
{
    return out << (e.kind == OutlineEntry::Location ? "location " : "function ") << e.caption.toStdString() << " / "
               << e.name.toStdString() << " @" << e.line;
}

// A blank line and an unreadable one differ here: the first gives an empty list, the second no
// list at all.
struct TokenCase {
    const char* name;
    QString line;
    std::optional<QStringList> tokens; // none: unreadable
};

TEST(TokenizeLine, Table)
{
    const QString cyr = u"Привет"_s;
    // A number takes one letter as suffix, so 12sx splits into 12s and x. Two dashes do the same,
    // hence "--c" and "omment", but a single minus does not. In quoted text a doubled apostrophe
    // stands for one, and #66 adds the character with that code, B; a "#" without digits adds
    // character 0. Empty or blank quoted tokens vanish only ahead of the first real token. The
    // control character row is written as separate literals because a hex escape would swallow the
    // b that follows it.
    const TokenCase cases[] = {
        {"blank line", u" \t "_s, QStringList{}},
        {"names, digits and underscores", u"a_1 _b Zz9"_s, QStringList{u"a_1"_s, u"_b"_s, u"Zz9"_s}},
        {"symbols stand alone", (u"f(a,b)=t.m:n\"x\""_s),
         QStringList{u"f"_s, u"("_s, u"a"_s, u","_s, u"b"_s, u")"_s, u"="_s, u"t"_s, u"."_s, u"m"_s, u":"_s, u"n"_s, u"\""_s, u"x"_s, u"\""_s}},
        {"control characters separate", (u"a\x01" u"b\x1f" u"c"_s), QStringList{u"a"_s, u"b"_s, u"c"_s}},
        {"a Cyrillic word is one name", cyr, QStringList{cyr}},
        {"Cyrillic names with digits and underscores", u"осмотреться() Ёлка_2 ёж9 _ё"_s,
         QStringList{u"осмотреться"_s, u"("_s, u")"_s, u"Ёлка_2"_s, u"ёж9"_s, u"_ё"_s}},
        {"the whole Russian alphabet is one name", u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_s,
         QStringList{u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_s}},
        {"Latin and Cyrillic letters join", u"aБ1в x.имя"_s, QStringList{u"aБ1в"_s, u"x"_s, u"."_s, u"имя"_s}},
        {"a digit does not start a Cyrillic name", u"2ой"_s, QStringList{u"2"_s, u"ой"_s}},
        {"other letters of the code page stand alone", u"aїb Ґ"_s, QStringList{u"a"_s, u"ї"_s, u"b"_s, u"Ґ"_s}},
        {"letters just outside the alphabet stand alone", u"\u040f\u0452"_s, QStringList{u"\u040f"_s, u"\u0452"_s}},
        {"decimal number with a point", u"x = 1.5e+3"_s, QStringList{u"x"_s, u"="_s, u"1.5e+3"_s}},
        {"number takes one suffix letter", u"12sx 7dd"_s, QStringList{u"12s"_s, u"x"_s, u"7d"_s, u"d"_s}},
        {"two minus signs make one token", u"-- note"_s, QStringList{u"--"_s, u"note"_s}},
        {"minus before a letter is alone", u"-x"_s, QStringList{u"-"_s, u"x"_s}},
        {"comment dashes take a suffix letter", u"--comment"_s, QStringList{u"--c"_s, u"omment"_s}},
        {"hexadecimal", u"$1aFg"_s, QStringList{u"$1aF"_s, u"g"_s}},
        {"quoted text is decoded", u"p 'it''s' 'a b'"_s, QStringList{u"p"_s, u"it's"_s, u"a b"_s}},
        {"quoted parts join", u"'a'#66'c'#"_s, QStringList{u"aBc"_s + QChar(0)}},
        {"a high code keeps the source", u"'a'#200"_s, QStringList{u"'a'#200"_s}},
        {"blank quoted tokens dropped only first", u"'' ' ' #9 x '' ' '"_s, QStringList{u"x"_s, u""_s, u" "_s}},
        {"open apostrophe is unreadable", (u"p(\"it's\")"_s), std::nullopt},
        {"a line of 5000 characters is read", u"a"_s.repeated(5000) + u" b"_s,
         QStringList{u"a"_s.repeated(5000), u"b"_s}},
        {"character outside the code page", u"a😀b€"_s, QStringList{u"a"_s, u"😀"_s, u"b"_s, u"€"_s}},
    };
    // Compares optionals, so an unreadable line matches only an expected nullopt, never an empty
    // list.
    for (const TokenCase& c : cases)
        EXPECT_EQ(TokenizeLine(c.line), c.tokens) << c.name;
}

struct SignatureCase {
    const char* name;
    QString line;
    std::optional<FunctionDecl> decl;
};

// Signature and name must both agree: t.m(x) and t:m() have the same name, t, and differ in
// signature alone.
bool operator==(const FunctionDecl& a, const FunctionDecl& b)
{
    return a.signature == b.signature && a.name == b.name;
}

TEST(FunctionOnLine, Table)
{
    // The signature is the tokens after the keyword, joined without blanks, up to the closing
    // bracket or the end of the line; the name is the first of them, which is why t.m(x) is named
    // t. Reading stops at that bracket, so an apostrophe left open behind it does no harm, while
    // one inside the parameters leaves no declaration. The keyword is compared after quoted text
    // is decoded and leading blank quoted tokens are dropped, so a quoted 'function' counts.
    const SignatureCase cases[] = {
        {"parameters lose their blanks", u"function f(a, b) end"_s, FunctionDecl{u"f(a,b)"_s, u"f"_s}},
        {"blanks before and inside change nothing", u"   function  f (a ,b)end"_s,
         FunctionDecl{u"f(a,b)"_s, u"f"_s}},
        {"field of a table: name is the table", u"function t.m(x)"_s, FunctionDecl{u"t.m(x)"_s, u"t"_s}},
        {"method with a colon", u"function t:m()"_s, FunctionDecl{u"t:m()"_s, u"t"_s}},
        {"local is no entry", u"local function f()"_s, std::nullopt},
        {"capital F is no entry", u"Function f()"_s, std::nullopt},
        {"the keyword alone is no entry", u"function"_s, std::nullopt},
        {"no parentheses: the name alone", u"function walk"_s, FunctionDecl{u"walk"_s, u"walk"_s}},
        {"parameters going on in the next line", u"function f(a,"_s, FunctionDecl{u"f(a,"_s, u"f"_s}},
        {"Cyrillic name: the whole word is the name", u"function Идти(к)"_s,
         FunctionDecl{u"Идти(к)"_s, u"Идти"_s}},
        {"Cyrillic name with Ё, digits and underscores", u"function Ёлка_2(ёж, Ящик)"_s,
         FunctionDecl{u"Ёлка_2(ёж,Ящик)"_s, u"Ёлка_2"_s}},
        {"Cyrillic field of a table", u"function мир.осмотреться()"_s,
         FunctionDecl{u"мир.осмотреться()"_s, u"мир"_s}},
        {"a Cyrillic letter glued to the keyword is no entry", u"functionы()"_s, std::nullopt},
        {"quoted keyword counts", u"'' 'function' go()"_s, FunctionDecl{u"go()"_s, u"go"_s}},
        {"text after the signature is not read", (u"function f(a) p(\"it's\") end"_s),
         FunctionDecl{u"f(a)"_s, u"f"_s}},
        {"open apostrophe inside the signature", u"function f('a) end"_s, std::nullopt},
        {"assignment is no entry", u"f = function(a) end"_s, std::nullopt},
    };
    for (const SignatureCase& c : cases) {
        const std::optional<FunctionDecl> got = FunctionOnLine(c.line);
        // Presence is compared on its own first; the contents are read only if both sides hold a
        // value, as dereferencing an empty optional is undefined.
        EXPECT_EQ(got.has_value(), c.decl.has_value()) << c.name;
        if (got && c.decl)
            EXPECT_TRUE(*got == *c.decl) << c.name << ": " << got->signature.toStdString() << " / "
                                         << got->name.toStdString();
    }
}

// No location and a location with an empty name are separate results: a lone colon gives the
// second.
struct LocationCase {
    const char* name;
    QString line;
    std::optional<QString> location; // none: no location
};

TEST(OutlineEntries, Locations)
{
    // Blanks and tabs are dropped before the colon and at the end of the line, but a blank right
    // after the colon belongs to the name: ": hall" gives " hall". Only the first colon is the
    // marker, so "::x" is named ":x". Anything else before the colon, a no-break space included,
    // makes the line no location.
    const LocationCase cases[] = {
        {"colon and name", u":start"_s, u"start"_s},
        {"leading blank kept", u": hall"_s, u" hall"_s},
        {"two colons", u"::x"_s, u":x"_s},
        {"colon alone", u":"_s, QString()},
        {"indented and trailing blanks", u"  \t:большой зал  \t"_s, u"большой зал"_s},
        {"assignment before the colon", u"x = 1 :y"_s, std::nullopt},
        {"a no-break space is no blank", u"\u00a0:x"_s, std::nullopt},
    };
    for (const LocationCase& c : cases) {
        const std::vector<OutlineEntry> entries = OutlineEntries({c.line});
        if (!c.location) {
            EXPECT_TRUE(entries.empty()) << c.name;
            continue;
        }
        // Stops the test here if the count is wrong, because the checks below index the first
        // entry. A location has the same text as caption and as name.
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].kind, OutlineEntry::Location) << c.name;
        EXPECT_EQ(entries[0].caption, *c.location) << c.name;
        EXPECT_EQ(entries[0].name, *c.location) << c.name;
    }
}

TEST(OutlineEntries, AnUnreadableLineIsSkippedAndTheScanGoesOn)
{
    const QStringList module = {
        u":start"_s,
        u"function greet(who)"_s,
        u"  'it''s fine' .. 'but this isn't"_s,
        u"end"_s,
        (u"function walk(to) p(\"it's\") end"_s),
        u"function look()"_s,
        u":hall"_s,
    };
    const std::vector<OutlineEntry> expected = {
        {OutlineEntry::Location, u"start"_s, u"start"_s, 0},
        {OutlineEntry::Function, u"greet(who)"_s, u"greet"_s, 1},
        {OutlineEntry::Function, u"walk(to)"_s, u"walk"_s, 4},
        {OutlineEntry::Function, u"look()"_s, u"look"_s, 5},
        {OutlineEntry::Location, u"hall"_s, u"hall"_s, 6},
    };
    EXPECT_EQ(OutlineEntries(module), expected);
}

TEST(OutlineEntries, ThirdLineCallWithAnApostropheStopsNothing)
{
    // The third line cannot be split into tokens because of its lone apostrophe. It adds no entry,
    // and both functions after it are still found.
    const QStringList module = {
        u"-- module"_s,
        u""_s,
        u"p(\"it's\")"_s,
        u"function a()"_s,
        u"function b(x)"_s,
    };
    const std::vector<OutlineEntry> entries = OutlineEntries(module);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].caption, u"a()"_s);
    EXPECT_EQ(entries[1].caption, u"b(x)"_s);
}

// Writes all three callbacks into one list, so a test sees their order as well as their content.
// Locations get a colon in front and other lines become a bar; line numbers and function names are
// dropped.
class SortPoints final : public OutlineSink {
public:
    QStringList seen;
    void Location(const QString& name, int) override { seen << u":"_s + name; }
    void Function(const QString& signature, const QString&, int) override { seen << signature; }
    void OtherLine() override { seen << u"|"_s; }
};

TEST(ScanOutline, EveryNonBlankLineThatIsNoLocationTellsASortPoint)
{
    SortPoints sink;
    // The empty line makes no call at all. A function makes its own call without an extra bar, and
    // the unreadable "'unclosed" counts as an ordinary line with a bar.
    ScanOutline({u":a"_s, u""_s, u"x = 1"_s, u"function f()"_s, u"'unclosed"_s, u":b"_s}, sink);
    EXPECT_EQ(sink.seen, (QStringList{u":a"_s, u"|"_s, u"f()"_s, u"|"_s, u":b"_s}));
}

TEST(ScanOutline, StoredBytesGiveWhatTheLinesGive)
{
    // Every first character that decides a line, blanks and control codes before it, Cyrillic
    // names, and line ends of every kind.
    const QByteArray file = ToAnsi(u":старт\r\n \t:зал  \n\x01" u"function f(a, b)\r\n"
                                   u"functional = 1\r'it''s' function g()\n#!x\n"
                                   u"'unclosed\n\n   \nfunction\nfunction осмотр()\r\n:Ёлка"_s);
    const StoredText stored = StoredText::FromBytes(file);
    // The two sinks must end up equal: one is fed straight from the stored bytes, the other from
    // the same text split into lines.
    SortPoints fromBytes, fromLines;
    ScanOutline(stored, fromBytes);
    ScanOutline(stored.Lines(), fromLines);
    EXPECT_EQ(fromBytes.seen, fromLines.seen);
    EXPECT_EQ(OutlineEntries(stored), OutlineEntries(stored.Lines()));
    // Guards against both scans agreeing on too little. The five are the locations старт, зал and
    // Ёлка and the functions f(a,b) and осмотр(). The line with g() is none, since its first token
    // is the quoted text, and "functional" is a name of its own rather than the keyword.
    EXPECT_EQ(OutlineEntries(stored).size(), 5u);
    // A text the code page cannot hold is scanned from its lines.
    const StoredText wide = StoredText::FromLines({u":a"_s, u":日本"_s});
    EXPECT_EQ(OutlineEntries(wide), OutlineEntries(wide.Lines()));
}

struct SpliceCase {
    const char* name;
    QStringList before;
    int first, oldLast;  // the lines replaced
    QStringList with;    // by these
    bool changed;        // other than by line numbers
};

// Each case edits a text in one place and requires the updated outline to equal a full scan of the
// edited text.
TEST(ModuleOutline, SpliceGivesTheOutlineOfTheNewText)
{
    const QStringList text = {u":a"_s, u"x = 1"_s, u"function f()"_s, u"y = 2"_s, u":b"_s, u"end"_s};
    const SpliceCase cases[] = {
        {"a line opened between declarations", text, 1, 1, {u"x = 1"_s, u""_s}, false},
        {"a plain line gone", text, 3, 3, {}, false},
        {"a declaration typed", text, 1, 1, {u"x = 1"_s, u":c"_s}, true},
        {"a declaration renamed in place", text, 2, 2, {u"function g()"_s}, true},
        {"declarations gone with the lines around them", text, 1, 4, {u"z"_s}, true},
        {"the first line joined to the second", text, 0, 1, {u":ax = 1"_s}, true},
        {"lines added at the end", text, 5, 5, {u"end"_s, u":z"_s, u"function h(i)"_s}, true},
        {"every line replaced by the same", text, 0, 5, text, false},
    };
    for (const SpliceCase& c : cases) {
        ModuleOutline outline;
        outline.Reset(OutlineEntries(c.before));
        // Read after Reset, so that the later comparison shows the effect of Splice alone.
        const quint64 stamp = outline.Stamp();
        // Builds the edited text from the lines before the range, the new lines, and what follows
        // the old range; both ends of the old range belong to it.
        QStringList after = c.before.mid(0, c.first);
        after += c.with;
        after += c.before.mid(c.oldLast + 1);
        const int newLast = c.first + int(c.with.size()) - 1;
        // The getter is asked with line numbers of the new text, so it must read the edited list
        // and not the old one.
        EXPECT_EQ(outline.Splice(c.first, c.oldLast, newLast, [&after](int i) { return after[i]; }), c.changed) << c.name;
        EXPECT_EQ(outline.Entries(), OutlineEntries(after)) << c.name;
        // The stamp has to move exactly when Splice reports a change, so a holder of an old stamp
        // can tell whether declarations differ.
        EXPECT_EQ(outline.Stamp() != stamp, c.changed) << c.name;
    }
}

TEST(EntryLine, FindsTheFirstDeclaration)
{
    const QStringList module = {
        u"x = 1 :hall"_s, u"  :hall "_s, u"function f(a, b)"_s,
        u"function f(a,b) end"_s, u":Hall"_s,
    };
    EXPECT_EQ(EntryLine(module, u"hall"_s, OutlineEntry::Location), 1);
    EXPECT_EQ(EntryLine(module, u"Hall"_s, OutlineEntry::Location), 4);
    EXPECT_EQ(EntryLine(module, u"f(a,b)"_s, OutlineEntry::Function), 2);
    EXPECT_EQ(EntryLine(module, u"f(a,b)"_s, OutlineEntry::Location), -1);
    EXPECT_EQ(EntryLine(module, u"g()"_s, OutlineEntry::Function), -1);
}

} // namespace
