// The document object model: containment, links, texts, attributes, names and who owns what.

#include "xml/XXmlDom.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Elements and texts that count their destructions, so that tests can see what a tree still holds.
class TCountedElement : public TXmlDElement {
public:
    // The counter is shared by reference among the nodes of a test, so it has to be declared
    // before whatever holds them.
    TCountedElement(std::string name, int &destroyed) : TXmlDElement(std::move(name)), destroyed_(destroyed) {}
    ~TCountedElement() override { ++destroyed_; }

private:
    int &destroyed_;
};

// Counts in the same way as the element above, so one counter can cover a tree of elements and
// texts.
class TCountedText : public TXmlDText {
public:
    TCountedText(std::string data, int &destroyed) : TXmlDText(std::move(data)), destroyed_(destroyed) {}
    ~TCountedText() override { ++destroyed_; }

private:
    int &destroyed_;
};

// Turns an action into its error text, so a test can compare success and failure alike as strings.
// Something thrown that is not an Exception passes through and fails the test.
std::string MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &error) {
        return error.Message();
    }
    return "no error";
}

// The names of the children, in order, checked against the sibling links both ways.
std::string Children(const TXmlDNode &parent)
{
    // The checks inside are EXPECTs: a broken link is reported, but the names are still collected
    // and returned for the caller's own comparison.
    std::string out;
    const TXmlDNodeList &children = parent.ChildNodes();
    for (int i = 0; i < children.Count(); ++i) {
        const TXmlDNode *child = children.Item(i);
        EXPECT_EQ(child->ParentNode(), &parent);
        // The first child must have no previous sibling and the last no next one. Stale links from
        // an earlier place in another list would show up here.
        EXPECT_EQ(child->PreviousSibling(), i > 0 ? children.Item(i - 1) : nullptr);
        EXPECT_EQ(child->NextSibling(), i + 1 < children.Count() ? children.Item(i + 1) : nullptr);
        out += (out.empty() ? "" : " ") + child->NodeName();
    }
    return out;
}

TEST(TXmlDNode, ContainmentFollowsTheParentsType)
{
    // Functions rather than nodes, because each of the 64 pairs needs a parent and a child that no
    // earlier pair has touched.
    const std::vector<std::function<TRef<TXmlDNode>()>> makers = {
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDElement>("e")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDAttribute>("a")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDText>("t")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDCDATASection>("c")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDProcessingInstruction>("p")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDComment>("m")); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDDocument>()); },
        [] { return TRef<TXmlDNode>(MakeRef<TXmlDDocumentType>("d")); },
    };
    // For each parent above, in the same order: which of those children it accepts ("-": it holds nothing).
    const char *accepts[] = {"e t c p m", "-", "-", "-", "-", "-", "e p m d", "e a t c p m D d"};
    // Runs parallel to makers: the index of a maker is also the index of its letter. Case matters,
    // as D is the document and d the document type.
    const char *letters[] = {"e", "a", "t", "c", "p", "m", "D", "d"};
    for (std::size_t p = 0; p < makers.size(); ++p) {
        for (std::size_t c = 0; c < makers.size(); ++c) {
            const TRef<TXmlDNode> parent = makers[p]();
            const TRef<TXmlDNode> child = makers[c]();
            // Blanks at both ends let the first and last letters be found in the same way as those
            // in the middle.
            const std::string accepted = std::string(" ") + accepts[p] + " ";
            std::string expected = "no error";
            // There are two refusals: a parent that holds nothing names just itself, while one
            // that holds other types also names the child it refused.
            if (accepted == " - ")
                expected = "XML: узел \"" + std::string(parent->NodeTypeName()) + "\" не может содержать подузлы";
            else if (accepted.find(std::string(" ") + letters[c] + " ") == std::string::npos)
                expected = "XML: узел \"" + std::string(parent->NodeTypeName()) + "\" не может содержать подузел \""
                         + std::string(child->NodeTypeName()) + "\"";
            EXPECT_EQ(MessageOf([&] { parent->AppendChild(child.get()); }), expected)
                << parent->NodeTypeName() << " <- " << child->NodeTypeName();
            // A refused node stays where it was: nowhere.
            if (expected != "no error") {
                EXPECT_EQ(child->ParentNode(), nullptr);
            }
        }
    }
}

