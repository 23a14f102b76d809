// Loading a document from XML text.

#include "xml/XXmlDom.h"

#include "xml/XNodeArena.h"
#include "xml/XXml.h"
#include "xml/XXmlDomLoaded.h"

#include <algorithm>
#include <cstdint>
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
    const TArenaHold hold;
    TNodeArena &arena = *hold;
    // The elements being read, innermost last; each is already in the tree, held by its parent's list.
    std::vector<TXmlDElement *> open;
    // New nodes are handed to the tree at once; a node the tree refuses is destroyed with its guard.
    const auto append = [&](TXmlDNode *parent, TXmlDNode *node) {
        const TRef<TXmlDNode> guard(node);
        parent->AppendChild(node);
    };
    // Attributes and lone texts stay in compact form (XXmlDomLoaded.h), in the arena.
    const auto loadedContent = [&](TXmlDElement *element) -> TXmlDLoadedContent & {
        if (element->loaded_ == nullptr)
            element->loaded_ = ::new (arena.NewArray<TXmlDLoadedContent>(1)) TXmlDLoadedContent;
        return *element->loaded_;
    };
    // A lone text, decoded into the arena.
    const auto keepDecoded = [&](std::string_view raw) -> std::string_view {
        // Short texts are looked through byte by byte, which beats a call there.
        const bool plain = raw.size() <= 16 ? std::find(raw.begin(), raw.end(), '&') == raw.end()
                                            : raw.find('&') == std::string_view::npos;
        if (plain)
            return arena.Keep(raw);
        char *const decoded = arena.NewChars(raw.size());
        return {decoded, UnescapeXmlInto(raw, decoded)};
    };
    // The attributes of the start tag being read, given to its element when the tag is over, and a bit
    // for a hash of each name among them, so that most names need no search for a repeat.
    TXmlDElement *tagElement = nullptr;
    std::vector<TXmlDLoadedAttribute> tagAttributes;
    std::uint64_t tagNameBits = 0;
    const auto endTag = [&] {
        tagNameBits = 0;
        if (tagAttributes.empty())
            return;
        auto *const kept = arena.NewArray<TXmlDLoadedAttribute>(tagAttributes.size());
        std::copy(tagAttributes.begin(), tagAttributes.end(), kept);
        TXmlDLoadedContent &loaded = loadedContent(tagElement);
        loaded.attributes = kept;
        loaded.attributeCount = tagAttributes.size();
        tagAttributes.clear();
    };
    // SetAttribute: a repeated name keeps its place and takes the last value. Name and Value have been
    // kept in the arena already; Value is decoded in place.
    const auto addKeptAttribute = [&](std::string_view name, char *value, std::size_t valueLength,
                                      bool mayHoldReference) {
        const std::string_view raw(value, valueLength);
        const bool plain = !mayHoldReference || raw.find('&') == std::string_view::npos;
        const std::string_view decoded = plain ? raw : std::string_view(value, UnescapeXmlInto(raw, value));
        const auto hash = name.size() * 7 + static_cast<unsigned char>(name.front()) * 3
                          + static_cast<unsigned char>(name.back());
        const std::uint64_t nameBit = std::uint64_t(1) << (hash % 64);
        if ((tagNameBits & nameBit) != 0) {
            const auto same = std::find_if(tagAttributes.begin(), tagAttributes.end(),
                                           [&](const TXmlDLoadedAttribute &a) { return a.name == name; });
            if (same != tagAttributes.end()) {
                same->value = decoded;
                return;
            }
        }
        tagAttributes.push_back({name, decoded});
        tagNameBits |= nameBit;
    };
    // An attribute read character by character: its name and value are copied apart.
    const auto addAttribute = [&](std::string_view name, std::string_view value) {
        const std::string_view keptName = arena.Keep(name);
        char *const keptValue = arena.NewChars(value.size());
        CopyChars(keptValue, value.data(), value.size());
        addKeptAttribute(keptName, keptValue, value.size(), true);
    };
    // The text rule drops blanks with a line end: the indentation that follows a tag is read and dropped
    // right here when it lies in the reader's block.
    const auto skipIndentation = [&] {
        if (!PreserveWhiteSpace() && !open.empty())
            reader.ReadIndentationInBlock();
    };
    try {
        for (TXmlReaderKind kind = reader.Read(); kind != xrEndOfText; kind = reader.Read()) {
            if (kind != xrAttribute)
                endTag();
            TXmlDNode *const parent = open.empty() ? static_cast<TXmlDNode *>(this) : open.back();
            switch (kind) {
            case xrInstruction: {
                std::string target = reader.TakeName();
                append(parent, arena.New<TXmlDProcessingInstruction>(std::move(target), reader.TakeValue()));
                break;
            }
            case xrDocType:
                // Inside an element the element refuses it with its own message.
                append(parent, arena.New<TXmlDDocumentType>(reader.TakeName()));
                break;
            case xrComment:
                append(parent, arena.New<TXmlDComment>(reader.TakeValue()));
                break;
            case xrCData:
                if (open.empty())
                    RaiseMisplacedConstruct();
                append(parent, arena.New<TXmlDCDATASection>(reader.TakeValue()));
                break;
            case xrStartTag: {
                TXmlDElement *const element = arena.New<TXmlDElement>(reader.NameView());
                // An element may stand in a document and in an element, and a new one is in no list yet.
                parent->AppendLoaded(element);
                open.push_back(element);
                tagElement = element;
                // The attributes that lie in the reader's block are taken right here, each name with
                // its value as one run of characters: one copy instead of two.
                while (reader.ReadAttributeInBlock()) {
                    const std::string_view name = reader.NameView();
                    const std::string_view value = reader.ValueView();
                    const auto runLength = static_cast<std::size_t>(value.data() + value.size() - name.data());
                    char *const run = arena.NewChars(runLength);
                    CopyChars(run, name.data(), runLength);
                    addKeptAttribute({run, name.size()}, run + (value.data() - name.data()), value.size(),
                                     reader.ValueMayHoldReference());
                }
                skipIndentation();
                break;
            }
            case xrAttribute:
                if (open.empty())
                    RaiseMisplacedConstruct();
                if (tagElement != open.back()) {
                    endTag();
                    tagElement = open.back();
                }
                addAttribute(reader.NameView(), reader.ValueView());
                break;
            case xrText: {
                if (open.empty())
                    RaiseMisplacedConstruct();
                const std::string_view text = reader.ValueView();
                if (!KeepsText(text, PreserveWhiteSpace()))
                    break;
                TXmlDElement *const element = open.back();
                if (element->HasChildNodes()) {
                    element->AppendLoaded(arena.New<TXmlDText>(Decoded(text)));
                } else {
                    TXmlDLoadedContent &loaded = loadedContent(element);
                    loaded.text = keepDecoded(text);
                    loaded.hasText = true;
                }
                break;
            }
            case xrEndTag:
                if (open.empty())
                    RaiseMisplacedConstruct();
                // The reader matches end tags already; this guards the tree against any other source.
                if (reader.NameView() != open.back()->TagName())
                    throw Exception("XML: Имена открывающего и закрывающего тэгов не совпадают");
                open.pop_back();
                skipIndentation();
                break;
            case xrEndOfText:
                break;
            }
        }
        endTag();
    } catch (Exception &error) {
        // The attributes read before the error stay with their element.
        endTag();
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
