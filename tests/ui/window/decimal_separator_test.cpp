// The cost shows the user's decimal separator. CTest runs this with LC_NUMERIC=de_DE.UTF-8
// (and LC_ALL empty), the setting a German desktop session gives a program.
#include <QLocale>
#include <QTest>

#include "window_driver.h"

using figcalc::ui::testing_support::WindowDriver;

class DecimalSeparatorTest : public QObject {
    Q_OBJECT

  private slots:
    void costUsesTheUsersSeparator() {
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        WindowDriver driver;
        for (int index = 0; index < 12; ++index) {
            driver.Enter("txtSpeed", index,
                         index < 6 ? QStringLiteral("12") : QStringLiteral("13"));
        }
        QCOMPARE(driver.Cost(), QStringLiteral("12,5"));  // 150 / 12
        driver.Enter("txtSpeed", 0, QStringLiteral("0"));
        QCOMPARE(driver.Cost(), QStringLiteral("11,5"));
        driver.Enter("txtSpeed", 1, QStringLiteral("6"));
        QCOMPARE(driver.Cost(), QStringLiteral("11"));  // no separator without a fraction
    }
};

QTEST_MAIN(DecimalSeparatorTest)
#include "decimal_separator_test.moc"
