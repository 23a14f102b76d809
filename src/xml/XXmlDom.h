#pragma once
// The document object model: a tree of reference-counted nodes in the manner of the W3C DOM, filled
// from XML text by TXmlDDocument::LoadFromStream and turned back into text by GetXml.
//
// Ownership runs from the top down: a node holds its child list and its attribute map, a list holds its
// members, so a whole subtree goes with its root unless something else references part of it. Parent and
// sibling links are not counted. A document belongs to its creator (a local variable, or a unique_ptr).

#include "xml/XExceptions.h"
#include "xml/XStreams.h"
#include "xml/XUtils.h"

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>

// Node types in the W3C DOM order; the numbers are fixed.
enum TXmlDNodeType : std::uint8_t {
    ntElement = 0,
    ntAttribute = 1,
    ntText = 2,
    ntCDATASection = 3,
    ntEntityReference = 4,
    ntEntity = 5,
    ntProcessingInstruction = 6,
    ntComment = 7,
    ntDocument = 8,
    ntDocumentType = 9,
    ntDocumentFragment = 10,
    ntNotation = 11,
};

// The name that messages use for a node type ("element", "attribute", ...); empty for a value out of range.
std::string_view XmlDNodeTypeName(TXmlDNodeType type) noexcept;

class TXmlDNode;
class TXmlDNodeList;
class TXmlDNamedNodeMap;
class TXmlDElement;
class TXmlDAttribute;
struct TXmlDLoadedContent;

// A node of a document tree. Never constructed itself: the concrete classes below are.
class TXmlDNode : public TRefObject {
public:
    ~TXmlDNode() override;

    // The node's type, fixed at construction.
    TXmlDNodeType NodeType() const noexcept { return nodeType_; }
    // The node's name as its class gives it (tag name, attribute name, "#text", ...): the name callers compare.
    const std::string &NodeName() const noexcept { return nodeName_; }
    // The part of NodeName before its first colon; empty without a colon.
    std::string Prefix() const;
    // The part of NodeName after its first colon; the whole name without a colon.
    std::string LocalName() const;
    // The type name of NodeType ("element", "text", ...).
    std::string_view NodeTypeName() const noexcept { return XmlDNodeTypeName(nodeType_); }

    // The node's children.
    TXmlDNodeList &ChildNodes();
    const TXmlDNodeList &ChildNodes() const;
    // The node's attributes (only elements fill the map).
    TXmlDNamedNodeMap &Attributes();
    const TXmlDNamedNodeMap &Attributes() const;

    // The node whose list this node is in, or null.
    TXmlDNode *ParentNode() const noexcept { return parent_; }
    // The neighbours in that list, or null at its ends.
    TXmlDNode *PreviousSibling() const noexcept { return previous_; }
    TXmlDNode *NextSibling() const noexcept { return next_; }
    // The first or last child, or null.
    TXmlDNode *FirstChild() const;
    TXmlDNode *LastChild() const;
    // Whether the node has a child.
    bool HasChildNodes() const noexcept;

    // The node's name as its class computes it.
    virtual std::string GetNodeName() const = 0;
    // The node's value: attribute value, character data, instruction data; empty for the other kinds.
    virtual std::string GetNodeValue() const = 0;
    // Sets the value; Exception for a document, a document type and an element.
    virtual void SetNodeValue(const std::string &value) = 0;
    // The node's text: for a document or an element all the character data below it, in order.
    virtual std::string GetText() const = 0;
    // Sets the text (an element's children become one text node); Exception for a document and a document type.
    virtual void SetText(const std::string &text) = 0;
    // The XML text form of the node and everything below it, on one line.
    virtual std::string GetXml() const;
    // A new node of the same class with the same name and value, without children or attributes.
    virtual TRef<TXmlDNode> CloneNode() const = 0;

    // Stores GetNodeName as NodeName (and so Prefix and LocalName).
    void UpdateNameParts();

