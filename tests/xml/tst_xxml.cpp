// The XML reader: the constructs it reports, its errors, and reading across block boundaries.

#include "XmlTestSupport.h"

#include "xml/XXml.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// DescribeError finds an entry by the exact message and then compares the exception class with
// general, so a right text raised as the wrong class still fails the row that expects it.
struct TExpectedError {
    const char *message;
    bool general; // raised as the general Exception, not as EXmlReader
};

// The reader's errors by number, as the user sees them.
const std::map<int, TExpectedError> kErrors = {
    {1, {"Ошибка в XML-документе: не задано имя в обрабатывающей инструкции", false}},
    {2, {"Ошибка в XML-документе: ожидается \"?>\"", false}},
    {3, {"Ошибка в XML-документе: не задано имя в типе документа", false}},
    {4, {"Ошибка в XML-документе: ожидается \">\" для типа документа", false}},
    {5, {"Ошибка в XML-документе: ожидается \"-->\"", false}},
    {6, {"Ошибка в XML-документе: ожидается \"]]>\"", true}},
    {7, {"Ошибка в XML-документе: ожидается \"]]\"", false}},
    {8, {"Ошибка в XML-документе: ожидается \">\" для открывающего тэга элемента", false}},
    {9, {"Ошибка в XML-документе: не задано имя открывающего тэга элемента", false}},
    {10, {"Ошибка в XML-документе: несоответствие имени закрывающего тэга имени открывающему", true}},
    {11, {"Ошибка в XML-документе: ожидается \">\" для закрывающего тэга элемента", false}},
    {12, {"Ошибка в XML-документе: не задано имя закрывающего тэга элемента", false}},
    {13, {"Ошибка в XML-документе: ожидается \"/>\"", false}},
    {14, {"Ошибка в XML-документе: ожидается \"=\" для атрибута элемента", false}},
    {15, {"Ошибка в XML-документе: не задано имя атрибута элемента", false}},
    {16, {"Ошибка в XML-документе: не задано значение атрибута элемента", false}},
    {17, {"Ошибка в XML-документе: ожидается атрибут элемента", false}},
    {18, {"Ошибка в XML-документе: неожидаемое завершение текста", true}},
    {19, {"Ошибка в XML-документе: неизвестная специальная инструкция", true}},
    {20, {"Ошибка в XML-документе: текст вне элемента", true}},
};

// "!N" for reader error N raised with its exact message and class, something telling otherwise.
std::string DescribeError(const Exception &error)
{
    // The twenty texts differ from one another, so at most one entry can match and the order of
    // the search does not matter.
    for (const auto &[number, expected] : kErrors) {
        if (error.Message() == expected.message) {
            // The pointer form of the cast gives null instead of throwing. It sees the real class
            // because Trace catches by reference, and a class derived from EXmlReader would count
            // as EXmlReader too.
            const bool general = dynamic_cast<const EXmlReader *>(&error) == nullptr;
            return "!" + std::to_string(number) + (general == expected.general ? "" : " (wrong class)");
        }
    }
    return "!unknown: " + error.Message();
}

// Gives each construct a letter and puts names and values in unescaped, so the expected strings
// hold the very bytes of the input, line ends included.
std::string Describe(const TXmlReader &reader)
{
    switch (reader.Kind()) {
    case xrInstruction: return "I(" + reader.Name() + "|" + reader.Value() + ")";
    case xrDocType: return "D(" + reader.Name() + "|" + reader.Value() + ")";
    case xrComment: return "C(" + reader.Value() + ")";
    case xrCData: return "X(" + reader.Value() + ")";
    // A start tag should carry no value, so whatever is there is printed after the bracket. If the
    // 1 of b="1" were still set when the next tag c is reported, the trace would show S(c)1
    // instead of S(c).
    case xrStartTag: return "S(" + reader.Name() + ")" + reader.Value();
    case xrEndTag: return "E(" + reader.Name() + ")" + reader.Value();
    case xrAttribute: return "A(" + reader.Name() + "=" + reader.Value() + ")";
    case xrText: return "T(" + reader.Value() + ")";
    // The end should have neither name nor value. Printing both makes leftovers from the last
    // construct visible, where a bare $ would hide them.
    case xrEndOfText: return "$" + reader.Name() + reader.Value();
    }
    return "?";
}

