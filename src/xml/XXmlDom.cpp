/*
 * Keeps XML as a tree of reference-counted nodes and turns it back into text. What a loader stored
 * with a node stays in compact form (loaded_) until a call needs real nodes; reading text, reading
 * an attribute by name and writing XML work on the compact form directly. Children enter through
 * InsertChild, which checks types and cycles, or through AppendLoaded, which skips those checks. A
 * linked list sets the parent and sibling pointers of its members and clears them when they leave.
 * GetXml drives the output by calling WriteXmlStart, going through the children, then calling
 * WriteXmlEnd.
 */
#include "xml/XXmlDom.h"

#include "xml/XNodeArena.h"
#include "xml/XXmlDomLoaded.h"

#include <array>
#include <utility>
#include <vector>

namespace {

// Indexed by the node type's number, so the order must follow that of TXmlDNodeType. The size also
// serves as the upper limit for valid types and gives the width of kAnything.
constexpr std::array<std::string_view, 12> kTypeNames = {
    "element", "attribute", "text", "cdatasection", "entityreference", "entity",
    "processinginstruction", "comment", "document", "documenttype", "documentfragment", "notation",
};

// Turns a type into a one-bit mask, so that a set of types fits in one unsigned. The type must be
// smaller than the number of bits in unsigned; InsertChild checks the range before it shifts.
constexpr unsigned Bit(TXmlDNodeType type) noexcept
{
    return 1u << type;
}

constexpr unsigned kElementMayHold = Bit(ntElement) | Bit(ntText) | Bit(ntCDATASection) | Bit(ntEntityReference)
                                   | Bit(ntProcessingInstruction) | Bit(ntComment) | Bit(ntDocumentFragment);
constexpr unsigned kDocumentMayHold = Bit(ntElement) | Bit(ntProcessingInstruction) | Bit(ntComment)
                                    | Bit(ntDocumentType) | Bit(ntDocumentFragment);
// One bit for each name in the table: 12 names give (1 << 12) - 1 = 4095, bits 0 to 11.
constexpr unsigned kAnything = (1u << kTypeNames.size()) - 1;

// The types of child a parent of the given type may hold.
constexpr unsigned MayHold(TXmlDNodeType parent) noexcept
{
    switch (parent) {
    case ntElement: return kElementMayHold;
    case ntDocument: return kDocumentMayHold;
    case ntDocumentType: return kAnything;
    // An empty set means that the parent takes no children at all; InsertChild reports that with a
    // message of its own.
    default: return 0;
    }
}

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

} // namespace

std::string_view XmlDNodeTypeName(TXmlDNodeType type) noexcept
{
    // A number past the table gives an empty view instead of a read outside the array.
    return type < kTypeNames.size() ? kTypeNames[type] : std::string_view{};
}

// ---- TXmlDNode ----

template <class T, class... Args>
TRef<T> TXmlDNode::NewNearby(Args &&...args) const
{
    // A new node goes into the arena of the node it is made from, if that has one, and otherwise
    // onto the heap. Clones and nodes made from loaded content both come through here.
    if (TNodeArena *arena = Arena())
        return TRef<T>(arena->New<T>(std::forward<Args>(args)...));
    return MakeRef<T>(std::forward<Args>(args)...);
}

// Makes an empty linked list owned by this node. In an arena the list's member storage is taken
// from the arena as well.
template <class T>
T *TXmlDNode::MakeList()
{
    T *list;
    if (TNodeArena *arena = Arena())
        list = arena->New<T>(this, true, arena);
    else
        list = new T(this, true);
    // This is the node's own reference, given back by ReleaseRef in the destructor. A count above
    // 1 therefore means that someone else holds the list too.
    list->AddRef();
    return list;
}

TXmlDNode::~TXmlDNode()
{
    // A list that someone else still holds outlives its owner: it must not point back at it.
    if (attributes_ != nullptr) {
        attributes_->owner_ = nullptr;
        // With no other holder the members need no unlinking here, because the list's destructor
        // does it when the node's reference is released below.
        if (attributes_->RefCount() > 1)
            attributes_->UnlinkAll();
    }
    if (childNodes_ != nullptr) {
        childNodes_->owner_ = nullptr;
        if (childNodes_->RefCount() > 1)
            childNodes_->UnlinkAll();
    }
    ReleaseRef(attributes_);
    ReleaseRef(childNodes_);
}

