#pragma once

#include "editing/core/ReferenceIndex.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Renaming a location across a project, free of widgets: the plan says every line that will
// change and the lines to check by hand, or why the new name is refused; applying it gives
// the modules' new lines. Lines count from 0, in the places the refusals name too, as the
// editor's gutter counts them. A line that changes is listed for checking as well when the
// old name stays on it elsewhere (a caption: player text).

// A line that the rename changes, as it is and as it will be.
struct RenameChange {
    int module = 0; // in the index's tree order
    int line = 0;
    QString before;
    QString after;
    // The runs of `before` (column, length), in rising order, that the new name replaces: an
    // editor changes them alone, in one undo step.
    std::vector<std::pair<int, int>> runs;
    bool operator==(const RenameChange&) const = default;
};

// A line the rename leaves alone that may still name the location.
struct RenameCheck {
    enum Kind : std::uint8_t {
        DynamicJump, // a jump whose target is computed and may be the old name
        Text,        // the old name elsewhere: in player text, another string, a comment
        LongLiteral, // a jump or mention whose long string goes on to the next line
    };
    Kind kind = Text;
    int module = 0;
    int line = 0;
    QString text;
    bool operator==(const RenameCheck&) const = default;
};

// What the rename does, or why it is refused (refusal not empty: then nothing else is set).
struct RenamePlan {
    QString refusal;
    QString oldName;
    QString newName;
    std::vector<RenameChange> changes; // by module, then line; one row per line
    std::vector<RenameCheck> checks;   // by module, then line
    int places = 0; // the declarations, jumps and mentions changed, several on a line counted apart
};

// The plan to rename every location named `oldName` (the declarations, the literal jumps and
// the mentions naming it, each kind of quote) to `newName`. `texts` are the modules' lines
// as indexed, in the index's order. Refused, with the reason in Russian: an empty name, an
// unchanged one, one a location of the project has, one that Windows-1251 cannot hold, one
// with a line end or ending in a blank (the declaration would lose it), and one that cannot
// stand inside a literal it would replace (its quote or a backslash in a quoted string;
// "[[", "]]" or a last "]" in a long one); also when the texts are not those indexed.
RenamePlan PlanRename(const ReferenceIndex& index, const std::vector<QStringList>& texts, const QString& oldName,
                      const QString& newName);

// The new lines of one module.
struct RenamedModule {
    int module = 0;
    QStringList lines;
};

// The lines of every module the plan changes, the plan's lines put in place.
std::vector<RenamedModule> ApplyRename(const RenamePlan& plan, const std::vector<QStringList>& texts);

// "Ссылка с вычисляемым именем", "Имя в тексте или комментарии", "Длинная строка на
// несколько строк": why a line is to be checked.
QString RenameCheckText(RenameCheck::Kind kind);