// Everything the reader reports for the input, up to the end or the first error.
std::vector<std::string> Trace(std::string_view input)
{
    // Declared before the reader and therefore destroyed after it, since Open takes this stream by
    // reference.
    TMemoryViewStream stream(input);
    TXmlReader reader;
    reader.Open(stream);
    std::vector<std::string> trace;
    try {
        while (true) {
            const TXmlReaderKind kind = reader.Read();
            // Describe asks the reader for its Kind() while the loop tests what Read() returned.
            // If the two disagreed, the trace would show a wrong item or end in the wrong place.
            trace.push_back(Describe(reader));
            if (kind == xrEndOfText)
                break;
        }
    } catch (const Exception &error) {
        // The error becomes the last item and what was read before it is kept: "<a b>" gives S(a)
        // and then !14. A trace therefore ends in $ or in an error, and has at least one item.
        trace.push_back(DescribeError(error));
    }
    return trace;
}

// Puts one blank between items. Blanks inside a value are kept as they are, so T(x y) is one item
// although it looks like two words.
std::string Join(const std::vector<std::string> &trace)
{
    std::string out;
    for (const std::string &item : trace)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

// One row of the table: the name appears in failure messages, and expected is the joined trace of
// input.
struct TReaderCase {
    const char *name;
    std::string input;
    const char *expected;
};

// Two tests run these rows, the second with a comment placed before the input, so a row must give
// the same result when it does not start the document. It must also stay within 4087 bytes, or the
// start offset computed there gets too small for the padding. The backslash in "<?\?>" keeps the
// characters from forming a trigraph.
const std::vector<TReaderCase> kCases = {
    {"empty input", "", "$"},
    {"only blanks and line ends", " \r\n\t \n", "$"},
    {"a byte order mark is text outside an element", "\xEF\xBB\xBF<a/>", "!20"},
    {"one line without blanks", "<a b=\"1\"><c/>x</a>", "S(a) A(b=1) S(c) E(c) T(x) E(a) $"},
    {"blanks inside an element are text", "<a>\r\n  <b/>\r\n</a>", "S(a) T(\r\n  ) S(b) E(b) T(\r\n) E(a) $"},
    {"blanks outside elements are skipped", " \r\n<a/> \r\n", "S(a) E(a) $"},
    {"references stay as written", "<a b=\"&lt;&#65;\">x &amp; y</a>", "S(a) A(b=&lt;&#65;) T(x &amp; y) E(a) $"},
    {"unquoted value before />", "<a b=c/>", "S(a) A(b=c) E(a) $"},
    {"unquoted value before >", "<a b=c>", "S(a) A(b=c) $"},
    {"empty unquoted value", "<a b=>", "S(a) A(b=) $"},
    {"quotes of the other kind and no blank between attributes", "<a b='say \"hi\"'c=\"it's\"/>",
     "S(a) A(b=say \"hi\") A(c=it's) E(a) $"},
    {"blanks around = and before />", "<a b = \"1\"  />", "S(a) A(b=1) E(a) $"},
    {"a quoted value holds brackets and line ends", "<a b=\"x>y\r\nz</a>\"/>", "S(a) A(b=x>y\r\nz</a>) E(a) $"},
    {"blanks after < and before >", "< a >x</a >", "S(a) T(x) E(a) $"},
    {"a blank between / and >", "<a / >", "S(a) !13"},
    {"/ not followed by >", "<a b='1'/x>", "S(a) A(b=1) !13"},
    {"names compare by case", "<A></a>", "S(A) !10"},
    {"an end tag with nothing open", "<a/></a>", "S(a) E(a) !10"},
    {"Cyrillic names and values", "<\xEF\xF0\xEE\xE5\xEA\xF2 \xE8\xEC\xFF='\xC8\xE3\xF0\xE0'/>",
     "S(\xEF\xF0\xEE\xE5\xEA\xF2) A(\xE8\xEC\xFF=\xC8\xE3\xF0\xE0) E(\xEF\xF0\xEE\xE5\xEA\xF2) $"},
    {"a second element at the top level", "<a/>\r\n<b></b>", "S(a) E(a) S(b) E(b) $"},
    {"input ending with elements open", "<a><b>text", "S(a) S(b) T(text) $"},
    {"empty comment", "<!---->", "C() $"},
    {"dashes inside a comment", "<!-- a -- b- -->", "C( a -- b- ) $"},
    {"the opening dashes do not close a comment", "<!-->-->", "C(>) $"},
    {"unterminated comment", "<a><!-- x --", "S(a) !5"},
    {"CDATA keeps markup", "<a><![CDATA[x<y>&amp;]]></a>", "S(a) X(x<y>&amp;) E(a) $"},
    {"CDATA single brackets are text", "<a><![CDATA[x]y]z]]></a>", "S(a) X(x]y]z) E(a) $"},
    {"blanks between ]] and >", "<a><![CDATA[x]] \r\n></a>", "S(a) X(x) E(a) $"},
    {"]] not followed by >", "<a><![CDATA[x]]y]]></a>", "S(a) !6"},
    {"the first ]] ends the section", "<a><![CDATA[x]]]></a>", "S(a) !6"},
    {"input ending after ]]", "<a><![CDATA[x]]", "S(a) !6"},
    {"unterminated CDATA", "<a><![CDATA[x]", "S(a) !7"},
    {"CDATA at the top level is reported", "<![CDATA[x]]>", "X(x) $"},
    {"document type without subset", "<!DOCTYPE r><r/>", "D(r|) S(r) E(r) $"},
    {"document type with an internal subset",
     "<!DOCTYPE r SYSTEM \"r.dtd\" [<!ELEMENT r (#PCDATA)><!ATTLIST r a CDATA \"x\">]><r/>",
     "D(r|SYSTEM \"r.dtd\" [<!ELEMENT r (#PCDATA)><!ATTLIST r a CDATA \"x\">]) S(r) E(r) $"},
    {"document type without a name", "<!DOCTYPE >", "!3"},
    {"document type cut off", "<!DOCTYPE r [<!ELEMENT r>", "!4"},
    {"document type name cut off", "<!DOCTYPE r", "!3"},
    {"XML declaration", "<?xml version=\"1.0\" ?><a/>", "I(xml|version=\"1.0\" ) S(a) E(a) $"},
    {"instruction without data", "<?x?><? y >?>", "I(x|) I(y|>) $"},
    {"instruction without target", "<?\?>", "!1"},
    {"instruction target cut off", "<?abc", "!1"},
    {"instruction cut off", "<?x data ?", "!2"},
    {"input ending after <", "<a><", "S(a) !18"},
    {"unknown special instruction", "<!ENTITY x>", "!19"},
    {"text before the root", "x<a/>", "!20"},
    {"text after the root", "<a/>x", "S(a) E(a) !20"},
    {"start tag cut off", "<abc", "!8"},
    {"start tag cut off after its name", "<a \r\n", "!8"},
    {"empty start tag name", "<>", "!9"},
    {"empty start tag name before />", "< />", "!9"},
    {"end tag cut off", "<a></a", "S(a) !10"},
    {"something after an end tag's name", "<a></a b>", "S(a) !11"},
    {"end tag cut off after its name", "<a></a ", "S(a) !11"},
    {"empty end tag name", "<a></>", "S(a) !10"},
    {"> right after an attribute name", "<a b>", "S(a) !14"},
    {"another name after an attribute name", "<a b c='1'>", "S(a) !14"},
    {"empty attribute name", "<a =\"1\">", "S(a) !15"},
    {"attribute name cut off", "<a b", "S(a) !15"},
    {"input ending after an attribute name", "<a b ", "S(a) !16"},
    {"input ending after =", "<a b= ", "S(a) !16"},
    {"quoted value cut off", "<a b=\"x", "S(a) !17"},
    {"input ending after a quoted value", "<a b=\"x\"", "S(a) !17"},
    {"input ending after a value and blanks", "<a b=\"x\" ", "S(a) !17"},
    {"unquoted value cut off", "<a b=x", "S(a) !17"},
};

TEST(TXmlReader, ReportsConstructsAndErrorsAsDefined)
{
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, so one run shows all
    // the rows that differ.
    for (const TReaderCase &row : kCases)
        EXPECT_EQ(Join(Trace(row.input)), row.expected) << row.name;
}

TEST(TXmlReader, ReadsTheSameWhereverTheBlocksOfTheInputEnd)
{
    // A leading comment shifts each case so that every one of its bytes in turn is the last of a block.
    for (const TReaderCase &row : kCases) {
        // The unshifted trace is the reference here, not the expected string, so this test looks
        // for differences caused by block boundaries alone.
        const std::vector<std::string> plain = Trace(row.input);
        const std::size_t length = row.input.size();
        // The input begins at offset start, and the last byte of the first block is offset 4095.
        // For 8 bytes, start runs from 4086, where the input ends two bytes short of the boundary,
        // to 4097, where it begins one byte beyond it. In between, each of its bytes lands on 4095
        // once.
        for (std::size_t start = 4096 - length - 2; start <= 4096 + 1; ++start) {
            // The comment's own marks take 4 and 3 bytes, so start - 7 filler bytes make it
            // exactly start bytes long.
            const std::string padding(start - 7, 'x');
            std::vector<std::string> shifted = Trace("<!--" + padding + "-->" + row.input);
            // The padding comment must come back whole, as it crosses the boundary itself for the
            // largest offsets. ASSERT ends the test at the first mismatch, which would otherwise
            // be repeated for many neighbouring offsets.
            ASSERT_EQ(shifted.front(), "C(" + padding + ")") << row.name;
            shifted.erase(shifted.begin());
            ASSERT_EQ(shifted, plain) << row.name << " starting at " << start;
        }
    }
}

TEST(TXmlReader, NamesAndTextsHaveNoLengthLimit)
{
    // With blocks of 4096 bytes, 20000 bytes touch at least five of them, so the name has to be
    // put together over several reads. The value and the text below cross block ends in the same
    // way.
    const std::string name(20000, 'n');
    const std::string value(9000, 'v');
    const std::string text(100000, 't');
    EXPECT_EQ(Join(Trace("<" + name + " a='" + value + "'>" + text + "</" + name + ">")),
              "S(" + name + ") A(a=" + value + ") T(" + text + ") E(" + name + ") $");
    // A name cut off by the end of the input counts as no name, however long it is.
    EXPECT_EQ(Join(Trace("<a " + name)), "S(a) !15");
    EXPECT_EQ(Join(Trace("<?" + name)), "!1");
}

TEST(TXmlReader, StateBeforeOpenAfterTheEndAndAfterClose)
{
    TXmlReader reader;
    // A reader that was never opened behaves like one at the end of its input: Read() reports the
    // end instead of failing.
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.Kind(), xrEndOfText);
    EXPECT_EQ(reader.Read(), xrEndOfText);

    TMemoryStream empty;
    reader.Open(empty);
    // Eof() is already true right after Open on an empty stream, with no Read() needed to find
    // that out.
    EXPECT_TRUE(reader.Eof());

    TMemoryStream stream("<a><b>");
    // Opening again without Close() is allowed and clears the end state left by the empty stream.
    reader.Open(stream);
    EXPECT_FALSE(reader.Eof());
    reader.Read();
    reader.Read();
    // Both start tags were read and neither was closed, hence 2.
    EXPECT_EQ(reader.Depth(), 2);
    // Open elements at the end of the input are not an error for the reader. A caller that needs a
    // complete document has to check that itself.
    EXPECT_EQ(reader.Read(), xrEndOfText);
    EXPECT_TRUE(reader.Eof());
    // Reading on at the end is harmless and repeats the same answer.
    EXPECT_EQ(reader.Read(), xrEndOfText);

    reader.Close();
    // Close() forgets the two elements that were still open.
    EXPECT_EQ(reader.Depth(), 0);
    EXPECT_TRUE(reader.Eof());
}

