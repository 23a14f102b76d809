// The peers: benchmark-only dependencies that the product never links.
#include "loaders.h"

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Keeps the tree in a pugixml document that is reused from load to load; load_buffer discards the
// earlier content itself.
class PugixmlLoader final : public Loader {
public:
    std::string_view Name() const override { return "pugixml"; }
    void Load(std::string_view bytes) override
    {
        // load_buffer parses its own copy of the bytes, so the caller's buffer is neither changed
        // nor needed afterwards.
        const pugi::xml_parse_result result = doc_.load_buffer(bytes.data(), bytes.size());
        if (!result)
            throw std::runtime_error(std::string("pugixml: ") + result.description());
    }
    void Clear() override { doc_.reset(); }
    TreeCounts Count() const override
    {
        TreeCounts counts;
        // Each stack entry is the first node of a sibling list, and the inner loop walks the rest
        // of that list. A null first child, as in an empty document, simply ends that loop.
        std::vector<pugi::xml_node> pending{doc_.first_child()};
        while (!pending.empty()) {
            const pugi::xml_node node = pending.back();
            pending.pop_back();
            for (pugi::xml_node n = node; n; n = n.next_sibling()) {
                if (n.type() != pugi::node_element)
                    continue;
                ++counts.elements;
                for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                    ++counts.attributes;
                if (n.first_child())
                    pending.push_back(n.first_child());
            }
        }
        return counts;
    }

private:
    pugi::xml_document doc_;
};

// Owns a raw libxml2 document: doc_ is either null or a tree that this object must free.
class Libxml2Loader final : public Loader {
public:
    Libxml2Loader() { xmlInitParser(); }
    ~Libxml2Loader() override { Clear(); }
    std::string_view Name() const override { return "libxml2"; }
    void Load(std::string_view bytes) override
    {
        Clear();
        // The length parameter is an int, so the input must stay below 2 GB. No recovery option is
        // set, so malformed input yields null instead of a partial tree.
        doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "windows-1251", 0);
        if (doc_ == nullptr)
            throw std::runtime_error("libxml2: the document did not load");
    }
    void Clear() override
    {
        if (doc_ != nullptr)
            xmlFreeDoc(doc_);
        // Resetting the pointer makes a repeated Clear harmless, including the one that the
        // destructor makes.
        doc_ = nullptr;
    }
    TreeCounts Count() const override
    {
        TreeCounts counts;
        std::vector<xmlNodePtr> pending{xmlDocGetRootElement(doc_)};
        while (!pending.empty()) {
            xmlNodePtr node = pending.back();
            pending.pop_back();
            for (xmlNodePtr n = node; n != nullptr; n = n->next) {
                if (n->type != XML_ELEMENT_NODE)
                    continue;
                ++counts.elements;
                // libxml2 keeps namespace declarations apart from properties, so an xmlns would
                // not be counted here, though the pugixml walk would count it as an attribute.
                for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next)
                    ++counts.attributes;
                if (n->children != nullptr)
                    pending.push_back(n->children);
            }
        }
        return counts;
    }

private:
    xmlDocPtr doc_ = nullptr;
};

// The tree that expat's callbacks build: what a small program keeps of a document. Each element
// holds its name, its attributes and all the character data directly inside it.
struct MiniElement {
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Indices stay valid when the elements vector grows and moves its contents; pointers would
    // not.
    std::vector<std::size_t> children; // indices into MiniTree::elements
};

struct MiniTree {
    std::vector<MiniElement> elements; // elements[0] stands for the document
    std::vector<std::size_t> open;     // the open elements, innermost last
};

