#pragma once

#include "editing/core/FindOptions.h"

#include <QDialog>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

// The components behind the modeless find and replace dialogs. A component lives as long as
// its owner; its dialog window exists only while open, and every press of one of its buttons
// reaches the program as a signal while the dialog stays open. The component remembers where
// the user left the dialog, so that it reopens there.

// What the find and the replace dialog components share: a dialog window that shows and
// closes.
class FindDialogBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the modeless dialog, or brings the open one to the top; true when a dialog window
    // exists afterwards.
    virtual bool ShowDialog() = 0;

Q_SIGNALS:
    // The dialog window was made and is about to show.
    void OnShow(FindDialogBase* sender);
    // The dialog window is going: closed by the user, or with its component.
    void OnClose(FindDialogBase* sender);
};

// The find dialog: a search text of at most 255 characters, the options, and the find-next
// button, reported as OnFind. It also carries the replace text and OnReplace, which the
// replace dialog shows.
class FindDialog : public FindDialogBase {
    Q_OBJECT
public:
    // The most characters a search or replace text holds.
    static constexpr int kMaxText = 255;

    // A closed component; `owner` is the window its dialog stays above.
    explicit FindDialog(QWidget* owner, QObject* parent = nullptr);
    // Closes an open dialog first (OnClose comes), and never hears from it again.
    ~FindDialog() override;

    // The search text.
    QString FindTextW() const { return findText_; }
    // Keeps the first 255 characters; an open dialog shows the new text.
    void SetFindTextW(const QString& text);
    // The replace text, kept and shown the same way.
    QString ReplaceTextW() const { return replaceText_; }
    void SetReplaceTextW(const QString& text);

    // The options: the controls of a dialog opened next take them; after each button press
    // they hold the dialog's controls and the button pressed (frFindNext, frReplace or
    // frReplaceAll), besides the options that hide or disable controls.
    TFindOptions Options = frDown | frMatchCase;

    bool ShowDialog() override;

    // The open dialog window, or none.
    QDialog* Window() const { return dialog_; }
    // Where the dialog's top-left corner was when it was last closed; (-1, -1) until then.
    QPoint RememberedPlace() const { return remembered_; }

Q_SIGNALS:
    // The find-next button was pressed.
    void OnFind(FindDialog* sender);
    // The replace or the replace-all button was pressed.
    void OnReplace(FindDialog* sender);

protected:
    // Whether the dialog has a replace text and the replace buttons.
    virtual bool Replacing() const { return false; }

private:
    // A button press: the texts and the controls' states become the component's.
    void Pressed(TFindOption button);
    // The dialog window is closing.
    void Closed();

    QPointer<QWidget> owner_;
    QString findText_;
    QString replaceText_;
    // The options the open dialog started with, updated by each press.
    TFindOptions flags_;
    QPoint remembered_{-1, -1};
    QPointer<QDialog> dialog_;
};

// The replace dialog: the search text, the replace text, the options, and the find-next,
// replace and replace-all buttons.
class ReplaceDialog : public FindDialog {
    Q_OBJECT
public:
    using FindDialog::FindDialog;

protected:
    bool Replacing() const override { return true; }
};
