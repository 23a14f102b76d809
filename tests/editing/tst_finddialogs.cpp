// The find and replace dialog components: texts, options after each button, placement and
// the remembered place, one window per component, closing.
#include "editing/FindReplaceDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// A shown, active window standing in for the frame.
struct Owner {
    QWidget window;
    // A failed activation is only logged, so the test body still runs and its own checks decide
    // the outcome.
    Owner()
    {
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("owner window not active");
    }
};

// Null has two meanings here: the dialog is closed, or it has no child of that type and object
// name. optionsAfterEachButton relies on the second to check that a find dialog has no
// "ReplaceAll". Callers that use the result directly need the dialog open.
template <class T>
T* Control(FindDialog& component, const char* name)
{
    return component.Window() ? component.Window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Scans all top-level widgets of the application, so it also sees dialogs that the running test
// holds no pointer to. A closed dialog that still awaits deletion is hidden and does not count.
QList<QDialog*> VisibleDialogs()
{
    QList<QDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialogs << dialog;
    return dialogs;
}

} // namespace

class TstFindDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, when the function's local
    // components are already gone. The check is retried while events are processed, and a dialog
    // left open fails here instead of adding to a later test's window count.
    void cleanup()
    {
        QTRY_VERIFY(VisibleDialogs().isEmpty());
    }

    void textsHoldAtMost255Characters()
    {
        // Declared before the component, so on return the component is destroyed while its owner
        // window still exists.
        Owner owner;
        ReplaceDialog component(&owner.window);
        // Of the 300 characters the first 255 are kept: a longer text is cut, not refused.
        component.SetFindTextW(QString(300, u'я'));
        QCOMPARE(component.FindTextW(), QString(255, u'я'));
        component.SetReplaceTextW(QStringLiteral("abc"));
        QCOMPARE(component.ReplaceTextW(), QStringLiteral("abc"));
        component.SetReplaceTextW(QString());
        QCOMPARE(component.ReplaceTextW(), QString());

        // The open dialog shows the texts and takes no more than 255 typed characters either.
        component.SetReplaceTextW(QStringLiteral("чем"));
        QVERIFY(component.ShowDialog());
        auto* find = Control<QLineEdit>(component, "FindEdit");
        QCOMPARE(find->text(), QString(255, u'я'));
        QCOMPARE(Control<QLineEdit>(component, "ReplaceEdit")->text(), QStringLiteral("чем"));
        // Emptied first because the field already holds its 255 characters and would take no
        // typing. Of the 300 keys that follow, the last 45 have no effect.
        find->clear();
        QTest::keyClicks(find, QString(300, u'x'));
        // The typed text is read from the component after a press, which is when a search would
        // use it.
        Control<QPushButton>(component, "FindNext")->click();
        QCOMPARE(component.FindTextW(), QString(255, u'x'));
        // A text set while the dialog is open shows in it.
        component.SetFindTextW(QStringLiteral("новый"));
        QCOMPARE(find->text(), QStringLiteral("новый"));
        component.Window()->close();
    }

    // `start` is what Options holds before the dialog opens, and `options` is what it must hold
    // once `button` has been pressed. `finds` and `replaces` count the signals, so each row also
    // shows that a button raises its own signal once and the other not at all.
    void optionsAfterEachButton_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<TFindOptions>("start");
        QTest::addColumn<bool>("tickMatchCase");
        QTest::addColumn<bool>("tickWholeWord");
        QTest::addColumn<QString>("button");
        QTest::addColumn<TFindOptions>("options");
        QTest::addColumn<int>("finds");
        QTest::addColumn<int>("replaces");
        const TFindOptions frame = frDown | frHideUpDown;
        QTest::newRow("find next with match case") << false << frame << true << false << "FindNext"
                                                   << (frame | frMatchCase | frFindNext) << 1 << 0;
        QTest::newRow("find next with whole word") << false << frame << false << true << "FindNext"
                                                   << (frame | frWholeWord | frFindNext) << 1 << 0;
        // An action flag left from an earlier press must not survive: frReplaceAll goes,
        // frFindNext comes, and the frame's two flags stay as they were.
        QTest::newRow("find next drops a stale frReplaceAll") << false << (frame | frReplaceAll) << false << false
                                                              << "FindNext" << (frame | frFindNext) << 1 << 0;
        // A single flag is wrapped because Qt Test wants the streamed value to have exactly the
        // column's type. Flags joined with | have that type already.
        QTest::newRow("replace all") << true << TFindOptions(frDown) << false << false << "ReplaceAll"
                                     << (frDown | frReplaceAll) << 0 << 1;
        QTest::newRow("replace with whole word drops frFindNext")
            << true << (frDown | frFindNext) << false << true << "Replace" << (frDown | frWholeWord | frReplace) << 0 << 1;
        QTest::newRow("find next in the replace dialog") << true << TFindOptions(frDown) << true << false << "FindNext"
                                                         << (frDown | frMatchCase | frFindNext) << 1 << 0;
        // The tick columns mean a click, not a state. This box opens ticked because of
        // frMatchCase, so one click clears it and the flag is absent from the expected options.
        QTest::newRow("a ticked box unticked") << false << (frame | frMatchCase) << true << false << "FindNext"
                                               << (frame | frFindNext) << 1 << 0;
    }

    void optionsAfterEachButton()
    {
        QFETCH(bool, replacing);
        QFETCH(TFindOptions, start);
        QFETCH(bool, tickMatchCase);
        QFETCH(bool, tickWholeWord);
        QFETCH(QString, button);
        QFETCH(TFindOptions, options);
        QFETCH(int, finds);
        QFETCH(int, replaces);

        Owner owner;
        // Both kinds are held through FindDialog, whose signals and Options the checks below use
        // for either.
        std::unique_ptr<FindDialog> component = replacing ? std::make_unique<ReplaceDialog>(&owner.window)
                                                              : std::make_unique<FindDialog>(&owner.window);
        // Set before ShowDialog, since the boxes and the direction group of the opened dialog are
        // checked against these options.
        component->Options = start;
        // Find next is disabled while the text is empty, and a click on a disabled button would
        // raise no signal.
        component->SetFindTextW(QStringLiteral("что"));
        TFindOptions seen;
        int found = 0, replaced = 0;
        // The options are copied inside the handler to show that they are already up to date when
        // the signal arrives. The comparison after the press then shows that they also stay that
        // way.
        connect(component.get(), &FindDialog::OnFind, [&](FindDialog* sender) {
            // A failed comparison leaves only this lambda, before `found` is raised, so the count
            // check below fails as well.
            QCOMPARE(sender, component.get());
            seen = sender->Options;
            ++found;
        });
        connect(component.get(), &FindDialog::OnReplace, [&](FindDialog* sender) {
            seen = sender->Options;
            ++replaced;
        });
        QVERIFY(component->ShowDialog());
        // Only the find dialog has direction buttons, and the frame's hides them.
        auto* direction = Control<QGroupBox>(*component, "Direction");
        // A replace dialog has no such group, so a null pointer counts as not shown. In a find
        // dialog the group exists but stays hidden under frHideUpDown.
        QCOMPARE(direction != nullptr && direction->isVisible(), !replacing && !start.testFlag(frHideUpDown));
        QCOMPARE(Control<QPushButton>(*component, "ReplaceAll") != nullptr, replacing);
        if (tickMatchCase)
            Control<QCheckBox>(*component, "MatchCase")->click();
        if (tickWholeWord)
            Control<QCheckBox>(*component, "WholeWord")->click();
        Control<QPushButton>(*component, button.toLatin1().constData())->click();
        QCOMPARE(found, finds);
        QCOMPARE(replaced, replaces);
        QCOMPARE(seen, options);
        QCOMPARE(component->Options, options);
        // The dialog stays open across presses.
        QVERIFY(component->Window() && component->Window()->isVisible());
        component->Window()->close();
    }

    void keysTabEnterEscape()
    {
        Owner owner;
        FindDialog component(&owner.window);
        component.Options = frDown | frHideUpDown;
        // Signal emission is direct, so the spies' counts can be read right after each key without
        // waiting.
        QSignalSpy finds(&component, &FindDialog::OnFind);
        QSignalSpy closes(&component, &FindDialogBase::OnClose);
        QVERIFY(component.ShowDialog());
        QDialog* dialog = component.Window();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Найти"));
        QVERIFY(!dialog->isModal());
        // A dialog counts as active with its owner at once: wait for its own activation.
        QTRY_VERIFY(QApplication::activeWindow() == dialog);
        auto* edit = Control<QLineEdit>(component, "FindEdit");
        QCOMPARE(QApplication::focusWidget(), edit);
        // Without a text the find-next button cannot be pressed.
        QVERIFY(!Control<QPushButton>(component, "FindNext")->isEnabled());

        // Which control comes next is left open. It only has to be another one in the same dialog,
        // and stepping back from it must return to the text field.
        QTest::keyClick(edit, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next != edit);
        QCOMPARE(next->window(), dialog);
        // Qt reports Shift+Tab as Key_Backtab, with the Shift modifier still set.
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), edit);

        QTest::keyClicks(edit, QStringLiteral("abc"));
        // Enter in the field acts as a press of find next: one search, the typed text stored, and
        // the dialog still open.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(finds.count(), 1);
        QCOMPARE(component.FindTextW(), QStringLiteral("abc"));
        QVERIFY(component.Window());

        // Escape closes at once: Window() is already null here, with no events processed in
        // between.
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(closes.count(), 1);
        QVERIFY(!component.Window());
    }

    void firstPlacementThenTheRememberedPlace()
    {
        Owner owner;
        ReplaceDialog component(&owner.window);
        QSignalSpy shows(&component, &FindDialogBase::OnShow);
        QSignalSpy closes(&component, &FindDialogBase::OnClose);
        // (-1, -1) means that no place has been remembered yet, so the first opening computes one.
        QCOMPARE(component.RememberedPlace(), QPoint(-1, -1));

        QVERIFY(component.ShowDialog());
        QDialog* dialog = component.Window();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Заменить"));
        // The whole screen counts, not the part that a taskbar leaves free.
        const QRect monitor = owner.window.screen()->geometry();
        // Centred across, with a third of the free height above. On a monitor 1000 high, a dialog
        // 400 high starts 200 below the top. The divisions are of whole numbers, so the same
        // rounding is needed for an exact match.
        QCOMPARE(dialog->pos(), QPoint(monitor.left() + (monitor.width() - dialog->width()) / 2,
                                       monitor.top() + (monitor.height() - dialog->height()) / 3));
        QCOMPARE(shows.count(), 1);

        // A second opening only brings the one window to the top.
        QVERIFY(component.ShowDialog());
        QCOMPARE(component.Window(), dialog);
        QCOMPARE(VisibleDialogs().size(), 1);
        QCOMPARE(shows.count(), 1);

        // Moved away from the computed place, so that the next opening can be told apart from a
        // first one.
        dialog->move(40, 70);
        Control<QPushButton>(component, "Cancel")->click();
        QCOMPARE(closes.count(), 1);
        QVERIFY(!component.Window());
        QCOMPARE(component.RememberedPlace(), QPoint(40, 70));

        QVERIFY(component.ShowDialog());
        // Reopening makes a new window. `dialog` now serves only as an address to compare with and
        // must not be dereferenced after the close.
        QVERIFY(component.Window() != dialog);
        QCOMPARE(component.Window()->pos(), QPoint(40, 70));
        QCOMPARE(shows.count(), 2);
        // The close box remembers too.
        component.Window()->move(90, 20);
        component.Window()->close();
        QCOMPARE(component.RememberedPlace(), QPoint(90, 20));
        QCOMPARE(closes.count(), 2);
    }

    // The open window belongs to the component and is not shared between the two kinds, so closing
    // one must leave the other on screen.
    void eachComponentHasItsOwnWindow()
    {
        Owner owner;
        FindDialog find(&owner.window);
        ReplaceDialog replace(&owner.window);
        QVERIFY(find.ShowDialog());
        QVERIFY(replace.ShowDialog());
        QVERIFY(find.Window() != replace.Window());
        QCOMPARE(VisibleDialogs().size(), 2);
        find.Window()->close();
        QVERIFY(replace.Window()->isVisible());
        replace.Window()->close();
    }

    void destroyingTheComponentClosesItsDialog()
    {
        Owner owner;
        auto component = std::make_unique<FindDialog>(&owner.window);
        int closes = 0;
        // The count is read straight after reset(), so OnClose has to be emitted while the
        // component is being destroyed, not later from the event loop.
        connect(component.get(), &FindDialogBase::OnClose, [&] { ++closes; });
        QVERIFY(component->ShowDialog());
        // QPointer turns null when the dialog is deleted, which makes it possible to look at the
        // dialog after its component is gone.
        QPointer<QDialog> dialog = component->Window();
        component.reset();
        QCOMPARE(closes, 1);
        QVERIFY(!dialog || !dialog->isVisible());
        // Nothing of the dialog reaches the gone component afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        QVERIFY(VisibleDialogs().isEmpty());
    }
};

QTEST_MAIN(TstFindDialogs)
#include "tst_finddialogs.moc"