// A stream that notes its destruction.
class TNotedStream final : public TStream {
public:
    // The flag is kept by reference and written in the destructor, so it must outlive the stream.
    // All reading goes to the inner memory stream unchanged.
    TNotedStream(std::string bytes, bool &destroyed) : inner_(std::move(bytes)), destroyed_(destroyed) {}
    ~TNotedStream() override { destroyed_ = true; }
    std::int64_t Size() const override { return inner_.Size(); }
    std::int64_t Position() const override { return inner_.Position(); }
    void Seek(std::int64_t position) override { inner_.Seek(position); }
    std::size_t Read(void *buffer, std::size_t count) override { return inner_.Read(buffer, count); }

private:
    TMemoryStream inner_;
    bool &destroyed_;
};

TEST(TXmlReader, AnOwnedStreamGoesWithTheSourceAndAnotherOpenClosesTheFirst)
{
    // Declared before the reader, which may still own the stream, and with it the reference to
    // this flag, when it is destroyed.
    bool destroyed = false;
    TXmlReader reader;
    // Passing a unique_ptr hands the stream over, while the overload taking a reference leaves it
    // with the caller.
    reader.Open(std::make_unique<TNotedStream>("<a>", destroyed));
    EXPECT_TRUE(reader.Source()->OwnsStream());
    EXPECT_EQ(reader.Read(), xrStartTag);
    TMemoryStream other("<b/>");
    reader.Open(other);
    // The first stream is destroyed inside the second Open, not later when the reader itself goes
    // away.
    EXPECT_TRUE(destroyed);
    // Checked before the next Read(): the element left open in the first input must not count as a
    // parent in the second.
    EXPECT_EQ(reader.Depth(), 0);
    EXPECT_EQ(reader.Read(), xrStartTag);
    EXPECT_EQ(reader.Name(), "b");
}