// Takes what stands before the first colon: "a:b" gives "a", and a name without a colon gives an
// empty string.
std::string TXmlDNode::Prefix() const
{
    const std::size_t colon = nodeName_.find(':');
    return colon == std::string::npos ? std::string() : nodeName_.substr(0, colon);
}

// Takes what follows the first colon: "a:b" gives "b" and "a:b:c" gives "b:c"; a name without a
// colon is returned whole.
std::string TXmlDNode::LocalName() const
{
    const std::size_t colon = nodeName_.find(':');
    return colon == std::string::npos ? nodeName_ : nodeName_.substr(colon + 1);
}

TXmlDNodeList &TXmlDNode::ChildNodes()
{
    // The loaded text must become a node first, so that the caller sees it in the list and
    // anything added later comes after it.
    if (HasLoadedText())
        MakeLoadedText();
    if (childNodes_ == nullptr)
        childNodes_ = MakeList<TXmlDNodeList>();
    return *childNodes_;
}

const TXmlDNodeList &TXmlDNode::ChildNodes() const
{
    // Even this const access may create the text node: the content stays the same and only its
    // form changes.
    if (HasLoadedText())
        MakeLoadedText();
    // Lists are made when first needed; until then a node reads as having an empty one.
    static const TXmlDNodeList empty(nullptr, true);
    return childNodes_ != nullptr ? *childNodes_ : empty;
}

TXmlDNamedNodeMap &TXmlDNode::Attributes()
{
    // The compact attributes become nodes before the map is handed out, so a search in it or a
    // change to it covers them all.
    if (HasLoadedAttributes())
        MakeLoadedAttributes();
    if (attributes_ == nullptr)
        attributes_ = MakeList<TXmlDNamedNodeMap>();
    return *attributes_;
}

const TXmlDNamedNodeMap &TXmlDNode::Attributes() const
{
    if (HasLoadedAttributes())
        MakeLoadedAttributes();
    // One ownerless map serves every node that has no attributes, which saves making a map just
    // for reading.
    static const TXmlDNamedNodeMap empty(nullptr, true);
    return attributes_ != nullptr ? *attributes_ : empty;
}

// Goes through ChildNodes, so a loaded text becomes a node here. Use HasChildNodes to test for
// children without that effect.
TXmlDNode *TXmlDNode::FirstChild() const
{
    const TXmlDNodeList &children = ChildNodes();
    return children.Count() > 0 ? children.Item(0) : nullptr;
}

TXmlDNode *TXmlDNode::LastChild() const
{
    const TXmlDNodeList &children = ChildNodes();
    return children.Count() > 0 ? children.Item(children.Count() - 1) : nullptr;
}

bool TXmlDNode::HasChildNodes() const noexcept
{
    // Counts a compact text as a child without making its node.
    return HasLoadedText() || (childNodes_ != nullptr && childNodes_->Count() > 0);
}

bool TXmlDNode::HasLoadedText() const noexcept
{
    return loaded_ != nullptr && loaded_->hasText;
}

bool TXmlDNode::HasLoadedAttributes() const noexcept
{
    return loaded_ != nullptr && loaded_->attributeCount > 0;
}

// Turns the compact text into a text node at the end of the child list. Since ChildNodes calls
// this before anything else can be added, the text keeps its place ahead of later children.
void TXmlDNode::MakeLoadedText() const
{
    auto *const self = const_cast<TXmlDNode *>(this);
    const TRef<TXmlDText> text = NewNearby<TXmlDText>(std::string(loaded_->text));
    if (childNodes_ == nullptr)
        childNodes_ = self->MakeList<TXmlDNodeList>();
    childNodes_->AppendUnlinked(text.get());
    // Cleared last: if making the node or the list throws, the text is still there in compact
    // form.
    loaded_->hasText = false;
}

