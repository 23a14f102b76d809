/*
 * Builds and runs a modeless find or replace window for a component that outlives it. ShowDialog
 * copies Options into flags_, makes the window, fills it from the stored texts and connects its
 * buttons. A press goes through Pressed, which copies the texts and controls back into the
 * component before it emits OnFind or OnReplace, so handlers read the new state from the sender.
 * Closing goes through Closed, which keeps the position, lets go of the window and emits OnClose.
 * A null dialog_ means closed.
 */
#include "editing/FindReplaceDialogs.h"

#include "platform/core/Guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// What a button press reports anew; the other options stay as the dialog opened with them.
constexpr TFindOptions kReported = frFindNext | frReplace | frReplaceAll | frDown | frMatchCase | frWholeWord;

// The dialog window: laid out as the system's own find and replace dialogs, in Russian.
class FindReplaceWindow final : public QDialog {
public:
    FindReplaceWindow(QWidget* parent, bool replacing, TFindOptions options) : QDialog(parent)
    {
        setWindowTitle(replacing ? QStringLiteral("Заменить") : QStringLiteral("Найти"));
        setModal(false);

        auto* texts = new QGridLayout;
        findEdit = AddText(texts, 0, QStringLiteral("&Что:"), QStringLiteral("FindEdit"));
        if (replacing)
            replaceEdit = AddText(texts, 1, QStringLiteral("Ч&ем:"), QStringLiteral("ReplaceEdit"));

        wholeWord = Option(QStringLiteral("Только &слово целиком"), QStringLiteral("WholeWord"),
                           options.testFlag(frWholeWord),
                           options.testFlag(frHideWholeWord), options.testFlag(frDisableWholeWord));
        matchCase = Option(QStringLiteral("С &учетом регистра"), QStringLiteral("MatchCase"),
                           options.testFlag(frMatchCase),
                           options.testFlag(frHideMatchCase), options.testFlag(frDisableMatchCase));
        auto* checks = new QVBoxLayout;
        checks->addWidget(wholeWord);
        checks->addWidget(matchCase);
        auto* lower = new QHBoxLayout;
        lower->addLayout(checks);
        if (!replacing) {
            direction = new QGroupBox(QStringLiteral("Направление"), this);
            direction->setObjectName(QStringLiteral("Direction"));
            // Sharing the group box as parent is what makes the two radio buttons exclude each
            // other.
            up = new QRadioButton(QStringLiteral("&Вверх"), direction);
            up->setObjectName(QStringLiteral("Up"));
            down = new QRadioButton(QStringLiteral("В&низ"), direction);
            down->setObjectName(QStringLiteral("Down"));
            (options.testFlag(frDown) ? down : up)->setChecked(true);
            auto* radios = new QHBoxLayout(direction);
            radios->addWidget(up);
            radios->addWidget(down);
            direction->setVisible(!options.testFlag(frHideUpDown));
            direction->setEnabled(!options.testFlag(frDisableUpDown));
            lower->addWidget(direction);
        }

        auto* left = new QVBoxLayout;
        left->addLayout(texts);
        left->addLayout(lower);
        left->addStretch();

        auto* buttons = new QVBoxLayout;
        findNext = Button(buttons, QStringLiteral("Найти &далее"), QStringLiteral("FindNext"));
        findNext->setDefault(true);
        if (replacing) {
            replace = Button(buttons, QStringLiteral("&Заменить"), QStringLiteral("Replace"));
            replaceAll = Button(buttons, QStringLiteral("Заменить &все"), QStringLiteral("ReplaceAll"));
        }
        cancel = Button(buttons, QStringLiteral("Отмена"), QStringLiteral("Cancel"));
        buttons->addStretch();
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

        auto* whole = new QHBoxLayout(this);
        whole->addLayout(left, 1);
        whole->addLayout(buttons);
        whole->setSizeConstraint(QLayout::SetFixedSize);

        // As in the system's dialogs, a search needs a text.
        connect(findEdit, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
        // An edit that starts empty emits no textChanged, so the first state has to be set by
        // hand; the buttons must exist by now.
        EnableButtons();
    }

    // The controls belong to the window as its children. replaceEdit, replace and replaceAll stay
    // null in a find window; direction, up and down stay null in a replace window, so test them
    // before use.
    QLineEdit* findEdit = nullptr;
    QLineEdit* replaceEdit = nullptr;
    QCheckBox* wholeWord = nullptr;
    QCheckBox* matchCase = nullptr;
    QGroupBox* direction = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QPushButton* findNext = nullptr;
    QPushButton* replace = nullptr;
    QPushButton* replaceAll = nullptr;
    QPushButton* cancel = nullptr;

    // The options the controls show.
    TFindOptions Controls(TFindOptions before) const
    {
        // A hidden or disabled box still counts here: it reports the state it was created with, so
        // the option survives a press unchanged.
        TFindOptions options;
        options.setFlag(frWholeWord, wholeWord->isChecked());
        options.setFlag(frMatchCase, matchCase->isChecked());
        // Without direction buttons the direction stays as it was.
        options.setFlag(frDown, down ? down->isChecked() : before.testFlag(frDown));
        return options;
    }

private:
    QLineEdit* AddText(QGridLayout* grid, int row, const QString& caption, const QString& name)
    {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(FindDialog::kMaxText);
        edit->setMinimumWidth(200);
        // The buddy lets the caption's & shortcut move the focus to the edit.
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    }

    QCheckBox* Option(const QString& caption, const QString& name, bool checked, bool hidden, bool disabled)
    {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        box->setChecked(checked);
        box->setVisible(!hidden);
        box->setEnabled(!disabled);
        return box;
    }

    QPushButton* Button(QVBoxLayout* column, const QString& caption, const QString& name)
    {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        column->addWidget(button);
        return button;
    }

    void EnableButtons()
    {
        const bool any = !findEdit->text().isEmpty();
        for (QPushButton* button : {findNext, replace, replaceAll})
            if (button)
                button->setEnabled(any);
    }
};

// The static cast holds because ShowDialog, which makes a FindReplaceWindow, is the one place that
// gives dialog_ a window. A null pointer stays null.
FindReplaceWindow* Dialog(const QPointer<QDialog>& dialog)
{
    return static_cast<FindReplaceWindow*>(dialog.data());
}

// The monitor of the active window, else of the owner's window, else the first one.
QScreen* PlacingScreen(QWidget* owner)
{
    if (const QWidget* active = QApplication::activeWindow())
        return active->screen();
    if (owner)
        return owner->window()->screen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

} // namespace

// The owner is held by a QPointer, apart from the QObject parent: once that widget is destroyed,
// ShowDialog opens a window without a parent.
FindDialog::FindDialog(QWidget* owner, QObject* parent) : FindDialogBase(parent), owner_(owner)
{
}

FindDialog::~FindDialog()
{
    // Also null when the owner's window took the dialog down with it as its child; no OnClose is
    // emitted then.
    if (!dialog_)
        return;
    QDialog* dialog = dialog_;
    // Cut before hiding, so that a finished signal cannot reach Closed as well as the direct call
    // below.
    dialog->disconnect(this);
    dialog->hide();
    Closed();
}

// Compares with the edit, not with the old findText_, because typed text reaches findText_ only at
// a press. Equal text is not set again, since setText would drop the user's selection and move the
// cursor.
void FindDialog::SetFindTextW(const QString& text)
{
    findText_ = text.left(kMaxText);
    if (dialog_ && Dialog(dialog_)->findEdit->text() != findText_)
        Dialog(dialog_)->findEdit->setText(findText_);
}

void FindDialog::SetReplaceTextW(const QString& text)
{
    replaceText_ = text.left(kMaxText);
    if (dialog_ && Dialog(dialog_)->replaceEdit && Dialog(dialog_)->replaceEdit->text() != replaceText_)
        Dialog(dialog_)->replaceEdit->setText(replaceText_);
}

bool FindDialog::ShowDialog()
{
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return true;
    }
    // A snapshot: later changes to Options do not reach the open window, and the next press
    // overwrites them.
    flags_ = Options;
    auto* dialog = new FindReplaceWindow(owner_ ? owner_->window() : nullptr, Replacing(), flags_);
    dialog_ = dialog;
    dialog->findEdit->setText(findText_);
    dialog->findEdit->selectAll();
    if (dialog->replaceEdit)
        dialog->replaceEdit->setText(replaceText_);

