// Loading documents from XML text, and their text form.

#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Checks how XML text becomes a tree of nodes in a TXmlDDocument, what an interrupted or failed
// load leaves behind, and how the tree is written back as text. Load wraps the text in a memory
// stream that lives only for the call, and the tests then inspect the document through Shape,
// GetAttribute, GetText and GetXml. Several cases load the same document twice or load two
// documents side by side, to compare states before and after a change. The last tests read from
// disk through LoadFromFile.
void Load(TXmlDDocument &document, std::string_view text)
{
    TMemoryViewStream stream(text);
    document.LoadFromStream(stream);
}

// The node types of the children, one letter each: e element, t text, c comment, x CDATA, p instruction, d type.
std::string Shape(const TXmlDNode &node)
{
    // Only the direct children are listed, in document order; grandchildren need a call of their
    // own. For example, a root holding two elements with a blank text between them gives "ete".
    std::string out;
    const TXmlDNodeList &children = node.ChildNodes();
    for (int i = 0; i < children.Count(); ++i) {
        switch (children.Item(i)->NodeType()) {
        case ntElement: out += 'e'; break;
        case ntText: out += 't'; break;
        case ntComment: out += 'c'; break;
        case ntCDATASection: out += 'x'; break;
        case ntProcessingInstruction: out += 'p'; break;
        case ntDocumentType: out += 'd'; break;
        // A type without a letter still takes a place in the string, so an unexpected node fails
        // the comparison instead of going unnoticed.
        default: out += '?'; break;
        }
    }
    return out;
}

TEST(LoadFromStream, EmptyOrBlankInputGivesAnEmptyDocument)
{
    for (const char *text : {"", " \r\n\t\r\n"}) {
        TXmlDDocument document;
        Load(document, text);
        EXPECT_FALSE(document.HasChildNodes());
        EXPECT_EQ(document.DocumentElement(), nullptr);
    }
}

TEST(LoadFromStream, IndentationWithLineEndsLeavesNoNodes)
{
    TXmlDDocument document;
    // Each run of blanks here contains a line end, so it is dropped as indentation, both between
    // the elements and after the root.
    Load(document, "<root>\r\n  <file flag=\"1\"/>\r\n  <file flag=\"2\"/>\r\n</root>\r\n");
    const TXmlDElement *root = document.DocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ChildNodes().Count(), 2);
    EXPECT_EQ(Shape(*root), "ee");
    EXPECT_EQ(static_cast<const TXmlDElement *>(root->ChildNodes().Item(1))->GetAttribute("flag", ""), "2");
}

TEST(LoadFromStream, BlanksWithoutALineEndAndTextWithContentAreKept)
{
    TXmlDDocument document;
    // The single space between the files has no line end, so it stays as a text node and the shape
    // is "etee". The text in t does have line ends, but it also has content, so it is kept whole
    // with its blanks.
    Load(document, "<root><file flag=\"1\"/> <file flag=\"2\"/><t>\r\n  x &lt; y  \r\n</t></root>");
    const TXmlDElement *root = document.DocumentElement();
    EXPECT_EQ(Shape(*root), "etee");
    EXPECT_EQ(root->ChildNodes().Item(1)->GetText(), " ");
    EXPECT_EQ(root->ChildNodes().Item(3)->GetText(), "\r\n  x < y  \r\n");

    TXmlDDocument preserving;
    // Must be set before the load, since it decides which texts become nodes. Both indentation
    // runs then survive around the element, which gives "tet".
    preserving.SetPreserveWhiteSpace(true);
    Load(preserving, "<root>\r\n  <a/>\r\n</root>");
    EXPECT_EQ(Shape(*preserving.DocumentElement()), "tet");
}

TEST(LoadFromStream, TextsAndAttributeValuesAreDecodedOnce)
{
    TXmlDDocument document;
    // Decoding makes a single pass: "&amp;lt;" becomes "&lt;" and stops there, not "<". Numeric
    // references such as "&#65;" are left as written.
    Load(document, "<e amp=\"a&amp;b\" num=\"&#65;\" twice=\"&amp;lt;\">\na&lt;b</e>");
    const TXmlDElement *e = document.DocumentElement();
    EXPECT_EQ(e->GetText(), "\na<b");
    EXPECT_EQ(e->GetAttribute("amp"), "a&b");
    EXPECT_EQ(e->GetAttribute("num"), "&#65;");
    EXPECT_EQ(e->GetAttribute("twice"), "&lt;");
}