    // Places Node among the children at Index (-1: after the last), moving it from any former parent;
    // returns where it went. Exception when this node may not hold such a node, or Node is this node or
    // holds it; EListError for an Index out of range.
    int InsertChild(TXmlDNode *node, int index);
    // InsertChild after the last child.
    int AppendChild(TXmlDNode *node) { return InsertChild(node, -1); }
    // Takes Node out of the children and returns where it was; Exception when it is not a child.
    // A removed node that nobody else references is destroyed.
    int RemoveChild(TXmlDNode *node);
    // Removes every child.
    void ClearChildNodes();
    // Removes every attribute.
    void ClearAttributes();

protected:
    TXmlDNode(TXmlDNodeType type, std::string &&name) noexcept : nodeType_(type), nodeName_(std::move(name)) {}
    TXmlDNode(TXmlDNodeType type, std::string_view name) : nodeType_(type), nodeName_(name) {}
    // Stores the node's name (constructors and name setters).
    void SetNodeName(std::string name) { nodeName_ = std::move(name); }
    // Writes the start of the text form; returns whether the children and the end follow.
    virtual bool WriteXmlStart(std::string &out) const = 0;
    // Writes the end of the text form, after the children.
    virtual void WriteXmlEnd(std::string &) const {}
    // Appends the character data of the children that count for GetText, recursively.
    void AppendChildText(std::string &out) const;

    // A new node of class T in the same memory as this one (the document's arena, or the heap).
    template <class T, class... Args>
    TRef<T> NewNearby(Args &&...args) const;

    [[noreturn]] void RaiseValueError() const;
    [[noreturn]] void RaiseTextError() const;

private:
    friend class TXmlDNodeList;
    friend class TXmlDDocument;
    friend class TXmlDElement;

    template <class T>
    T *MakeList();

    // Appends a node that loading has just made for this node, which may hold it and holds no parent:
    // InsertChild without its checks. The node is destroyed if it cannot be appended.
    void AppendLoaded(TXmlDNode *node);

    // What loading left in compact form (XXmlDomLoaded.h), and the making of its nodes.
    bool HasLoadedText() const noexcept;
    bool HasLoadedAttributes() const noexcept;
    void MakeLoadedText() const;
    void MakeLoadedAttributes() const;

    TXmlDNodeType nodeType_;
    std::string nodeName_;
    // Made when first needed, also by const accessors, which is why they are mutable.
    mutable TXmlDNodeList *childNodes_ = nullptr;
    mutable TXmlDNamedNodeMap *attributes_ = nullptr;
    // Loaded content not yet made into nodes, or null; in the node's arena.
    TXmlDLoadedContent *loaded_ = nullptr;
    TXmlDNode *parent_ = nullptr;
    TXmlDNode *previous_ = nullptr;
    TXmlDNode *next_ = nullptr;
};

// An ordered list of nodes; a linked list (every list of a node is one) sets its members' parent and
// sibling links and takes no node that already has a parent.
class TXmlDNodeList : public TRefObject {
public:
    // An empty list of Owner (not counted), its storage from the given memory resource.
    TXmlDNodeList(TXmlDNode *owner, bool linked,
                  std::pmr::memory_resource *memory = std::pmr::get_default_resource());
    // Releases the members, last first (clearing their links when linked).
    ~TXmlDNodeList() override;

    // Number of members.
    int Count() const noexcept { return members_.Count(); }
    // The member at Index (0-based); EListError outside 0..Count-1.
    TXmlDNode *Item(int index) const { return static_cast<TXmlDNode *>(members_.Item(index)); }
    // Inserts Node at Index (-1: at the end; else 0..Count, EListError otherwise) and returns the index;
    // Exception when linked and Node already has a parent.
    int InsertNode(TXmlDNode *node, int index);
    // Takes out the member at Index (EListError if out of range); it is destroyed if nobody else holds it.
    void RemoveNodeAt(int index);
    // Position of Node, or -1.
    int IndexOfNode(const TXmlDNode *node) const noexcept { return members_.IndexOf(node); }
    // Releases every member, last first.
    void Clear();

