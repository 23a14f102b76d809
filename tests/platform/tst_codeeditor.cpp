// The source editor control: positions over CR LF text, lines, edits and undo, the gutter,
// keys, caret moves.
#include "platform/CodeEditor.h"
#include "support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives a CodeEditor through its own methods, Scintilla messages and synthetic input events, and
// compares text, caret, selection, undo state and signals afterwards. Positions such as SelStart
// count from 1 in UTF-16 units over Text(), where each line ends in CR LF. CaretY and CaretX count
// from 1 as well, while Line, PositionAt and GutterText take lines from 0. Tests that need keys,
// focus or a visible window use the nested helper, the others a bare editor. Spies on Change are
// attached after the setup, so their counts leave it out.
class TstCodeEditor : public QObject {
    Q_OBJECT

    // An editor shown on screen and focused, so that key presses reach it as they would a user's.
    struct Shown {
        CodeEditor edit;
        // The fixed size bounds how many lines are in view, which the gutter and scrolling tests
        // rely on. SetLines runs even for the default empty list, so an editor made here has
        // already been loaded once. A window that does not become exposed gives only a warning,
        // and the test goes on.
        explicit Shown(const QStringList& lines = {})
        {
            edit.resize(400, 300);
            edit.SetLines(lines);
            edit.show();
            edit.activateWindow();
            edit.setFocus();
            if (!QTest::qWaitForWindowExposed(&edit))
                qWarning("editor window not exposed");
        }
    };

    static int FirstVisibleLine(const CodeEditor& edit)
    {
        return static_cast<int>(edit.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    }

private Q_SLOTS:
    void positions_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("caretY");
        QTest::addColumn<int>("caretX");
        const QStringList ab{u"abc"_s, u"de"_s};
        QTest::newRow("first character") << ab << 1 << 1 << 1 << 1;
        QTest::newRow("end of line text") << ab << 4 << 4 << 1 << 4;
        QTest::newRow("LF of the line end maps to the line end") << ab << 5 << 4 << 1 << 4;
        QTest::newRow("first character of line 2") << ab << 6 << 6 << 2 << 1;
        QTest::newRow("end of the text") << ab << 8 << 8 << 2 << 3;
        QTest::newRow("past the end maps to the end") << ab << 100 << 8 << 2 << 3;
        QTest::newRow("zero maps to 1") << ab << 0 << 1 << 1 << 1;
        QTest::newRow("negative maps to 1") << ab << -7 << 1 << 1 << 1;
        const QStringList cyr{u"привет"_s, u"мир"_s, u"ёж"_s};
        QTest::newRow("cyrillic inside line 1") << cyr << 4 << 4 << 1 << 4;
        QTest::newRow("cyrillic line 2 start") << cyr << 9 << 9 << 2 << 1;
        QTest::newRow("cyrillic line 3 last char") << cyr << 15 << 15 << 3 << 2;
        QTest::newRow("cyrillic inside line end") << cyr << 13 << 12 << 2 << 4;
        // An empty line still takes two positions for its CR LF, so the lines start at 1, 3 and 5.
        const QStringList blank{QString(), QString(), u"x"_s};
        QTest::newRow("empty line 1") << blank << 1 << 1 << 1 << 1;
        QTest::newRow("inside the line end of an empty line") << blank << 2 << 1 << 1 << 1;
        QTest::newRow("empty line 2") << blank << 3 << 3 << 2 << 1;
        QTest::newRow("line after empty lines") << blank << 5 << 5 << 3 << 1;
        // U+1F600 is two UTF-16 units, as in QString: a, then the pair at 2 and 3, then b at 4.
        const QStringList astral{u"a\U0001F600b"_s, u"ж"_s};
        QTest::newRow("after a surrogate pair") << astral << 4 << 4 << 1 << 4;
        QTest::newRow("between surrogate halves maps to the character") << astral << 3 << 2 << 1 << 2;
        QTest::newRow("line after a surrogate pair") << astral << 7 << 7 << 2 << 1;
        QTest::newRow("empty editor") << QStringList() << 5 << 1 << 1 << 1;
    }

