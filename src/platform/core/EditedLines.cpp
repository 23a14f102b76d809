#include "platform/core/EditedLines.h"

#include <algorithm>

void EditedLines::Note(int line, int linesAdded)
{
    if (whole)
        return;
    // Where a line of the text before this edit is now: an insertion pushes the lines after
    // `line` down; a deletion folds the lines it took into `line` and pulls the rest up.
    const auto moved = [line, linesAdded](int at) {
        if (at <= line)
            return at;
        return linesAdded >= 0 ? at + linesAdded : std::max(line, at + linesAdded);
    };
    const int end = line + std::max(linesAdded, 0);
    if (last < first) {
        *this = {line, end, linesAdded, false};
        return;
    }
    first = std::min(moved(first), line);
    last = std::max(moved(last), end);
    added += linesAdded;
}
