// The frame's place and size across sessions: what one session saves, the next brings back,
// on the offscreen platform and under a real window manager alike.
#include "app/SessionSupport.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts a session on the state file and waits until its frame is on screen with the saved
// state restored (and, under a window manager, framed).
void Start(Session& s)
{
    QVERIFY(QTest::qWaitForWindowExposed(s.form.get()));
    QTRY_VERIFY(!s->firstActivate);
    // A window manager frames the window and moves it at its own pace: let it settle.
    QTRY_VERIFY(s->frameGeometry() != s->geometry());
    QRect last;
    for (int i = 0; i < 50 && last != s->frameGeometry(); ++i) {
        last = s->frameGeometry();
        QTest::qWait(40);
    }
}

QString Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TstFrameGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void tenRestartsLeaveTheFrameWhereItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        QRect placed, framed;
        {
            Session first(path);
            Start(first);
            first->setGeometry(60, 70, 500, 360);
            Start(first);
            placed = first->geometry();
            framed = first->frameGeometry();
            QVERIFY(first->close());
        }
        for (int cycle = 0; cycle < 10; ++cycle) {
            Session s(path);
            Start(s);
            QVERIFY2(s->geometry() == placed && s->frameGeometry() == framed,
                     qPrintable(QStringLiteral("start %1: %2 (framed %3), saved %4 (framed %5)")
                                    .arg(cycle + 1)
                                    .arg(Text(s->geometry()), Text(s->frameGeometry()), Text(placed), Text(framed))));
            QVERIFY(s->close());
        }
    }

    // Saved at a larger scale: the frame, its window manager's frame included, and a child
    // window come back inside the screen and the child-window area.
    void aPlaceLargerThanTheScreenComesBackInsideIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("last.xml"));
        Session s(path, false);
        const int number = AddProject(*s.form, QStringLiteral("Пещера"), {{QStringLiteral("main.pua"), {}}});
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        WriteStateFile(path, {QStringLiteral("<state>"),
                              QStringLiteral("<window class=\"TForm2\" state=\"0\" caption=\"main.pua\" tag=\"%1\" "
                                             "width=\"%2\" height=\"%3\" top=\"40\" left=\"30\"/>")
                                  .arg(number)
                                  .arg(screen.width() * 2)
                                  .arg(screen.height() * 2),
                              QStringLiteral("<mainwindow leftside=\"150\" width=\"%1\" height=\"%2\" top=\"%3\" "
                                             "left=\"%4\" state=\"0\"/>")
                                  .arg(screen.width() * 2)
                                  .arg(screen.height() * 2)
                                  .arg(screen.top() + 10)
                                  .arg(screen.left() + 10),
                              QStringLiteral("</state>")});
        s->show();
        Start(s);
        QTRY_VERIFY2(screen.contains(s->frameGeometry()),
                 qPrintable(QStringLiteral("%1 on %2").arg(Text(s->frameGeometry()), Text(screen))));
        QMdiSubWindow* editor = s->ChildWindows().value(0);
        QVERIFY(editor);
        // The area as it is now: a window manager may still be resizing the frame.
        const auto area = [&] { return QRect(QPoint(0, 0), s->childArea->viewport()->size()); };
        QTRY_VERIFY2(area().contains(editor->geometry()),
                     qPrintable(QStringLiteral("%1 in %2").arg(Text(editor->geometry()), Text(area()))));
    }
};

QTEST_MAIN(TstFrameGeometry)
#include "tst_framegeometry.moc"