    // The node whose list this is, or null.
    TXmlDNode *Owner() const noexcept { return owner_; }
    // Whether the list maintains its members' parent and sibling links.
    bool Linked() const noexcept { return linked_; }

private:
    friend class TXmlDNode;
    void UnlinkAll() noexcept;
    // Appends a node that is in no list; linked lists only.
    void AppendUnlinked(TXmlDNode *node);

    TXmlDNode *owner_;
    bool linked_;
    TRefObjectList members_;
};

// A node list with lookup by name.
class TXmlDNamedNodeMap : public TXmlDNodeList {
public:
    using TXmlDNodeList::TXmlDNodeList;

    // The first member whose NodeName is exactly Name, or null.
    TXmlDNode *GetNamedItem(std::string_view name) const noexcept
    {
        int index;
        return GetNamedItem(name, index);
    }
    // The same, also giving the member's index (-1 when there is none).
    TXmlDNode *GetNamedItem(std::string_view name, int &index) const noexcept;
};

// A whole document: its children are the top-level constructs of the text.
class TXmlDDocument : public TXmlDNode {
public:
    TXmlDDocument();

    // Whether loading keeps texts of blanks with line ends between elements; false at first.
    bool PreserveWhiteSpace() const noexcept { return preserveWhiteSpace_; }
    void SetPreserveWhiteSpace(bool preserve) noexcept { preserveWhiteSpace_ = preserve; }

    // The first child that is an element, or null.
    TXmlDElement *DocumentElement() const noexcept;

    // Replaces the content by the nodes read from the stream, from its position; the stream stays the
    // caller's. On an error (EXmlReader or Exception, with the input position) the nodes read so far stay.
    // Nesting depth is limited only by memory.
    void LoadFromStream(TStream &stream);
    // LoadFromStream of the file at Path (UTF-8); EFOpenError naming the file when it cannot be opened.
    void LoadFromFile(const std::string &path);

    std::string GetNodeName() const override { return "#document"; }
    std::string GetNodeValue() const override { return {}; }
    void SetNodeValue(const std::string &value) override;
    std::string GetText() const override;
    void SetText(const std::string &text) override;
    TRef<TXmlDNode> CloneNode() const override;

protected:
    bool WriteXmlStart(std::string &out) const override;

private:
    bool preserveWhiteSpace_ = false;
};

// A document type declaration; only its declared name is kept.
class TXmlDDocumentType : public TXmlDNode {
public:
    explicit TXmlDDocumentType(std::string name);

    // The declared name.
    const std::string &Name() const noexcept { return NodeName(); }
    void SetName(std::string name) { SetNodeName(std::move(name)); }

    std::string GetNodeName() const override { return NodeName(); }
    std::string GetNodeValue() const override { return {}; }
    void SetNodeValue(const std::string &value) override;
    std::string GetText() const override { return {}; }
    void SetText(const std::string &text) override;
    TRef<TXmlDNode> CloneNode() const override;

protected:
    bool WriteXmlStart(std::string &out) const override;
    void WriteXmlEnd(std::string &out) const override;
};

// An element: a tag name, attributes and children.
class TXmlDElement : public TXmlDNode {
public:
    explicit TXmlDElement(std::string_view tagName);

    // The tag name.
    const std::string &TagName() const noexcept { return NodeName(); }
    void SetTagName(std::string tagName) { SetNodeName(std::move(tagName)); }

    // The value of the attribute named exactly Name, or Default when there is none.
    std::string GetAttribute(std::string_view name, std::string_view defaultValue = {}) const;
    // The attribute node named exactly Name, or null.
    TXmlDAttribute *GetAttributeNode(std::string_view name) const;
    // Sets the value of the attribute Name, appending a new attribute when there is none.
    void SetAttribute(std::string name, std::string value);

