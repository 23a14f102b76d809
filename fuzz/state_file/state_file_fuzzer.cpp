// Fuzz target of the state-file reader. Any bytes are read as the start reads the state file
// (ReadStateBytes); a state that reads is written with the line writers (StateBytes), and those bytes must
// read again, to the same state but for the numbers and flags that were missing or no number, which are
// written as the writer's zeros, and be written to the same bytes.

#include "../FuzzCheck.h"
#include "state/core/StateFile.h"
#include "xml/XExceptions.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace {

constexpr const char *kTarget = "state_file";

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The state read, or nothing where the start gives up on the file with its Exception.
std::optional<SavedState> Read(std::string_view bytes)
{
    try {
        return ReadStateBytes(bytes);
    } catch (const Exception &) {
        return std::nullopt;
    }
}

void Fill(std::optional<int> &number)
{
    number = number.value_or(0);
}

void Fill(std::optional<bool> &flag)
{
    flag = flag.value_or(false);
}

// The state as its written bytes read back: every missing number or flag that the writer writes as 0.
SavedState AsWritten(SavedState state)
{
    for (SavedProject &project : state.projects) {
        Fill(project.number);
        for (SavedItem &item : project.items)
            Fill(item.expanded);
    }
    for (SavedPlacement &placement : state.placements) {
        if (auto *window = std::get_if<SavedWindow>(&placement)) {
            for (std::optional<int> *number : {&window->state, &window->tag, &window->editorX, &window->editorY,
                                               &window->width, &window->height, &window->top, &window->left})
                Fill(*number);
            Fill(window->active);
            continue;
        }
        SavedFrame &frame = std::get<SavedFrame>(placement);
        for (std::optional<int> *number :
             {&frame.leftside, &frame.width, &frame.height, &frame.top, &frame.left, &frame.state})
            Fill(*number);
        // The short form of the line leaves the active window's values out, so they read back missing.
        if (frame.hasActive) {
            Fill(frame.awt);
            Fill(frame.awws);
        }
    }
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<SavedState> state = Read({reinterpret_cast<const char *>(data), size});
    if (!state)
        return 0;
    const QByteArray written = StateBytes(*state);
    const std::optional<SavedState> again = Read(View(written));
    if (!again)
        FuzzFail(kTarget, "what StateBytes wrote does not read:", View(written));
    if (*again != AsWritten(*state))
        FuzzFail(kTarget, "what StateBytes wrote reads to another state:", View(written));
    FUZZ_CHECK(kTarget, StateBytes(*again) == written);
    return 0;
}
