#include "editing/CompletionPopup.h"

#include "editing/core/CompletionRows.h"
#include "editing/core/ItemText.h"
#include "editing/core/NameLists.h"
#include "editing/core/VariableCompletion.h"
#include "platform/core/Guard.h"
#include "platform/CodeEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <utility>

namespace {

// Sets both the popup's height and the step of PgUp and PgDn, so a page is what the box shows.
constexpr int kRows = 8;
constexpr int kWidth = 262;
constexpr int kFontPixels = 11;

QFont RowFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(kFontPixels);
    font.setBold(true);
    return font;
}

// Paints a row from its display text; the popup draws nothing of its own in it.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->save();
        painter->setFont(RowFont());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        DrawItemText(*painter, option.rect.left(), option.rect.top(), index.data().toString());
        painter->restore();
    }
    // The size ignores the index, which setUniformItemSizes in the popup relies on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {kWidth, QFontMetrics(RowFont()).height()};
    }
};

bool IsCtrlSpace(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Space && key.modifiers().testFlag(Qt::ControlModifier);
}

// Stands in for an editor's popup until the popup is wanted; it goes once the popup is there.
class PendingPopup final : public QObject {
public:
    PendingPopup(NameLists& names, CodeEditor* editor, CompletionPopup::VariableSource variables)
        : QObject(editor), names(names), variables(std::move(variables)), editor_(editor)
    {
        editor->installEventFilter(this);
    }

    NameLists& names;
    CompletionPopup::VariableSource variables;

protected:
    // The result turns true only after Open has returned; until then the press still belongs to
    // the editor. Open is called directly because the popup is made while this press is already
    // being delivered.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != editor_ || !IsCtrlSpace(*event))
            return false;
        // What the popup does with the key, as its own filter would have.
        bool opened = false;
        RunGuarded([&] {
            if (CompletionPopup* popup = CompletionPopup::Of(editor_)) {
                popup->Open();
                opened = true;
            }
        });
        return opened;
    }

private:
    CodeEditor* editor_;
};

} // namespace

// Runs are laid out from left to right: with x at 10, a run with shift 4 and width 30 is drawn at
// 14 and the next one starts from 44.
void DrawItemText(QPainter& painter, int x, int y, const QString& text)
{
    painter.save();
    const QFont base = painter.font();
    // Read before the loop, since setPen inside it overwrites the pen that a run without its own
    // colour falls back to.
    const QColor own = painter.pen().color();
    const RunStyle start{base.bold(), base.italic(), base.underline()};
    for (const ItemRun& run : ItemTextRuns(text, start)) {
        QFont font = base;
        font.setBold(run.style.bold);
        font.setItalic(run.style.italic);
        font.setUnderline(run.style.underline);
        painter.setFont(font);
        painter.setPen(run.colour ? QColor(run.colour->red, run.colour->green, run.colour->blue) : own);
        x += run.shift;
        const QFontMetrics metrics(font);
        // drawText wants the baseline, while y is the row's top, hence the ascent.
        painter.drawText(x, y + metrics.ascent(), run.text);
        x += metrics.horizontalAdvance(run.text);
    }
    painter.restore();
}

CompletionPopup::CompletionPopup(NameLists& names, CodeEditor* editor, VariableSource variables)
    : QListView(editor), names_(names), editor_(editor), variables_(std::move(variables)),
      model_(new QStringListModel(this))
{
    // These flags make the list a window of its own, free to reach past the editor's edges, while
    // the editor remains its parent and owner.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("completionPopup"));
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(RowFont());
    // The frame takes room above and below: rows of 14 pixels and a frame of 1 give 8 * 14 + 2 =
    // 114.
    const int height = kRows * QFontMetrics(RowFont()).height() + 2 * frameWidth();
    setFixedSize(kWidth, height);
    // Qt calls the filter installed last first, and all of them before the editor's own handlers.
    editor_->installEventFilter(this);
    // A click elsewhere in the text leaves the word: the popup closes.
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this] {
        RunGuarded([this] {
            if (IsOpen())
                Refresh();
        });
    });
    connect(this, &QListView::doubleClicked, this, [this] { RunGuarded([this] { Accept(); }); });
}

