#pragma once

#include <Qsci/qsciscintilla.h>

#include "platform/core/EditedLines.h"

#include <QStringList>

class QMenu;
#include <utility>
#include <vector>

// The property that puts a command of the editor's window into the editor's right-click menu
// too (after its editing commands), set true on the command's action.
inline constexpr char kEditorPopupProperty[] = "editorPopup";

// The source editor control of an editor window: a QScintilla editor in UTF-8 mode whose text
// is stored with CR LF line ends, with a gutter that numbers lines from 0.
//
// Positions (SelStart, SelEnd) count characters from 1 over the whole text, every line counting
// its length plus 2 for its CR LF; 1 is the first character of line 1. Characters are UTF-16
// code units, as in QString: a character outside the Basic Multilingual Plane counts 2, so a
// position found by searching Text() can be given to SelStart unchanged. Columns (CaretX) count
// the same units from 1.
//
// Lines: an empty editor holds no line at all; otherwise the lines are the document's lines, so
// a text ending in a line end has an empty last line. SetLines({""}) therefore leaves the editor
// empty.
class CodeEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // The number of lines; 0 for an empty editor.
    int LinesCount() const;
    // Line i (0-based) without its line end; empty for an index out of range.
    QString Line(int i) const;
    // Replaces the whole text with the lines; not an edit: no Change, nothing left to undo, the
    // modified flag cleared, the caret on line 1. Line breaks inside an entry become CR LF.
    void SetLines(const QStringList& lines);
    // A copy of all lines.
    QStringList GetLines() const;
    // The run of lines edits touched since the last call (or since the editor was made);
    // `whole` after SetLines.
    EditedLines TakeEditedLines();
    // Splits UTF-8 text as GetLines splits the document's (a line end at the very end opens an
    // empty last line; an empty text has no line).
    static QStringList LinesOfUtf8(QByteArrayView text);
    // The whole text: every line followed by CR LF (empty for an empty editor).
    QString Text() const;
    // The whole text as the document holds it, UTF-8 with CR LF line ends: one copy of its
    // bytes, so cheap enough to take between two keys of a long text.
    QByteArray Utf8Text() const;
    // Whether the editor holds a text of its own: filled by SetLines or edited since it was
    // made. An editor the author emptied is filled; only a new one is not.
    bool Filled() const { return filled_; }

    // The caret line, 1-based.
    int CaretY() const;
    // Moves the caret to a line (clamped to the text) and scrolls it into view. The column stays:
    // it is the one last set or reached, clamped to the target line's length, so a jump through
    // a short line does not lose it. Collapses the selection.
    void SetCaretY(int line1);
    // The caret column, 1-based (at most the line's length + 1).
    int CaretX() const;
    // Moves the caret within its line to a column (clamped to the line) and remembers the column
    // for the next SetCaretY. Collapses the selection.
    void SetCaretX(int col1);

    // The start of the selection (the lesser end), or the caret without a selection.
    int SelStart() const;
    // Puts the caret and the selection anchor at a position, collapsing the selection, and
    // scrolls the caret into view. A position inside a line end maps to the end of that line's
    // text, past the text to its end, below 1 to 1.
    void SetSelStart(int pos);
    // The end of the selection (the greater end), or the caret without a selection.
    int SelEnd() const;
    // Moves the caret (the selection's moving end) to a position, keeping the anchor.
    void SetSelEnd(int pos);
    // The selected text, with CR LF line ends.
    QString SelText() const;
    // Replaces the selection (or inserts at the caret) as one undoable edit with one Change;
    // line breaks in the text become CR LF.
    void SetSelText(const QString& text);

    // The position of the first occurrence of `text` in Text() at or after position `from`, or
    // 0; exact comparison. Searches the document itself, so no copy of a long text is made.
    int Find(QStringView text, int from) const;
    // Replaces every run [start, end) of positions (sorted, disjoint) with the text, as one
    // undoable edit with one Change; the caret ends after the last. Line breaks in the text
    // become CR LF; a run reaching into Text()'s last CR LF stops at the document's end.
    void ReplaceRuns(const QList<std::pair<int, int>>& runs, const QString& text);

    // The text font (the system's fixed font, 13 pixels) and the gutter font (11 pixels), for a
    // highlighter to style with: a lexer brings its own fonts.
    QFont TextFont() const;
    QFont GutterFont() const;

    // The text shown in the gutter beside line i (0-based), for checking the numbering.
    QString GutterText(int i) const;

    // Marks: a Scintilla indicator drawn under runs of a line, the run given as the index gives
    // it (0-based line, UTF-16 column and length), so that no caller meets a byte position.
    // Defines how marks of this indicator look.
    void DefineMark(int indicator, int style, const QColor& colour);
    // Takes every mark of this indicator away.
    void ClearMarks(int indicator);
    // Takes the marks of this indicator off lines `first` to `last` (0-based, clamped), line
    // ends included.
    void ClearMarks(int indicator, int first, int last);
    // Marks a run of a line (clamped to the line's text).
    void AddMark(int indicator, int line, int column, int length);
    // Whether the character at (line, column) carries a mark of this indicator.
    bool HasMark(int indicator, int line, int column) const;
    // The position (as SelStart counts) of a UTF-16 column (0-based) of a line (0-based),
    // clamped to the line's text.
    int PositionAt(int line, int column) const;

    // Brackets, at (line, column), 0-based with UTF-16 columns: lights one and its match, or
    // marks one that has none; ClearBrackets takes both away.
    void ShowBrackets(int line, int column, int matchLine, int matchColumn);
    void ShowUnmatchedBracket(int line, int column);
    void ClearBrackets();
    // The lit brackets' byte positions, -1 for none (for checking what shows).
    std::pair<long, long> LitBrackets() const { return litBrackets_; }
    // Puts the caret at (line, column), 0-based, and scrolls it into view.
    void PlaceCaretAt(int line, int column);
    // The first and last line (0-based) the selection covers, a selection ending at a line's
    // start leaving that line out; the caret's line twice without a selection.
    std::pair<int, int> SelectedLines() const;
    // Selects whole lines, from the start of `first` to the end of `last`'s text.
    void SelectLines(int first, int last);
    // Selects `length` characters of a line from a column (0-based, clamped to the line), the
    // caret at the end, in view.
    void SelectInLine(int line, int column, int length);

    // Folding: the fold margin folds each range [first, last] of lines under its first line;
    // ranges are nested or apart. Folded lines that are no longer a range's first unfold.
    void SetFoldRanges(const std::vector<std::pair<int, int>>& ranges);
    // The first lines of the ranges folded now, rising.
    QList<int> FoldedLines() const;
    // Folds the ranges that start at these lines.
    void FoldLines(const QList<int>& lines);