    std::string GetNodeName() const override { return NodeName(); }
    std::string GetNodeValue() const override { return {}; }
    void SetNodeValue(const std::string &value) override;
    std::string GetText() const override;
    void SetText(const std::string &text) override;
    TRef<TXmlDNode> CloneNode() const override;

protected:
    bool WriteXmlStart(std::string &out) const override;
    void WriteXmlEnd(std::string &out) const override;
};

// A node whose value is one string, which is also its text: the common part of attributes, character data
// and processing instructions. Setting the value or the text replaces that string.
class TXmlDValueNode : public TXmlDNode {
public:
    std::string GetNodeValue() const override { return value_; }
    void SetNodeValue(const std::string &value) override { value_ = value; }
    std::string GetText() const override { return value_; }
    void SetText(const std::string &text) override { value_ = text; }

protected:
    TXmlDValueNode(TXmlDNodeType type, std::string &&name, std::string &&value) noexcept;
    // The string, for the accessors that name it after its class (Value, Data).
    const std::string &StoredValue() const noexcept { return value_; }
    void StoreValue(std::string value) noexcept { value_ = std::move(value); }

private:
    std::string value_;
};

// An attribute: a name and a value; a member of its element's attribute map.
class TXmlDAttribute : public TXmlDValueNode {
public:
    explicit TXmlDAttribute(std::string_view name, std::string_view value = {});

    // The attribute's name.
    const std::string &Name() const noexcept { return NodeName(); }
    void SetName(std::string name) { SetNodeName(std::move(name)); }
    // The value, decoded.
    const std::string &Value() const noexcept { return StoredValue(); }
    void SetValue(std::string value) noexcept { StoreValue(std::move(value)); }

    std::string GetNodeName() const override { return NodeName(); }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    bool WriteXmlStart(std::string &out) const override;
};

// Character data: the common part of comments, texts and CDATA sections.
class TXmlDCharacterData : public TXmlDValueNode {
public:
    // The character data.
    const std::string &Data() const noexcept { return StoredValue(); }
    void SetData(std::string data) noexcept { StoreValue(std::move(data)); }

protected:
    TXmlDCharacterData(TXmlDNodeType type, std::string &&name, std::string &&data) noexcept;
};

// A comment.
class TXmlDComment : public TXmlDCharacterData {
public:
    explicit TXmlDComment(std::string data = {});

    std::string GetNodeName() const override { return "#comment"; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    bool WriteXmlStart(std::string &out) const override;
};

// Text, decoded.
class TXmlDText : public TXmlDCharacterData {
public:
    explicit TXmlDText(std::string data = {});

    std::string GetNodeName() const override { return "#text"; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    TXmlDText(TXmlDNodeType type, std::string &&name, std::string &&data) noexcept;
    bool WriteXmlStart(std::string &out) const override;
};

// A CDATA section: text kept exactly as written.
class TXmlDCDATASection : public TXmlDText {
public:
    explicit TXmlDCDATASection(std::string data = {});

    std::string GetNodeName() const override { return "#cdata-section"; }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    bool WriteXmlStart(std::string &out) const override;
};

// A processing instruction: a target and its data.
class TXmlDProcessingInstruction : public TXmlDValueNode {
public:
    TXmlDProcessingInstruction(std::string target, std::string data = {});

    // The target (the instruction's name).
    const std::string &Target() const noexcept { return NodeName(); }
    void SetTarget(std::string target) { SetNodeName(std::move(target)); }
    // The data.
    const std::string &Data() const noexcept { return StoredValue(); }
    void SetData(std::string data) noexcept { StoreValue(std::move(data)); }

    std::string GetNodeName() const override { return NodeName(); }
    TRef<TXmlDNode> CloneNode() const override;

protected:
    bool WriteXmlStart(std::string &out) const override;
};
