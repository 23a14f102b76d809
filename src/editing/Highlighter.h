#pragma once

#include "editing/core/KeywordSet.h"
#include "editing/core/Scanner.h"

#include <Qsci/qscilexercustom.h>

#include <QStringList>

#include <string>
#include <vector>

class NameLists;
class CodeEditor;

// The colouring of one editor: the editor asks for the lines it is about to show, and the
// highlighter runs the scanner over them and sets the styles of its tokens. Each line's end
// state is kept in the editor's per-line state, so a line is scanned from the state of the
// line above it without looking further back.
//
// Keywords come from the shared name lists. When the words really change (not merely the
// counter of changes), the lines in view are coloured again at once and every other line when
// it comes into view, so a change costs a screenful, never a whole module.
class Highlighter : public QsciLexerCustom {
    Q_OBJECT
public:
    // Colours `editor` from now on: it becomes the editor's lexer and the editor its owner.
    Highlighter(CodeEditor& editor, const NameLists& names);

    const char* language() const override { return "Ksalta"; }
    // The attribute names; empty past the last style.
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    // Styles the lines from the one holding `start` to the one holding `end`, and the lines
    // after them while a line's end state differs from the one it had, up to the last line in
    // view: the lines below are styled when they are shown.
    void styleText(int start, int end) override;

    // Looks whether KeyWords changed since the last look; when the words did, the lines in
    // view are coloured again. Runs by itself whenever the event loop is about to wait.
    void CheckKeywords();
    // How many lines have been scanned since the highlighter was made (for tests and
    // benchmarks: it shows what a change costs).
    qint64 LinesScanned() const { return scanned_; }

protected:
    // Before the view is painted, lines in it that were coloured with older keywords are
    // coloured again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    int Packed(ScanState state) const;
    long FirstShownLine() const;
    long LastShownLine() const;
    // Scans one line from `state`, appends its styles to styles_, records its end state.
    ScanState StyleLine(long line, ScanState state);
    // Sets styles_ from the start of line `from` on.
    void ApplyStyles(long from);
    void RestyleStaleShownLines();

    CodeEditor& editor_;
    const NameLists& names_;
    quint64 seenGeneration_ = 0;
    QStringList seenWords_;
    KeywordSet keywords_;
    KeywordTest isKeyword_;
    int epoch_ = 0; // counts real changes of the keywords; kept beside each line's state

    QString text_;                  // the line being scanned
    std::vector<unsigned char> unitBytes_; // UTF-8 bytes of each of its UTF-16 units
    std::vector<Token> tokens_;
    std::string styles_;
    qint64 scanned_ = 0;
};
