#pragma once

class QLineEdit;

// What an editor window asks of the frame's find and replace: its search bar drives the find
// dialog's search.
class IFindReplace {
public:
    virtual ~IFindReplace() = default;

    // The search bar's text changed: the find dialog takes it and searches, and the bar keeps
    // the focus so that typing goes on.
    virtual void SearchBarChange(QLineEdit& bar) = 0;
    // Enter in the search bar: the same, going on from the last match.
    virtual void SearchBarEnter(QLineEdit& bar) = 0;
};
