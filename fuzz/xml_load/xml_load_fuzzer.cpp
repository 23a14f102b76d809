// Fuzz target of the XML loader. Any bytes are loaded as a document; the tree that results, whole or
// the part read before an error, is walked from end to end with its links checked, and its text form
// must load again, without an error, to the same text form.

#include "xml/XXmlDom.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail(const char *what, std::string_view detail = {})
{
    std::fprintf(stderr, "xml_load: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

#define XML_LOAD_CHECK(condition)                                                                              \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            Fail("check failed:", #condition);                                                                 \
    } while (false)

bool MayHoldChild(TXmlDNodeType parent, TXmlDNodeType child)
{
    switch (parent) {
    case ntElement:
        return child == ntElement || child == ntText || child == ntCDATASection || child == ntComment
               || child == ntProcessingInstruction;
    case ntDocument:
        return child == ntElement || child == ntComment || child == ntProcessingInstruction
               || child == ntDocumentType;
    default:
        return false; // loading gives a document type no children
    }
}

void CheckSiblings(const TXmlDNode &owner, const TXmlDNodeList &list)
{
    const TXmlDNode *previous = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        const TXmlDNode *member = list.Item(i);
        XML_LOAD_CHECK(member != nullptr);
        XML_LOAD_CHECK(member->ParentNode() == &owner);
        XML_LOAD_CHECK(member->PreviousSibling() == previous);
        XML_LOAD_CHECK(previous == nullptr || previous->NextSibling() == member);
        XML_LOAD_CHECK(list.IndexOfNode(member) == i);
        previous = member;
    }
    XML_LOAD_CHECK(previous == nullptr || previous->NextSibling() == nullptr);
}

// What the walk found: the document's text gathered in document order, and whether every element name
// can be written and read back (a name taken from "< !x" or "< ?x" reads back as a special construct).
struct WalkResult {
    std::string text;
    bool namesReadBack = true;
};

// Visits every node in document order without recursion, touching names, values, attributes and texts.
WalkResult Walk(const TXmlDDocument &doc)
{
    WalkResult result;
    std::size_t touched = 0;
    std::vector<const TXmlDNode *> pending{&doc};
    while (!pending.empty()) {
        const TXmlDNode *node = pending.back();
        pending.pop_back();
        XML_LOAD_CHECK(node->NodeName() == node->GetNodeName());
        const std::string &name = node->NodeName();
        const std::size_t colon = name.find(':');
        XML_LOAD_CHECK(node->Prefix() == (colon == std::string::npos ? "" : name.substr(0, colon)));
        XML_LOAD_CHECK(node->LocalName() == (colon == std::string::npos ? name : name.substr(colon + 1)));
        touched += node->NodeTypeName().size() + node->GetNodeValue().size();

        switch (node->NodeType()) {
        case ntElement: {
            const auto &element = static_cast<const TXmlDElement &>(*node);
            XML_LOAD_CHECK(!name.empty());
            if (name[0] == '!' || name[0] == '?')
                result.namesReadBack = false;
            const TXmlDNamedNodeMap &attributes = element.Attributes();
            CheckSiblings(element, attributes);
            for (int i = 0; i < attributes.Count(); ++i) {
                const TXmlDNode *attribute = attributes.Item(i);
                XML_LOAD_CHECK(attribute->NodeType() == ntAttribute);
                XML_LOAD_CHECK(!attribute->NodeName().empty());
                // A repeated name keeps one attribute, so every name finds its own attribute.
                XML_LOAD_CHECK(attributes.GetNamedItem(attribute->NodeName()) == attribute);
                XML_LOAD_CHECK(element.GetAttributeNode(attribute->NodeName()) == attribute);
                XML_LOAD_CHECK(element.GetAttribute(attribute->NodeName(), "\x01") == attribute->GetNodeValue());
                XML_LOAD_CHECK(attribute->GetText() == attribute->GetNodeValue());
                XML_LOAD_CHECK(!attribute->HasChildNodes());
                touched += attribute->GetXml().size();
            }
            break;
        }
        case ntText:
        case ntCDATASection:
            XML_LOAD_CHECK(node->ParentNode() != nullptr && node->ParentNode()->NodeType() == ntElement);
            result.text += node->GetText();
            [[fallthrough]];
        case ntComment:
        case ntProcessingInstruction:
            XML_LOAD_CHECK(node->GetText() == node->GetNodeValue());
            touched += node->GetXml().size();
            break;
        case ntDocumentType:
            XML_LOAD_CHECK(node->GetText().empty());
            XML_LOAD_CHECK(node->GetXml() == "<!DOCTYPE " + name + " []>");
            break;
        case ntDocument:
            XML_LOAD_CHECK(node == &doc);
            break;
        default:
            Fail("node of a type that loading never makes:", node->NodeTypeName());
        }
        if (node->NodeType() != ntElement)
            XML_LOAD_CHECK(node->Attributes().Count() == 0);

        const TXmlDNodeList &children = node->ChildNodes();
        CheckSiblings(*node, children);
        XML_LOAD_CHECK(node->HasChildNodes() == (children.Count() > 0));
        XML_LOAD_CHECK(node->FirstChild() == (children.Count() > 0 ? children.Item(0) : nullptr));
        XML_LOAD_CHECK(node->LastChild() == (children.Count() > 0 ? children.Item(children.Count() - 1) : nullptr));
        for (int i = children.Count() - 1; i >= 0; --i) {
            XML_LOAD_CHECK(MayHoldChild(node->NodeType(), children.Item(i)->NodeType()));
            pending.push_back(children.Item(i));
        }
    }
    // Keeps the touches from being optimised away.
    if (touched == static_cast<std::size_t>(-1))
        std::fputc(' ', stderr);
    return result;
}

