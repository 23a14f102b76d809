// The editor's character counts from the text's start, answered from the line index: the same
// numbers as the component's own, and every change signal still raised.
#include "platform/CharacterCount.h"
#include "platform/CodeEditor.h"

#include "support/Typing.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QSignalSpy>
#include <QtTest>

namespace {

using Sci = QsciScintillaBase;

long Count(const CodeEditor& edit, long position)
{
    return edit.SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, position);
}

// The component's own count: from position 1 on the answer is not taken over, and the texts
// here start with one ASCII letter.
long LibraryCount(const CodeEditor& edit, long position)
{
    return position == 0 ? 0 : edit.SendScintilla(Sci::SCI_COUNTCHARACTERS, 1UL, position) + 1;
}

} // namespace

class TstCharacterCount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
#if defined(__linux__)
        QVERIFY(CountsCharactersFromLineIndex());
#else
        QVERIFY(!CountsCharactersFromLineIndex());
#endif
    }

    void countsEqualTheComponentsOwnAtEveryPosition()
    {
        CodeEditor edit;
        edit.SetLines({QStringLiteral("a Привет, мир"), QStringLiteral("смайл \U0001F600 и ещё \U0001F47B!"),
                       QString(), QStringLiteral("\tконец"), QStringLiteral("x")});
        QVERIFY(edit.SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32);
        const QByteArray bytes = edit.Text().toUtf8();
        const long length = edit.SendScintilla(Sci::SCI_GETLENGTH);
        QCOMPARE(length, long(bytes.size()) - 2); // the last line has no line end of its own
        for (long position = 0; position <= length; ++position) {
            QCOMPARE(Count(edit, position), LibraryCount(edit, position));
            // And at each character's start, the code points before it.
            if (position == length || (bytes.at(qsizetype(position)) & 0xC0) != 0x80)
                QCOMPARE(Count(edit, position), long(QString::fromUtf8(bytes.left(position)).toUcs4().size()));
        }
        // Edits keep the index right.
        edit.SendScintilla(Sci::SCI_INSERTTEXT, 3UL, "ё\r\n\U0001F600");
        for (long position = 0; position <= edit.SendScintilla(Sci::SCI_GETLENGTH); ++position)
            QCOMPARE(Count(edit, position), LibraryCount(edit, position));
    }

    void changeSignalsStillFire()
    {
        CodeEditor edit;
        edit.resize(400, 200);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.SetLines({QStringLiteral("a строка"), QStringLiteral("вторая")});
        edit.SetCaretY(2);
        edit.SetCaretX(4);

        QSignalSpy text(&edit, &QsciScintilla::textChanged);
        QSignalSpy modification(&edit, &QsciScintilla::modificationChanged);
        QSignalSpy lines(&edit, &QsciScintilla::linesChanged);
        QSignalSpy caret(&edit, &QsciScintilla::cursorPositionChanged);
        QSignalSpy change(&edit, &CodeEditor::Change);
        QSignalSpy modified(&edit, qOverload<int, int, const char*, int, int, int, int, int, int, int>(
                                       &QsciScintillaBase::SCN_MODIFIED));

        TypeText(&edit, QStringLiteral("ж"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QApplication::processEvents();

        int inserts = 0;
        int deletes = 0;
        for (const QList<QVariant>& args : modified) {
            inserts += (args.at(1).toInt() & Sci::SC_MOD_INSERTTEXT) != 0;
            deletes += (args.at(1).toInt() & Sci::SC_MOD_DELETETEXT) != 0;
        }
        QCOMPARE(inserts, 2);
        QCOMPARE(deletes, 1);
        QCOMPARE(change.size(), 3);
        QCOMPARE(text.size(), 3);
        QCOMPARE(modification.size(), 1);
        QCOMPARE(modification.at(0).at(0).toBool(), true);
        QCOMPARE(lines.size(), 2); // Enter adds a line, Backspace joins it again
        // The caret is reported once the editor has caught up with the keys.
        QVERIFY(!caret.isEmpty());
        QCOMPARE(caret.last().at(0).toInt(), 1);
        QCOMPARE(caret.last().at(1).toInt(), 4);
        QCOMPARE(edit.Line(1), QStringLiteral("втожрая"));

        // A screen reader reads the caret through the same counts.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(reader && reader->textInterface());
        const long caretByte = edit.SendScintilla(Sci::SCI_GETCURRENTPOS);
        QCOMPARE(long(reader->textInterface()->cursorPosition()), LibraryCount(edit, caretByte));
    }
};

QTEST_MAIN(TstCharacterCount)
#include "tst_charactercount.moc"
