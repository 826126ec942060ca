// A text of 10 MB pasted into a cell: the window takes it whole, prices it, and goes on working
// (typing after it, leaving the cell, Clear, closing). How the time grows with the text is
// measured in bench/window_bench.
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include "window_driver.h"

using figcalc::ui::testing_support::WindowDriver;

class LargePasteTest : public QObject {
    Q_OBJECT

  private slots:
    void tenMegabytesInACell() {
        constexpr qsizetype kSize = 10 * 1024 * 1024;
        auto driver = std::make_unique<WindowDriver>();
        driver->Click(driver->Cell("txtSpeed", 0));
        // Ten million zeros, then 7: the number 7, read from a very long text.
        QGuiApplication::clipboard()->setText(QString(kSize, QChar('0')) + QChar('7'));
        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(driver->Cell("txtSpeed", 0)->text().size(), kSize + 1);
        QCOMPARE(driver->Cost(), QStringLiteral("0.58"));  // 7 / 12

        driver->Press(Qt::Key_End);
        driver->Type(QStringLiteral("3"));
        QCOMPARE(driver->Cost(), QStringLiteral("6.08"));  // 73 / 12
        QCOMPARE(driver->Cost(), QString::fromStdString(driver->EngineCost()));

        driver->Press(Qt::Key_Tab);
        QCOMPARE(driver->FocusedName(), QStringLiteral("txtAttack(0)"));
        QCOMPARE(driver->Cell("txtSpeed", 0)->text().size(), kSize + 2);

        driver->Click(driver->Find<QPushButton>(QStringLiteral("cmdReset")));
        QCOMPARE(driver->Cell("txtSpeed", 0)->text(), QStringLiteral("0"));
        QCOMPARE(driver->Cost(), QStringLiteral("0"));

        driver->Click(driver->Cell("txtDefense", 3));
        QGuiApplication::clipboard()->setText(QString(kSize, QChar('9')));  // beyond any double
        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(driver->Cost(), QStringLiteral("0"));
        driver->window().close();
        driver.reset();  // closing and destroying a window that holds it
    }
};

QTEST_MAIN(LargePasteTest)
#include "large_paste_test.moc"
