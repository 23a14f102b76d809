// The editor's own search agrees with a search of Text() wherever it starts: inside line
// ends, past the text, across characters of several bytes and outside the BMP, and into the
// line end that Text() adds after the last line.
#include "editing/FindText.h"
#include "platform/SynEdit.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstSynEditFind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findAgreesWithText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("pattern");
        const QStringList mixed{u"привет мир"_s, u"\U0001F600 мир"_s, QString(), u"мир"_s};
        QTest::newRow("cyrillic after a character outside the BMP") << mixed << u"мир"_s;
        QTest::newRow("a line end") << mixed << u"\r\n"_s;
        QTest::newRow("across a line end") << mixed << u"р\r\n\U0001F600"_s;
        QTest::newRow("starting with the LF of a line end") << mixed << u"\nмир"_s;
        QTest::newRow("into the line end after the last line") << mixed << u"мир\r\n"_s;
        QTest::newRow("the line end after the last line alone") << QStringList{u"a"_s} << u"\n"_s;
        QTest::newRow("a text ending in an empty line") << QStringList{u"ab"_s, QString()} << u"\r\n"_s;
        QTest::newRow("nowhere") << mixed << u"мира"_s;
        QTest::newRow("an empty pattern") << mixed << QString();
        QTest::newRow("an empty editor") << QStringList{} << u"a"_s;
    }

    void findAgreesWithText()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, pattern);
        TSynEdit edit;
        edit.SetLines(lines);
        const QString text = edit.Text();
        // Every start, from before the top to past the end.
        for (int from = -1; from <= text.size() + 3; ++from)
            QVERIFY2(edit.Find(pattern, from) == FindNext(text, pattern, from),
                     qPrintable(QStringLiteral("from %1: %2, not %3")
                                    .arg(from).arg(edit.Find(pattern, from)).arg(FindNext(text, pattern, from))));
    }

    void aFoundPositionSelectsTheMatch()
    {
        TSynEdit edit;
        edit.SetLines({u"\U0001F600 ёж"_s, u"и ёж"_s});
        const int at = edit.Find(u"ёж", 5);
        QCOMPARE(at, 10);
        edit.SetSelStart(at);
        edit.SetSelEnd(at + 2);
        QCOMPARE(edit.SelText(), u"ёж"_s);
    }
};

QTEST_MAIN(TstSynEditFind)
#include "tst_synedit_find.moc"
