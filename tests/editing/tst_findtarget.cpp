// The editor as the find routines see it: a search with or without case finds at the positions
// that a search of Text() finds, wherever it starts, and sees every change made through the
// target.
#include "editing/EditorFindTarget.h"
#include "editing/core/FindText.h"
#include "platform/CodeEditor.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstFindTarget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One table for the editor's own search and the find target over it, with and without
    // case: each agrees with a search of Text() wherever it starts, inside line ends, past the
    // text, across characters of several bytes and outside the BMP, and into the line end that
    // Text() adds after the last line.
    void findAgreesWithText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matchCase");
        const QStringList plain{u"привет мир"_s, u"\U0001F600 мир"_s, QString(), u"мир"_s};
        QTest::newRow("case: cyrillic after a character outside the BMP") << plain << u"мир"_s << true;
        QTest::newRow("case: a line end") << plain << u"\r\n"_s << true;
        QTest::newRow("case: across a line end") << plain << u"р\r\n\U0001F600"_s << true;
        QTest::newRow("case: starting with the LF of a line end") << plain << u"\nмир"_s << true;
        QTest::newRow("case: into the line end after the last line") << plain << u"мир\r\n"_s << true;
        QTest::newRow("case: the line end after the last line alone") << QStringList{u"a"_s} << u"\n"_s << true;
        QTest::newRow("case: a text ending in an empty line") << QStringList{u"ab"_s, QString()} << u"\r\n"_s << true;
        QTest::newRow("case: nowhere") << plain << u"мира"_s << true;
        QTest::newRow("case: an empty pattern") << plain << QString() << true;
        QTest::newRow("case: an empty editor") << QStringList{} << u"a"_s << true;

        const QStringList mixed{u"Привет МИР"_s, u"\U0001F600 мИр Ёж"_s, QString(), u"ЁЖ ёж"_s};
        QTest::newRow("no case: cyrillic after a character outside the BMP") << mixed << u"мир"_s << false;
        QTest::newRow("no case: yo in both cases") << mixed << u"ёЖ"_s << false;
        QTest::newRow("no case: across a line end") << mixed << u"Ж\r\nёж"_s << false;
        QTest::newRow("no case: into the line end after the last line") << mixed << u"ЁЖ\r\n"_s << false;
        QTest::newRow("no case: a line end alone") << mixed << u"\r\n"_s << false;
        QTest::newRow("no case: latin") << QStringList{u"Foo foo"_s, u"FOO"_s} << u"fOO"_s << false;
        QTest::newRow("no case: a text ending in an empty line") << QStringList{u"Ab"_s, QString()} << u"aB\r\n"_s << false;
        QTest::newRow("no case: a NUL character before the match")
            << QStringList{u"a"_s + QChar(0) + u"Б"_s, u"б"_s} << u"б"_s << false;
        QTest::newRow("no case: nowhere") << mixed << u"мира"_s << false;
        QTest::newRow("no case: an empty editor") << QStringList{} << u"a"_s << false;
    }

    void findAgreesWithText()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, pattern);
        QFETCH(bool, matchCase);
        CodeEditor edit;
        edit.SetLines(lines);
        const EditorFindTarget target(edit);
        const QString text = edit.Text();
        const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // Every start, from before the top to past the end.
        for (int from = -1; from <= text.size() + 3; ++from) {
            const int want = FindNext(text, pattern, from, sensitivity);
            QVERIFY2(target.Find(pattern, from, sensitivity) == want,
                     qPrintable(QStringLiteral("from %1: %2, not %3").arg(from).arg(target.Find(pattern, from, sensitivity)).arg(want)));
            // The target's search with case is the editor's own.
            QCOMPARE(target.Find(pattern, from, Qt::CaseSensitive), edit.Find(pattern, from));
            if (matchCase)
                QCOMPARE(edit.Find(pattern, from), want);
        }
    }

    void aSearchWithoutCaseSeesTheChangesMadeThroughTheTarget()
    {
        CodeEditor edit;
        edit.SetLines({u"ёж ЁЖ"_s});
        EditorFindTarget target(edit);
        QCOMPARE(target.Find(u"Ёж"_s, 1, Qt::CaseInsensitive), 1);
        // The end is exclusive, so 1 to 3 selects the two letters of the first word. The result is
        // where the selection starts afterwards.
        QCOMPARE(target.Select(1, 3), 1);
        target.ReplaceSelection(u"кот ёж"_s);
        QCOMPARE(edit.Line(0), u"кот ёж ЁЖ"_s);
        // In "кот ёж ЁЖ" the match moved from 1 to 5. A text kept from the first search would
        // still give 1.
        QCOMPARE(target.Find(u"Ёж"_s, 1, Qt::CaseInsensitive), 5);
        // Both ranges are given in positions from before the call. The first replacement shortens
        // the line by one, yet the second range stays {8, 10}.
        target.ReplaceRanges({{5, 7}, {8, 10}}, u"x"_s);
        QCOMPARE(edit.Line(0), u"кот x x"_s);
        // 0 means not found, which cannot be mistaken for a match because positions start at 1.
        QCOMPARE(target.Find(u"Ёж"_s, 1, Qt::CaseInsensitive), 0);
        QCOMPARE(target.Find(u"X"_s, 1, Qt::CaseInsensitive), 5);
    }

    // Leaving an edited line trims its trailing blanks as a selection moves the caret off it.
    void aSearchWithoutCaseAfterASelectionSeesTheTrimmedText()
    {
        CodeEditor edit;
        edit.SetLines({u"a"_s, u"Клад"_s});
        edit.SetSelStart(2);
        // Inserting the blanks makes the first line "a   " and marks it as edited. With four
        // characters and a two-character line end before it, "Клад" starts at 7.
        edit.SetSelText(u"   "_s);
        EditorFindTarget target(edit);
        QCOMPARE(target.Find(u"клад"_s, 1, Qt::CaseInsensitive), 7);
        // The selection takes the caret off the first line, whose three blanks go, so the match
        // asked for at 7 is selected at 4.
        QCOMPARE(target.Select(7, 11), 4);
        QCOMPARE(edit.Line(0), u"a"_s);
        // The trimming came from the editor and not from a replacement through the target, and the
        // next search must still see it.
        QCOMPARE(target.Find(u"клад"_s, 1, Qt::CaseInsensitive), 4);
    }
};

QTEST_MAIN(TstFindTarget)
#include "tst_findtarget.moc"