TEST(TXmlDDocument, DocumentElementIsTheFirstElementChild)
{
    TXmlDDocument document;
    EXPECT_EQ(document.DocumentElement(), nullptr);
    // The temporary reference lives until the end of the statement, and by then the document's
    // list holds the node.
    document.AppendChild(MakeRef<TXmlDProcessingInstruction>("xml", "version=\"1.0\"").get());
    document.AppendChild(MakeRef<TXmlDComment>("c").get());
    // Null although the document has two children, as neither of them is an element.
    EXPECT_EQ(document.DocumentElement(), nullptr);
    const TRef<TXmlDElement> first = MakeRef<TXmlDElement>("first");
    document.AppendChild(first.get());
    // A second element at the top level is accepted, and DocumentElement() keeps giving the first.
    document.AppendChild(MakeRef<TXmlDElement>("second").get());
    EXPECT_EQ(document.DocumentElement(), first.get());
    EXPECT_EQ(Children(document), "xml #comment first second");
}

TEST(TXmlDNode, AppendingMovesANodeAndRelinksBothLists)
{
    TXmlDDocument document;
    const TRef<TXmlDElement> a = MakeRef<TXmlDElement>("a");
    const TRef<TXmlDElement> b = MakeRef<TXmlDElement>("b");
    document.AppendChild(a.get());
    a->AppendChild(b.get());
    for (const char *name : {"x", "y", "z"})
        a->AppendChild(MakeRef<TXmlDElement>(name).get());
    // The children are b, x, y, z at this point, so index 2 is y. Nothing but the list of a holds
    // it, which makes the move below depend on AppendChild keeping it alive.
    TXmlDNode *y = a->ChildNodes().Item(2);

    b->AppendChild(y);
    EXPECT_EQ(Children(*a), "b x z");
    EXPECT_EQ(Children(*b), "y");

    // The last child appended again stays; the first moves to the end.
    a->AppendChild(a->LastChild());
    EXPECT_EQ(Children(*a), "b x z");
    // Appending a child of the same parent takes it out first and then adds it: b x z becomes x z
    // b.
    a->AppendChild(a->FirstChild());
    EXPECT_EQ(Children(*a), "x z b");
    // Index 0 puts the node before all the others, which undoes the previous step.
    a->InsertChild(a->LastChild(), 0);
    EXPECT_EQ(Children(*a), "b x z");
}

TEST(TXmlDNode, ANodeCannotGoInsideItself)
{
    TXmlDDocument document;
    const TRef<TXmlDElement> outer = MakeRef<TXmlDElement>("outer");
    const TRef<TXmlDElement> inner = MakeRef<TXmlDElement>("inner");
    document.AppendChild(outer.get());
    outer->AppendChild(inner.get());
    inner->AppendChild(MakeRef<TXmlDElement>("leaf").get());
    const std::string message = "XML: узел нельзя вложить в самого себя или в собственный подузел";
    EXPECT_EQ(MessageOf([&] { outer->AppendChild(outer.get()); }), message);
    // The leaf lies two levels below outer, so comparing the node with its direct parent would not
    // be enough to catch this.
    EXPECT_EQ(MessageOf([&] { inner->FirstChild()->AppendChild(outer.get()); }), message);
    // The refusal comes before anything is unlinked, so outer is still in the document. A wrong
    // index, by contrast, is noticed after the node has left its parent.
    EXPECT_EQ(Children(document), "outer");
    EXPECT_EQ(Children(*outer), "inner");
}

TEST(TXmlDNode, ErrorsOfRemovalAndOfTwoLists)
{
    TXmlDDocument document;
    const TRef<TXmlDElement> a = MakeRef<TXmlDElement>("a");
    const TRef<TXmlDElement> stranger = MakeRef<TXmlDElement>("s");
    document.AppendChild(a.get());
    EXPECT_EQ(MessageOf([&] { document.RemoveChild(stranger.get()); }), "XML: Не найден подузел для удаления");
    // Goes to the list directly. AppendChild would move the node, but InsertNode refuses one that
    // is already in another list.
    EXPECT_EQ(MessageOf([&] { stranger->ChildNodes().InsertNode(a.get(), -1); }),
              "XML: Нельзя добавлять узел в два списка");
    // Valid indexes run from 0 to Count() - 1, so the count itself is the first one out of range.
    EXPECT_THROW(document.ChildNodes().Item(document.ChildNodes().Count()), EListError);
    EXPECT_THROW(document.ChildNodes().InsertNode(stranger.get(), 5), EListError);
}