// The name lists are held by reference, here and in the popup made later, so they must outlive the
// editor.
void CompletionPopup::Attach(NameLists& names, CodeEditor* editor, VariableSource variables)
{
    new PendingPopup(names, editor, std::move(variables)); // the editor owns it
}

CompletionPopup* CompletionPopup::Of(CodeEditor* editor)
{
    if (!editor)
        return nullptr;
    if (auto* popup = editor->findChild<CompletionPopup*>(QString(), Qt::FindDirectChildrenOnly))
        return popup;
    for (QObject* child : editor->children()) {
        // PendingPopup has no Q_OBJECT, so findChild cannot look for it by type; a dynamic_cast
        // can.
        if (auto* pending = dynamic_cast<PendingPopup*>(child)) {
            // The new popup joins the very list of children being walked, so the loop must not go
            // on after this.
            auto* popup = new CompletionPopup(pending->names, editor, pending->variables);
            // Out of the editor's filters at once, gone once the event it may be handling is over.
            editor->removeEventFilter(pending);
            pending->deleteLater();
            return popup;
        }
    }
    return nullptr;
}

void CompletionPopup::Open()
{
    // CaretY and CaretX count from 1, line_ and start_ from 0.
    line_ = editor_->CaretY() - 1;
    const QString line = editor_->Line(line_);
    const LiteralAtCaret literal = variables_ ? LiteralBeforeCaret(line, editor_->CaretX() - 1) : LiteralAtCaret{};
    variableMode_ = literal.slot != LiteralSlot::None;
    variableNames_ = variableMode_ ? variables_(literal.slot) : QStringList();
    start_ = variableMode_ ? literal.start : int(WordStart(line, editor_->CaretX() - 1));
    // With the popup already open on a non-empty word, the cleared word keeps Refresh from
    // returning early, so the rows are matched anew.
    word_.clear();
    Refresh();
    // Refresh closes when no row matches, and Close leaves -1 here: there is nothing to show.
    if (line_ < 0)
        return;
    Place();
    show();
    raise();
}

void CompletionPopup::Refresh()
{
    const int line = editor_->CaretY() - 1;
    const int caret = editor_->CaretX() - 1;
    // Another line, or a caret before the word's first column, means the word was left. After
    // Close line_ is -1, so this also holds until the next Open.
    if (line != line_ || caret < start_) {
        Close();
        return;
    }
    // With start_ 4 and the caret at column 7 this takes 3 characters. A caret at start_ gives an
    // empty word, which every variable name begins with.
    QString word = editor_->Line(line).mid(start_, caret - start_);
    // A key's release and the caret's move that follows both come here: the second has
    // nothing left to narrow.
    if (IsOpen() && word == word_)
        return;
    word_ = std::move(word);
    QList<int> rows;
    if (variableMode_) {
        // A variable's name is compared as the game compares it: exactly.
        for (int i = 0; i < variableNames_.size(); ++i)
            if (variableNames_[i].startsWith(word_))
                rows << i;
    } else {
        rows = MatchingRows(names_.ItemList, word_);
    }
    // An empty box offers nothing and hides the text under it.
    if (rows.isEmpty()) {
        Close();
        return;
    }
    // Setting the model again would throw the selection back to the first row, so an unchanged
    // list is left alone.
    if (rows == rows_ && model_->rowCount() == rows.size())
        return;
    rows_ = rows;
    QStringList displays;
    displays.reserve(rows_.size());
    // Matching and inserting use ItemList, the display uses InsertList; one index serves both.
    for (const int row : rows_)
        displays << (variableMode_ ? variableNames_.value(row) : names_.InsertList.value(row));
    model_->setStringList(displays);
    if (!rows_.isEmpty())
        setCurrentIndex(model_->index(0));
}

