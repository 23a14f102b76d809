#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

// What find in project looks for.
struct SearchRequest {
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

// A match: module (its number in the modules searched), line (0-based), UTF-16 column and
// length in that line.
struct SearchHit {
    int module = 0;
    int line = 0;
    int column = 0;
    int length = 0;
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// The search of find in project over modules' lines, free of widgets and safe to run on any
// thread once made. Without match case, Latin and Windows-1251 Cyrillic letters compare as the
// editors' find folds them (FoldLetter), a regular expression without regard to case. Whole
// word: no letter, digit or "_" right before or after the match. Matches on a line do not
// overlap; an empty match is never one.
class ProjectSearch {
public:
    explicit ProjectSearch(const SearchRequest& request);

    // Why the request can find nothing (an empty text, a regular expression that does not
    // compile), or empty when it can search.
    const QString& Refusal() const { return refusal_; }
    // Appends every match in the lines of module `module`, by line and column.
    void Search(const QStringList& lines, int module, std::vector<SearchHit>& hits) const;

private:
    bool WholeWordAt(QStringView line, qsizetype at, qsizetype length) const;

    SearchRequest request_;
    QString folded_; // the text as a case-blind search compares it
    QRegularExpression expression_;
    QString refusal_;
};