TEST(TXmlDNode, TextIsTheCharacterDataBelowInOrder)
{
    TXmlDElement root("root");
    root.AppendChild(MakeRef<TXmlDText>("a").get());
    root.AppendChild(MakeRef<TXmlDComment>("not this").get());
    const TRef<TXmlDElement> inner = MakeRef<TXmlDElement>("inner");
    inner->AppendChild(MakeRef<TXmlDText>("b").get());
    inner->AppendChild(MakeRef<TXmlDProcessingInstruction>("pi", "nor this").get());
    root.AppendChild(inner.get());
    root.AppendChild(MakeRef<TXmlDCDATASection>("c").get());
    // The b of the nested element stands between a and c, in document order. CDATA counts as text,
    // while comments and instructions are left out.
    EXPECT_EQ(root.GetText(), "abc");
}

TEST(TXmlDElement, SetTextReplacesTheChildrenAndKeepsTheAttributes)
{
    int destroyed = 0;
    TXmlDElement element("e");
    element.SetAttribute("k", "v");
    element.AppendChild(MakeRef<TCountedElement>("child", destroyed).get());
    element.AppendChild(MakeRef<TCountedText>("old", destroyed).get());
    element.SetText("new");
    // Nobody else holds the two old children, so they are destroyed as soon as SetText drops them.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(Children(element), "#text");
    EXPECT_EQ(element.GetText(), "new");
    EXPECT_EQ(element.GetAttribute("k"), "v");
}

TEST(TXmlDElement, AttributesAreFoundByExactNameAndKeepTheirPlace)
{
    TXmlDElement element("e");
    element.SetAttribute("name", "1");
    element.SetAttribute("other", "2");
    // Setting a name that exists changes the value in place: the count stays 2 and "name" keeps
    // index 0.
    element.SetAttribute("name", "3");
    EXPECT_EQ(element.Attributes().Count(), 2);
    EXPECT_EQ(element.Attributes().Item(0)->NodeName(), "name");
    // The second argument is the answer for a missing attribute. Here the attribute exists and "0"
    // is ignored, while in the next line the capital letter makes it missing and "0" comes back.
    EXPECT_EQ(element.GetAttribute("name", "0"), "3");
    EXPECT_EQ(element.GetAttribute("Name", "0"), "0");
    EXPECT_EQ(element.GetAttribute("missing"), "");
    EXPECT_EQ(element.GetAttributeNode("Name"), nullptr);
    // Starts at a value that is not the right answer, so the check for 1 shows that GetNamedItem
    // has written it.
    int index = 7;
    EXPECT_EQ(element.Attributes().GetNamedItem("other", index)->GetNodeValue(), "2");
    EXPECT_EQ(index, 1);
    // Attributes are linked to their element and to each other.
    const TXmlDNode *first = element.Attributes().Item(0);
    EXPECT_EQ(first->ParentNode(), &element);
    EXPECT_EQ(first->NextSibling(), element.Attributes().Item(1));
}

TEST(TXmlDNode, NamesSplitAtTheFirstColon)
{
    struct Row {
        const char *name;
        const char *prefix;
        const char *local;
    };
    // Later colons belong to the local name. ":x" and "x" both give an empty prefix, so the prefix
    // alone does not tell whether there was a colon.
    for (const Row &row : {Row{"a:b", "a", "b"}, Row{"a:b:c", "a", "b:c"}, Row{":x", "", "x"}, Row{"x", "", "x"},
                           Row{"x:", "x", ""}}) {
        TXmlDElement element(row.name);
        EXPECT_EQ(element.Prefix(), row.prefix) << row.name;
        EXPECT_EQ(element.LocalName(), row.local) << row.name;
    }
    TXmlDElement renamed("old");
    renamed.SetTagName("p:new");
    EXPECT_EQ(renamed.NodeName(), "p:new");
    // The parts follow the new name, so nothing split from the old one may be left behind.
    EXPECT_EQ(renamed.LocalName(), "new");
}