void CompletionPopup::Place()
{
    const long pos = editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const int x = int(editor_->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(editor_->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
    const int lineHeight = int(editor_->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, static_cast<unsigned long>(line_)));
    // One line height below the caret, so the typed word stays visible; the point is mapped to the
    // screen because the popup is a separate window.
    move(editor_->viewport()->mapToGlobal(QPoint(x, y + lineHeight)));
}

void CompletionPopup::Close()
{
    hide();
    rows_.clear();
    model_->setStringList({});
    word_.clear();
    line_ = -1;
    variableMode_ = false;
    variableNames_.clear();
}

void CompletionPopup::Accept()
{
    const int row = SelectedRow();
    if (row < 0 || row >= rows_.size()) {
        Close();
        return;
    }
    // The name and the word's length are taken before Close, which clears the lists they depend
    // on.
    const QString name = variableMode_ ? variableNames_.value(rows_[row]) : names_.ItemList.value(rows_[row]);
    const int caret = editor_->SelStart();
    const int wordLength = editor_->CaretX() - 1 - start_;
    // Closed before the text is touched: the selection changes below move the caret, and the
    // handler of that signal would otherwise refresh the list in the middle of the replacement.
    Close();
    // With the caret at position 120, CaretX 8 and start_ 4, the word is 3 long and 117 to 120 is
    // replaced.
    editor_->SetSelStart(caret - wordLength);
    editor_->SetSelEnd(caret);
    editor_->SetSelText(name);
}

QStringList CompletionPopup::ListedNames() const
{
    QStringList names;
    for (const int row : rows_)
        names << (variableMode_ ? variableNames_.value(row) : names_.ItemList.value(row));
    return names;
}

QStringList CompletionPopup::ListedDisplays() const
{
    return model_->stringList();
}

int CompletionPopup::SelectedRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void CompletionPopup::Move(int key)
{
    const int count = model_->rowCount();
    if (count == 0)
        return;
    // Without a selected row the move counts from the first one.
    int row = qMax(SelectedRow(), 0);
    switch (key) {
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_PageUp: row -= kRows; break;
    case Qt::Key_PageDown: row += kRows; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = count - 1; break;
    default: break;
    }
    // Moves stop at the ends and do not wrap: PgDn from row 5 of 10 asks for 13 and gets 9.
    setCurrentIndex(model_->index(qBound(0, row, count - 1)));
}

bool CompletionPopup::HandleKey(const QKeyEvent& key)
{
    // Shift is not counted, since many layouts need it to type a bracket.
    const bool plain = (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    // Tested before IsOpen, because this key has to work on a closed popup too.
    if (key.key() == Qt::Key_Space && key.modifiers().testFlag(Qt::ControlModifier)) {
        Open();
        return true;
    }
    if (!IsOpen())
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        Move(key.key());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // With nothing to insert the key goes on to the editor and does its usual work there.
        if (SelectedRow() < 0) {
            Close();
            return false;
        }
        Accept();
        return true;
    case Qt::Key_Escape:
        Close();
        return true;
    // The caret still has to move, so the editor gets the key as well.
    case Qt::Key_Left:
    case Qt::Key_Right:
        Close();
        return false;
    default:
        break;
    }
    if (plain && key.text().size() == 1 && AcceptsRow(key.text().front()))
        Accept(); // the editor then types the blank or bracket after the name
    return false;
}

bool CompletionPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_)
        return false;
    bool consumed = false;
    RunGuarded([&] {
        switch (event->type()) {
        case QEvent::KeyPress:
            consumed = HandleKey(*static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            // The editor has handled the press by now: narrow to the word as it stands.
            if (IsOpen())
                Refresh();
            break;
        // The popup is a window of its own and would stay on the screen after the editor lost the
        // focus or was hidden.
        case QEvent::FocusOut:
        case QEvent::Hide:
            if (IsOpen())
                Close();
            break;
        default:
            break;
        }
    });
    return consumed;
}
