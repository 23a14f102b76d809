// Find in project's search and the jump history.
#include "editing/core/JumpHistory.h"
#include "editing/core/ProjectSearch.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The module number 3 is an arbitrary mark: Search puts it into the hits, so the expected rows
// below begin with 3.
std::vector<SearchHit> Hits(const SearchRequest& request, const QStringList& lines)
{
    std::vector<SearchHit> hits;
    ProjectSearch(request).Search(lines, 3, hits);
    return hits;
}

} // namespace

// It stays outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// SearchHit.
void PrintTo(const SearchHit& hit, std::ostream* out)
{
    *out << "{" << hit.module << ", " << hit.line << ", " << hit.column << ", " << hit.length << "}";
}

TEST(ProjectSearch, WhatItFinds)
{
    const QStringList lines = {u"Ключ и КЛЮЧ, ёлка ЁЛКА"_qs, u"ключик key_ключ Key"_qs, u"aaa"_qs};
    struct Row {
        const char* name;
        SearchRequest request;
        std::vector<SearchHit> hits;
    };
    const Row rows[] = {
        {"Cyrillic letters folded", {u"ключ"_qs}, {{3, 0, 0, 4}, {3, 0, 7, 4}, {3, 1, 0, 4}, {3, 1, 11, 4}}},
        {"Ё folded", {u"ёЛка"_qs}, {{3, 0, 13, 4}, {3, 0, 18, 4}}},
        {"match case", {u"КЛЮЧ"_qs, true}, {{3, 0, 7, 4}}},
        {"whole word: not inside a word, _ is a word's", {u"ключ"_qs, false, true}, {{3, 0, 0, 4}, {3, 0, 7, 4}}},
        {"Latin letters folded", {u"KEY"_qs}, {{3, 1, 7, 3}, {3, 1, 16, 3}}},
        {"matches do not overlap", {u"aa"_qs}, {{3, 2, 0, 2}}},
        {"regular expression, case-blind", {u"к\\w+к"_qs, false, false, true}, {{3, 1, 0, 6}}},
        {"regular expression, whole word", {u"к\\w{3}"_qs, false, true, true}, {{3, 0, 0, 4}, {3, 0, 7, 4}}},
        {"an empty match is none", {u"x*"_qs, false, false, true}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hits(row.request, lines), row.hits);
    }
}

TEST(ProjectSearch, RefusesWhatCanFindNothing)
{
    EXPECT_FALSE(ProjectSearch({}).Refusal().isEmpty());
    EXPECT_FALSE(ProjectSearch({u"(a"_qs, false, false, true}).Refusal().isEmpty());
    // A refused request can still be searched with; it gives no hits.
    EXPECT_TRUE(Hits({u"(a"_qs, false, false, true}, {u"(a"_qs}).empty());
    EXPECT_EQ(Hits({u"(a"_qs}, {u"(a"_qs}).size(), 1U); // plain text is never an expression
}

TEST(JumpHistory, BackForwardAndItsLimits)
{
    JumpHistory history;
    // d shares its module name with a but has another first number, which is what Drop has to tell
    // apart.
    const JumpPlace a{1, u"a.pua"_qs, 1}, b{1, u"b.pua"_qs, 2}, c{1, u"c.pua"_qs, 3}, d{2, u"a.pua"_qs, 4};
    EXPECT_FALSE(history.Back(a));
    history.Leave(a); // a -> b
    history.Leave(b); // b -> c
    // Back takes the place being left, so that Forward can return to it.
    EXPECT_EQ(history.Back(c), b);
    EXPECT_EQ(history.Back(b), a);
    EXPECT_FALSE(history.Back(a));
    EXPECT_EQ(history.Forward(a), b);
    EXPECT_EQ(history.Forward(b), c);
    EXPECT_FALSE(history.Forward(c));
    // A new jump forgets the places ahead.
    EXPECT_EQ(history.Back(c), b);
    // The places behind are now a and b.
    history.Leave(b);
    EXPECT_FALSE(history.CanGoForward());

    // Places of a module that left its project go, those of the same name elsewhere stay.
    history.Leave(d);
    history.Drop(1, u"a.pua"_qs);
    EXPECT_EQ(history.Back(c), d);
    EXPECT_EQ(history.Back(d), b);
    EXPECT_FALSE(history.CanGoBack());

    JumpHistory full;
    for (int i = 0; i < 60; ++i)
        full.Leave({1, u"m"_qs, i});
    int back = 0;
    std::optional<JumpPlace> last;
    // The place returned becomes the current one for the next step. Sixty places were left and
    // fifty come back.
    for (JumpPlace here{1, u"m"_qs, 99}; (last = full.Back(here)); here = *last)
        ++back;
    EXPECT_EQ(back, 50);
}