TEST(TXmlDNode, NodeNamesValuesAndTheirChanges)
{
    TXmlDDocument document;
    TXmlDDocumentType type("root");
    TXmlDElement element("e");
    TXmlDCDATASection cdata("x");
    TXmlDProcessingInstruction instruction("target", "data");
    // Types without a name of their own report a fixed one starting with "#". An instruction
    // reports its target.
    EXPECT_EQ(document.NodeName(), "#document");
    EXPECT_EQ(cdata.NodeName(), "#cdata-section");
    EXPECT_EQ(cdata.NodeType(), ntCDATASection);
    EXPECT_EQ(TXmlDComment().NodeName(), "#comment");
    EXPECT_EQ(TXmlDText().NodeName(), "#text");
    EXPECT_EQ(instruction.NodeName(), "target");
    EXPECT_EQ(instruction.GetNodeValue(), "data");

    // The message names the type of the node, not its NodeName(), which would be "#document".
    EXPECT_EQ(MessageOf([&] { document.SetNodeValue("v"); }), "XML: Нельзя изменять значение узла \"document\"");
    EXPECT_EQ(MessageOf([&] { type.SetNodeValue("v"); }), "XML: Нельзя изменять значение узла \"documenttype\"");
    EXPECT_EQ(MessageOf([&] { element.SetNodeValue("v"); }), "XML: Нельзя изменять значение узла \"element\"");
    EXPECT_EQ(MessageOf([&] { document.SetText("v"); }), "XML: Нельзя изменять текст узла \"document\"");
    EXPECT_EQ(MessageOf([&] { type.SetText("v"); }), "XML: Нельзя изменять текст узла \"documenttype\"");
    cdata.SetNodeValue("y");
    // SetText and SetNodeValue both end up in Data() for nodes that consist of nothing but their
    // data.
    instruction.SetText("other");
    EXPECT_EQ(cdata.Data(), "y");
    EXPECT_EQ(instruction.Data(), "other");
}

TEST(TXmlDNode, ClonesCarryNameAndValueButNoChildrenOrAttributes)
{
    TXmlDElement element("e");
    element.SetAttribute("a", "1");
    element.AppendChild(MakeRef<TXmlDText>("t").get());
    const TRef<TXmlDNode> clone = element.CloneNode();
    EXPECT_EQ(clone->NodeType(), ntElement);
    EXPECT_EQ(clone->NodeName(), "e");
    // The original has a child and an attribute, so the empty results show that a clone is
    // shallow.
    EXPECT_FALSE(clone->HasChildNodes());
    EXPECT_EQ(clone->Attributes().Count(), 0);
    EXPECT_EQ(clone->ParentNode(), nullptr);

    TXmlDAttribute attribute("a", "v");
    EXPECT_EQ(attribute.CloneNode()->GetNodeValue(), "v");
    TXmlDDocument document;
    document.SetPreserveWhiteSpace(true);
    const TRef<TXmlDNode> documentClone = document.CloneNode();
    // The setting for white space goes along with a cloned document. The cast relies on the clone
    // having the type of its original.
    EXPECT_TRUE(static_cast<TXmlDDocument *>(documentClone.get())->PreserveWhiteSpace());
    EXPECT_EQ(TXmlDCDATASection("c").CloneNode()->NodeType(), ntCDATASection);
}

// Appends a new node to Parent and returns it; the parent's list holds it.
template <class T, class... Args>
T *Add(TXmlDNode &parent, Args &&...args)
{
    // Holds the node until the parent's list does. If the parent refuses it, this reference
    // destroys it on the way out. The plain pointer returned is good only while something else
    // still holds the node.
    const TRef<T> node = MakeRef<T>(std::forward<Args>(args)...);
    parent.AppendChild(node.get());
    return node.get();
}

// A small counted tree: root holding a (holding a1 and the text a2) and b.
struct TCountedTree {
    // The order of the members matters: root needs the counter, and a and b need root. In the
    // opposite order of destruction the root goes while the counter still exists, so the nodes can
    // count themselves.
    int destroyed = 0;
    TRef<TCountedElement> root = MakeRef<TCountedElement>("root", destroyed);
    // Plain pointers that own nothing. They dangle once the tree has dropped the node and no test
    // holds it.
    TXmlDElement *a = Add<TCountedElement>(*root, "a", destroyed);
    TXmlDElement *b = Add<TCountedElement>(*root, "b", destroyed);

    // Runs after the members are set up, so a can be filled here. That makes five counted nodes in
    // all.
    TCountedTree()
    {
        Add<TCountedElement>(*a, "a1", destroyed);
        Add<TCountedText>(*a, "a2", destroyed);
    }
};

TEST(TXmlDOwnership, ATreeGoesWithItsRoot)
{
    TCountedTree tree;
    EXPECT_EQ(tree.destroyed, 0);
    tree.root.reset();
    // Dropping the one outside reference takes down root, a, a1, a2 and b, so no link between
    // parent, child and sibling keeps a node alive.
    EXPECT_EQ(tree.destroyed, 5);
}