void TXmlDNode::MakeLoadedAttributes() const
{
    auto *const self = const_cast<TXmlDNode *>(this);
    if (attributes_ == nullptr)
        attributes_ = self->MakeList<TXmlDNamedNodeMap>();
    TXmlDLoadedContent &loaded = *loaded_;
    // One at a time, so that a failure leaves each attribute either a node or still in compact form.
    while (loaded.attributeCount > 0) {
        const TXmlDLoadedAttribute &next = *loaded.attributes;
        const TRef<TXmlDAttribute> attribute =
            NewNearby<TXmlDAttribute>(next.name, next.value);
        attributes_->AppendUnlinked(attribute.get());
        // Moves on once the node is in the map. If the second of three attributes fails, one is a
        // node and attributeCount is 2, so the next call resumes with the second.
        ++loaded.attributes;
        --loaded.attributeCount;
    }
}

void TXmlDNode::UpdateNameParts()
{
    nodeName_ = GetNodeName();
}

// Writes this node and everything below it. WriteXmlStart returns true when the node stays open
// and needs its children and WriteXmlEnd. For an element a holding an empty b and the text t, it
// writes "<a>", "<b/>", "t" and "</a>", and only a goes on the stack.
std::string TXmlDNode::GetXml() const
{
    // By hand rather than by recursion, so that any depth of nesting fits.
    struct Frame {
        const TXmlDNode *node;
        int next;
    };
    std::string out;
    std::vector<Frame> open;
    if (WriteXmlStart(out))
        open.push_back({this, 0});
    while (!open.empty()) {
        Frame &top = open.back();
        // A loaded text not yet made into a node has been written with the start.
        const TXmlDNodeList *children = top.node->childNodes_;
        // Reads childNodes_ directly, since ChildNodes would turn loaded text into a node, which
        // the start has already written.
        if (children != nullptr && top.next < children->Count()) {
            // The position advances before the push below, because push_back may move the frames
            // and leave top dangling.
            const TXmlDNode *child = children->Item(top.next++);
            if (child->WriteXmlStart(out))
                open.push_back({child, 0});
        } else {
            top.node->WriteXmlEnd(out);
            open.pop_back();
        }
    }
    return out;
}

// Appends the text of all descendants in document order, with its own stack in place of recursion.
// An element a holding x, an element b with y, and then z gives "xyz".
void TXmlDNode::AppendChildText(std::string &out) const
{
    struct Frame {
        const TXmlDNodeList *list;
        int next;
    };
    std::vector<Frame> open;
    // While the text is compact it is the whole content, so the list need not be walked.
    if (HasLoadedText())
        out += loaded_->text;
    else if (childNodes_ != nullptr)
        open.push_back({childNodes_, 0});
    while (!open.empty()) {
        Frame &top = open.back();
        if (top.next == top.list->Count()) {
            open.pop_back();
            continue;
        }
        const TXmlDNode *child = top.list->Item(top.next++);
        switch (child->nodeType_) {
        case ntElement:
            if (child->HasLoadedText())
                out += child->loaded_->text;
            else if (child->childNodes_ != nullptr)
                open.push_back({child->childNodes_, 0});
            break;
        case ntText:
        case ntCDATASection:
            out += child->GetText();
            break;
        // Comments, instructions and the other types add nothing to the text.
        default:
            break;
        }
    }
}

