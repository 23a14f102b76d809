/*
 * Keeps two stacks of places, behind and ahead, each with its top at the back of the deque. A step
 * either way pops one stack and pushes the current place on the other, while a fresh jump clears
 * the places ahead.
 */
#include "editing/core/JumpHistory.h"

#include <algorithm>

namespace {

void Push(std::deque<JumpPlace>& places, const JumpPlace& place)
{
    // A jump from where the last one left adds nothing to go back through.
    if (!places.empty() && places.back() == place)
        return;
    places.push_back(place);
    // Both stacks share this limit, and the oldest place goes first.
    while (places.size() > JumpHistory::kLimit)
        places.pop_front();
}

} // namespace

void JumpHistory::Leave(const JumpPlace& from)
{
    Push(back_, from);
    forward_.clear();
}

std::optional<JumpPlace> JumpHistory::Back(const std::optional<JumpPlace>& here)
{
    if (back_.empty())
        return std::nullopt;
    // A copy, since the pop destroys the element.
    const JumpPlace to = back_.back();
    back_.pop_back();
    if (here)
        Push(forward_, *here);
    return to;
}

std::optional<JumpPlace> JumpHistory::Forward(const std::optional<JumpPlace>& here)
{
    if (forward_.empty())
        return std::nullopt;
    const JumpPlace to = forward_.back();
    forward_.pop_back();
    if (here)
        Push(back_, *here);
    return to;
}

void JumpHistory::Drop(int project, const QString& module)
{
    const auto gone = [&](const JumpPlace& place) {
        return place.project == project && (module.isEmpty() || place.module == module);
    };
    std::erase_if(back_, gone);
    std::erase_if(forward_, gone);
}