TEST(TXmlReader, ReadsTheNextBlockAsSoonAsTheLastByteOfOneIsTaken)
{
    // The "<" that ends a text is taken and pushed back; as the last byte of a block it brings in the next one.
    std::string input = "<a>" + std::string(4092, 'x') + "<b/></a>" + std::string(5000, ' ');
    TRecordingStream stream(input);
    TXmlReader reader;
    reader.Open(stream);
    EXPECT_EQ(reader.Read(), xrStartTag);
    // The start tag needs 3 bytes, yet a whole block has been fetched.
    EXPECT_EQ(stream.Position(), 4096);
    EXPECT_EQ(reader.Read(), xrText);
    // The 3 bytes of the tag and 4092 of text put the "<" at offset 4095. The input is 9103 bytes
    // long, so a position of 8192 means exactly one more full block was read.
    EXPECT_EQ(stream.Position(), 8192);
}

TEST(TXmlReaderStream, LookingAtTheLastByteOfABlockReadsTheNextBlock)
{
    // One full block and a second one of just 2 bytes.
    TRecordingStream stream(std::string(4096, ' ') + "ab");
    TXmlReaderStream source(stream);
    // Takes all but the last byte of the first block.
    for (int i = 0; i < 4095; ++i)
        source.GetChar(true);
    EXPECT_EQ(stream.Position(), 4096);
    // GetChar(false) does not take the character, but it still makes the stream move on to its end
    // at 4098.
    EXPECT_EQ(source.GetChar(false), ' ');
    EXPECT_EQ(stream.Position(), 4098);
    std::string rest;
    while (!source.AtEnd())
        rest += source.GetChar(true);
    // The blank that was looked at is still delivered, and before the new bytes, so fetching a
    // block does not overwrite what is unread.
    EXPECT_EQ(rest, " ab");
}

