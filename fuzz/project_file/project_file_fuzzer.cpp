// Fuzz target of the project-file reader. Any bytes are loaded as opening a project loads its file (the
// XML loader over the bytes, then ReadProjectElement over the document element); what a document that
// loaded reads to is written with ProjectFileBytes, and those bytes must load again, read to the same
// content and be written to the same bytes.

#include "../FuzzCheck.h"
#include "workspace/core/ProjectFile.h"
#include "xml/XXmlDom.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

constexpr const char *kTarget = "project_file";

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// What opening reads from the bytes, or nothing where opening stops with an error (the loader's
// Exception, or no element at all).
std::optional<ProjectFileContent> Read(std::string_view bytes)
{
    TMemoryViewStream stream(bytes);
    TXmlDDocument document;
    try {
        document.LoadFromStream(stream);
    } catch (const Exception &) {
        return std::nullopt;
    }
    const TXmlDElement *root = document.DocumentElement();
    if (root == nullptr)
        return std::nullopt;
    return ReadProjectElement(*root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<ProjectFileContent> content = Read({reinterpret_cast<const char *>(data), size});
    if (!content)
        return 0;
    const QByteArray written = ProjectFileBytes(*content);
    const std::optional<ProjectFileContent> again = Read(View(written));
    if (!again)
        FuzzFail(kTarget, "what ProjectFileBytes wrote does not read:", View(written));
    if (*again != *content)
        FuzzFail(kTarget, "what ProjectFileBytes wrote reads to other content:", View(written));
    FUZZ_CHECK(kTarget, ProjectFileBytes(*again) == written);
    return 0;
}
