// The editor's colouring: styles of the shown lines, lines below a changed line, what a keyword
// change costs, and the editor windows of the frame.
#include "support/FrameFixture.h"
#include "support/Typing.h"
#include "editing/Highlighter.h"
#include "editing/core/NameLists.h"
#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "app/MainFrame.h"

#include <QMdiArea>
#include <QtTest>

namespace {

using Sci = QsciScintillaBase;

// A shown editor coloured from its own name lists.
struct Colouring {
    // Declared before `edit`, so the lists are still there when the editor goes: members are
    // destroyed in reverse order.
    NameLists names;
    CodeEditor edit;
    Highlighter* highlighter;

    // The words go into the lists before the highlighter is built, so the first paint already
    // knows them. A keyword added later is a change of the lists, which is what the keyword tests
    // measure.
    explicit Colouring(const QStringList& keywords = {})
    {
        for (const QString& word : keywords)
            names.AddKeyword(word);
        highlighter = new Highlighter(edit, names);
        // A fixed small size keeps the lines on screen far fewer than the 5000 some tests load;
        // the scan bounds mean something only then.
        edit.resize(600, 300);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
    }
    void Show(const QStringList& lines)
    {
        edit.SetLines(lines);
        Paint();
    }
    // repaint() draws the whole viewport before it returns, so styles and scan counts can be read
    // straight after.
    void Paint() { edit.viewport()->repaint(); }
    // Paints only what the editor asks to be painted again, as after a key in a user's hands.
    static void Update() { QApplication::processEvents(); }
    long LinesOnScreen() const { return edit.SendScintilla(Sci::SCI_LINESONSCREEN); }
};

// The attribute the n-th occurrence of `word` in a line is drawn with (-1 when it is not there).
int StyleOf(const CodeEditor& edit, int line, const QString& word, int occurrence = 0)
{
    // Scintilla counts positions in bytes, so the word is looked up in UTF-8. In "function
    // идти(x)" the "(" is character 13 but byte 17, as each Cyrillic letter takes two bytes.
    const QByteArray text = edit.Line(line).toUtf8();
    qsizetype at = -1;
    for (int i = 0; i <= occurrence; ++i)
        at = text.indexOf(word.toUtf8(), at + 1);
    if (at < 0)
        return -1;
    const long lineStart = edit.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // Only the word's first byte is looked at; a word coloured in two parts would not show.
    return int(edit.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(lineStart + at)));
}

// An attribute's number is also its Scintilla style number, so these compare directly with what
// SCI_GETSTYLEAT returns.
constexpr int kComment = int(Attribute::Comment);
constexpr int kIdentifier = int(Attribute::Identifier);
constexpr int kKeyword = int(Attribute::Keyword);
constexpr int kReserved = int(Attribute::ReservedWord);
constexpr int kNumber = int(Attribute::Number);
constexpr int kString = int(Attribute::String);
constexpr int kSymbol = int(Attribute::Symbol);

// `line` needs a %1, which takes the line's index from 0: "walk(%1)" twice gives "walk(0)" and
// "walk(1)".
QStringList Repeated(int count, const QString& line)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << line.arg(i);
    return lines;
}

} // namespace