TEST(TXmlReader, ErrorsTellWhereReadingStopped)
{
    TMemoryStream stream("<a>\r\n  <b>\r\n  </c>");
    TXmlReader reader;
    reader.Open(stream);
    try {
        while (reader.Read() != xrEndOfText) {
        }
        // Reached only if the wrong end tag went unnoticed and the loop ran to the end of the
        // input.
        FAIL();
    } catch (const Exception &error) {
        EXPECT_STREQ(error.what(), kErrors.at(10).message);
        // Lines count from 1 and a CR LF pair counts once: two line ends come before "</c>".
        EXPECT_EQ(error.Line(), 3);
        // The 18 bytes are the whole input: 5 for the first line, 7 for the second and 6 for the
        // third, so the offset lies behind the closing ">".
        EXPECT_EQ(error.Offset(), 18);
    }
}

TEST(TXmlReaderStream, LookingAheadAndPushingBackLeaveTheInputAsItWas)
{
    TMemoryStream stream("  <!-x");
    TXmlReaderStream source(stream);
    source.SkipBlanks();
    // Looking does not take the character: the next call returns the same "<" again.
    EXPECT_EQ(source.GetChar(false), '<');
    EXPECT_EQ(source.GetChar(true), '<');
    EXPECT_FALSE(source.Match("--"));
    // Three bytes, "!-x", are left, so this asks for more than there is. Like the failed match
    // before it, it must take nothing, or the next match would not find "!-".
    EXPECT_FALSE(source.Match("!-x-"));
    // A successful match does take its characters, leaving just "x".
    EXPECT_TRUE(source.Match("!-"));
    source.UngetString("ab");
    // What is pushed back last is read first, while a pushed back string keeps its own order: "x"
    // becomes "abx" and then "cabx".
    source.UngetChar('c');
    std::string rest;
    while (!source.AtEnd())
        rest += source.GetChar(true);
    EXPECT_EQ(rest, "cabx");
    // At the end GetChar returns a zero character instead of throwing, so AtEnd() is what tells
    // the end from a zero byte.
    EXPECT_EQ(source.GetChar(true), '\0');
    EXPECT_FALSE(source.Match("x"));
    // An empty string matches even where nothing is left.
    EXPECT_TRUE(source.Match(""));
}

} // namespace
