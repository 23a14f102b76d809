#pragma once

#include "editing/core/VariableCompletion.h"

#include <QListView>

#include <functional>
#include <QStringList>

class NameLists;
class QPainter;
class QStringListModel;
class CodeEditor;

// The completion popup of one editor: Ctrl+Space lists the completion rows whose names begin
// with the word before the caret, narrowed as the user types or deletes; it closes, or does not
// open, when no row begins with the word. Up, Down, PgUp, PgDn, Home and End move; Enter, Tab,
// a blank or one of "()[]" put the row's bare name in place of the word (the blank or bracket
// is then typed after it); Esc, Left and Right close.
// Eight rows, 262 pixels wide, each drawn by DrawItemText from the row's display text. The
// editor keeps the keyboard focus throughout: the popup reads its keys before the editor does.
class CompletionPopup : public QListView {
    Q_OBJECT
public:
    // The names for the quotes of a literal at Ctrl+Space: the game's variables inside get('…')
    // and set('…'), its locations inside btn('…'), btnl('…'), proc('…') and current_loc == '….
    using VariableSource = std::function<QStringList(LiteralSlot)>;

    // A popup for the editor, listing the rows of `names`, and inside the quotes of such a
    // literal the names `variables` gives for it; the editor owns it.
    CompletionPopup(NameLists& names, CodeEditor* editor, VariableSource variables = {});

    // Promises the editor a popup over `names` and `variables`, made when it is first wanted
    // (the first Ctrl+Space, or Of): a window restored with many others then opens without one.
    static void Attach(NameLists& names, CodeEditor* editor, VariableSource variables = {});
    // The popup attached to an editor (made now if it was only promised), or none.
    static CompletionPopup* Of(CodeEditor* editor);

    // Opens for the word before the caret, unless no row begins with it.
    void Open();
    // Puts the selected row's name in place of the word and closes; nothing without a row.
    void Accept();
    void Close();
    bool IsOpen() const { return isVisible(); }

    // The word the rows are matched against.
    const QString& Word() const { return word_; }
    // The names of the rows listed now, in order, and their display texts.
    QStringList ListedNames() const;
    QStringList ListedDisplays() const;
    // The row selected now (-1: none), counting the listed rows.
    int SelectedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Narrows the rows to the word before the caret; closes once the caret left the word or no
    // row is left.
    void Refresh();
    void Place();
    void Move(int key);
    bool HandleKey(const QKeyEvent& key); // true: the editor must not see the key

    NameLists& names_;
    CodeEditor* editor_;
    VariableSource variables_;
    QStringListModel* model_;
    QList<int> rows_;   // indexes into the name lists of the listed rows, or into variableNames_
    bool variableMode_ = false; // the word is a variable's name inside get('…') or set('…'
    QStringList variableNames_;
    QString word_;
    int line_ = -1;     // where the word starts: 0-based line and column
    int start_ = 0;
};

// Draws a completion row's display text with its colour codes at (x, y), the row's top left,
// in the painter's font and pen; the painter's state is left as it was.
void DrawItemText(QPainter& painter, int x, int y, const QString& text);
