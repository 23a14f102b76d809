// This system's document model behind the benchmark's loader interface.
#include "loaders.h"

#include "xml/XXmlDom.h"

#include <vector>

namespace {

// Holds one document at a time. Count dereferences it, so it may be called only after a Load and
// before the next Clear.
class OurLoader final : public Loader {
public:
    std::string_view Name() const override { return "ours"; }
    void Load(std::string_view bytes) override
    {
        doc_ = std::make_unique<TXmlDDocument>();
        TMemoryViewStream stream(bytes);
        doc_->LoadFromStream(stream);
    }
    void Clear() override { doc_.reset(); }
    TreeCounts Count() const override
    {
        TreeCounts counts;
        // An explicit stack replaces recursion, so nesting depth does not use up the call stack.
        // The document node starts the walk but is not counted itself; an element is counted when
        // its parent is visited. For <a x="1"><b/></a> the result is two elements and one
        // attribute.
        std::vector<const TXmlDNode *> pending{doc_.get()};
        while (!pending.empty()) {
            const TXmlDNode *node = pending.back();
            pending.pop_back();
            const TXmlDNodeList &children = node->ChildNodes();
            for (int i = 0; i < children.Count(); ++i) {
                const TXmlDNode *child = children.Item(i);
                if (child->NodeType() != ntElement)
                    continue;
                ++counts.elements;
                counts.attributes += static_cast<std::size_t>(child->Attributes().Count());
                pending.push_back(child);
            }
        }
        return counts;
    }

private:
    std::unique_ptr<TXmlDDocument> doc_;
};

} // namespace

std::unique_ptr<Loader> MakeOurLoader() { return std::make_unique<OurLoader>(); }