// Costs are measured as differences of LinesScanned(), a running count, so a test notes it before
// the step it measures.
class TstHighlighter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void coloursTheShownLinesByTheRules()
    {
        // The keywords are in capitals and the text in small letters: they have to match whatever
        // the case.
        Colouring c({QStringLiteral("STRING"), QStringLiteral("FIND"), QStringLiteral("P")});
        c.Show({QStringLiteral("function идти(x) -- шаг"), QStringLiteral("  p(\"a\", 'b') --[[ начало"),
                QStringLiteral("  всё ещё"), QStringLiteral("  ]] string.find(s, 10)"), QStringLiteral("end")});
        // A word is found at its first occurrence, so some carry a neighbour: "s" alone would hit
        // the start of "string", while "s," hits the argument.
        const struct {
            int line;
            const char* word;
            int occurrence;
            int style;
        } expected[] = {
            {0, "function", 0, kReserved}, {0, "идти", 0, kIdentifier}, {0, "(", 0, kSymbol},
            {0, "-- шаг", 0, kComment},    {1, "p", 0, kKeyword},        {1, "\"a\"", 0, kString},
            {1, "'b'", 0, kString},    {1, "--[[", 0, kComment},     {2, "всё", 0, kComment},
            {3, "]]", 0, kComment},        {3, "string", 0, kKeyword},   {3, ".", 0, kSymbol},
            {3, "find", 0, kKeyword},      {3, "s,", 0, kIdentifier},    {3, "10", 0, kNumber},
            {4, "end", 0, kReserved},
        };
        for (const auto& e : expected)
            QVERIFY2(StyleOf(c.edit, e.line, QString::fromUtf8(e.word), e.occurrence) == e.style, e.word);
        // The scan state a line ends in is kept in the low two bits of its line state; the mask
        // leaves the other bits out.
        QCOMPARE(c.edit.SendScintilla(Sci::SCI_GETLINESTATE, 1UL) & 3, long(ScanState::BlockComment));
        QCOMPARE(c.edit.SendScintilla(Sci::SCI_GETLINESTATE, 3UL) & 3, long(ScanState::Normal));
    }

    void stylesDrawTheAttributes()
    {
        Colouring c;
        const QFont text = c.edit.TextFont();
        // The names don't follow the enumerators: Keyword is described as "Reserved word" and
        // ReservedWord as "Element Name".
        const struct {
            Attribute attribute;
            QColor colour;
            bool bold;
            bool italic;
            const char* name;
        } styles[] = {
            {Attribute::Comment, QColor(0, 128, 0), false, true, "Comment"},
            {Attribute::Identifier, Qt::black, false, false, "Identifier"},
            {Attribute::Keyword, Qt::black, true, false, "Reserved word"},
            {Attribute::ReservedWord, QColor(0, 0, 255), false, false, "Element Name"},
            {Attribute::Number, QColor(0, 0, 255), false, false, "Number"},
            {Attribute::String, QColor(0, 0, 128), false, false, "String"},
            {Attribute::Symbol, QColor(128, 0, 0), false, false, "Symbol"},
            {Attribute::Space, Qt::black, false, false, "Space"},
        };
        for (const auto& s : styles) {
            const auto style = static_cast<unsigned long>(s.attribute);
            QCOMPARE(c.highlighter->description(int(style)), QString::fromLatin1(s.name));
            const long fore = c.edit.SendScintilla(Sci::SCI_STYLEGETFORE, style);
            // Scintilla packs a colour with red in the lowest byte, so QColor(0, 0, 128) comes
            // back as 0x800000.
            QCOMPARE(QColor(fore & 0xff, (fore >> 8) & 0xff, (fore >> 16) & 0xff), s.colour);
            // QScintilla hands Qt's weight over negated.
            QCOMPARE(std::abs(c.edit.SendScintilla(Sci::SCI_STYLEGETWEIGHT, style)) > 400, s.bold);
            QCOMPARE(c.edit.SendScintilla(Sci::SCI_STYLEGETITALIC, style) != 0, s.italic);
            QCOMPARE(c.edit.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, style),
                     c.edit.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, static_cast<unsigned long>(Sci::STYLE_DEFAULT)));
        }
        QCOMPARE(c.highlighter->font(int(Attribute::Keyword)).family(), text.family());
        // The gutter keeps its own, smaller font.
        CodeEditor plain;
        // `plain` has no highlighter, so its gutter size is the one that colouring must leave
        // alone.
        QCOMPARE(c.edit.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, static_cast<unsigned long>(Sci::STYLE_LINENUMBER)),
                 plain.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, static_cast<unsigned long>(Sci::STYLE_LINENUMBER)));
    }

    // Typing the second "[" of "--[[" leaves the line's last character a comment, as it was;
    // only the end state tells that the lines below turned into comment.
    void openingAndClosingACommentRecoloursTheLinesBelow()
    {
        Colouring c;
        c.Show({QStringLiteral("x = 1"), QStringLiteral("y = 2"), QStringLiteral("z = 3")});
        // Column 6 is just past the five characters of "x = 1", so the typing goes to the end of
        // the line.
        c.edit.SetCaretX(6);
        TypeText(&c.edit, QStringLiteral(" --["));
        // Update and not Paint: a full repaint would restyle the lines below even if the editor
        // had never asked for it.
        c.Update();
        QCOMPARE(StyleOf(c.edit, 1, QStringLiteral("y")), kIdentifier);
        TypeText(&c.edit, QStringLiteral("["));
        c.Update();
        QCOMPARE(StyleOf(c.edit, 1, QStringLiteral("y")), kComment);
        QCOMPARE(StyleOf(c.edit, 2, QStringLiteral("z")), kComment);

        c.edit.SetCaretY(2);
        c.edit.SetCaretX(6);
        // The line becomes "y = 2]]". Its "y" stands before the close and stays comment; only the
        // line after it is freed.
        TypeText(&c.edit, QStringLiteral("]]"));
        c.Update();
        QCOMPARE(StyleOf(c.edit, 1, QStringLiteral("y")), kComment);
        QCOMPARE(StyleOf(c.edit, 2, QStringLiteral("z")), kIdentifier);

        c.edit.SetCaretY(1);
        // The line is "x = 1 --[[", ten characters, so column 10 lies between the brackets and
        // Backspace takes the first. What is left is a one-line comment, and the "]]" below closes
        // nothing.
        c.edit.SetCaretX(10);
        QTest::keyClick(&c.edit, Qt::Key_Backspace);
        c.Update();
        QCOMPARE(c.edit.Line(0), QStringLiteral("x = 1 --["));
        QCOMPARE(StyleOf(c.edit, 1, QStringLiteral("y")), kIdentifier);
        QCOMPARE(StyleOf(c.edit, 1, QStringLiteral("]]")), kSymbol);
    }

    void scansOnlyWhatIsShown()
    {
        Colouring c;
        c.Show(Repeated(5000, QStringLiteral("walk(%1) -- шаг")));
        const long screen = c.LinesOnScreen();
        // Without this a highlighter that scanned nothing would pass the upper bound.
        QVERIFY(c.highlighter->LinesScanned() > 0);
        QVERIFY(c.highlighter->LinesScanned() <= screen + 2);

        const qint64 before = c.highlighter->LinesScanned();
        c.edit.SetCaretY(4);
        // The letter leaves the line's end state as it was, so the lines below need no new scan
        // beyond the screen.
        TypeText(&c.edit, QStringLiteral("x"));
        c.Paint();
        QVERIFY(c.highlighter->LinesScanned() - before <= screen + 2);
    }

    void keywordChangeRecoloursWhatIsShownOnlyWhenTheWordsChange()
    {
        Colouring c({QStringLiteral("walk")});
        const int lines = 5000;
        c.Show(Repeated(lines, QStringLiteral("walk(%1); run()")));
        c.edit.SetCaretY(lines); // everything above the end gets styled
        c.Paint();
        c.edit.SetCaretY(1);
        c.Paint();
        QCOMPARE(StyleOf(c.edit, 0, QStringLiteral("run")), kIdentifier);
        const long screen = c.LinesOnScreen();

        // A real change shows at once, by itself, in the lines in view, and costs only those.
        qint64 before = c.highlighter->LinesScanned();
        c.names.AddKeyword(QStringLiteral("run"));
        // No Paint here: the wait only runs the event loop, so the recolouring has to come from
        // the highlighter.
        QTRY_COMPARE(StyleOf(c.edit, 0, QStringLiteral("run")), kKeyword);
        QVERIFY(c.highlighter->LinesScanned() - before <= screen + 2);
        // The lines out of view follow when they come into view.
        before = c.highlighter->LinesScanned();
        // The jump passes thousands of lines styled with the old words; the bound below allows a
        // scan of only the screen it lands on.
        c.edit.SetCaretY(lines);
        c.Paint();
        QCOMPARE(StyleOf(c.edit, lines - 1, QStringLiteral("run")), kKeyword);
        QCOMPARE(StyleOf(c.edit, lines - 1, QStringLiteral("walk")), kKeyword);
        QVERIFY(c.highlighter->LinesScanned() - before <= screen + 2);

        // The lists rebuilt with the same words (in another letter case): nothing is scanned.
        before = c.highlighter->LinesScanned();
        // Rebuilding moves the generation even when the words come out the same, so the
        // highlighter has to compare the words themselves. The check after the rebuild makes sure
        // that this case is really reached.
        const quint64 generation = c.names.KeywordsGeneration();
        c.names.Restore();
        c.names.AddKeyword(QStringLiteral("WALK"));
        c.names.AddKeyword(QStringLiteral("Run"));
        QVERIFY(c.names.KeywordsGeneration() != generation);
        // Called directly, so that the comparison has run before the count is read; otherwise the
        // count could be unchanged just because nothing had looked yet.
        c.highlighter->CheckKeywords();
        c.Paint();
        // Both ends of the text were recoloured for "run" above, so going back to the top finds
        // its lines up to date.
        c.edit.SetCaretY(1);
        c.Paint();
        QCOMPARE(c.highlighter->LinesScanned(), before);
        QCOMPARE(StyleOf(c.edit, 0, QStringLiteral("run")), kKeyword);

        // A word leaving the list is plain again.
        c.names.Restore();
        // Restore drops the added words, and only "walk" is put back, so "run" is the one that
        // changes.
        c.names.AddKeyword(QStringLiteral("walk"));
        QTRY_COMPARE(StyleOf(c.edit, 0, QStringLiteral("run")), kIdentifier);
        QCOMPARE(StyleOf(c.edit, 0, QStringLiteral("walk")), kKeyword);
    }

    void everyEditorWindowIsColouredFromTheFramesKeywords()
    {
        FrameFixture f;
        f.NewProject(QStringLiteral("/games/один"));
        f.NewProject(QStringLiteral("/games/два"));
        const QList<QMdiSubWindow*> windows = f->childArea->subWindowList();
        QCOMPARE(windows.size(), 2);
        for (QMdiSubWindow* window : windows) {
            auto* editor = qobject_cast<EditorWindow*>(window);
            QVERIFY(qobject_cast<Highlighter*>(editor->editor->lexer()));
            // The text is set before the keyword exists, so "walk" can get its colour only through
            // the later change of the frame's lists.
            editor->editor->SetLines({QStringLiteral("walk(1)")});
        }
        f->names().AddKeyword(QStringLiteral("walk"));
        for (QMdiSubWindow* window : windows) {
            // Each window is brought to the front before its styles are read, as only shown lines
            // get coloured.
            f->ActivateChildWindow(window);
            auto* editor = qobject_cast<EditorWindow*>(window);
            QTRY_COMPARE(StyleOf(*editor->editor, 0, QStringLiteral("walk")), kKeyword);
            QCOMPARE(StyleOf(*editor->editor, 0, QStringLiteral("1")), kNumber);
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstHighlighter)
#include "tst_highlighter.moc"