// Moves or adds a node at the given index, or at the end for -1, and returns its final index. The
// checks for null, type and cycles come first, so a node they refuse stays where it was.
int TXmlDNode::InsertChild(TXmlDNode *node, int index)
{
    if (node == nullptr)
        throw Exception("XML: вставляемый узел не задан");
    const unsigned allowed = MayHold(nodeType_);
    if (allowed == 0)
        throw Exception("XML: узел " + Quoted(NodeTypeName()) + " не может содержать подузлы");
    // The range test must come first, since shifting by an oversized type number would be
    // undefined.
    if (node->nodeType_ >= kTypeNames.size() || (allowed & Bit(node->nodeType_)) == 0)
        throw Exception("XML: узел " + Quoted(NodeTypeName()) + " не может содержать подузел "
                        + Quoted(node->NodeTypeName()));
    // A node inside itself would make a cycle that no count could free and no walk could leave.
    if (node == this || node->HasChildNodes()) {
        // Only a node with children can be an ancestor of this one, so the climb to the root is
        // skipped for leaves.
        for (const TXmlDNode *up = this; up != nullptr; up = up->parent_) {
            if (up == node)
                throw Exception("XML: узел нельзя вложить в самого себя или в собственный подузел");
        }
    }
    // Kept alive while it moves, also when the insertion fails.
    const TRef<TXmlDNode> hold(node);
    // InsertNode refuses a node that still has a parent. When a node moves within one parent, the
    // index counts the children left after removal: of three children, the first goes to the end
    // with index 2, while 3 is out of range and leaves the node detached.
    if (node->parent_ != nullptr)
        node->parent_->RemoveChild(node);
    TXmlDNodeList &list = ChildNodes();
    return list.InsertNode(node, index);
}

// Appends without checks of type, parent or cycle. The caller must pass a non-null node that has
// no parent and that this node may hold.
void TXmlDNode::AppendLoaded(TXmlDNode *node)
{
    const TRef<TXmlDNode> hold(node);
    ChildNodes().AppendUnlinked(node);
}

// Returns the index the node had, or raises if it is not a child of this node.
int TXmlDNode::RemoveChild(TXmlDNode *node)
{
    // Made first so that the returned index counts the text as well.
    if (HasLoadedText())
        MakeLoadedText();
    const int index = childNodes_ != nullptr ? childNodes_->IndexOfNode(node) : -1;
    if (index < 0)
        throw Exception("XML: Не найден подузел для удаления");
    childNodes_->RemoveNodeAt(index);
    return index;
}

void TXmlDNode::ClearChildNodes()
{
    // A loaded text never made into a node has no one who could hold it.
    if (loaded_ != nullptr)
        loaded_->hasText = false;
    // The list is emptied but kept, so a reference to it obtained earlier stays usable.
    if (childNodes_ != nullptr)
        childNodes_->Clear();
}

void TXmlDNode::ClearAttributes()
{
    // A zero count drops the compact attributes without making nodes of them.
    if (loaded_ != nullptr)
        loaded_->attributeCount = 0;
    if (attributes_ != nullptr)
        attributes_->Clear();
}

void TXmlDNode::RaiseValueError() const
{
    throw Exception("XML: Нельзя изменять значение узла " + Quoted(NodeTypeName()));
}

void TXmlDNode::RaiseTextError() const
{
    throw Exception("XML: Нельзя изменять текст узла " + Quoted(NodeTypeName()));
}

// ---- TXmlDNodeList, TXmlDNamedNodeMap ----

TXmlDNodeList::TXmlDNodeList(TXmlDNode *owner, bool linked, std::pmr::memory_resource *memory)
    : owner_(owner)
    , linked_(linked)
    , members_(memory)
{
}

TXmlDNodeList::~TXmlDNodeList()
{
    UnlinkAll();
}

// Inserts at index, where -1 means the end, and returns the position used. An unlinked list leaves
// the node's pointers alone, so it can hold nodes that belong to another parent.
int TXmlDNodeList::InsertNode(TXmlDNode *node, int index)
{
    if (linked_ && node->parent_ != nullptr)
        throw Exception("XML: Нельзя добавлять узел в два списка");
    const int count = members_.Count();
    if (index == -1)
        index = count;
    else if (index < 0 || index > count)
        RaiseListIndexError(index, count);
    // Comes before the linking, so that a failed insertion leaves the node and its neighbours
    // unchanged.
    members_.Insert(index, node);
    if (linked_) {
        TXmlDNode *const previous = index > 0 ? Item(index - 1) : nullptr;
        // count is the size before the insertion. With count 3 and index 1, the neighbours are
        // Item(0) and Item(2), the latter having been at 1 until now; at index 3 there is no next.
        TXmlDNode *const next = index < count ? Item(index + 1) : nullptr;
        node->parent_ = owner_;
        node->previous_ = previous;
        node->next_ = next;
        if (previous != nullptr)
            previous->next_ = node;
        if (next != nullptr)
            next->previous_ = node;
    }
    return index;
}