TEST(TXmlDOwnership, ARemovedNodeLivesOnlyIfSomeoneHoldsIt)
{
    TCountedTree tree;
    tree.root->RemoveChild(tree.a);
    EXPECT_EQ(tree.destroyed, 3); // a with a1 and a2

    // A second reference besides the one in the list. Without it, b would be destroyed by the
    // removal, as a was.
    const TRef<TXmlDElement> held(tree.b);
    tree.root->RemoveChild(tree.b);
    EXPECT_EQ(tree.destroyed, 3);
    EXPECT_EQ(held->ParentNode(), nullptr);
    EXPECT_EQ(Children(*tree.root), "");
}

TEST(TXmlDOwnership, AMovedNodeSurvivesLeavingItsParent)
{
    TCountedTree tree;
    tree.b->AppendChild(tree.a);
    // Leaving the old list drops the only reference to a, so the move has to hold one of its own
    // until the new list has taken the node.
    EXPECT_EQ(tree.destroyed, 0);
    EXPECT_EQ(Children(*tree.root), "b");
    EXPECT_EQ(Children(*tree.b), "a");
    tree.root.reset();
    // Still five: the moved node with its two children now goes by way of b, once each.
    EXPECT_EQ(tree.destroyed, 5);
}

TEST(TXmlDOwnership, AFailedMoveLeavesTheNodeOutOfEveryList)
{
    TCountedTree tree;
    // The index is checked after the node has left its parent; with nobody holding it, it is gone.
    EXPECT_THROW(tree.b->InsertChild(tree.a, 5), EListError);
    // The three are a, a1 and a2. The refused node is not put back, so tree.a must not be used
    // from here on.
    EXPECT_EQ(tree.destroyed, 3);
    EXPECT_EQ(Children(*tree.root), "b");

    // The same failure with a node that is held: b also ends up without a parent, but it lives on
    // and the count stays at 3.
    const TRef<TXmlDElement> held(tree.b);
    const TRef<TCountedElement> other = MakeRef<TCountedElement>("other", tree.destroyed);
    EXPECT_THROW(other->InsertChild(tree.b, 3), EListError);
    EXPECT_EQ(held->ParentNode(), nullptr);
    EXPECT_EQ(tree.destroyed, 3);
}

TEST(TXmlDOwnership, ANewNodeRefusedByItsParentIsDestroyedWithItsGuard)
{
    int destroyed = 0;
    // A text holds no children, so it refuses whatever is appended.
    TXmlDText text("t");
    {
        const TRef<TCountedElement> element = MakeRef<TCountedElement>("e", destroyed);
        EXPECT_THROW(text.AppendChild(element.get()), Exception);
        // The refusal itself does not destroy the node, since the guard still holds it. The count
        // rises when the block ends.
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(TXmlDOwnership, AListHeldBeyondItsOwnerDoesNotPointBackAtIt)
{
    TCountedTree tree;
    // The list is counted separately from the node it belongs to, so it can outlive a.
    const TRef<TXmlDNodeList> children(&tree.a->ChildNodes());
    tree.root.reset();
    EXPECT_EQ(tree.destroyed, 3); // root, a, b; a1 and a2 stay in the held list
    // The owner is cleared when the element dies, or the list would point at freed memory.
    EXPECT_EQ(children->Owner(), nullptr);
    ASSERT_EQ(children->Count(), 2);
    EXPECT_EQ(children->Item(0)->ParentNode(), nullptr);
    // The sibling links are cut as well, although the list still holds both nodes and a2 follows
    // a1 in it.
    EXPECT_EQ(children->Item(0)->NextSibling(), nullptr);

    // Such a node can go into another tree without touching the dead one.
    TXmlDElement fresh("fresh");
    fresh.AppendChild(children->Item(1));
    EXPECT_EQ(Children(fresh), "#text");
}

TEST(TXmlDOwnership, ClearedMembersThatLiveOnForgetTheirParent)
{
    TCountedTree tree;
    const TRef<TXmlDElement> held(tree.a);
    tree.root->ClearChildNodes();
    // Just b goes. The held a keeps a1 and a2 with it, as clearing affects the direct children of
    // root and not what lies below them.
    EXPECT_EQ(tree.destroyed, 1); // b
    EXPECT_EQ(held->ParentNode(), nullptr);
    EXPECT_EQ(held->NextSibling(), nullptr);
    TXmlDElement other("other");
    // Works because the parent link was cleared; the node arrives as a free one and its old root
    // is not involved.
    other.AppendChild(held.get());
    EXPECT_EQ(Children(other), "a");
}

} // namespace
