// The style that makes the title-bar icons once: the same pictures as the style it stands for,
// made once, and child windows still showing them.
#include "platform/SharedIconStyle.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyleFactory>
#include <QtTest>

// Compares the icons SharedIconStyle returns, pixel for pixel, with those of a plain Fusion style,
// then checks how ShareStandardIcons() installs it. The first test works on style objects of its
// own and leaves the application's style alone. The second changes the application's style for the
// rest of the process, so a test added after it runs under the shared style.
class TstSharedIconStyle : public QObject {
    Q_OBJECT

    static QImage Picture(const QIcon& icon, int size) { return icon.pixmap(size, size).toImage(); }

private Q_SLOTS:
    void iconsAreTheBaseStylesMadeOnce_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("shared");
        QTest::newRow("menu") << int(QStyle::SP_TitleBarMenuButton) << true;
        QTest::newRow("minimise") << int(QStyle::SP_TitleBarMinButton) << true;
        QTest::newRow("maximise") << int(QStyle::SP_TitleBarMaxButton) << true;
        QTest::newRow("close") << int(QStyle::SP_TitleBarCloseButton) << true;
        QTest::newRow("restore") << int(QStyle::SP_TitleBarNormalButton) << true;
        QTest::newRow("folder, not a title-bar icon") << int(QStyle::SP_DirIcon) << false;
    }

    void iconsAreTheBaseStylesMadeOnce()
    {
        QFETCH(int, which);
        QFETCH(bool, shared);
        const auto pixmap = QStyle::StandardPixmap(which);
        // A Fusion style separate from the one handed to SharedIconStyle, so the expected pictures
        // never pass through the code under test.
        std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
        SharedIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        const QIcon first = style.standardIcon(pixmap);
        const QIcon again = style.standardIcon(pixmap);
        for (const int size : {16, 32})
            QCOMPARE(Picture(first, size), Picture(reference->standardIcon(pixmap), size));
        // A copy of a QIcon keeps its cache key while an icon built anew gets another, so equal
        // keys mean the second call returned the first call's icon. The folder row expects
        // different keys, so a style that shared every icon would fail here.
        QCOMPARE(first.cacheKey() == again.cacheKey(), shared);
    }

    void childWindowsShowTheIconsThroughTheApplicationsStyle()
    {
        ShareStandardIcons();
        QStyle* installed = QApplication::style();
        QVERIFY(qobject_cast<SharedIconStyle*>(installed));
        ShareStandardIcons();
        QCOMPARE(QApplication::style(), installed); // once only

        QMdiArea area;
        auto* first = area.addSubWindow(new QWidget);
        auto* second = area.addSubWindow(new QWidget);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        for (QMdiSubWindow* window : {first, second}) {
            const QList<QAction*> actions = window->systemMenu()->actions();
            // One action with a picture is enough for each window; which action carries it is not
            // checked.
            QVERIFY(std::any_of(actions.begin(), actions.end(), [](QAction* a) { return !a->icon().isNull(); }));
        }
    }
};

QTEST_MAIN(TstSharedIconStyle)
#include "tst_sharediconstyle.moc"
