/*
 * Keeps a module's list of declarations in line order through whole rescans and partial edits.
 * Both paths compare old and new entries by kind, caption and name, so a pure line move leaves the
 * stamp alone. The binary searches in Splice rely on the entries staying sorted by line.
 */
#include "editing/core/ModuleOutline.h"

#include <algorithm>
#include <atomic>

namespace {

quint64 NextStamp()
{
    // Shared by all outlines and atomic, so no two calls get the same number; the first is 1,
    // which leaves 0 to an outline not yet stamped.
    static std::atomic<quint64> last{0};
    return ++last;
}

bool LessLine(const OutlineEntry& entry, int line)
{
    return entry.line < line;
}

} // namespace

bool SameDeclaration(const OutlineEntry& a, const OutlineEntry& b)
{
    return a.kind == b.kind && a.caption == b.caption && a.name == b.name;
}

bool ModuleOutline::Reset(std::vector<OutlineEntry> entries)
{
    const bool changed = !built_ || !std::equal(entries.begin(), entries.end(), entries_.begin(), entries_.end(), SameDeclaration);
    entries_ = std::move(entries);
    built_ = true;
    if (changed)
        stamp_ = NextStamp();
    return changed;
}

bool ModuleOutline::Splice(int first, int oldLast, int newLast, const std::function<QString(int)>& lineAt)
{
    std::vector<OutlineEntry> found = OutlineEntries(first, newLast, lineAt);
    const auto from = std::lower_bound(entries_.begin(), entries_.end(), first, LessLine);
    const auto to = std::lower_bound(from, entries_.end(), oldLast + 1, LessLine);
    const bool changed = !std::equal(from, to, found.begin(), found.end(), SameDeclaration);
    const int shift = newLast - oldLast;
    for (auto later = to; later != entries_.end(); ++later)
        later->line += shift;
    // Most edits leave as many entries in the run as were there: they are overwritten in place.
    const auto kept = std::distance(from, to);
    const auto wanted = std::ptrdiff_t(found.size());
    // An index, because erase and insert invalidate the iterators.
    const auto at = std::distance(entries_.begin(), from);
    if (kept > wanted)
        entries_.erase(from + wanted, to);
    else if (kept < wanted)
        entries_.insert(to, std::size_t(wanted - kept), OutlineEntry{});
    std::move(found.begin(), found.end(), entries_.begin() + at);
    if (changed)
        stamp_ = NextStamp();
    return changed;
}

int ModuleOutline::LineOf(const QString& caption, OutlineEntry::Kind kind) const
{
    for (const OutlineEntry& entry : entries_)
        if (entry.kind == kind && entry.caption == caption)
            return entry.line;
    return -1;
}