    void positions()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, set);
        QFETCH(int, selStart);
        QFETCH(int, caretY);
        QFETCH(int, caretX);
        CodeEditor edit;
        edit.SetLines(lines);
        edit.SetSelStart(set);
        QCOMPARE(edit.SelStart(), selStart);
        QCOMPARE(edit.SelEnd(), selStart);
        QCOMPARE(edit.CaretY(), caretY);
        QCOMPARE(edit.CaretX(), caretX);
        // The position is the index into Text(), so a search over it lands where it should.
        if (selStart <= edit.Text().size()) {
            // The position counts from 1 and mid() from 0, hence the - 1. At position 4 of abc and
            // de the rest is CR LF de CR LF and the rest of the line is empty, so the match begins
            // at the line end. The empty editor is left out: its position 1 lies past a Text() of
            // size 0.
            const QString rest = edit.Text().mid(selStart - 1);
            const QString lineRest = lines.value(caretY - 1).mid(caretX - 1);
            QVERIFY2(rest.startsWith(lineRest + u"\r\n"_s), qPrintable(rest));
        }
    }

    // A column of a line is the position that counting UTF-16 units gives, on lines of ASCII
    // only and on lines with Cyrillic and a character outside the BMP, past the end clamped.
    void columnsOfEveryKindOfLine()
    {
        CodeEditor edit;
        const QStringList lines = {u"btn('hall')"_s, u"p('сундук') -- x"_s, u"a\U0001F600b"_s, u""_s, u"end"_s};
        edit.SetLines(lines);
        // Position of the line's first character, kept up by hand: the first line has 11 units, so
        // the second starts at 1 + 11 + 2 = 14 and the third at 14 + 16 + 2 = 32.
        int lineStart = 1;
        for (int line = 0; line < lines.size(); ++line) {
            const int length = int(lines[line].size());
            for (int column = 0; column <= length + 2; ++column) {
                int expected = lineStart + std::min(column, length);
                if (line == 2 && column == 2) // inside the surrogate pair: the whole character
                    expected = lineStart + 1;
                // In the third line columns 1 and 2 are the two halves of the pair, so both give
                // 33; column 3, the b, gives 35.
                QCOMPARE(edit.PositionAt(line, column), expected);
            }
            lineStart += length + 2;
        }
    }

    void selectionIsTheTextBetweenPositions()
    {
        CodeEditor edit;
        edit.SetLines({u"первая строка"_s, u"a\U0001F600b"_s, u"третья"_s});
        const QString text = edit.Text();
        // indexOf counts from 0, so + 1 gives the position of the first letter, 8. For b it takes
        // one more to stand behind it: index 18 becomes 20. The selection between them holds 12
        // units, with the CR LF and both halves of the emoji.
        const int from = text.indexOf(u"строка"_s) + 1;
        const int to = text.indexOf(u"b"_s) + 2; // just after b
        edit.SetSelStart(from);
        edit.SetSelEnd(to);
        QCOMPARE(edit.SelText(), text.mid(from - 1, to - from));
        QCOMPARE(edit.SelStart(), from);
        QCOMPARE(edit.SelEnd(), to);
        QCOMPARE(edit.CaretY(), 2);
        // Selected backwards: the anchor stays, SelStart is still the lesser end.
        edit.SetSelStart(to);
        edit.SetSelEnd(from);
        QCOMPARE(edit.SelStart(), from);
        QCOMPARE(edit.SelEnd(), to);
        QCOMPARE(edit.CaretY(), 1);
        // SetSelStart collapses the selection.
        edit.SetSelStart(from);
        QCOMPARE(edit.SelText(), QString());
        QCOMPARE(edit.SelEnd(), from);
    }

    void setLinesIsNotAnEdit()
    {
        Shown shown;
        CodeEditor& edit = shown.edit;
        // Typing first gives the editor undo history and a modified flag, so that SetLines has
        // something to clear.
        QTest::keyClicks(&edit, u"typed"_s);
        QVERIFY(edit.isUndoAvailable());
        QVERIFY(edit.isModified());
        QSignalSpy changes(&edit, &CodeEditor::Change);
        const QStringList lines{u"один"_s, QString(), u"  три  "_s, QString()};
        edit.SetLines(lines);
        QCOMPARE(changes.count(), 0);
        QVERIFY(!edit.isUndoAvailable());
        QVERIFY(!edit.isModified());
        QCOMPARE(edit.GetLines(), lines);
        QCOMPARE(edit.LinesCount(), 4);
        QCOMPARE(edit.Line(2), u"  три  "_s);
        QCOMPARE(edit.Line(4), QString());
        // Text() ends each line with CR LF, the last included, so an empty last entry shows up as
        // a closing CR LF of its own.
        QCOMPARE(edit.Text(), u"один\r\n\r\n  три  \r\n\r\n"_s);
        QCOMPARE(edit.CaretY(), 1);
        // Line breaks inside an entry become lines of their own, with CR LF.
        edit.SetLines({u"a\nb\rc\r\nd"_s});
        QCOMPARE(edit.GetLines(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        // The component's own text() has no line end after the last line; Text() adds one.
        QCOMPARE(edit.text(), u"a\r\nb\r\nc\r\nd"_s);
        QCOMPARE(changes.count(), 0);
    }

    void emptyEditorHoldsNoLine()
    {
        CodeEditor edit;
        QCOMPARE(edit.LinesCount(), 0);
        QCOMPARE(edit.Text(), QString());
        QCOMPARE(edit.GetLines(), QStringList());
        QCOMPARE(edit.Line(0), QString());
        QCOMPARE(edit.CaretY(), 1);
        QCOMPARE(edit.CaretX(), 1);
        QCOMPARE(edit.SelStart(), 1);
        edit.SetLines({u"x"_s});
        QCOMPARE(edit.LinesCount(), 1);
        QCOMPARE(edit.Text(), u"x\r\n"_s);
        edit.SetLines({});
        QCOMPARE(edit.LinesCount(), 0);
        QCOMPARE(edit.Text(), QString());
    }

    void typingIsAnEditAndGroupsIntoOneUndoStep()
    {
        Shown shown({u"end"_s});
        CodeEditor& edit = shown.edit;
        QSignalSpy changes(&edit, &CodeEditor::Change);
        TypeText(&edit, u"жук "_s);
        QCOMPARE(edit.Line(0), u"жук end"_s);
        QCOMPARE(changes.count(), 4);
        QCOMPARE(edit.CaretX(), 5);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(changes.count(), 5);
        QCOMPARE(edit.Line(0), u"жукend"_s);
        edit.undo(); // the backspace
        QCOMPARE(edit.Line(0), u"жук end"_s);
        QCOMPARE(changes.count(), 6);
        edit.undo(); // all the typing at once
        QCOMPARE(edit.Line(0), u"end"_s);
        QVERIFY(!edit.isUndoAvailable());
        // Undoing a group may raise more than one signal, so the exact count is left open here and
        // for redo.
        QVERIFY(changes.count() > 6);
        const int beforeRedo = changes.count();
        edit.redo();
        QVERIFY(changes.count() > beforeRedo);
        QCOMPARE(edit.Line(0), u"жук end"_s);
    }

    void enterInsertsCrLfIndentsAndTrimsTheLineLeft()
    {
        Shown shown;
        CodeEditor& edit = shown.edit;
        QTest::keyClicks(&edit, u"  if x   "_s);
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClicks(&edit, u"y"_s);
        // Enter cuts the three blanks after x and copies the two leading blanks to the new line.
        QCOMPARE(edit.GetLines(), (QStringList{u"  if x"_s, u"  y"_s}));
        QCOMPARE(edit.Text(), u"  if x\r\n  y\r\n"_s);
        QCOMPARE(edit.SelStart(), 12); // after "  if x" CR LF "  y"
        edit.undo(); // y
        edit.undo(); // the new line and the trimming together
        QCOMPARE(edit.GetLines(), QStringList{u"  if x   "_s});
        // Enter in the middle of a line leaves the blanks of the right part alone.
        edit.SetLines({u"ab  cd  "_s});
        // Position 4 lies between the two blanks. The blank to its left becomes trailing and is
        // cut; the one to its right starts the new line and stays.
        edit.SetSelStart(4);
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(edit.GetLines(), (QStringList{u"ab"_s, u" cd  "_s}));
    }

    void trailingBlanksGoWhenTheCaretLeavesTheEditedLine_data()
    {
        // The number picks the case in the test's switch, so the rows and the cases must change
        // together.
        QTest::addColumn<int>("how");
        QTest::newRow("arrow down") << 0;
        QTest::newRow("arrow up") << 1;
        QTest::newRow("a click on another line") << 2;
        QTest::newRow("the caret set by a command") << 3;
    }
    void trailingBlanksGoWhenTheCaretLeavesTheEditedLine()
    {
        QFETCH(int, how);
        Shown shown({u"first"_s, u"second"_s, u"third"_s});
        CodeEditor& edit = shown.edit;
        edit.SetCaretY(2);
        edit.SetCaretX(7);
        QTest::keyClicks(&edit, u" x  "_s);
        QTest::keyClick(&edit, Qt::Key_Left); // moving within the line keeps them
        QTest::keyClick(&edit, Qt::Key_Right);
        QCOMPARE(edit.Line(1), u"second x  "_s);
        switch (how) {
        case 0: QTest::keyClick(&edit, Qt::Key_Down); break;
        case 1: QTest::keyClick(&edit, Qt::Key_Up); break;
        case 2: {
            // The click is aimed two pixels right of and below the point where the first line
            // starts. Those coordinates belong to the viewport, so the click is sent there.
            const long pos = edit.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 0UL);
            const int x = int(edit.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)) + 2;
            const int y = int(edit.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 2;
            QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            break;
        }
        case 3: edit.SetCaretY(3); break;
        }
        QVERIFY(edit.CaretY() != 2);
        QCOMPARE(edit.GetLines(), (QStringList{u"first"_s, u"second x"_s, u"third"_s}));
    }

    // The blanks here came with SetLines and no line was edited, so caret moves must leave them
    // and raise no Change.
    void walkingThroughALoadedTextTrimsNothing()
    {
        Shown shown({u"a  "_s, u"b\t"_s, u"c "_s});
        CodeEditor& edit = shown.edit;
        QSignalSpy changes(&edit, &CodeEditor::Change);
        QTest::keyClick(&edit, Qt::Key_Down);
        QTest::keyClick(&edit, Qt::Key_Down);
        QTest::keyClick(&edit, Qt::Key_Up);
        edit.SetCaretY(1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(edit.GetLines(), (QStringList{u"a  "_s, u"b\t"_s, u"c "_s}));
    }

    void filledOnceLoadedOrEdited()
    {
        CodeEditor made;
        QVERIFY(!made.Filled());
        Shown shown;
        CodeEditor& edit = shown.edit;
        QTest::keyClicks(&edit, u"x"_s);
        QVERIFY(edit.Filled());
        QTest::keyClick(&edit, Qt::Key_Backspace); // emptied on purpose: still the author's text
        QCOMPARE(edit.LinesCount(), 0);
        QVERIFY(edit.Filled());
        // SetLines counts as loading even with an empty list; the first editor, equally empty but
        // not loaded, reports false.
        CodeEditor fresh;
        fresh.SetLines({});
        QVERIFY(fresh.Filled());
    }

    void setSelTextIsOneUndoableEdit()
    {
        CodeEditor edit;
        edit.SetLines({u"hello world"_s});
        QSignalSpy changes(&edit, &CodeEditor::Change);
        edit.SetSelStart(7);
        edit.SetSelEnd(12);
        QCOMPARE(edit.SelText(), u"world"_s);
        edit.SetSelText(u"мир\nи всё"_s);
        // Replacing a selection takes text out and puts text in, yet the caller sees a single
        // Change and a single undo step.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(edit.Text(), u"hello мир\r\nи всё\r\n"_s);
        // The LF becomes CR LF, so 3 + 2 + 5 = 10 units go in at 7 and the caret ends at 17.
        QCOMPARE(edit.SelStart(), 17); // the caret after the inserted text
        QVERIFY(edit.isModified());
        edit.undo();
        QCOMPARE(edit.Text(), u"hello world\r\n"_s);
        QVERIFY(!edit.isUndoAvailable());
        // Without a selection it inserts at the caret.
        edit.SetSelStart(1);
        edit.SetSelText(u">"_s);
        QCOMPARE(edit.Line(0), u">hello world"_s);
    }

    void pasteGetsCrLf()
    {
        Shown shown({u"[]"_s});
        CodeEditor& edit = shown.edit;
        QApplication::clipboard()->setText(u"a\nб\rc"_s);
        edit.SetSelStart(2);
        QSignalSpy changes(&edit, &CodeEditor::Change);
        edit.paste();
        QVERIFY(changes.count() > 0);
        QCOMPARE(edit.text(), u"[a\r\nб\r\nc]"_s);
        QCOMPARE(edit.SelStart(), 9); // before the ]
    }

    void gutterNumbersFromZeroOnlyWhatIsShown()
    {
        QStringList lines;
        for (int i = 0; i < 100000; ++i)
            lines << u"line %1"_s.arg(i);
        Shown shown(lines);
        CodeEditor& edit = shown.edit;
        QCOMPARE(edit.GutterText(0), u"0"_s);
        QCOMPARE(edit.GutterText(1), u"1"_s);
        QCOMPARE(edit.GutterText(99999), QString()); // far out of view: not filled
        QVERIFY(edit.marginWidth(0) > 0);

        edit.SetCaretY(100000);
        // Pending events are run first, so the gutter is read after the editor has handled the
        // scroll.
        QCoreApplication::processEvents();
        QCOMPARE(edit.GutterText(99999), u"99999"_s);

        // A new line at the top renumbers what is in view.
        edit.SetCaretY(1);
        edit.SetCaretX(1);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Enter before the first line leaves an empty line there and pushes the texts down by one,
        // while the numbers still start from 0.
        QCOMPARE(edit.LinesCount(), 100001);
        QCOMPARE(edit.GutterText(0), u"0"_s);
        QCOMPARE(edit.GutterText(1), u"1"_s);
        QCOMPARE(edit.GutterText(2), u"2"_s);
        QCOMPARE(edit.Line(1), u"line 0"_s);
    }

    void textKeepsAGapFromTheGutter()
    {
        Shown shown({u"x"_s, u"y"_s});
        CodeEditor& edit = shown.edit;
        const long textLeft = edit.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
        QVERIFY2(textLeft >= edit.marginWidth(0) + 3,
                 qPrintable(u"text at %1, gutter %2 wide"_s.arg(textLeft).arg(edit.marginWidth(0))));
    }

    void keyUpReachesTheCallerWithEnter()
    {
        Shown shown({u"x"_s});
        CodeEditor& edit = shown.edit;
        QSignalSpy keys(&edit, &CodeEditor::KeyUp);
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ShiftModifier);
        // keyClick presses and releases Shift around A, which makes the fourth release; the keypad
        // modifier has no key of its own. A comes up while Shift is still down, so its signal
        // carries ShiftModifier.
        QCOMPARE(keys.count(), 4); // Shift is released too
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Return));
        QCOMPARE(keys.at(1).at(0).toInt(), int(Qt::Key_Enter));
        QCOMPARE(keys.at(2).at(0).toInt(), int(Qt::Key_A));
        QCOMPARE(keys.at(2).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
        QCOMPARE(keys.at(3).at(0).toInt(), int(Qt::Key_Shift));
    }

    void caretYKeepsTheColumn()
    {
        CodeEditor edit;
        edit.SetLines({u"0123456789"_s, u"ab"_s, u"абвгдеёжзи"_s, QString()});
        edit.SetCaretX(7);
        QCOMPARE(edit.CaretX(), 7);
        edit.SetCaretY(2);
        QCOMPARE(edit.CaretX(), 3); // clamped to the short line
        edit.SetCaretY(3);
        QCOMPARE(edit.CaretX(), 7); // the column survives the short line
        QCOMPARE(edit.SelStart(), 12 + 4 + 7);
        edit.SetCaretY(99);
        QCOMPARE(edit.CaretY(), 4);
        QCOMPARE(edit.CaretX(), 1);
        edit.SetCaretY(0);
        QCOMPARE(edit.CaretY(), 1);
        QCOMPARE(edit.CaretX(), 7);
        // Once the caret has moved another way, its own column counts.
        edit.SetSelStart(3);
        edit.SetCaretY(3);
        QCOMPARE(edit.CaretX(), 3);
        // Restoring a window: column first while on a short line, then the line.
        edit.SetLines({u"x"_s, u"0123456789"_s});
        edit.SetCaretX(9);
        edit.SetCaretY(2);
        QCOMPARE(edit.CaretX(), 9);
    }

    void jumpToTheEndAndBackPutsTheLineAtTheTop()
    {
        QStringList lines;
        for (int i = 0; i < 500; ++i)
            lines << QString::number(i);
        Shown shown(lines);
        CodeEditor& edit = shown.edit;
        edit.SetCaretY(edit.LinesCount() - 1);
        QVERIFY(FirstVisibleLine(edit) > 400);
        edit.SetCaretY(121);
        QCOMPARE(edit.CaretY(), 121);
        QCOMPARE(FirstVisibleLine(edit), 120);
    }

    void tabTypesSpacesAndBackspaceUnindents()
    {
        Shown shown;
        CodeEditor& edit = shown.edit;
        // Tab is typed as blanks up to the next multiple of 8 and must not move the focus to
        // another widget.
        QTest::keyClick(&edit, Qt::Key_Tab);
        QVERIFY(edit.hasFocus());
        QCOMPARE(edit.Line(0), QString(8, u' '));
        QTest::keyClick(&edit, Qt::Key_Tab);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // From 16 blanks Backspace goes back a whole indent step to 8, not one blank.
        QCOMPARE(edit.Line(0), QString(8, u' '));
        QTest::keyClicks(&edit, u"x"_s);
        QTest::keyClick(&edit, Qt::Key_Tab);
        QCOMPARE(edit.Line(0), QString(8, u' ') + u'x' + QString(7, u' '));
    }

    void ctrlSpaceIsLeftToTheCaller()
    {
        Shown shown({u"ab"_s});
        CodeEditor& edit = shown.edit;
        QSignalSpy changes(&edit, &CodeEditor::Change);
        // The event is built by hand so that it carries a blank as its text, which an editor that
        // typed event text would insert.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, u" "_s);
        QApplication::sendEvent(&edit, &press);
        QCOMPARE(edit.Line(0), u"ab"_s);
        QCOMPARE(changes.count(), 0);
        // Qt asks the focused widget with ShortcutOverride before it tries shortcuts. Accepting it
        // would claim the key for the editor, and a shortcut on Ctrl+Space would not fire.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Space, Qt::ControlModifier, u" "_s);
        QApplication::sendEvent(&edit, &override);
        QVERIFY(!override.isAccepted());
    }

    // A key held with Ctrl or Alt is a command or nothing: its character never goes into the
    // text, while the editor's own commands on such keys still work.
    void keysWithCtrlOrAltNeverType_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        const int ctrl = Qt::ControlModifier;
        for (char digit = '0'; digit <= '9'; ++digit)
            QTest::addRow("Ctrl+%c", digit) << int(Qt::Key_0 + (digit - '0')) << QString(QLatin1Char(digit)) << ctrl;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << u"="_s << ctrl;
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << u"+"_s << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+.") << int(Qt::Key_Period) << u"."_s << ctrl;
        QTest::newRow("Ctrl+,") << int(Qt::Key_Comma) << u","_s << ctrl;
        QTest::newRow("Ctrl+D, no duplicated line") << int(Qt::Key_D) << u"d"_s << ctrl;
        QTest::newRow("Alt+x") << int(Qt::Key_X) << u"x"_s << int(Qt::AltModifier);
        QTest::newRow("Alt+Cyrillic") << int(0x0416) << u"ж"_s << int(Qt::AltModifier);
    }
    void keysWithCtrlOrAltNeverType()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        Shown shown({u"ab"_s});
        CodeEditor& edit = shown.edit;
        QSignalSpy changes(&edit, &CodeEditor::Change);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(&edit, &press);
        QCOMPARE(edit.GetLines(), QStringList{u"ab"_s});
        // An unchanged text is not enough: a character put in and taken out again would still
        // raise Change.
        QCOMPARE(changes.count(), 0);
    }
    void commandsOnCtrlKeysStillWork()
    {
        Shown shown({u"ab cd"_s});
        CodeEditor& edit = shown.edit;
        QTest::keyClick(&edit, Qt::Key_End);
        // Takes cd and leaves the blank, and Ctrl+Z puts it back: keeping characters out on Ctrl
        // must not block these commands.
        QTest::keyClick(&edit, Qt::Key_Backspace, Qt::ControlModifier); // the word before the caret
        QCOMPARE(edit.Line(0), u"ab "_s);
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit.Line(0), u"ab cd"_s);
    }

    void fontsAreSizedInPixels()
    {
        CodeEditor edit;
        // Scintilla gives sizes in hundredths of a point. At 96 dpi a 13 pixel font is 9.75
        // points, given as 975, and 9.75 * 96 / 72 is 13 again; the rounding takes up what the
        // hundredths lose at other densities.
        const auto pixels = [&edit](int style) {
            const double points =
                edit.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, static_cast<unsigned long>(style))
                / double(QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER);
            return qRound(points * edit.logicalDpiY() / 72.0);
        };
        QCOMPARE(pixels(QsciScintillaBase::STYLE_DEFAULT), 13);
        QCOMPARE(pixels(0), 13);
        QCOMPARE(pixels(QsciScintillaBase::STYLE_LINENUMBER), 11);
    }
};

QTEST_MAIN(TstCodeEditor)
#include "tst_codeeditor.moc"