// Compares what a freshly loaded document answers before anything in it has been asked for as nodes
// (attributes and lone texts are kept in compact form until then) with the nodes of the same document
// loaded and walked in full.
void CheckCompactReads(const TXmlDDocument &full, const TXmlDDocument &fresh)
{
    std::vector<std::pair<const TXmlDNode *, const TXmlDNode *>> pending{{&full, &fresh}};
    while (!pending.empty()) {
        const auto [node, twin] = pending.back();
        pending.pop_back();
        XML_LOAD_CHECK(twin->NodeType() == node->NodeType() && twin->NodeName() == node->NodeName());
        XML_LOAD_CHECK(twin->HasChildNodes() == node->HasChildNodes());
        if (node->NodeType() == ntElement) {
            const auto &element = static_cast<const TXmlDElement &>(*node);
            const auto &twinElement = static_cast<const TXmlDElement &>(*twin);
            const TXmlDNamedNodeMap &attributes = element.Attributes();
            for (int i = 0; i < attributes.Count(); ++i) {
                const TXmlDNode *attribute = attributes.Item(i);
                XML_LOAD_CHECK(twinElement.GetAttribute(attribute->NodeName(), "\x01") == attribute->GetNodeValue());
                XML_LOAD_CHECK(twinElement.GetAttribute(attribute->NodeName() + "\x02", "\x01") == "\x01");
            }
            if (node->ChildNodes().Count() <= 1)
                XML_LOAD_CHECK(twinElement.GetText() == element.GetText());
        }
        const TXmlDNodeList &children = node->ChildNodes();
        const TXmlDNodeList &twinChildren = twin->ChildNodes();
        XML_LOAD_CHECK(twinChildren.Count() == children.Count());
        for (int i = children.Count() - 1; i >= 0; --i)
            pending.emplace_back(children.Item(i), twinChildren.Item(i));
    }
}

// Loads the bytes; returns whether the load went through. Only the errors that faulty text may raise pass.
bool Load(TXmlDDocument &doc, std::string_view bytes)
{
    TMemoryViewStream stream(bytes);
    try {
        doc.LoadFromStream(stream);
        return true;
    } catch (const EListError &e) {
        Fail("list index error while loading:", e.Message());
    } catch (const EStreamError &e) {
        Fail("stream error while loading:", e.Message());
    } catch (const Exception &e) {
        const std::string_view message = e.Message();
        if (!message.starts_with("Ошибка в XML-документе: ") && !message.starts_with("XML: "))
            Fail("unexpected message:", message);
        if (e.HasPosition())
            XML_LOAD_CHECK(e.Offset() >= 0 && e.Offset() <= static_cast<std::int64_t>(bytes.size()));
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TXmlDDocument doc;
    const bool loaded = Load(doc, bytes);
    // The text form and the text, first from what loading left, then from nodes made for everything.
    const std::string xml = doc.GetXml();
    const std::string text = doc.GetText();
    const WalkResult walk = Walk(doc);
    XML_LOAD_CHECK(walk.text == text && doc.GetText() == text);
    XML_LOAD_CHECK(doc.GetXml() == xml);
    const TXmlDElement *root = doc.DocumentElement();
    XML_LOAD_CHECK(root == nullptr || root->ParentNode() == &doc);

    TXmlDDocument fresh;
    XML_LOAD_CHECK(Load(fresh, bytes) == loaded);
    CheckCompactReads(doc, fresh);

    if (walk.namesReadBack) {
        TXmlDDocument again;
        if (!Load(again, xml))
            Fail("the text form does not load again:", xml);
        if (again.GetXml() != xml)
            Fail("the text form changes when loaded again:", xml);
    }
    // A second load into the same document replaces what it held.
    Load(doc, bytes);
    XML_LOAD_CHECK(doc.GetXml() == xml);
    return 0;
}