// Windows-1251 bytes 0x80..0xBF as Unicode; 0xC0..0xFF are U+0410..U+044F. 0x98 is unassigned.
constexpr std::array<int, 64> kCp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, -1,     0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// expat has no built-in windows-1251 and asks here for a byte map. Any other name is refused,
// which makes the parse fail.
int XMLCALL Cp1251Handler(void *, const XML_Char *name, XML_Encoding *info)
{
    if (std::string_view(name) != "windows-1251")
        return XML_STATUS_ERROR;
    // ASCII maps to itself, the middle range comes from the table and the letters are computed:
    // 0xE0 gives 0x0410 + 0x20 = 0x0430. The -1 at 0x98 tells expat that this byte is invalid.
    for (int b = 0; b < 256; ++b)
        info->map[b] = b < 0x80 ? b : b < 0xC0 ? kCp1251High[b - 0x80] : 0x0410 + (b - 0xC0);
    info->data = nullptr;
    // No entry stands for a multi-byte sequence, so no converter is needed, and with no data there
    // is nothing to release.
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Fills a MiniTree from static callbacks, which reach it through expat's user data pointer.
class ExpatLoader final : public Loader {
public:
    std::string_view Name() const override { return "expat"; }
    void Load(std::string_view bytes) override
    {
        Clear();
        // Element 0 must exist and be open before parsing starts, because OnStart and OnText index
        // the tree by open.back().
        tree_.elements.emplace_back(); // the document
        tree_.open.push_back(0);
        XML_Parser parser = XML_ParserCreate("windows-1251");
        XML_SetUnknownEncodingHandler(parser, Cp1251Handler, nullptr);
        XML_SetUserData(parser, &tree_);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        const XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
        // The error has to be read before the parser is freed, and throwing only after that keeps
        // the parser from leaking. An empty string means success.
        const std::string error = status == XML_STATUS_OK ? "" : XML_ErrorString(XML_GetErrorCode(parser));
        XML_ParserFree(parser);
        if (!error.empty())
            throw std::runtime_error("expat: " + error);
    }
    void Clear() override
    {
        tree_.elements.clear();
        // clear() alone keeps the capacity, and the next Load would then start with memory already
        // at hand.
        tree_.elements.shrink_to_fit();
        tree_.open.clear();
    }
    TreeCounts Count() const override
    {
        TreeCounts counts;
        // The elements lie in one flat vector, so no walk is needed; starting at 1 skips the
        // document entry and also copes with a cleared tree.
        for (std::size_t i = 1; i < tree_.elements.size(); ++i) {
            ++counts.elements;
            counts.attributes += tree_.elements[i].attributes.size();
        }
        return counts;
    }

private:
    static void XMLCALL OnStart(void *data, const XML_Char *name, const XML_Char **atts)
    {
        auto &tree = *static_cast<MiniTree *>(data);
        // The new element's index is the size before it is added. The parent is recorded first, by
        // index, since emplace_back may move all the elements.
        const std::size_t index = tree.elements.size();
        tree.elements[tree.open.back()].children.push_back(index);
        MiniElement &element = tree.elements.emplace_back();
        element.name = name;
        // expat passes names and values alternately, ended by a null pointer, hence the step of
        // two.
        for (const XML_Char **a = atts; *a != nullptr; a += 2)
            element.attributes.emplace_back(a[0], a[1]);
        tree.open.push_back(index);
    }
    static void XMLCALL OnEnd(void *data, const XML_Char *)
    {
        // expat reports only matching end tags, so the document's entry 0 is never popped.
        static_cast<MiniTree *>(data)->open.pop_back();
    }
    // expat hands text over in pieces, split at line ends and references.
    static void XMLCALL OnText(void *data, const XML_Char *s, int len)
    {
        auto &tree = *static_cast<MiniTree *>(data);
        // The piece has no terminating null, so its length must be used. For <a>x<b/>y</a> the
        // element a ends up with "xy".
        tree.elements[tree.open.back()].text.append(s, static_cast<std::size_t>(len));
    }

    MiniTree tree_;
};

} // namespace

std::unique_ptr<Loader> MakePugixmlLoader() { return std::make_unique<PugixmlLoader>(); }
std::unique_ptr<Loader> MakeLibxml2Loader() { return std::make_unique<Libxml2Loader>(); }
std::unique_ptr<Loader> MakeExpatLoader() { return std::make_unique<ExpatLoader>(); }

// The order matters to the benchmark's main program, which takes index 0 as the reference for the
// counts and the ratios. The loaders are pushed one by one because an initializer list would have
// to copy the unique_ptrs.
std::vector<std::unique_ptr<Loader>> MakeLoaders()
{
    std::vector<std::unique_ptr<Loader>> loaders;
    loaders.push_back(MakeOurLoader());
    loaders.push_back(MakePugixmlLoader());
    loaders.push_back(MakeLibxml2Loader());
    loaders.push_back(MakeExpatLoader());
    return loaders;
}
