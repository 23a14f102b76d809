#pragma once

#include "editing/core/LuaCode.h"

#include <QList>
#include <QObject>

#include <vector>

class CodeEditor;
class QTimer;

// The Lua comforts of one editor: the bracket at the caret lit with its match (or marked when
// it has none), Enter indenting after a line that opens a block and a closing word going back
// to its block's indent, the comment toggle, and the fold ranges of locations and functions
// kept current a moment after the text changes. It belongs to its editor.
class LuaEditing : public QObject {
    Q_OBJECT
public:
    explicit LuaEditing(CodeEditor& editor);

    // Puts the caret on the bracket matching the one at the caret; false when there is none.
    bool GoToMatchingBracket();
    // Comments the selected lines (or the caret's line) out with "-- ", or in again when they
    // all are comments, as one undo step; the lines stay selected.
    void ToggleComments();
    // Sets the fold ranges from the text as it is now; a pause after an edit has them read on a
    // worker and set when they come.
    void RefreshFolds();
    // Folds the ranges that start at these lines once the fold ranges are next read.
    void FoldWhenRead(const QList<int>& lines);
    // Lights the bracket at the caret and its match as the caret stands now.
    void RefreshBrackets();

Q_SIGNALS:
    // The fold ranges were set again from the text.
    void FoldsRefreshed();

private:
    // Line `line` with only its code left (LuaCode.h), read from the editor.
    QString CodeLine(int line);
    void TextModified(int position);
    void CharacterAdded(int character);
    void ReadFoldsAside();
    void ApplyFolds(std::vector<std::pair<int, int>> ranges);

    CodeEditor& editor_;
    // The state each line starts in, known for the first `known_` lines.
    std::vector<LuaLineState> starts_;
    int known_ = 0;
    long caretSeen_ = -1;
    bool textChanged_ = true;
    QTimer* foldTimer_ = nullptr;
    QList<int> toFold_;
    int foldGeneration_ = 0; // rises with each reading, so that a stale result is dropped
    std::vector<std::pair<int, int>> applied_;
    int appliedLines_ = -1;
    // The line a closing word took back, with the indent it had and the word.
    struct Dedented {
        int line = -1;
        int indent = 0;
        QString word;
    } dedented_;
};
