// The completion popup of an editor: opening on Ctrl+Space, narrowing as the user types,
// moving, accepting and closing; a row's colours.
#include "OutlineFixture.h"
#include "support/Typing.h"
#include "editing/CompletionPopup.h"
#include "editing/core/ItemText.h"
#include "editing/core/NameLists.h"
#include "editing/core/Scanner.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The order is the popup's own and not alphabetical: string.upper stands before string.format.
// There are twelve rows, so the last is row 11, which the moving test relies on.
const QStringList kStringRows = {u"string.byte"_s, u"string.char"_s,  u"string.dump"_s,   u"string.find"_s,
                                 u"string.len"_s,  u"string.lower"_s, u"string.rep"_s,    u"string.sub"_s,
                                 u"string.upper"_s, u"string.format"_s, u"string.gfind"_s, u"string.gsub"_s};

// The main file's editor, focused, holding one line with the caret at its end.
struct Editing : OutlineFixture {
    // Members are initialised in the order they are declared: window needs the base fixture's
    // frame, edit needs window, and popup needs edit. The -1 looks in any project, and false finds
    // an open window without making one.
    EditorWindow* window = FindEditor(*frame, kNewMainFile, -1, false);
    CodeEditor* edit = window->editor;
    CompletionPopup* popup = CompletionPopup::Of(edit);

    // Start checks the keyboard focus, which a widget has only while its window is the active one,
    // so the activation has to finish first.
    Editing()
    {
        QApplication::setActiveWindow(&fake.widget());
        QVERIFY(QTest::qWaitForWindowActive(&fake.widget()));
    }
    // Replaces the whole text by one line, so a test can call it again for a new case. Caret
    // columns count from one: after "str" the end is column 4.
    void Start(const QString& line)
    {
        edit->SetLines({line});
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        edit->SetCaretX(int(line.size()) + 1);
    }
    void CtrlSpace() { QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier); }
    QString Line() const { return edit->Line(0); }
};

} // namespace

