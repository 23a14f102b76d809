// The editor as the find routines see it: a search without case finds at the positions that a
// search of Text() without case finds, wherever it starts, and sees every change made through
// the target.
#include "editing/EditorFindTarget.h"
#include "platform/CodeEditor.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstFindTarget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutCaseAgreesWithText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("pattern");
        const QStringList mixed{u"Привет МИР"_s, u"\U0001F600 мИр Ёж"_s, QString(), u"ЁЖ ёж"_s};
        // The character before the match takes two UTF-16 units but four bytes in UTF-8, and each
        // Cyrillic letter takes one unit but two bytes. A mix-up of the two counts would shift the
        // result.
        QTest::newRow("cyrillic after a character outside the BMP") << mixed << u"мир"_s;
        QTest::newRow("yo in both cases") << mixed << u"ёЖ"_s;
        QTest::newRow("across a line end") << mixed << u"Ж\r\nёж"_s;
        QTest::newRow("into the line end after the last line") << mixed << u"ЁЖ\r\n"_s;
        QTest::newRow("a line end alone") << mixed << u"\r\n"_s;
        QTest::newRow("latin") << QStringList{u"Foo foo"_s, u"FOO"_s} << u"fOO"_s;
        QTest::newRow("a text ending in an empty line") << QStringList{u"Ab"_s, QString()} << u"aB\r\n"_s;
        // The NUL is an ordinary character of the line, so a search that treats the text as a C
        // string would stop before reaching the match.
        QTest::newRow("a NUL character before the match")
            << QStringList{u"a"_s + QChar(0) + u"Б"_s, u"б"_s} << u"б"_s;
        QTest::newRow("nowhere") << mixed << u"мира"_s;
        QTest::newRow("an empty editor") << QStringList{} << u"a"_s;
    }

    void withoutCaseAgreesWithText()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, pattern);
        CodeEditor edit;
        edit.SetLines(lines);
        const EditorFindTarget target(edit);
        const QString text = edit.Text();
        // Positions count from 1, so the starts run from before the text to past its end and also
        // fall inside a surrogate pair or between \r and \n.
        for (int from = -1; from <= text.size() + 3; ++from) {
            // FindNext over the plain text is the reference here. With case, the reference is the
            // editor's own Find.
            QCOMPARE(target.Find(pattern, from, Qt::CaseInsensitive), FindNext(text, pattern, from, Qt::CaseInsensitive));
            QCOMPARE(target.Find(pattern, from, Qt::CaseSensitive), edit.Find(pattern, from));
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
