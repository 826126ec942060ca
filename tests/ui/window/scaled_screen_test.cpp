// The window on screens scaled up: run once at 200 % (the link pointer's picture) and once at
// 300 %, where the offscreen screen of 800 x 600 pixels is smaller than the window.
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "window_driver.h"

using figcalc::ui::testing_support::WindowDriver;

class ScaledScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void theLinkPointerIsSharpAt200Percent() {
        WindowDriver driver;
        if (driver.window().devicePixelRatioF() != 2) QSKIP("needs QT_SCALE_FACTOR=2");
        ++casesRun_;
        driver.Click(driver.Find<QPushButton>("cmdAbout"));
        const QCursor pointer = driver.Find<QLabel>("lblWeb")->cursor();
        QCOMPARE(pointer.pixmap().size(), QSize(64, 64));
        QCOMPARE(pointer.pixmap().devicePixelRatio(), 2.0);
        // The fingertip, 9, 1 of the 32 x 32 picture: 18, 2 of the 64 x 64 one.
        QCOMPARE(pointer.hotSpot() * pointer.pixmap().devicePixelRatio(), QPointF(18, 2));
    }

    void aWindowLargerThanItsScreenKeepsItsCornerOnIt() {
        WindowDriver driver;
        const QRect available = driver.window().screen()->availableGeometry();
        if (available.width() >= driver.window().width())
            QSKIP("needs a screen narrower than the window");
        ++casesRun_;
        const QRect frame = driver.window().frameGeometry();
        QCOMPARE(frame.left(), available.left());
        QVERIFY(frame.top() >= available.top());
        // Where it fits, it is still centred: here its height.
        QVERIFY(qAbs(frame.center().y() - available.center().y()) <= 1);
    }

    // On a scaled screen the breakdown below the cost display does not fit beside it, and the
    // toolkit moves it over the dial, where the pointer may rest: it shows all the same.
    void theBreakdownShowsUnderARestingPointer() {
        WindowDriver driver;
        if (driver.window().devicePixelRatioF() < 2) QSKIP("needs a scaled screen");
        ++casesRun_;
        driver.Click(driver.Cell("txtSpeed", 2));
        QVERIFY(driver.BreakdownStaysAfterThePointerLeaves(true));
    }

    // A run in which every case skipped has checked nothing; the build's test list reads this
    // line and reports the run as skipped rather than passed.
    void cleanupTestCase() {
        if (casesRun_ == 0) {
            qInfo("No case could run on this screen (%s, device pixel ratio %g)",
                  qPrintable(QGuiApplication::platformName()),
                  QGuiApplication::primaryScreen()->devicePixelRatio());
        }
    }

  private:
    int casesRun_ = 0;
};

QTEST_MAIN(ScaledScreenTest)
#include "scaled_screen_test.moc"
