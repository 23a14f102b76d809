#pragma once
// One interface over the four XML libraries that the load benchmark compares.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// What a loaded tree holds, so that the benchmark can check that every loader read it all.
struct TreeCounts {
    std::size_t elements = 0;
    std::size_t attributes = 0;
};

class Loader {
public:
    virtual ~Loader() = default;
    // The short name used in the figures: ours, pugixml, libxml2, expat.
    virtual std::string_view Name() const = 0;
    // Builds the tree of the bytes (Windows-1251 text), replacing any earlier tree; throws on a parse error.
    virtual void Load(std::string_view bytes) = 0;
    // Frees the tree, so that the next timed Load does not pay for the last one.
    virtual void Clear() = 0;
    // Walks the tree and counts its elements and attributes.
    virtual TreeCounts Count() const = 0;
};

// This system's own document model.
std::unique_ptr<Loader> MakeOurLoader();
// pugixml's load_buffer with the default options.
std::unique_ptr<Loader> MakePugixmlLoader();
// libxml2's xmlReadMemory, told that the text is windows-1251.
std::unique_ptr<Loader> MakeLibxml2Loader();
// expat with a Windows-1251 encoding table, its callbacks filling a minimal tree.
std::unique_ptr<Loader> MakeExpatLoader();

// The four, this system's first.
std::vector<std::unique_ptr<Loader>> MakeLoaders();
