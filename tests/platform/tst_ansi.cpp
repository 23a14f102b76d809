// Windows-1251 at the file boundary, and the line splitting of texts read from disk.
#include "platform/core/Ansi.h"

#include <QtTest>

// Checks the conversion between Windows-1251 bytes and QString in both directions, then the
// splitting of text into lines. Two of the tests are table-driven: QTest runs the function once
// per row of its _data partner. Both halves lean on round trips, since bytes must come back
// unchanged and lines must survive being joined and split again.
class TstAnsi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyByteSurvivesARoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = FromAnsi(all);
        QCOMPARE(text.size(), 256);
        // Starts at -1 so that the later 0 shows ToAnsi sets the count even when nothing is lost.
        qsizetype lost = -1;
        QCOMPARE(ToAnsi(text, &lost), all);
        QCOMPARE(lost, 0);
    }

    void knownLetters_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("letter");
        QTest::newRow("А") << 0xC0 << QStringLiteral("А");
        QTest::newRow("я") << 0xFF << QStringLiteral("я");
        QTest::newRow("Ё") << 0xA8 << QStringLiteral("Ё");
        QTest::newRow("ё") << 0xB8 << QStringLiteral("ё");
        QTest::newRow("№") << 0xB9 << QStringLiteral("№");
        QTest::newRow("euro") << 0x88 << QStringLiteral("€");
        QTest::newRow("em dash") << 0x97 << QStringLiteral("—");
        QTest::newRow("guillemet") << 0xAB << QStringLiteral("«");
    }
    void knownLetters()
    {
        QFETCH(int, code);
        QFETCH(QString, letter);
        QCOMPARE(FromAnsi(QByteArray(1, char(code))), letter);
        // ansiCode gives the byte as an unsigned value: 0xC0 is 192, though a signed char would
        // hold it as -64.
        QCOMPARE(ansiCode(letter[0]), code);
    }

    void charactersTheCodePageLacksAreCounted()
    {
        qsizetype lost = 0;
        // A Chinese character, a letter outside the BMP (one '?' for its pair), a Polish letter.
        QCOMPARE(ToAnsi(QStringLiteral("a中b\U0001F600cł"), &lost), QByteArray("a?b?c?"));
        // The emoji is two UTF-16 units in the QString but one loss, so 中, the emoji and ł make 3.
        QCOMPARE(lost, 3);
        QCOMPARE(ansiCode(QChar(0x4E2D)), -1);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty text has no line") << QString() << QStringList{};
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("LF") << QStringLiteral("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("blank lines kept") << QStringLiteral("\r\n\r\nx")
                                          << QStringList{QString(), QString(), QStringLiteral("x")};
        // LF ends the a line; the CR after it is not half of a CR LF pair, so it ends an empty
        // line.
        QTest::newRow("LF CR is two ends") << QStringLiteral("a\n\rb")
                                           << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitLines(text), lines);
        QCOMPARE(SplitLines(JoinLines(lines)), lines);
    }
};

QTEST_MAIN(TstAnsi)
#include "tst_ansi.moc"