TEST(LoadFromStream, TopLevelConstructsBecomeChildrenOfTheDocument)
{
    TXmlDDocument document;
    // The line ends between the top-level constructs leave no text nodes, so the document has
    // exactly four children.
    Load(document, "<?xml version=\"1.0\"?>\r\n<!DOCTYPE root [<!ELEMENT root ANY>]>\r\n<!-- note -->\r\n"
                   "<root><![CDATA[a &amp; <b>]]><?pi data?><!--c--></root>");
    EXPECT_EQ(Shape(document), "pdce");
    const TXmlDNode *instruction = document.FirstChild();
    // The XML declaration is kept as an ordinary instruction: the first word is its name and the
    // rest its value.
    EXPECT_EQ(instruction->NodeName(), "xml");
    EXPECT_EQ(instruction->GetNodeValue(), "version=\"1.0\"");
    EXPECT_EQ(document.ChildNodes().Item(1)->NodeName(), "root");
    // The declarations between the brackets are not kept, so the type is written back with an
    // empty pair.
    EXPECT_EQ(document.ChildNodes().Item(1)->GetXml(), "<!DOCTYPE root []>");
    EXPECT_EQ(document.ChildNodes().Item(2)->GetNodeValue(), " note ");
    const TXmlDElement *root = document.DocumentElement();
    EXPECT_EQ(root->NodeName(), "root");
    EXPECT_EQ(Shape(*root), "xpc");
    // Nothing is decoded inside CDATA, so "&amp;" stays five characters long.
    EXPECT_EQ(root->FirstChild()->GetText(), "a &amp; <b>");
}

TEST(LoadFromStream, InputEndingInsideElementsKeepsWhatWasRead)
{
    TXmlDDocument cut;
    // Input that ends in element content is no error: the open elements stay in the tree and the
    // pending text still reaches the child. Input that ends inside a tag does raise an error, as a
    // row in the error test shows.
    Load(cut, "<root a=\"1\"><child>text");
    const TXmlDElement *root = cut.DocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttribute("a"), "1");
    EXPECT_EQ(root->GetText(), "text");
}

TEST(LoadFromStream, ErrorsStopTheLoadAndKeepTheNodesReadSoFar)
{
    // readerClass tells whether the exception must be an EXmlReader; false demands that it is not
    // one. A null shapeOfRoot means that no root element may exist, while an empty string means a
    // root without children.
    struct Row {
        const char *text;
        const char *message;
        bool readerClass;
        const char *shapeOfRoot;
    };
    // The shapes show how far each load got. In the third row b is already attached to r when the
    // closing tag r fails to match it, so the root holds "ee". In the fourth the input ends inside
    // b's own tag, and b is attached all the same.
    const Row rows[] = {
        {"<![CDATA[x]]>", "XML: неправильная конструкция в XML-документе", false, nullptr},
        {"<r><a/><!DOCTYPE d></r>", "XML: узел \"element\" не может содержать подузел \"documenttype\"", false, "e"},
        {"<r><a/><b c=>x</r>", "Ошибка в XML-документе: несоответствие имени закрывающего тэга имени открывающему",
         false, "ee"},
        {"<r><a/><b c=\"1\"", "Ошибка в XML-документе: ожидается атрибут элемента", true, "ee"},
        {"<r/>text", "Ошибка в XML-документе: текст вне элемента", false, ""},
    };
    for (const Row &row : rows) {
        TXmlDDocument document;
        try {
            Load(document, row.text);
            // Reached only when the load raised nothing. It records the failure without leaving
            // the test, so the remaining rows still run.
            ADD_FAILURE() << row.text;
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), row.message) << row.text;
            EXPECT_EQ(dynamic_cast<const EXmlReader *>(&error) != nullptr, row.readerClass) << row.text;
            EXPECT_TRUE(error.HasPosition()) << row.text;
        }
        if (row.shapeOfRoot == nullptr)
            EXPECT_EQ(document.DocumentElement(), nullptr);
        else
            EXPECT_EQ(Shape(*document.DocumentElement()), row.shapeOfRoot) << row.text;
    }
}

TEST(LoadFromStream, ALoadReplacesWhatTheDocumentHeld)
{
    TXmlDDocument document;
    Load(document, "<!--old--><old/>");
    // If the second load added to the first, the shape would be "cee" instead of "e".
    Load(document, "<new/>");
    EXPECT_EQ(Shape(document), "e");
    EXPECT_EQ(document.DocumentElement()->NodeName(), "new");
}

TEST(LoadFromStream, StartsAtTheStreamsPosition)
{
    TMemoryStream stream("junk!<a/>");
    // Skips the five bytes of "junk!", which would otherwise be read as text outside an element.
    stream.Seek(5);
    TXmlDDocument document;
    document.LoadFromStream(stream);
    EXPECT_EQ(document.DocumentElement()->NodeName(), "a");
}

