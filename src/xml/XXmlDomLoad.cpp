// Loading a document from XML text.

#include "xml/XXmlDom.h"

#include "xml/XNodeArena.h"
#include "xml/XXml.h"

#include <algorithm>
#include <vector>

namespace {

// The creator's hold on the arena of one load, dropped whichever way the load ends.
class TArenaHold {
public:
    TArenaHold() : arena_(TNodeArena::Create()) {}
    TArenaHold(const TArenaHold &) = delete;
    TArenaHold &operator=(const TArenaHold &) = delete;
    ~TArenaHold() { arena_->Drop(); }

    TNodeArena &operator*() const noexcept { return *arena_; }

private:
    TNodeArena *arena_;
};

// Whether a text read between tags becomes a node: blanks with a line end are indentation.
bool KeepsText(std::string_view text, bool preserveWhiteSpace) noexcept
{
    if (preserveWhiteSpace)
        return true;
    bool lineEnd = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 32)
            return true;
        lineEnd = lineEnd || c == '\r' || c == '\n';
    }
    return !lineEnd;
}

// UnescapeXml of the raw characters, made without an intermediate copy when there is nothing to decode.
std::string Decoded(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos)
        return std::string(raw);
    return UnescapeXml(std::string(raw));
}

[[noreturn]] void RaiseMisplacedConstruct()
{
    throw Exception("XML: неправильная конструкция в XML-документе");
}

} // namespace

void TXmlDDocument::LoadFromStream(TStream &stream)
{
    ClearChildNodes();
    ClearAttributes();

    TXmlReader reader;
    reader.Open(stream);
    const TArenaHold arena;
    // The elements being read, innermost last; each is already in the tree, held by its parent's list.
    std::vector<TXmlDElement *> open;
    // New nodes are handed to the tree at once; a node the tree refuses is destroyed with its guard.
    const auto append = [&](TXmlDNode *parent, TXmlDNode *node) {
        const TRef<TXmlDNode> guard(node);
        parent->AppendChild(node);
    };
    try {
        for (TXmlReaderKind kind = reader.Read(); kind != xrEndOfText; kind = reader.Read()) {
            TXmlDNode *const parent = open.empty() ? static_cast<TXmlDNode *>(this) : open.back();
            switch (kind) {
            case xrInstruction: {
                std::string target = reader.TakeName();
                append(parent, (*arena).New<TXmlDProcessingInstruction>(std::move(target), reader.TakeValue()));
                break;
            }
            case xrDocType:
                // Inside an element the element refuses it with its own message.
                append(parent, (*arena).New<TXmlDDocumentType>(reader.TakeName()));
                break;
            case xrComment:
                append(parent, (*arena).New<TXmlDComment>(reader.TakeValue()));
                break;
            case xrCData:
                if (open.empty())
                    RaiseMisplacedConstruct();
                append(parent, (*arena).New<TXmlDCDATASection>(reader.TakeValue()));
                break;
            case xrStartTag: {
                TXmlDElement *const element = (*arena).New<TXmlDElement>(std::string(reader.NameView()));
                // An element may stand in a document and in an element, and a new one is in no list yet.
                parent->AppendLoaded(element);
                open.push_back(element);
                break;
            }
            case xrAttribute: {
                if (open.empty())
                    RaiseMisplacedConstruct();
                TXmlDElement *const element = open.back();
                std::string value = Decoded(reader.ValueView());
                // SetAttribute: a repeated name keeps its place and takes the last value.
                if (TXmlDNode *existing = element->Attributes().GetNamedItem(reader.NameView()))
                    existing->SetNodeValue(value);
                else
                    element->AppendLoadedAttribute(
                        (*arena).New<TXmlDAttribute>(std::string(reader.NameView()), std::move(value)));
                break;
            }
            case xrText:
                if (open.empty())
                    RaiseMisplacedConstruct();
                if (KeepsText(reader.ValueView(), PreserveWhiteSpace()))
                    parent->AppendLoaded((*arena).New<TXmlDText>(Decoded(reader.ValueView())));
                break;
            case xrEndTag:
                if (open.empty())
                    RaiseMisplacedConstruct();
                // The reader matches end tags already; this guards the tree against any other source.
                if (reader.NameView() != open.back()->TagName())
                    throw Exception("XML: Имена открывающего и закрывающего тэгов не совпадают");
                open.pop_back();
                break;
            case xrEndOfText:
                break;
            }
        }
    } catch (Exception &error) {
        if (!error.HasPosition())
            error.SetPosition(reader.Offset(), reader.Line());
        throw;
    }
}

void TXmlDDocument::LoadFromFile(const std::string &path)
{
    TFileStream file(path);
    LoadFromStream(file);
}
