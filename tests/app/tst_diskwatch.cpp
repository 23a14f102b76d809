// Files of an open project changed by another program: reloaded when the IDE has not changed
// them, asked about when both have, kept when deleted, and asked about before a save replaces them.
#include "support/ProjectDisk.h"
#include "app/DiskWatch.h"
#include "app/ProjectFiles.h"
#include "editing/ModuleEditors.h"
#include "platform/CodeEditor.h"
#include "platform/TreeView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtTest>

namespace {

const QByteArray kMain = ":начало\r\np 'Раз'\r\np 'Два'\r\np 'Три'\r\np 'Четыре'\r\n";
const QByteArray kModule = ":склад\r\np 'Ящик'\r\n";

QByteArray Ansi(const QString& text)
{
    return QStringEncoder("windows-1251").encode(text);
}

// A project of a main file and a module that is never opened, open with its main file.
struct Watched : DiskFrame {
    QString folder;
    int number = 0;

    Watched()
    {
        folder = tmp.filePath(QStringLiteral("игра"));
        WriteBytes(folder + QStringLiteral("/game.xml"),
                   Ansi(QStringLiteral("<project title=\"Игра\" author=\"-\" created=\"01.01.2027\">\r\n"
                                       "<file flag=\"main\">main.pua</file>\r\n"
                                       "<file flag=\"module\">m001.pua</file>\r\n</project>\r\n")));
        WriteBytes(File(QStringLiteral("main.pua")), Ansi(QString::fromUtf8(kMain)));
        WriteBytes(File(QStringLiteral("m001.pua")), Ansi(QString::fromUtf8(kModule)));
        OpenProjectFile(*frame, folder + QStringLiteral("/game.xml"));
        number = ws().currentProject;
    }
    QString File(const QString& name) const { return folder + u'/' + name; }
    // Another program writes the file: a new time as well, as a later write would have.
    void Outside(const QString& name, const QString& text)
    {
        QVERIFY(WriteBytes(File(name), Ansi(text)));
        QFile file(File(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    }
    EditorWindow* Main() { return Editor(QStringLiteral("main.pua"), number); }
};

} // namespace

class TstDiskWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Texts the IDE has not changed take what the files hold now: an open editor keeps its
    // caret's line, a module never opened changes in the store; a touch alone changes nothing.
    void unchangedTextsAreReloaded()
    {
        Watched w;
        EditorWindow* main = w.Main();
        QVERIFY(main);
        main->editor->SetCaretY(4);
        const quint64 revision = w.ws().texts.Revision(w.number, QStringLiteral("m001.pua"));

        QFile touched(w.File(QStringLiteral("m001.pua")));
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(20), QFileDevice::FileModificationTime));
        touched.close();
        w->diskWatch().CheckAll();
        QCOMPARE(w.ws().texts.Revision(w.number, QStringLiteral("m001.pua")), revision);
        QVERIFY(w->StatusText().isEmpty() || !w->StatusText().contains(QStringLiteral("m001")));

        w.Outside(QStringLiteral("main.pua"), QStringLiteral("-- добавлено\r\n") + QString::fromUtf8(kMain));
        w.Outside(QStringLiteral("m001.pua"), QString::fromUtf8(kModule) + QStringLiteral("p 'Гвоздь'\r\n"));
        w->diskWatch().CheckAll();
        QCOMPARE(main->editor->Line(0), QStringLiteral("-- добавлено"));
        QCOMPARE(main->editor->CaretY(), 4);
        QVERIFY(!main->modified);
        QVERIFY(!main->isWindowModified());
        QCOMPARE(w.Text(QStringLiteral("m001.pua"), w.number).last(), QStringLiteral("p 'Гвоздь'"));
        QVERIFY(!w.ws().texts.Changed(w.number, QStringLiteral("m001.pua")));
        QVERIFY(!TreeView::NodeMarked(w.P().rootNode));
        QVERIFY2(w->StatusText().contains(QStringLiteral("загружены заново")), qPrintable(w->StatusText()));
        QVERIFY(w.prompter->asked.isEmpty());