// The quick append for loading: it sets the links without testing linked_ or the old parent. The
// list must be linked and the node must not be in another linked list.
void TXmlDNodeList::AppendUnlinked(TXmlDNode *node)
{
    const int count = members_.Count();
    TXmlDNode *const previous = count > 0 ? Item(count - 1) : nullptr;
    members_.Append(node);
    node->parent_ = owner_;
    node->previous_ = previous;
    node->next_ = nullptr;
    if (previous != nullptr)
        previous->next_ = node;
}

void TXmlDNodeList::RemoveNodeAt(int index)
{
    // Keeps the node alive while its links are cleared and the list gives up its reference, which
    // may be the last one.
    const TRef<TXmlDNode> hold(Item(index));
    TXmlDNode *const node = hold.get();
    if (linked_) {
        TXmlDNode *const previous = node->previous_;
        TXmlDNode *const next = node->next_;
        node->parent_ = nullptr;
        node->previous_ = nullptr;
        node->next_ = nullptr;
        // The former neighbours are joined to each other, closing the gap.
        if (previous != nullptr)
            previous->next_ = next;
        if (next != nullptr)
            next->previous_ = previous;
    }
    members_.Delete(index);
}

void TXmlDNodeList::Clear()
{
    // Must come before the members are dropped, as they are reached through the list.
    UnlinkAll();
    members_.Clear();
}

void TXmlDNodeList::UnlinkAll() noexcept
{
    // Members that outlive their place in the list must not point at their former parent or neighbours.
    if (!linked_)
        return;
    const int count = members_.Count();
    for (int i = 0; i < count; ++i) {
        TXmlDNode *const node = Item(i);
        node->parent_ = nullptr;
        node->previous_ = nullptr;
        node->next_ = nullptr;
    }
}

// Compares names exactly, one after another, and returns the first match. Without a match index is
// set to -1 and the result is null.
TXmlDNode *TXmlDNamedNodeMap::GetNamedItem(std::string_view name, int &index) const noexcept
{
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        TXmlDNode *const node = Item(i);
        if (node->NodeName() == name) {
            index = i;
            return node;
        }
    }
    index = -1;
    return nullptr;
}

// ---- TXmlDDocument ----

TXmlDDocument::TXmlDDocument()
    : TXmlDNode(ntDocument, std::string_view("#document"))
{
}

// The first element among the children, or null if there is none; comments, instructions and a
// document type before it are passed over.
TXmlDElement *TXmlDDocument::DocumentElement() const noexcept
{
    for (TXmlDNode *node = FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->NodeType() == ntElement)
            return static_cast<TXmlDElement *>(node);
    }
    return nullptr;
}

void TXmlDDocument::SetNodeValue(const std::string &)
{
    RaiseValueError();
}

std::string TXmlDDocument::GetText() const
{
    std::string out;
    AppendChildText(out);
    return out;
}

void TXmlDDocument::SetText(const std::string &)
{
    RaiseTextError();
}

// Copies the whitespace setting but no children.
TRef<TXmlDNode> TXmlDDocument::CloneNode() const
{
    TRef<TXmlDDocument> clone = MakeRef<TXmlDDocument>();
    clone->SetPreserveWhiteSpace(preserveWhiteSpace_);
    return clone;
}

bool TXmlDDocument::WriteXmlStart(std::string &) const
{
    // A document has no markup of its own; true makes GetXml go on to its children.
    return true;
}

// ---- TXmlDDocumentType ----

TXmlDDocumentType::TXmlDDocumentType(std::string name)
    : TXmlDNode(ntDocumentType, std::move(name))
{
}

void TXmlDDocumentType::SetNodeValue(const std::string &)
{
    RaiseValueError();
}

void TXmlDDocumentType::SetText(const std::string &)
{
    RaiseTextError();
}

