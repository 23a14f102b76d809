// Whole-window journeys: what an author does, through the keyboard and the mouse.
#include "support/FrameFixture.h"
#include "support/ProjectDisk.h"
#include "support/Typing.h"
#include "editing/Unit2.h"
#include "platform/ProgramStarter.h"
#include "platform/RzTreeView.h"
#include "platform/SynEdit.h"
#include "workspace/Unit1.h"
#include "workspace/Unit3.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QtTest>

class TstJourneys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newProjectTypeRenameAndKeepTheTextOnClose()
    {
        FrameFixture fixture;
        ScriptedPrompter& prompter = *fixture.prompter;
        TForm1& frame = *fixture.form;
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        prompter.folders.push_back(QStringLiteral("/games/Пещера"));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        auto* editor = qobject_cast<TForm2*>(frame.MDIClient->activeSubWindow());
        QVERIFY(editor);
        QVERIFY(frame.RzToolButton8->isEnabled());

        editor->SynEdit1->setFocus();
        TypeText(editor->SynEdit1, QStringLiteral(":пещера"));
        QTest::keyClick(editor->SynEdit1, Qt::Key_Return);
        TypeText(editor->SynEdit1, QStringLiteral("p 'Темно.'"));
        QVERIFY(editor->modified);
        QCOMPARE(editor->SynEdit1->GetLines(),
                 (QStringList{QStringLiteral(":пещера"), QStringLiteral("p 'Темно.'")}));

        QTest::keyClick(&frame, Qt::Key_F4);
        TForm3* properties = frame.Form3;
        QVERIFY(properties->isVisible());
        properties->Edit1->selectAll();
        TypeText(properties->Edit1, QStringLiteral("Пещера"));
        QTest::mouseClick(properties->Button1, Qt::LeftButton);
        QCOMPARE(frame.workspace().projects[0].title, QStringLiteral("Пещера"));
        QCOMPARE(frame.workspace().projects[0].rootNode->text(0), QStringLiteral("Пещера"));

        prompter.answers.push_back(Answer::Yes);
        QVERIFY(editor->close());
        QCOMPARE(frame.workspace().texts[0].lines,
                 (QStringList{QStringLiteral(":пещера"), QStringLiteral("p 'Темно.'")}));
        QTRY_VERIFY(!frame.RzToolButton8->isEnabled());
    }

    void openTheExampleEditSaveRunAndClose()
    {
        struct Starter final : ProgramStarter {
            QStringList started;
            bool StartDetached(const QString& program, const QStringList& arguments, QString*) override
            {
                started << program << arguments;
                return true;
            }
        };
        auto owned = std::make_unique<ScriptedPrompter>();
        auto starterOwned = std::make_unique<Starter>();
        ScriptedPrompter& prompter = *owned;
        Starter& starter = *starterOwned;
        TForm1 frame(std::move(owned), QString(), std::move(starterOwned));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTemporaryDir tmp;
        for (const QString name : {QStringLiteral("cave.xml"), QStringLiteral("main.pua"), QStringLiteral("items.pua")})
            QVERIFY(QFile::copy(QStringLiteral(KSALTA_SOURCE_DIR "/examples/cave/") + name, tmp.filePath(name)));

        prompter.files.push_back(tmp.filePath(QStringLiteral("cave.xml")));
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(frame.StatusText(), QStringLiteral("Проект [cave.xml] открыт"));
        auto* editor = qobject_cast<TForm2*>(frame.MDIClient->activeSubWindow());
        QVERIFY(editor && editor->isMaximized());
        QCOMPARE(editor->Caption(), QStringLiteral("main.pua"));

        editor->SynEdit1->setFocus();
        TypeText(editor->SynEdit1, QStringLiteral("-- правка"));
        QTest::keyClick(editor->SynEdit1, Qt::Key_Return);
        QTest::keyClick(editor->SynEdit1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frame.StatusText(), QStringLiteral("Сохранено"));
        QVERIFY(ReadBytes(tmp.filePath(QStringLiteral("main.pua"))).startsWith("-- \xEF\xF0\xE0\xE2\xEA\xE0\r\n"));
        QVERIFY(!editor->modified);

        const project& cave = frame.workspace().projects[0];
        QTreeWidgetItem* items = cave.modulesNode->child(0);
        frame.RzTreeView1->scrollToItem(items);
        const QPoint at = frame.RzTreeView1->visualItemRect(items).center();
        QTest::mouseClick(frame.RzTreeView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(frame.RzTreeView1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(qobject_cast<TForm2*>(frame.MDIClient->activeSubWindow())->Caption(), QStringLiteral("items.pua"));

        frame.workspace().interpreter = QStringLiteral("/opt/ksalta \"%s\"");
        QTest::keyClick(&frame, Qt::Key_F9);
        const QString main = QDir::toNativeSeparators(tmp.filePath(QStringLiteral("main.pua")));
        QCOMPARE(starter.started, (QStringList{QStringLiteral("/opt/ksalta"), main}));
        QCOMPARE(frame.StatusText(), QStringLiteral("Главный файл [") + main
                                         + QStringLiteral("] проекта [Пещера] был запушен в интерпретаторе"));

        frame.RzTreeView1->setCurrentItem(cave.rootNode);
        QTest::keyClick(frame.RzTreeView1, Qt::Key_Delete); // a root is not removed
        QCOMPARE(frame.RzTreeView1->topLevelItemCount(), 1);
        // "Закрыть" from the root's popup; the project was saved, so only the notice comes.
        const QPoint onRoot = frame.RzTreeView1->visualItemRect(cave.rootNode).center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onRoot, frame.RzTreeView1->viewport()->mapToGlobal(onRoot));
        QApplication::sendEvent(frame.RzTreeView1->viewport(), &rightClick);
        QTRY_VERIFY(frame.PopupMenu1->isVisible());
        QVERIFY(frame.N15->isVisible() && !frame.N17->isVisible());
        prompter.asked.clear();
        frame.PopupMenu1->hide();
        frame.N15->trigger();
        QCOMPARE(prompter.asked, QStringList{QStringLiteral("Проект \"Пещера\" был закрыт.")});
        QCOMPARE(frame.RzTreeView1->topLevelItemCount(), 0);
        QVERIFY(!frame.N3->isEnabled());
    }
};

QTEST_MAIN(TstJourneys)
#include "tst_journeys.moc"
