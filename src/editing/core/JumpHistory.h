#pragma once

#include <QString>

#include <deque>
#include <optional>

// A place in a project's module that a jump left or reached.
struct JumpPlace {
    int project = 0;
    QString module;
    int line = 0;   // 0-based
    int column = 0; // UTF-16, 0-based
    friend bool operator==(const JumpPlace&, const JumpPlace&) = default;
};

// The places jumps left, for going back and forward again, as browsers keep them: a new jump
// forgets the places ahead. It holds at most kLimit places back.
class JumpHistory {
public:
    static constexpr std::size_t kLimit = 50;

    // A jump leaves `from`: it becomes the place Back goes to, and the places ahead go.
    void Leave(const JumpPlace& from);
    // The place to go back to from `here` (which Forward then returns to; none when no editor
    // stands anywhere), or none.
    std::optional<JumpPlace> Back(const std::optional<JumpPlace>& here);
    // The place to go forward to from `here`, or none.
    std::optional<JumpPlace> Forward(const std::optional<JumpPlace>& here);
    // Whether Back or Forward has somewhere to go.
    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }
    // Forgets every place in a module that left its project (or, with an empty name, every
    // place of a project that was closed).
    void Drop(int project, const QString& module = {});

private:
    std::deque<JumpPlace> back_;    // the newest last
    std::deque<JumpPlace> forward_; // the nearest last
};
