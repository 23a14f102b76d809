// A project written where letter case is ignored, opened where it is not: names that differ
// from their files only in case find those files, and a save writes them, never a second file.
#include "support/ProjectDisk.h"
#include "platform/CodeEditor.h"

#include <QtTest>

namespace {

const QString kFixture = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/casenames");

// A copy of the fixture project in the temporary folder, opened through "Открыть".
struct CaseProject : DiskFrame {
    QMap<QString, QByteArray> original = Snapshot(kFixture);
    CaseProject()
    {
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            if (it.value() != "<folder>")
                WriteBytes(tmp.filePath(it.key()), it.value());
        Open(Path(QStringLiteral("casenames.xml")));
    }
};

} // namespace

class TstCaseNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesFoundByCaseOpenAndAnUnchangedSaveLeavesEveryByte()
    {
        CaseProject f;
        QCOMPARE(f.ws().projects.size(), std::size_t(1));
        QCOMPARE(f.Children(f.P().modulesNode), (QStringList{QStringLiteral("Items.pua"), QStringLiteral("Lib\\Util.pua")}));
        QCOMPARE(f.Children(f.P().contentNode), QStringList{QStringLiteral("Фон.JPG")});
        QVERIFY(!f.Text(QStringLiteral("Items.pua"), 1).isEmpty());
        // One warning names what was found by case.
        QCOMPARE(f.prompter->asked.size(), 2); // the open dialog, then the one message
        QVERIFY2(f.prompter->asked.last().contains(QStringLiteral("\"Items.pua\" (на диске \"items.pua\")")),
                 qPrintable(f.prompter->asked.last()));

        f.P().modified = true;
        f.Save();
        QCOMPARE(f.frame->StatusText(), QStringLiteral("Сохранено"));
        QCOMPARE(Snapshot(f.tmp.path()), f.original);
    }

    void anEditIsWrittenIntoTheFileOnDiskAndNoOtherFileAppears()
    {
        CaseProject f;
        f.SetText(QStringLiteral("Items.pua"), 1, QStringList{QStringLiteral("-- правка")});
        f.P().modified = true;
        f.Save();
        QCOMPARE(f.frame->StatusText(), QStringLiteral("Сохранено"));
        QMap<QString, QByteArray> expected = f.original;
        expected[QStringLiteral("items.pua")] = "-- \xEF\xF0\xE0\xE2\xEA\xE0\r\n";
        QCOMPARE(Snapshot(f.tmp.path()), expected);
    }

    void addingAFileThatIsThereUnderAnotherCaseReplacesThatFile()
    {
        CaseProject f;
        QVERIFY(WriteBytes(f.tmp.filePath(QStringLiteral("extra.pua")), "-- old\r\n"));
        QTemporaryDir elsewhere;
        const QString chosen = elsewhere.filePath(QStringLiteral("EXTRA.PUA"));
        QVERIFY(WriteBytes(chosen, "-- new\r\n"));
        f.prompter->files.push_back(chosen);
        f.prompter->answers.push_back(Answer::Yes);
        f.frame->addModule();
        QVERIFY2(f.prompter->asked.last().contains(QStringLiteral("\"extra.pua\"")), qPrintable(f.prompter->asked.last()));
        QVERIFY(f.Children(f.P().modulesNode).contains(QStringLiteral("extra.pua")));
        QCOMPARE(ReadBytes(f.tmp.filePath(QStringLiteral("extra.pua"))), QByteArray("-- new\r\n"));
        QVERIFY(!QFileInfo::exists(f.tmp.filePath(QStringLiteral("EXTRA.PUA"))));
    }

    void twoFilesThatDifferOnlyInCaseAreNeverGuessedBetween()
    {
        DiskFrame f;
        QVERIFY(WriteBytes(f.tmp.filePath(QStringLiteral("game.xml")),
                           "<project title=\"g\" author=\"\" created=\"\">\r\n"
                           "<file flag=\"main\">Items.pua</file>\r\n</project>\r\n"));
        QVERIFY(WriteBytes(f.tmp.filePath(QStringLiteral("items.pua")), "a\r\n"));
        QVERIFY(WriteBytes(f.tmp.filePath(QStringLiteral("ITEMS.pua")), "b\r\n"));
        f.Open(f.Path(QStringLiteral("game.xml")));
        // The project opens without that file, which stays in its project file.
        QCOMPARE(int(f.ws().projects.size()), 1);
        QCOMPARE(f.P().mainNode->childCount(), 0);
        QCOMPARE(int(f.P().keptEntries.size()), 1);
        QCOMPARE(f.prompter->asked.size(), 2); // the open dialog, then the one message
        QVERIFY2(f.prompter->asked.last().contains(QStringLiteral("\"ITEMS.pua\"")) &&
                     f.prompter->asked.last().contains(QStringLiteral("\"items.pua\"")),
                 qPrintable(f.prompter->asked.last()));
    }
};

QTEST_MAIN(TstCaseNames)
#include "tst_casenames.moc"