    // Centred across the monitor and a third of the way down it, until the user has left it
    // somewhere.
    dialog->adjustSize();
    if (const QScreen* screen = PlacingScreen(owner_)) {
        const QRect monitor = screen->geometry();
        // On a 1920 by 1080 monitor at (0, 0), a 420 by 150 dialog goes to x = (1920 - 420) / 2 =
        // 750 and y = (1080 - 150) / 3 = 310.
        dialog->move(monitor.left() + (monitor.width() - dialog->width()) / 2,
                     monitor.top() + (monitor.height() - dialog->height()) / 3);
    }
    Q_EMIT OnShow(this);
    // Comes after OnShow, so a remembered place wins over a move made by a handler; without one,
    // the handler's move stands.
    if (remembered_ != QPoint(-1, -1))
        dialog->move(remembered_);

    // Makes the slot for one button; the button is captured by value because the slot outlives
    // this call.
    auto press = [this](TFindOption button) {
        return [this, button] { RunGuarded([&] { Pressed(button); }); };
    };
    connect(dialog->findNext, &QPushButton::clicked, this, press(frFindNext));
    if (dialog->replace) {
        connect(dialog->replace, &QPushButton::clicked, this, press(frReplace));
        connect(dialog->replaceAll, &QPushButton::clicked, this, press(frReplaceAll));
    }
    connect(dialog, &QDialog::finished, this, [this] { RunGuarded([this] { Closed(); }); });

    dialog->findEdit->setFocus();
    dialog->show();
    dialog->activateWindow();
    return true;
}

// Merges three sources into flags_: options outside kReported stay, the controls give theirs, and
// the pressed button is added, replacing the last one. Opened with frDown, frMatchCase and
// frHideUpDown, then unticked match case and pressed find next, it gives frHideUpDown, frDown and
// frFindNext. The signal comes last, so a handler may close the dialog.
void FindDialog::Pressed(TFindOption button)
{
    FindReplaceWindow* dialog = Dialog(dialog_);
    if (!dialog)
        return;
    findText_ = dialog->findEdit->text().left(kMaxText);
    if (dialog->replaceEdit)
        replaceText_ = dialog->replaceEdit->text().left(kMaxText);
    flags_ = (flags_ & ~kReported) | dialog->Controls(flags_) | button;
    Options = flags_;
    if (button == frFindNext)
        Q_EMIT OnFind(this);
    else
        Q_EMIT OnReplace(this);
}

void FindDialog::Closed()
{
    // dialog_ is cleared before OnClose, so a handler that calls ShowDialog gets a new window and
    // a second call here returns at once. The window may be in the middle of emitting finished,
    // hence deleteLater instead of delete.
    QDialog* dialog = dialog_;
    if (!dialog)
        return;
    remembered_ = dialog->pos();
    dialog_ = nullptr;
    dialog->deleteLater();
    Q_EMIT OnClose(this);
}