TEST(LoadFromStream, NodesTakenFromADocumentOutliveIt)
{
    TRef<TXmlDElement> kept;
    {
        TXmlDDocument document;
        Load(document, "<root><keep name=\"k\"><inner>text</inner></keep><drop/></root>");
        // The reference is taken while the document is alive, and it keeps the element and
        // everything below it when the document goes. The parent link is then null instead of
        // pointing at a destroyed root.
        kept.reset(static_cast<TXmlDElement *>(document.DocumentElement()->FirstChild()));
    }
    EXPECT_EQ(kept->ParentNode(), nullptr);
    EXPECT_EQ(kept->GetAttribute("name"), "k");
    EXPECT_EQ(kept->GetText(), "text");
    kept->SetAttribute("added", "1");
    EXPECT_EQ(kept->GetXml(), "<keep name=\"k\" added=\"1\"><inner>text</inner></keep>");
}

TEST(LoadFromStream, NestingAHundredThousandLevelsDeep)
{
    // Deep enough that loading, reading, writing or destroying with one stack frame or more per
    // level would risk running out of stack.
    constexpr int depth = 100'000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</e>";

    // Held by pointer so that the destruction of the deep tree happens at the reset below, before
    // the second document is loaded.
    auto document = std::make_unique<TXmlDDocument>();
    Load(*document, text);
    int levels = 0;
    // Follows first children only, which is enough because every element has one child. The walk
    // stops at the text "x", which is not counted.
    for (const TXmlDNode *node = document->DocumentElement(); node != nullptr && node->NodeType() == ntElement;
         node = node->FirstChild())
        ++levels;
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(document->GetText(), "x");
    EXPECT_EQ(document->GetXml(), text);
    document.reset();

    // Input that ends with every element still open.
    TXmlDDocument open;
    // Each "<e>" is three characters, so this prefix holds all the opening tags and nothing else.
    Load(open, text.substr(0, depth * 3));
    const std::string xml = open.GetXml();
    // The innermost element is empty and is written as "<e/>", four characters. The other 99,999
    // take seven each, so the total is 699,993 + 4 = 699,997, or 7 * 100,000 - 3.
    EXPECT_EQ(xml.size(), 7u * depth - 3);
    // Skips the 99,999 outer opening tags to land on the innermost element and the first closing
    // tag after it.
    EXPECT_EQ(xml.substr(3 * (depth - 1), 8), "<e/></e>");
}

// Asks every node below for its attributes and children, which makes whatever loading kept compact.
void MakeAllNodes(const TXmlDNode &node)
{
    // The result is ignored on purpose; the call itself is what turns the attributes into nodes.
    node.Attributes();
    const TXmlDNodeList &children = node.ChildNodes();
    for (int i = 0; i < children.Count(); ++i)
        MakeAllNodes(*children.Item(i));
}

TEST(LoadFromStream, CompactAttributesAndLoneTextsActAsTheirNodesWould)
{
    // Loading keeps attributes and lone texts compact until they are asked for as nodes; every change
    // must find them exactly where the nodes would have been.
    const std::string text = "<r><a x=\"1\" y='&amp;' x=\"2\">lone &lt;text&gt;</a><b>t<c/></b></r>";
    struct TStep {
        const char *name;
        void (*apply)(TXmlDElement &a);
    };
    // New nodes are passed from a temporary MakeRef, which lives until the end of the statement,
    // long enough for the tree to take its own reference. A new step must act only on the element
    // it is given, since it is run once on each document.
    const TStep steps[] = {
        {"nothing", [](TXmlDElement &) {}},
        {"set an existing attribute", [](TXmlDElement &a) { a.SetAttribute("x", "3"); }},
        {"set a new attribute", [](TXmlDElement &a) { a.SetAttribute("z", "4"); }},
        {"change an attribute node", [](TXmlDElement &a) { a.GetAttributeNode("y")->SetNodeValue("v"); }},
        {"clear the attributes", [](TXmlDElement &a) { a.ClearAttributes(); }},
        {"clear the children", [](TXmlDElement &a) { a.ClearChildNodes(); }},
        {"append a child", [](TXmlDElement &a) { a.AppendChild(MakeRef<TXmlDElement>("n").get()); }},
        {"insert before the text", [](TXmlDElement &a) { a.InsertChild(MakeRef<TXmlDComment>("c").get(), 0); }},
        {"remove the text", [](TXmlDElement &a) { a.RemoveChild(a.FirstChild()); }},
        {"set the text", [](TXmlDElement &a) { a.SetText("new"); }},
        {"move into the sibling", [](TXmlDElement &a) { a.NextSibling()->AppendChild(&a); }},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.name);
        TXmlDDocument compact;
        TXmlDDocument nodes;
        Load(compact, text);
        Load(nodes, text);
        // Only this document is expanded before the step, so the step meets compact storage in one
        // and real nodes in the other.
        MakeAllNodes(nodes);
        auto &a = *static_cast<TXmlDElement *>(compact.DocumentElement()->FirstChild());
        auto &b = *static_cast<TXmlDElement *>(nodes.DocumentElement()->FirstChild());
        EXPECT_EQ(a.GetAttribute("x"), "2");
        EXPECT_EQ(a.GetAttribute("y"), "&");
        EXPECT_EQ(a.GetText(), "lone <text>");
        EXPECT_TRUE(a.HasChildNodes());
        step.apply(a);
        step.apply(b);
        EXPECT_EQ(compact.GetXml(), nodes.GetXml());
        EXPECT_EQ(compact.GetText(), nodes.GetText());
        // Expands the changed document as well and compares again. This catches a change that
        // reads correctly in compact form but produces wrong nodes later.
        MakeAllNodes(compact);
        EXPECT_EQ(compact.GetXml(), nodes.GetXml());
        EXPECT_EQ(Shape(*compact.DocumentElement()), Shape(*nodes.DocumentElement()));
    }
}

