#pragma once

// The run of lines that edits of a text touched since someone last looked, in the text as it is
// now: lines before `first` are as they were, and the lines after `last` were the lines after
// `last - added`. Empty (last < first) when nothing was edited; `whole` once the text was
// replaced, when every line counts as new.
struct EditedLines {
    int first = 0;
    int last = -1;
    int added = 0;
    bool whole = false;

    bool Empty() const { return !whole && last < first; }
    // Widens the run by an edit at `line` that added (or, negative, took) that many lines.
    void Note(int line, int linesAdded);
};
