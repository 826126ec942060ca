// Pasting another X11 program's text into a cell, on a real X server (the test command starts
// one): the text the program sent goes in whole; one too large for the memory left leaves the
// cell as it was and nothing of itself in the program.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "process_memory.h"
#include "window_driver.h"
#include "x11_text_owner.h"

using figcalc::testing_support::AddressSpaceLimit;
using figcalc::testing_support::ResidentBytes;
using figcalc::testing_support::X11TextOwner;
using figcalc::ui::testing_support::WindowDriver;

class X11PasteTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    }

    void anotherProgramsTextInPiecesGoesInWhole() {
        WindowDriver driver;
        X11TextOwner owner(X11TextOwner::InPieces("0123456789", 100'000));
        driver.Click(driver.Cell("txtSpeed", 0));
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QString::fromStdString(owner.Text()));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
    }

    // A text that never arrives leaves the line as it was, its selection included: an empty
    // text would have replaced the selection.
    void aTextThatNeverArrivesLeavesTheLineAsItWas() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, QStringLiteral("57"));
        X11TextOwner owner(X11TextOwner::GoingAwayAfterAPiece("9"));
        driver.Press(Qt::Key_A, Qt::ControlModifier);
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("57"));
        QCOMPARE(driver.Cell("txtSpeed", 0)->selectedText(), QStringLiteral("57"));
    }

    // The toolkit's own transfer keeps a text it cannot decode allocated for good; the
    // program's own gives every byte back.
    void aTextTooLargeForTheMemoryLeftLeavesNothingBehind() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves address space of its own");
#endif
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, QStringLiteral("5"));
        constexpr std::size_t kSize = 200'000'000;
        X11TextOwner owner(X11TextOwner::InPieces("7", kSize, kSize, 1 << 20));
        const auto before = static_cast<qint64>(ResidentBytes());
        {
            // Room for the text's bytes once over, not for its characters, two bytes each.
            const AddressSpaceLimit limit(kSize + kSize / 2);
            driver.Press(Qt::Key_V, Qt::ControlModifier);
        }
        QVERIFY(owner.sentToTheEnd());
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("5"));
        const qint64 kept = static_cast<qint64>(ResidentBytes()) - before;
        QVERIFY2(kept < 32 << 20, qPrintable(QStringLiteral("%1 kB kept").arg(kept >> 10)));
        driver.Type(QStringLiteral("3"));
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("53"));
    }
};

QTEST_MAIN(X11PasteTest)
#include "x11_paste_test.moc"
