// Where the tuning view opens, for the screens players have: beside the calculator where
// there is room, the calculator moved aside where the two fit only so, and over the least of
// the calculator where they do not fit at all; always whole on the screen.
#include <QTest>

#include "view_placement.h"

using figcalc::ui::PlaceViewBeside;
using figcalc::ui::ViewPlacement;

namespace {

constexpr int kGap = 8;
// The calculator's and the view's frames at 1x, as the desktop shows them.
const QSize kCalculator(503, 226);
const QSize kView(976, 572);

QRect Centred(const QRect& screen, QSize size) {
    return QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

}  // namespace

class ViewPlacementTest : public QObject {
    Q_OBJECT

  private slots:
    void theViewIsWholeAndHidesWhatItMust_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("calculator");
        QTest::addColumn<QPoint>("view");
        QTest::addColumn<QPoint>("calculatorAfter");  // (-1, -1): where it was
        QTest::addColumn<int>("hidden");              // pixels of the calculator it covers
        const QRect fullHd(0, 0, 1920, 1080);
        const QRect panelAbove(0, 30, 1920, 1050);
        const QRect small(0, 0, 1024, 768);
        const QPoint unmoved(-1, -1);
        QTest::newRow("room at the right") << fullHd << QRect(QPoint(100, 200), kCalculator)
                                           << QPoint(100 + 503 + kGap, 200) << unmoved << 0;
        QTest::newRow("room at the left only") << fullHd << QRect(QPoint(1400, 200), kCalculator)
                                               << QPoint(1400 - kGap - 976, 200) << unmoved << 0;
        QTest::newRow("room below only, near the bottom edge of the side")
            << QRect(0, 0, 1200, 1080) << QRect(QPoint(400, 50), kCalculator)
            << QPoint(400 - 176, 50 + 226 + kGap) << unmoved << 0;
        // In the middle of the screen there is room beside it on no side: it moves aside by
        // the fewest pixels that make room, here up, with the view below it.
        QTest::newRow("centred on 1920 x 1080")
            << fullHd << Centred(fullHd, kCalculator) << QPoint(708, 1080 - 572)
            << QPoint(708, 1080 - 572 - kGap - 226) << 0;
        QTest::newRow("centred below a panel")
            << panelAbove << Centred(panelAbove, kCalculator) << QPoint(708, 1080 - 572)
            << QPoint(708, 1080 - 572 - kGap - 226) << 0;
        // A screen too small for the two: where the view stands, it would cover all of the
        // calculator; moved to the top edge, the calculator loses a strip of 30 pixels.
        QTest::newRow("1024 x 768")
            << small << Centred(small, kCalculator) << QPoint(1024 - 976, 768 - 572)
            << QPoint(260, 0) << (226 - (768 - 572)) * 503;
    }
    void theViewIsWholeAndHidesWhatItMust() {
        QFETCH(QRect, screen);
        QFETCH(QRect, calculator);
        QFETCH(QPoint, view);
        QFETCH(QPoint, calculatorAfter);
        QFETCH(int, hidden);
        const ViewPlacement place = PlaceViewBeside(screen, calculator, kView, kGap);
        const QPoint expectedCalculator =
            calculatorAfter == QPoint(-1, -1) ? calculator.topLeft() : calculatorAfter;
        QCOMPARE(place.owner, expectedCalculator);
        QCOMPARE(place.view, view);
        const QRect shownView(place.view, kView);
        const QRect shownCalculator(place.owner, kCalculator);
        QVERIFY(screen.contains(shownView));
        QVERIFY(screen.contains(shownCalculator));
        const QRect covered = shownView.intersected(shownCalculator);
        QCOMPARE(covered.isEmpty() ? 0 : covered.width() * covered.height(), hidden);
    }
};

QTEST_GUILESS_MAIN(ViewPlacementTest)
#include "view_placement_test.moc"
