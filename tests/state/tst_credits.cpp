// The credits window as the splash and as the about box, and the help command.
#include "support/FrameFixture.h"
#include "state/CreditsWindow.h"

#include <QLabel>
#include <QScreen>
#include <QtTest>

class TstCredits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSplashStandsStillUntilTheStateIsBack()
    {
        CreditsWindow* splash = ShowSplash();
        QCOMPARE(ShownCreditsWindow(), splash);
        QVERIFY(splash->isVisible());
        // The picture takes the top 128 pixels, and the text gets whatever height is left below
        // it.
        QCOMPARE(splash->picture->geometry(), QRect(0, 0, 256, 128));
        // The text stands below the picture, across its width.
        QCOMPARE(splash->scrollingText->geometry(), QRect(0, 128, 256, splash->height() - 128));
        QVERIFY(splash->scrollingText->height() >= 4 * 22);
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(splash->frameGeometry().center(), QApplication::primaryScreen()->geometry().center());
        QCOMPARE(splash->picture->pixmap().size(), QSize(256, 128));
        // A still text has offset 0, its resting place, while a scrolling one starts at an offset
        // equal to its own height.
        QVERIFY(!splash->scrollingText->Scrolling());
        QCOMPARE(splash->scrollingText->Offset(), 0);

        FrameFixture f; // its first activation destroys the splash
        f->activated();
        // Checked without waiting: the splash has to be gone by the time activated() returns.
        QVERIFY(!ShownCreditsWindow());
    }

    void aClickBeforeTheRestoreHidesTheSplash()
    {
        CreditsWindow* splash = ShowSplash();
        // The click goes to the text, a child of the window, so the window must also react to
        // clicks on what it contains.
        QTest::mouseClick(splash->scrollingText, Qt::LeftButton);
        QTRY_VERIFY(!ShownCreditsWindow());
        FrameFixture f;
        f->activated(); // the restore ends normally all the same
        // The cleared flag shows that the first activation ran through although no splash was left
        // to destroy.
        QVERIFY(!f->firstActivate);
    }

    // A warning during the start (names found by letter case, a module missing) comes after the
    // splash has gone: standing above every window, it would cover the box.
    void theSplashGoesBeforeAnyBoxOfTheStart()
    {
        ShowSplash();
        auto scripted = std::make_unique<ScriptedPrompter>();
        ScriptedPrompter& inner = *scripted;
        QStringList seen; // whether the splash was still there when each box came
        PrompterWithPrelude prompter(std::move(scripted), [&] {
            seen << (ShownCreditsWindow() ? QStringLiteral("before: splash") : QStringLiteral("before: none"));
            DestroySplash();
        });
        prompter.Beep();
        QVERIFY(ShownCreditsWindow()); // a beep is no box
        prompter.Warn(nullptr, QStringLiteral("Найдены по регистру"));
        QVERIFY(!ShownCreditsWindow());
        QCOMPARE(inner.asked, QStringList{QStringLiteral("Найдены по регистру")});
        inner.answers.push_back(Answer::Yes);
        QCOMPARE(prompter.Confirm(nullptr, QStringLiteral("?")), Answer::Yes);
        QCOMPARE(seen, (QStringList{QStringLiteral("before: splash"), QStringLiteral("before: none")}));
    }

    void theAboutBoxScrollsUpwardsInALoop()
    {
        FrameFixture f;
        f->activated();
        f->action(Command::About)->trigger();
        CreditsWindow* about = ShownCreditsWindow();
        QVERIFY(about && about->isVisible());
        ScrollingText* text = about->scrollingText;
        QVERIFY(text->Scrolling());
        // Read before events are processed, since the text's own scrolling would already have
        // moved it.
        QCOMPARE(text->Offset(), text->height()); // it enters at the bottom
        // Waits for the text to move by itself; from here on the test steps it by hand.
        QTRY_VERIFY(text->Offset() < text->height());
        int previous = text->Offset();
        bool cameBack = false;
        // The limit ends the test with a failure if the text never wraps, where an open loop would
        // hang.
        for (int i = 0; i < 2000 && !cameBack; ++i) {
            text->Step();
            cameBack = text->Offset() > previous;
            // Each step must either lower the offset or jump back up; an offset that stays the
            // same fails.
            QVERIFY(cameBack || text->Offset() < previous);
            previous = text->Offset();
        }
        QVERIFY(cameBack);
        QCOMPARE(text->Offset(), text->height()); // and starts again from the bottom
        f->activated(); // later activations leave an about box alone
        QCOMPARE(ShownCreditsWindow(), about);

        // A second about box stands at the same place; each closes by its own click.
        f->action(Command::About)->trigger();
        CreditsWindow* second = ShownCreditsWindow();
        QVERIFY(second != about);
        QCOMPARE(second->pos(), about->pos());
        QTest::mouseClick(second, Qt::LeftButton);
        // Null although the first box is still open: ShownCreditsWindow does not fall back to an
        // older window.
        QTRY_VERIFY(!ShownCreditsWindow());
        QVERIFY(about->isVisible());
        // The QPointer turns null when the window is deleted, so the wait below proves deletion
        // and not just hiding.
        QPointer<CreditsWindow> first = about;
        QTest::mouseClick(about, Qt::LeftButton);
        QTRY_VERIFY(!first);
    }

    // Over a whole loop of the text the picture shows unchanged.
    void theScrollingTextNeverRunsOverThePicture()
    {
        CreditsWindow* about = ShowCredits();
        ScrollingText* text = about->scrollingText;
        const QRect pictureArea = about->picture->geometry();
        // Both sides are brought to one format, because QImage treats images of different formats
        // as unequal.
        const QImage picture = about->picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        const auto shown = [&] { return about->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        // The way is the text's height plus 19 lines of 22, at two pixels a step, with two steps
        // to spare. A height of 88 gives (88 + 418) / 2 + 2 = 255 steps.
        const int loop = (text->height() + 19 * 22) / 2 + 2;
        // Compares with the top left pixel, so the background colour need not be known.
        const auto blank = [](const QImage& image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != image.pixel(0, 0))
                        return false;
            return true;
        };
        int stepsWithText = 0;
        for (int i = 0; i < loop; ++i) {
            const QImage window = shown();
            QCOMPARE(window.copy(pictureArea), picture);
            stepsWithText += blank(window.copy(text->geometry())) ? 0 : 1;
            text->Step();
        }
        // Without this, a text that is never drawn would pass. With 255 steps at least 128 must
        // show something.
        QVERIFY(stepsWithText > loop / 2); // the text was there to be seen
        about->close();
    }

    void escapeClosesTheAboutBox()
    {
        FrameFixture f;
        f->activated();
        f->action(Command::About)->trigger();
        QPointer<CreditsWindow> about = ShownCreditsWindow();
        QVERIFY(about);
        // Another key must leave the box open, which shows that Escape is what closes it.
        QTest::keyClick(about, Qt::Key_A);
        QVERIFY(about && about->isVisible());
        QTest::keyClick(about, Qt::Key_Escape);
        QTRY_VERIFY(!about);
    }

    void theCreditsNameTheTeamAndNoOne()
    {
        const QStringList lines = CreditsText();
        // Comes first because a failed QCOMPARE leaves the test, so the indexes up to 18 below are
        // in range.
        QCOMPARE(lines.size(), 19);
        QCOMPARE(lines.front(), QStringLiteral("Ксалта IDE"));
        QCOMPARE(lines[2], QStringLiteral("Разработчик:"));
        QCOMPARE(lines[9], QStringLiteral("Благодарности:"));
        QVERIFY(lines[10].endsWith(QStringLiteral(" - за критику")));
        QVERIFY(lines[11].endsWith(QStringLiteral(" - за поддержку")));
        QCOMPARE(lines[14], QStringLiteral("----"));
        QVERIFY(lines[18].endsWith(QStringLiteral("@example.org")));
    }

    void helpSaysItIsNotThere()
    {
        FrameFixture f;
        // No answer is scripted, so the command may only inform or warn; a question would fail the
        // test.
        f->action(Command::Help)->trigger();
        f->action(Command::Help)->trigger();
        QCOMPARE(f.prompter->asked, (QStringList{QStringLiteral("Справка временно недоступна."),
                                                 QStringLiteral("Справка временно недоступна.")}));
        QVERIFY(f->workspace().projects.empty());
    }
};

QTEST_MAIN(TstCredits)
#include "tst_credits.moc"
