// The editor's replacement of many runs in one edit, and a found position's selection; its
// search against a search of Text() is one table with the find target's, in
// tests/editing/tst_findtarget.cpp.
#include "editing/core/FindText.h"
#include "platform/CodeEditor.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstCodeEditorFind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every match replaced in one edit gives the text that replacing each in Text() gives.
    void replaceRunsIsOneEdit_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("with");
        const QStringList mixed{u"ёж \U0001F600 ёж"_s, QString(), u"ёж"_s};
        QTest::newRow("cyrillic and a character outside the BMP") << mixed << u"ёж"_s << u"ёжик"_s;
        QTest::newRow("the line ends themselves") << mixed << u"\r\n"_s << u" "_s;
        QTest::newRow("shorter, across a line end") << QStringList{u"ёж"_s, u"\U0001F600ж"_s, u"x"_s} << u"ж\r\n"_s << QString();
        QTest::newRow("line breaks in the replacement become CR LF") << QStringList{u"a b a"_s} << u"a"_s << u"x\ny"_s;
        // A NUL character (pasted, or a stray byte of a file) neither cuts the text on filling
        // nor the span written back.
        QTest::newRow("a NUL character inside the span")
            << QStringList{u"foo a"_s, u"m x"_s + QChar(0) + u"y"_s, u"b foo"_s} << u"foo"_s << u"bar"_s;
    }

    void replaceRunsIsOneEdit()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, pattern);
        QFETCH(QString, with);
        CodeEditor edit;
        edit.SetLines(lines);
        const QString before = edit.Text();
        QList<std::pair<int, int>> runs;
        QString want = before;
        int shift = 0;
        const QString crlf = QString(with).replace(u"\n"_s, u"\r\n"_s);
        // Text()'s last CR LF is not the document's: runs stay before it.
        const int end = int(before.size()) - 2;
        for (int at = FindNext(before, pattern, 1); at != 0 && at + pattern.size() - 1 <= end;
             at = FindNext(before, pattern, at + int(pattern.size()))) {
            runs.append({at, at + int(pattern.size())});
            want.replace(at - 1 + shift, pattern.size(), crlf);
            shift += int(crlf.size() - pattern.size());
        }
        QVERIFY(runs.size() >= 2);
        QSignalSpy changes(&edit, &CodeEditor::Change);
        edit.ReplaceRuns(runs, with);
        QCOMPARE(edit.Text(), want);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(edit.SelStart(), runs.last().second + shift);
        edit.undo();
        QCOMPARE(edit.Text(), before);
    }

    void aFoundPositionSelectsTheMatch()
    {
        CodeEditor edit;
        edit.SetLines({u"\U0001F600 ёж"_s, u"и ёж"_s});
        const int at = edit.Find(u"ёж", 5);
        QCOMPARE(at, 10);
        edit.SetSelStart(at);
        edit.SetSelEnd(at + 2);
        QCOMPARE(edit.SelText(), u"ёж"_s);
    }
};

QTEST_MAIN(TstCodeEditorFind)
#include "tst_codeeditor_find.moc"