class TstCompletion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the function of the same name without _data once per row. The parenthesis row
    // shows where the word begins: after the "(", with the dot as part of it.
    void ctrlSpaceListsTheRowsOfTheWordBeforeTheCaret_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("str") << u"x = str"_s << kStringRows;
        QTest::newRow("STR, any case") << u"STR"_s << kStringRows;
        QTest::newRow("string.f after a parenthesis") << u"p(string.f"_s
                                                      << QStringList{u"string.find"_s, u"string.format"_s};
    }
    void ctrlSpaceListsTheRowsOfTheWordBeforeTheCaret()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, rows);
        Editing t;
        QVERIFY(t.popup);
        t.Start(line);
        t.CtrlSpace();
        QVERIFY(t.popup->IsOpen());
        QCOMPARE(t.popup->ListedNames(), rows);
        QCOMPARE(t.Line(), line); // Ctrl+Space types nothing
        QCOMPARE(t.popup->width(), 262);
        QVERIFY(t.edit->hasFocus());
    }

    // No row begins with the word: no empty box opens, and one that was open closes.
    void aWordThatNoRowFitsLeavesNoEmptyBox()
    {
        Editing t;
        t.Start(u"x = zzz"_s);
        t.CtrlSpace();
        QVERIFY(!t.popup->IsOpen());
        QCOMPARE(t.Line(), u"x = zzz"_s);

        t.Start(u"x = strin"_s);
        t.CtrlSpace();
        QVERIFY(t.popup->IsOpen());
        // The g leaves string, which still has rows; the q makes stringq, which has none.
        TypeText(t.edit, u"gq"_s);
        QVERIFY(!t.popup->IsOpen());
        QVERIFY(t.popup->ListedNames().isEmpty());
        QCOMPARE(t.Line(), u"x = stringq"_s); // the keys went to the text, none was taken
        QTest::keyClick(t.edit, Qt::Key_Return);
        QCOMPARE(t.edit->GetLines(), (QStringList{u"x = stringq"_s, QString()}));
        // The first Backspace joins the two lines again, the second removes the q. The word is
        // then string, which has rows, and still the popup stays closed.
        QTest::keyClick(t.edit, Qt::Key_Backspace);
        QTest::keyClick(t.edit, Qt::Key_Backspace);
        QVERIFY(!t.popup->IsOpen()); // it never opens by itself
    }

    void insideGetOrSetTheProjectsVariablesAreOffered()
    {
        Editing t;
        t.AddModule(u"items.pua"_s, {u"set('ключ', 1)"_s, u"set('клад', 2)"_s, u"x = get('монеты')"_s});
        // The editor's own unsaved text counts too.
        t.Start(u"if get('кл"_s);
        t.CtrlSpace();
        QVERIFY(t.popup->IsOpen());
        QCOMPARE(t.popup->ListedNames(), (QStringList{u"клад"_s, u"ключ"_s}));
        TypeText(t.edit, u"ю"_s);
        QCOMPARE(t.popup->ListedNames(), QStringList{u"ключ"_s});
        QTest::keyClick(t.edit, Qt::Key_Return);
        QCOMPARE(t.Line(), u"if get('ключ"_s);

        // монеты is read but never set in these texts, and it is offered in a set call all the
        // same.
        t.Start(u"set(\"м"_s);
        t.CtrlSpace();
        QCOMPARE(t.popup->ListedNames(), QStringList{u"монеты"_s});
        QTest::keyClick(t.edit, Qt::Key_Escape);
        // Outside the quotes the usual rows come.
        t.Start(u"x = strin"_s);
        t.CtrlSpace();
        QVERIFY(t.popup->ListedNames().contains(u"string.upper"_s));
    }

    void insideAJumpTheProjectsLocationsAreOffered()
    {
        Editing t;
        t.AddModule(u"rooms.pua"_s, {u":кухня"_s, u"btn('кладовая')"_s, u":сад"_s, u"set('ключ', 1)"_s});
        // The editor's own unsaved location counts too; a jump's target that no location has
        // is no location.
        t.edit->SetLines({u":кладовая"_s, u"btn('к"_s});
        t.edit->setFocus();
        // Start would leave a single line, so the caret is placed by hand. SetCaretY and SetCaretX
        // count from one, and column 7 is the end of btn('к; Line(1) below counts from zero and is
        // the same line.
        t.edit->SetCaretY(2);
        t.edit->SetCaretX(7);
        t.CtrlSpace();
        QVERIFY(t.popup->IsOpen());
        QCOMPARE(t.popup->ListedNames(), (QStringList{u"кладовая"_s, u"кухня"_s}));
        TypeText(t.edit, u"у"_s);
        QTest::keyClick(t.edit, Qt::Key_Return);
        QCOMPARE(t.edit->Line(1), u"btn('кухня"_s);

        t.Start(u"if current_loc == 'с"_s);
        t.CtrlSpace();
        QCOMPARE(t.popup->ListedNames(), QStringList{u"сад"_s});
        QTest::keyClick(t.edit, Qt::Key_Escape);
        // Inside another string nothing of the kind is offered.
        t.Start(u"p \"см. btn('к"_s);
        t.CtrlSpace();
        QVERIFY(!t.popup->ListedNames().contains(u"кухня"_s));
    }

    void theFirstCtrlSpaceOfAFreshWindowMakesAndOpensItsPopup()
    {
        // The plain fixture is used instead of Editing, which asks for the popup as it is built;
        // here no call to CompletionPopup::Of comes before the first key.
        OutlineFixture t;
        t.AddModule(u"items.pua"_s, {u"x = str"_s});
        EditorWindow* window = t.Open(u"items.pua"_s);
        QApplication::setActiveWindow(&t.fake.widget());
        QVERIFY(QTest::qWaitForWindowActive(&t.fake.widget()));
        CodeEditor* edit = window->editor;
        edit->setFocus();
        edit->SetCaretX(8);
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        CompletionPopup* popup = CompletionPopup::Of(edit);
        QVERIFY(popup);
        QVERIFY(popup->IsOpen());
        QCOMPARE(popup->ListedNames(), kStringRows);
        QCOMPARE(edit->Line(0), u"x = str"_s); // Ctrl+Space types nothing
        // From now on the popup itself reads the keys, and there is only the one.
        QTest::keyClick(edit, Qt::Key_Down);
        // The selection starts at row 0, so one press that was handled twice would give 2.
        QCOMPARE(popup->SelectedRow(), 1);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!popup->IsOpen());
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(popup->IsOpen());
        QCOMPARE(edit->findChildren<CompletionPopup*>().size(), 1);
    }

    void typingAndDeletingNarrowAndWidenTheList()
    {
        Editing t;
        t.Start(u"x st"_s);
        t.CtrlSpace();
        const int all = int(t.popup->ListedNames().size());
        TypeText(t.edit, u"ring.f"_s);
        QCOMPARE(t.popup->ListedNames(), (QStringList{u"string.find"_s, u"string.format"_s}));
        QTest::keyClick(t.edit, Qt::Key_Backspace);
        QCOMPARE(t.popup->ListedNames(), kStringRows);
        // "string." is seven characters; five presses leave "st", the word the list was opened
        // with.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(t.edit, Qt::Key_Backspace);
        QCOMPARE(t.Line(), u"x st"_s);
        QCOMPARE(t.popup->ListedNames().size(), all);
        QTest::keyClick(t.edit, Qt::Key_Backspace);
        QTest::keyClick(t.edit, Qt::Key_Backspace);
        QVERIFY(t.popup->IsOpen()); // back at the word's start: every row
        QCOMPARE(t.popup->ListedNames().size(), t.names().ItemList.size());
        QTest::keyClick(t.edit, Qt::Key_Backspace);
        QVERIFY(!t.popup->IsOpen()); // before it: closed
    }

    // Enter and Tab only accept and leave nothing of themselves in the text. A blank, a
    // parenthesis or a bracket accepts and is then typed after the name.
    void acceptingInsertsTheBareName_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("Enter") << int(Qt::Key_Return) << QString() << u"p(string.find"_s;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << QString() << u"p(string.find"_s;
        QTest::newRow("blank") << int(Qt::Key_Space) << u" "_s << u"p(string.find "_s;
        QTest::newRow("parenthesis") << int(Qt::Key_ParenLeft) << u"("_s << u"p(string.find("_s;
        QTest::newRow("bracket") << int(Qt::Key_BracketRight) << u"]"_s << u"p(string.find]"_s;
    }
    void acceptingInsertsTheBareName()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, line);
        Editing t;
        // The typed STRING.fi is replaced as a whole: had only the missing letters been added, the
        // line would read STRING.find.
        t.Start(u"p(STRING.fi"_s);
        t.CtrlSpace();
        QCOMPARE(t.popup->ListedNames(), QStringList{u"string.find"_s});
        // Cleared so that the mark checked below can only come from accepting.
        t.window->modified = false;
        QTest::sendKeyEvent(QTest::Click, t.edit, Qt::Key(key), text, Qt::NoModifier);
        QVERIFY(!t.popup->IsOpen());
        QCOMPARE(t.edit->LinesCount(), 1); // Enter accepted: no new line
        QCOMPARE(t.Line(), line);
        QVERIFY(t.window->modified);
        QCOMPARE(t.edit->CaretX(), int(line.size()) + 1);
    }

    void movingChoosesTheRowAndClosingKeepsTheText()
    {
        Editing t;
        t.Start(u"str"_s);
        t.CtrlSpace();
        QCOMPARE(t.popup->SelectedRow(), 0);
        QTest::keyClick(t.edit, Qt::Key_Down);
        QTest::keyClick(t.edit, Qt::Key_Down);
        QTest::keyClick(t.edit, Qt::Key_Up);
        QCOMPARE(t.popup->SelectedRow(), 1);
        QTest::keyClick(t.edit, Qt::Key_End);
        QCOMPARE(t.popup->SelectedRow(), 11);
        // A page is eight rows: 11 - 8 = 3. The first PageDown brings the selection back to 11 and
        // the second stays there, on the last row.
        QTest::keyClick(t.edit, Qt::Key_PageUp);
        QCOMPARE(t.popup->SelectedRow(), 3);
        QTest::keyClick(t.edit, Qt::Key_PageDown);
        QTest::keyClick(t.edit, Qt::Key_PageDown);
        QCOMPARE(t.popup->SelectedRow(), 11);
        QTest::keyClick(t.edit, Qt::Key_Home);
        QTest::keyClick(t.edit, Qt::Key_Down);
        QTest::keyClick(t.edit, Qt::Key_Return);
        QCOMPARE(t.Line(), u"string.char"_s);

        // Column 3 lies between t and r, which leaves both arrows room to move. Right must remain
        // the last key: the check after the loop reads the caret it left, 3 + 1 = 4.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Left, Qt::Key_Right}) {
            t.Start(u"str"_s);
            t.edit->SetCaretX(3);
            t.CtrlSpace();
            QVERIFY(t.popup->IsOpen());
            QTest::keyClick(t.edit, key);
            QVERIFY(!t.popup->IsOpen());
            QCOMPARE(t.Line(), u"str"_s);
        }
        QCOMPARE(t.edit->CaretX(), 4); // Right moved the caret as well as closing
    }

    void projectNamesFollowTheDesignRowsWithTheirColours()
    {
        Editing t;
        t.edit->SetLines({u"function f(a)"_s, u":start"_s, u""_s});
        t.edit->setFocus();
        // The caret is on an empty line, so the word is empty and the popup lists all the rows.
        t.edit->SetCaretY(3);
        QTest::keyClick(t.edit, Qt::Key_Return); // the refresh
        t.CtrlSpace();
        const QStringList names = t.popup->ListedNames();
        // The 121 fixed rows come first, then f and start taken from the text, so the project's
        // names begin at index 121.
        QCOMPARE(names.size(), 123);
        QCOMPARE(names.mid(121), (QStringList{u"f"_s, u"start"_s}));
        // A row has two texts: the bare name, and the one displayed, which adds a function's
        // parameters or gives a location its own form.
        QCOMPARE(t.popup->ListedDisplays().mid(121), (QStringList{u"f(a)"_s, LocationDisplayText(u"start"_s)}));
        QCOMPARE(t.popup->ListedDisplays().first(), u"p(arg1, ...)"_s);
    }

    // A Cyrillic function name goes whole through the outline into the rows and the keywords:
    // Ctrl+Space after "ос" offers it, and where it stands it is drawn bold.
    void aCyrillicFunctionIsOfferedWholeAndDrawnBold()
    {
        Editing t;
        t.edit->SetLines({u"function осмотреться()"_s, u"function Ёлка_2(ёж)"_s, u""_s});
        t.edit->setFocus();
        t.edit->SetCaretY(3);
        QTest::keyClick(t.edit, Qt::Key_Return); // the refresh
        // The names past the size of baseItemList are those the refresh took from the text.
        QCOMPARE(t.names().ItemList.mid(t.names().baseItemList.size()), (QStringList{u"осмотреться"_s, u"Ёлка_2"_s}));
        TypeText(t.edit, u"ос"_s);
        t.CtrlSpace();
        QVERIFY(t.popup->IsOpen());
        QCOMPARE(t.popup->ListedNames(), QStringList{u"осмотреться"_s});
        QCOMPARE(t.popup->ListedDisplays(), QStringList{u"осмотреться()"_s});
        QTest::keyClick(t.edit, Qt::Key_Escape);
        TypeText(t.edit, u" Ёл"_s);
        t.CtrlSpace();
        QCOMPARE(t.popup->ListedNames(), QStringList{u"Ёлка_2"_s});
        QTest::keyClick(t.edit, Qt::Key_Escape);
        // "function " is nine bytes; each name is one word of the keyword style, Ё's included.
        const auto styleAt = [&](long byte) {
            // SCI_GETSTYLEAT takes a byte position, not a character's. The text is UTF-8, with two
            // bytes to a Cyrillic letter.
            return int(t.edit->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(byte)));
        };
        const long secondLine = t.edit->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1UL);
        // The styling may come later than the keys, so the first check waits for it; the ones
        // after it read the styles at once.
        QTRY_COMPARE(styleAt(9), int(Attribute::Keyword));
        // осмотреться has 11 letters in 22 bytes, so its last letter starts 20 bytes into the
        // name.
        QCOMPARE(styleAt(9 + 20), int(Attribute::Keyword)); // the last letter of the name
        QCOMPARE(styleAt(secondLine + 9), int(Attribute::Keyword));
        // Ёлка takes 8 bytes and the underscore one, so the 2 is 9 bytes into the name.
        QCOMPARE(styleAt(secondLine + 9 + 9), int(Attribute::Keyword)); // the "2"
    }

    void drawItemTextPaintsTheParametersBlue()
    {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Measured with the font the painter draws with; another font would put the border between
        // name and parameters elsewhere.
        const int nameWidth = QFontMetrics(font).horizontalAdvance(u"move"_s);
        DrawItemText(painter, 0, 0, u"move(to)"_s);
        painter.end();
        // True as soon as one pixel in the columns from..to-1 passes the test, over the full
        // height of the image.
        auto inked = [&](int from, int to, auto test) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (test(QColor(image.pixel(x, y))))
                        return true;
            return false;
        };
        // The limits are loose because smoothed text edges blend with the white ground, so few
        // pixels may have the pure colour.
        auto blue = [](const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
        auto dark = [](const QColor& c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };
        QVERIFY(inked(0, nameWidth, dark));
        QVERIFY(!inked(0, nameWidth, blue));
        QVERIFY(inked(nameWidth, 200, blue));
    }
};

QTEST_MAIN(TstCompletion)
#include "tst_completion.moc"