// The copy has the name but none of the children.
TRef<TXmlDNode> TXmlDDocumentType::CloneNode() const
{
    return NewNearby<TXmlDDocumentType>(Name());
}

// Opens the bracket that WriteXmlEnd closes, with the children between. A type named a without
// children gives "<!DOCTYPE a []>".
bool TXmlDDocumentType::WriteXmlStart(std::string &out) const
{
    out += "<!DOCTYPE ";
    out += Name();
    out += " [";
    return true;
}

void TXmlDDocumentType::WriteXmlEnd(std::string &out) const
{
    out += "]>";
}

// ---- TXmlDElement ----

TXmlDElement::TXmlDElement(std::string_view tagName)
    : TXmlDNode(ntElement, tagName)
{
}

// Returns a copy of the value, or defaultValue when the name is absent. An attribute present with
// an empty value gives the empty string, not the default.
std::string TXmlDElement::GetAttribute(std::string_view name, std::string_view defaultValue) const
{
    // Searches the compact form directly, so reading attributes after a load makes no nodes.
    if (HasLoadedAttributes()) {
        const TXmlDLoadedContent &loaded = *loaded_;
        for (std::size_t i = 0; i < loaded.attributeCount; ++i) {
            if (loaded.attributes[i].name == name)
                return std::string(loaded.attributes[i].value);
        }
        return std::string(defaultValue);
    }
    const TXmlDAttribute *attribute = GetAttributeNode(name);
    return std::string(attribute != nullptr ? std::string_view(attribute->Value()) : defaultValue);
}

TXmlDAttribute *TXmlDElement::GetAttributeNode(std::string_view name) const
{
    TXmlDNode *node = Attributes().GetNamedItem(name);
    // The map of an element holds attributes unless someone put other nodes into it by hand.
    return node != nullptr && node->NodeType() == ntAttribute ? static_cast<TXmlDAttribute *>(node) : nullptr;
}

void TXmlDElement::SetAttribute(std::string name, std::string value)
{
    // The non-const Attributes makes the compact attributes into nodes first, so a loaded one is
    // found and changed in place, keeping its position. A new name goes to the end.
    if (TXmlDNode *existing = Attributes().GetNamedItem(name)) {
        existing->SetNodeValue(value);
        return;
    }
    const TRef<TXmlDAttribute> attribute = NewNearby<TXmlDAttribute>(std::move(name), std::move(value));
    Attributes().InsertNode(attribute.get(), -1);
}

void TXmlDElement::SetNodeValue(const std::string &)
{
    RaiseValueError();
}

std::string TXmlDElement::GetText() const
{
    std::string out;
    AppendChildText(out);
    return out;
}

void TXmlDElement::SetText(const std::string &text)
{
    // Built before the old children go: text may refer to a string inside one of them, and a
    // failure here leaves the element's content untouched. An empty text still makes a node, so
    // the element is then written as "<a></a>" and not "<a/>".
    const TRef<TXmlDText> node = NewNearby<TXmlDText>(text);
    ClearChildNodes();
    AppendChild(node.get());
}

// Copies the tag name alone, without attributes or children.
TRef<TXmlDNode> TXmlDElement::CloneNode() const
{
    return NewNearby<TXmlDElement>(TagName());
}

bool TXmlDElement::WriteXmlStart(std::string &out) const
{
    out += '<';
    out += TagName();
    // Compact attributes are written from their stored names and values, so saving a loaded
    // document does not create nodes for them.
    if (HasLoadedAttributes()) {
        const TXmlDLoadedContent &loaded = *loaded_;
        for (std::size_t i = 0; i < loaded.attributeCount; ++i) {
            out += ' ';
            out += loaded.attributes[i].name;
            out += "=\"";
            out += EscapeXml(loaded.attributes[i].value);
            out += '"';
        }
    } else {
        const TXmlDNamedNodeMap &attributes = Attributes();
        const int count = attributes.Count();
        for (int i = 0; i < count; ++i) {
            out += ' ';
            out += attributes.Item(i)->GetXml();
        }
    }
    // GetXml walks the child list, where a compact text does not appear, so it has to be written
    // here.
    if (HasLoadedText()) {
        out += '>';
        out += EscapeXml(loaded_->text);
        return true;
    }
    if (HasChildNodes()) {
        out += '>';
        return true;
    }
    out += "/>";
    // The tag is already closed, and false keeps GetXml from writing an end tag.
    return false;
}