Q_SIGNALS:
    // The lines an edit touched: at `line` it added (or, negative, took) `linesAdded` lines;
    // line -1 when SetLines replaced the whole text.
    void LinesEdited(int line, int linesAdded);
    // Raised by every edit recorded for undo (typing, paste, delete, undo, redo, SetSelText),
    // while the editor is still inside the edit: a handler may read the text but not change it.
    void Change();
    // A key was released (auto-repeat releases are not reported).
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    // The mouse rested over the text at (line, column), 0-based, `at` in the editor's own
    // coordinates; DwellEnd when it moves on.
    void Dwell(int line, int column, QPoint at);
    void DwellEnd();
    // A click with Ctrl held, once the caret is where it was clicked.
    void CtrlClicked();
    // The right-click menu is about to show for the place (line, column), 0-based, clicked
    // (or the caret's, from the keyboard): a handler may put entries of its own first.
    void MenuAbout(QMenu* menu, int line, int column);

protected:
    // A shortcut that an enabled command of the editor's window claims goes to that command,
    // not to the editor's own key bindings.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The editing commands' menu, in Russian like the rest of the program, then the window's
    // commands marked with kEditorPopupProperty.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The input method sees the caret's line: QScintilla's own answer costs a scan of the
    // text before the caret on every key press.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Pasted and dropped text gets CR LF line ends.
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;

private:
    // The one place where design positions and Scintilla's byte positions meet.
    long BytePos(int pos) const;
    int DesignPos(long bytePos) const;
    // The UTF-16 column (0-based) of a byte position within its line.
    int ColumnOf(long bytePos) const;
    // The byte position of a UTF-16 column (0-based) in a line, clamped to the line's text.
    long BytePosInLine(int line, int column) const;
    QByteArray Bytes(long from, long to) const;
    // Replaces the bytes from `from` to `to` with `bytes`, whatever they hold, and leaves the
    // caret after them.
    void ReplaceBytes(long from, long to, const QByteArray& bytes);
    // The byte of a position, exact inside a line end; past the document, bytes of Text()'s
    // last CR LF and beyond count on from its end.
    long ExactBytePos(int pos) const;
    void EnsureCharacterIndex() const;

    void OnModified(int position, int type, const char* text, int length, int linesAdded,
                    int line, int foldNow, int foldPrev, int token, int annotationLines);
    void TrimTrailingBlanks(int line);
    // Trims the line edited last once the caret has left it.
    void TrimLineLeft();
    // Whether an enabled command of the window has this key as its shortcut.
    bool WindowClaims(const QKeyEvent& key) const;
    // Whether the key is a combination whose character must not be typed (with Ctrl or Alt).
    static bool TypesNothing(const QKeyEvent& key);
    void RefreshGutter();
    void OnDwell(int bytePos, int x, int y);
    void PlaceCaret(long bytePos);

    bool loading_ = false;   // inside SetLines: modifications are not edits
    EditedLines edited_;     // what TakeEditedLines hands out next
    bool filled_ = false;    // SetLines ran or the text was edited
    long editedLine_ = -1;   // the line of the last edit, trimmed when the caret leaves it
    int* quietChanges_ = nullptr; // inside SetSelText: modifications are counted, Change comes once
    int wantedColumn_ = 0;   // column kept by SetCaretX/SetCaretY while the caret stays put
    long wantedAt_ = -1;     // caret position at which wantedColumn_ was set
    bool gutterDirty_ = true;
    int gutterFirst_ = -1;
    int gutterLast_ = -1;
    bool ctrlPressed_ = false; // the left button went down with Ctrl alone
    std::pair<long, long> litBrackets_{-1, -1};
};
