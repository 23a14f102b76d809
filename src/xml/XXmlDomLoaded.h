#pragma once
// The compact form in which loading leaves an element's attributes, and its text when that is the
// element's only child, until someone asks for them as nodes. Reading them (GetAttribute, GetText,
// GetXml) needs no nodes; anything that deals in nodes (Attributes, ChildNodes, FirstChild, a change)
// makes the nodes first, exactly as loading would have made them. The records and the characters they
// point at live in the arena of the element's document, which the element holds.

#include <cstddef>
#include <string_view>

struct TXmlDLoadedAttribute {
    std::string_view name;
    std::string_view value; // decoded
};

struct TXmlDLoadedContent {
    // Attributes in the order read, each name once; none left once they have been made into nodes.
    const TXmlDLoadedAttribute *attributes = nullptr;
    std::size_t attributeCount = 0;
    // Whether the element's only child is a text not yet made into a node, and that text (decoded).
    bool hasText = false;
    std::string_view text;
};