        // Nothing to save, and a save now writes the files as they are.
        const QByteArray onDisk = ReadBytes(w.File(QStringLiteral("main.pua")));
        QVERIFY(SaveProjectCommand(*w.frame, false));
        QCOMPARE(ReadBytes(w.File(QStringLiteral("main.pua"))), onDisk);
        QVERIFY(w.prompter->asked.isEmpty());
    }

    // The system's watch hears the change by itself, without an activation.
    void theWatchHearsAChangeByItself()
    {
        Watched w;
        QVERIFY(w->diskWatch().Watched().contains(w.File(QStringLiteral("m001.pua"))));
        w.Outside(QStringLiteral("m001.pua"), QStringLiteral(":другой\r\n"));
        QTRY_COMPARE(w.Text(QStringLiteral("m001.pua"), w.number), QStringList{QStringLiteral(":другой")});
        // Replaced, not written in place: the new file is watched again.
        const QString replacement = w.File(QStringLiteral("m001.tmp"));
        QVERIFY(WriteBytes(replacement, Ansi(QStringLiteral(":третий\r\n"))));
        QVERIFY(QFile::remove(w.File(QStringLiteral("m001.pua"))));
        QVERIFY(QFile::rename(replacement, w.File(QStringLiteral("m001.pua"))));
        QTRY_COMPARE(w.Text(QStringLiteral("m001.pua"), w.number), QStringList{QStringLiteral(":третий")});
        QTRY_VERIFY(w->diskWatch().Watched().contains(w.File(QStringLiteral("m001.pua"))));
    }

    // Coming back to the IDE looks at the files (on a thread) and then asks.
    void anActivationLooksAndAsks()
    {
        Watched w;
        QTRY_VERIFY(w->StateRestored());
        w.Main()->editor->SetSelText(QStringLiteral("-- моё\r\n"));
        w.Outside(QStringLiteral("main.pua"), QStringLiteral(":чужое\r\n"));
        w.prompter->choices = {0};
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w.frame, &activate);
        QTRY_COMPARE(w.Main()->editor->Line(0), QStringLiteral(":чужое"));
        QCOMPARE(w.prompter->asked.size(), 1);
        QVERIFY(!w.Main()->modified);
    }

    // A new project's files are watched from its first save on.
    void aFirstSaveStartsTheWatch()
    {
        DiskFrame f;
        const QString folder = f.tmp.filePath(QStringLiteral("новая"));
        QVERIFY(QDir().mkpath(folder));
        f.NewProject(folder);
        f.Save(folder + QStringLiteral("/new.xml"));
        const QString main = folder + QStringLiteral("/новый.pua");
        QVERIFY(QFile::exists(main));
        QVERIFY(f->diskWatch().Watched().contains(main));
        QVERIFY(WriteBytes(main, Ansi(QStringLiteral(":снаружи\r\n"))));
        f->diskWatch().CheckAll();
        QCOMPARE(f.Text(QStringLiteral("новый.pua"), f.ws().currentProject), QStringList{QStringLiteral(":снаружи")});
    }

    void changedInBothPlacesAsks_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("Загрузить с диска") << 0;
        QTest::newRow("Оставить мой текст") << 1;
        QTest::newRow("the question closed keeps the IDE's text") << -1;
    }

    void changedInBothPlacesAsks()
    {
        QFETCH(int, choice);
        Watched w;
        EditorWindow* main = w.Main();
        main->editor->SetSelText(QStringLiteral("-- набрано в IDE\r\n"));
        const QStringList mine = main->editor->GetLines();
        const QString theirs = QStringLiteral("-- с диска\r\n") + QString::fromUtf8(kMain);
        w.Outside(QStringLiteral("main.pua"), theirs);
        w.prompter->choices = {choice};
        w->diskWatch().CheckAll();
        QCOMPARE(w.prompter->lastButtons, (QStringList{QStringLiteral("Загрузить с диска"), QStringLiteral("Оставить мой текст")}));
        QVERIFY2(w.prompter->asked.value(0).contains(QStringLiteral("main.pua")), qPrintable(w.prompter->asked.value(0)));
        if (choice == 0) {
            QCOMPARE(main->editor->Line(0), QStringLiteral("-- с диска"));
            QVERIFY(!main->modified);
            QVERIFY(!TreeView::NodeMarked(w.P().rootNode));
        } else {
            QCOMPARE(main->editor->GetLines(), mine);
            QVERIFY(main->modified);
            // Asked once about one change; the save then writes the IDE's text without asking again.
            w->diskWatch().CheckAll();
            QCOMPARE(w.prompter->asked.size(), 1);
            QVERIFY(SaveProjectCommand(*w.frame, false));
            QCOMPARE(w.prompter->asked.size(), 1);
            QCOMPARE(ReadBytes(w.File(QStringLiteral("main.pua"))), Ansi(mine.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        }
    }

    // A file deleted on disk is said; its text stays, unsaved, and the next save writes it back.
    void aDeletedFileKeepsItsTextUnsaved()
    {
        Watched w;
        EditorWindow* main = w.Main();
        QVERIFY(QFile::remove(w.File(QStringLiteral("main.pua"))));
        QVERIFY(QFile::remove(w.File(QStringLiteral("m001.pua"))));
        w->diskWatch().CheckAll();
        QVERIFY2(w->StatusText().contains(QStringLiteral("удалены с диска")), qPrintable(w->StatusText()));
        QVERIFY(w->StatusText().contains(QStringLiteral("\"m001.pua\"")));
        QCOMPARE(main->editor->Line(1), QStringLiteral("p 'Раз'"));
        QVERIFY(main->modified);
        QVERIFY(main->isWindowModified());
        QVERIFY(TreeView::NodeMarked(w.P().rootNode));
        QVERIFY(w.ws().texts.Changed(w.number, QStringLiteral("m001.pua")));
        // Said once.
        w->clearStatus();
        w->diskWatch().CheckAll();
        QVERIFY(w->StatusText().isEmpty());

        QVERIFY(SaveProjectCommand(*w.frame, false));
        QCOMPARE(ReadBytes(w.File(QStringLiteral("main.pua"))), Ansi(QString::fromUtf8(kMain)));
        QCOMPARE(ReadBytes(w.File(QStringLiteral("m001.pua"))), Ansi(QString::fromUtf8(kModule)));
        QVERIFY(!main->modified);
        QVERIFY(w.prompter->asked.isEmpty());
    }

    void aSaveAsksBeforeReplacingAChangedFile_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Yes replaces it") << Answer::Yes;
        QTest::newRow("No saves nothing") << Answer::No;
    }

    // The change is not looked at before the save (no activation came): the save finds it.
    void aSaveAsksBeforeReplacingAChangedFile()
    {
        QFETCH(Answer, answer);
        Watched w;
        EditorWindow* main = w.Main();
        main->editor->SetSelText(QStringLiteral("-- моё\r\n"));
        const QString theirs = QStringLiteral("-- чужое\r\n") + QString::fromUtf8(kMain);
        w.Outside(QStringLiteral("main.pua"), theirs);
        w.prompter->answers = {answer};
        QCOMPARE(SaveProjectCommand(*w.frame, false), answer == Answer::Yes);
        QCOMPARE(w.prompter->asked.size(), 1);
        QVERIFY2(w.prompter->asked.value(0).contains(QStringLiteral("изменены на диске другой программой")),
                 qPrintable(w.prompter->asked.value(0)));
        QVERIFY(w.prompter->asked.value(0).contains(QStringLiteral("\"main.pua\"")));
        QCOMPARE(ReadBytes(w.File(QStringLiteral("main.pua"))).startsWith(Ansi(QStringLiteral("-- моё"))), answer == Answer::Yes);
        QCOMPARE(main->modified, answer != Answer::Yes);
        if (answer != Answer::Yes)
            main->MarkStored();
    }
};

QTEST_MAIN(TstDiskWatch)
#include "tst_diskwatch.moc"
