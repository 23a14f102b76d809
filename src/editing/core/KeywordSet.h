#pragma once

#include <QStringList>
#include <QStringView>

#include <string>
#include <string_view>
#include <unordered_set>

// The keywords as the highlighter looks them up for every word it scans: a hash of the words
// folded to lower case, so that a test costs one hash and one compare instead of a search of
// the sorted list with a case-blind compare at each step. It answers as NameLists::IsKeyword.
class KeywordSet {
public:
    // A set holding the words, letter case ignored.
    explicit KeywordSet(const QStringList& words = {});

    // Whether the word is in the set, ignoring letter case.
    bool Contains(QStringView word) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
    };
    std::unordered_set<std::u16string, Hash, Equal> folded_;
    qsizetype longest_ = 0;
};