void TXmlDElement::WriteXmlEnd(std::string &out) const
{
    out += "</";
    out += TagName();
    out += '>';
}

// ---- TXmlDValueNode ----

TXmlDValueNode::TXmlDValueNode(TXmlDNodeType type, std::string &&name, std::string &&value) noexcept
    : TXmlDNode(type, std::move(name))
    , value_(std::move(value))
{
}

// ---- TXmlDAttribute ----

TXmlDAttribute::TXmlDAttribute(std::string_view name, std::string_view value)
    : TXmlDValueNode(ntAttribute, std::string(name), std::string(value))
{
}

TRef<TXmlDNode> TXmlDAttribute::CloneNode() const
{
    return NewNearby<TXmlDAttribute>(Name(), Value());
}

// Writes the pair without a leading space, which the element adds. Returning false means that
// nothing follows, so GetXml on an attribute gives just name="value".
bool TXmlDAttribute::WriteXmlStart(std::string &out) const
{
    out += Name();
    out += "=\"";
    out += EscapeXml(Value());
    out += '"';
    return false;
}

// ---- Character data ----

TXmlDCharacterData::TXmlDCharacterData(TXmlDNodeType type, std::string &&name, std::string &&data) noexcept
    : TXmlDValueNode(type, std::move(name), std::move(data))
{
}

TXmlDComment::TXmlDComment(std::string data)
    : TXmlDCharacterData(ntComment, "#comment", std::move(data))
{
}

TRef<TXmlDNode> TXmlDComment::CloneNode() const
{
    return NewNearby<TXmlDComment>(Data());
}

bool TXmlDComment::WriteXmlStart(std::string &out) const
{
    out += "<!--";
    // Written as it stands: references are not recognised inside a comment, so escaping would
    // change the data.
    out += Data();
    out += "-->";
    return false;
}

TXmlDText::TXmlDText(std::string data)
    : TXmlDCharacterData(ntText, "#text", std::move(data))
{
}

// Lets a derived kind of text carry its own type and name; the CDATA section uses it.
TXmlDText::TXmlDText(TXmlDNodeType type, std::string &&name, std::string &&data) noexcept
    : TXmlDCharacterData(type, std::move(name), std::move(data))
{
}

TRef<TXmlDNode> TXmlDText::CloneNode() const
{
    return NewNearby<TXmlDText>(Data());
}

bool TXmlDText::WriteXmlStart(std::string &out) const
{
    out += EscapeXml(Data());
    return false;
}

TXmlDCDATASection::TXmlDCDATASection(std::string data)
    : TXmlDText(ntCDATASection, "#cdata-section", std::move(data))
{
}

TRef<TXmlDNode> TXmlDCDATASection::CloneNode() const
{
    return NewNearby<TXmlDCDATASection>(Data());
}

bool TXmlDCDATASection::WriteXmlStart(std::string &out) const
{
    out += "<![CDATA[";
    // Not escaped, because "&" and "<" stand for themselves in a CDATA section.
    out += Data();
    out += "]]>";
    return false;
}

// ---- TXmlDProcessingInstruction ----

TXmlDProcessingInstruction::TXmlDProcessingInstruction(std::string target, std::string data)
    : TXmlDValueNode(ntProcessingInstruction, std::move(target), std::move(data))
{
}

TRef<TXmlDNode> TXmlDProcessingInstruction::CloneNode() const
{
    return NewNearby<TXmlDProcessingInstruction>(Target(), Data());
}

bool TXmlDProcessingInstruction::WriteXmlStart(std::string &out) const
{
    out += "<?";
    out += Target();
    // The space is written for empty data too: target a gives "<?a ?>".
    out += ' ';
    out += Data();
    out += "?>";
    return false;
}
