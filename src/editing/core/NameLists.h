#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

// The completion popup's two parallel lists and the highlighter's keywords, shared by every
// editor, with the design-time copies that a refresh starts again from.
//
// ItemList holds the names matched against the word before the caret and inserted on
// acceptance; InsertList the rows as drawn, with their colour codes; row k of one belongs to
// row k of the other. KeyWords is sorted, without repeats, compared ignoring letter case.
class NameLists {
public:
    // Lists holding the design-time contents: the completion rows and keywords compiled in
    // from resources/completion.
    NameLists();

    QStringList ItemList;
    QStringList InsertList;

    // One completion row: the name and its drawn text, appended to both lists.
    void AddEntry(const QString& item, const QString& display);
    // Adds a word to KeyWords unless it is there in any letter case.
    void AddKeyword(const QString& word);
    // Adds words as AddKeyword one after the other would, in one merge: a scan's names at once
    // cost a pass over KeyWords instead of one per name.
    void AddKeywords(QStringList words);
    // The keywords, sorted ignoring case.
    const QStringList& KeyWords() const { return keyWords_; }
    // Whether the word is a keyword, ignoring letter case.
    bool IsKeyword(QStringView word) const;
    // Counts every change of KeyWords, so that the highlighter can tell whether to look again.
    quint64 KeywordsGeneration() const { return generation_; }

    // Counts every call that may change the lists (an entry or keyword added, a restore), so
    // that whoever built them can tell whether anyone else touched them since.
    quint64 Changes() const { return changes_; }

    // Puts the design-time contents back into all three lists.
    void Restore();

    // While one lives, the words added wait and join KeyWords in one merge when it ends, and
    // the changes of KeyWords count as one, or as none when KeyWords ends up as it was: a
    // refresh that restores and rescans the same names changes nothing.
    class Rebuild {
    public:
        explicit Rebuild(NameLists& names)
            : names_(names), before_(names.keyWords_), generation_(names.generation_)
        {
            ++names_.rebuilding_;
        }
        ~Rebuild()
        {
            if (--names_.rebuilding_ == 0)
                names_.MergeKeywords(std::exchange(names_.pending_, {}));
            names_.generation_ = generation_ + (names_.keyWords_ == before_ ? 0 : 1);
        }
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

    private:
        NameLists& names_;
        const QStringList before_;
        const quint64 generation_;
    };

    QStringList baseItemList;
    QStringList baseInsertList;
    QStringList baseKeywords;

    // Reads completion rows written one a line as the name, a tab and the drawn text, in which
    // \xNN stands for the character of that code and \\ for a backslash.
    static void ReadRows(QStringView text, QStringList& items, QStringList& displays);

private:
    // Merges words into KeyWords as adding them one after the other would.
    void MergeKeywords(QStringList words);

    QStringList keyWords_;
    quint64 generation_ = 0;
    quint64 changes_ = 0;
    int rebuilding_ = 0;     // Rebuilds alive
    QStringList pending_;    // words added while one lives
    struct Merge {
        QStringList words, before, after;
    } lastMerge_;            // the last merge: the words, KeyWords before it and after it
};
