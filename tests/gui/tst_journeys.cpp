// Whole-window journeys: what an author does, through the keyboard and the mouse.
#include "support/FrameFixture.h"
#include "support/Typing.h"
#include "editing/Unit2.h"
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
};

QTEST_MAIN(TstJourneys)
#include "tst_journeys.moc"