TEST(GetXml, ElementsAttributesAndTexts)
{
    // Without children the element closes itself. Once the text is appended, it is written with a
    // closing tag.
    TXmlDElement a("a");
    a.SetAttribute("b", "x<y");
    EXPECT_EQ(a.GetXml(), "<a b=\"x&lt;y\"/>");
    a.AppendChild(MakeRef<TXmlDText>("z").get());
    EXPECT_EQ(a.GetXml(), "<a b=\"x&lt;y\">z</a>");

    // A text has all five special characters replaced, quotes included, while comments and CDATA
    // are written as they are.
    EXPECT_EQ(TXmlDText("'q' & \"d\"").GetXml(), "&apos;q&apos; &amp; &quot;d&quot;");
    EXPECT_EQ(TXmlDComment("a<b").GetXml(), "<!--a<b-->");
    EXPECT_EQ(TXmlDCDATASection("a<b").GetXml(), "<![CDATA[a<b]]>");
    // The space after the name is written even when the instruction has no data.
    EXPECT_EQ(TXmlDProcessingInstruction("t").GetXml(), "<?t ?>");
    EXPECT_EQ(TXmlDDocumentType("d").GetXml(), "<!DOCTYPE d []>");
}

TEST(GetXml, ALoadedDocumentComesBackOnOneLine)
{
    TXmlDDocument document;
    // The instruction keeps its single quotes because its data is stored as text. Attributes
    // always come back in double quotes, even the unquoted plain, and the empty z is shortened to
    // "<z/>".
    Load(document, "<?xml version='1.0'?>\r\n<root a='1' b=plain>\r\n  <x/>\r\n  <y>t &amp; u</y>\r\n"
                   "  <z></z><!--c-->\r\n</root>\r\n");
    EXPECT_EQ(document.GetXml(),
              "<?xml version='1.0'?><root a=\"1\" b=\"plain\"><x/><y>t &amp; u</y><z/><!--c--></root>");
}

// A directory: file names are appended to it after a slash, and the last test also passes it on
// its own as a path that exists but is no readable file.
const std::string kData = KSALTA_XML_TEST_DATA;

TEST(LoadFromFile, ReadsAProjectFile)
{
    TXmlDDocument document;
    document.LoadFromFile(kData + "/project.xml");
    const TXmlDElement *project = document.DocumentElement();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->NodeName(), "project");
    EXPECT_EQ(project->GetAttribute("title"), "\xC8\xE3\xF0\xE0 \"\xD2\xE5\xF1\xF2\""); // Игра "Тест"
    // An ASSERT rather than an EXPECT, because the next line takes the child at index 2 and casts
    // it unchecked.
    ASSERT_EQ(project->ChildNodes().Count(), 4);
    const auto *module = static_cast<const TXmlDElement *>(project->ChildNodes().Item(2));
    EXPECT_EQ(module->GetAttribute("flag"), "module");
    EXPECT_EQ(module->GetText(), "\xE1\xE8\xE1\xEB\xE8\xEE\xF2\xE5\xEA\xE0\\\xF7\xE0\xF1\xF2\xE8 & \xEA\xF3\xF1\xEA\xE8.pua");
}

TEST(LoadFromFile, AFileThatCannotBeOpenedIsNamedInTheError)
{
    const std::string missing = kData + "/no such file.xml";
    TXmlDDocument document;
    // Gives the document something to lose, so that the check after the failed open means
    // something.
    Load(document, "<kept/>");
    try {
        document.LoadFromFile(missing);
        FAIL();
    } catch (const EFOpenError &error) {
        EXPECT_EQ(error.Message(), "XML: не удаётся открыть файл \"" + missing + "\": файл не найден");
    }
    // Nothing was read, so nothing was cleared.
    EXPECT_EQ(document.DocumentElement()->NodeName(), "kept");
    EXPECT_THROW(document.LoadFromFile(kData), EFOpenError);
}

} // namespace
