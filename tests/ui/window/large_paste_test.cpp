// A text of 10 MB pasted into a cell: the window takes it whole, prices it, and goes on working
// (typing after it, leaving the cell, Clear, closing). How the time grows with the text is
// measured in bench/window_bench.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "process_memory.h"
#include "window_driver.h"

using figcalc::testing_support::AddressSpaceLimit;
using figcalc::testing_support::ResidentBytes;
using figcalc::ui::DialCellEdit;
using figcalc::ui::testing_support::WindowDriver;

namespace {

// Puts `utf8` on the clipboard as another program's text in the desktop's named encoding.
void OfferUtf8(const QByteArray& utf8) {
    auto* offered = new QMimeData;
    offered->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
    QGuiApplication::clipboard()->setMimeData(offered);
}

}  // namespace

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

        const figcalc::ui::testing_support::SaveQuestionAnswer letGo(QMessageBox::Discard);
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

    // With too little memory left for a paste, the cell stays as it was and the program goes on;
    // with enough, the same paste goes in.
    void aPasteBeyondTheMemoryLeftLeavesTheCellAsItWas() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves address space of its own");
#endif
        auto driver = std::make_unique<WindowDriver>();
        driver->Enter("txtSpeed", 0, QStringLiteral("5"));
        const QString pasted(50'000'000, QChar('7'));  // 100 MB as the cell holds it
        QGuiApplication::clipboard()->setText(pasted);
        {
            const AddressSpaceLimit limit(64 * 1024 * 1024);
            driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(driver->Cell("txtSpeed", 0)->text(), QStringLiteral("5"));
        QCOMPARE(driver->Cost(), QString::fromStdString(driver->EngineCost()));
        driver->Type(QStringLiteral("3"));
        QCOMPARE(driver->Cell("txtSpeed", 0)->text(), QStringLiteral("53"));

        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(driver->Cell("txtSpeed", 0)->text().size(), pasted.size() + 2);
        QCOMPARE(driver->Cost(), QStringLiteral("0"));  // beyond any double
    }

    // Another program's text, taken as the bytes it sent: decoded whole, a trailing NUL left
    // out; too large for the memory left, refused with nothing of it kept in the program.
    void anotherProgramsTextIsDecodedFromItsBytes() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves address space of its own");
#endif
        auto driver = std::make_unique<WindowDriver>();
        DialCellEdit* cell = driver->Cell("txtSpeed", 0);
        driver->Enter("txtSpeed", 0, QStringLiteral("5"));
        OfferUtf8(QByteArray("12\xc3\xa9\xf0\x9f\x99\x82", 8) + QByteArray(1, '\0'));
        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(cell->text(), QStringLiteral("512\u00e9\U0001f642"));

        driver->Press(Qt::Key_A, Qt::ControlModifier);
        driver->Type(QStringLiteral("5"));
        OfferUtf8(QByteArray(40'000'000, '7') + "\xc3\xa9");
        const std::uint64_t residentBefore = ResidentBytes();
        {
            const AddressSpaceLimit limit(48 * 1024 * 1024);
            driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(cell->text(), QStringLiteral("5"));
        QCOMPARE_LT(ResidentBytes(), residentBefore + 16 * 1024 * 1024);

        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(cell->text().size(), 40'000'002);
        QCOMPARE(cell->text().back(), QChar(0x00e9));
    }

    // A cell entered by a click has its whole text selected, and a copy of it is on the
    // clipboard: neither shares the cell's text, so the next keystroke need not copy it, and
    // the clipboard still holds what was copied after the cell changed.
    void aCopiedLongTextIsEditedWithoutACopyOfIt() {
        const QString digits(10'000'000, QChar('1'));
        auto driver = std::make_unique<WindowDriver>();
        DialCellEdit* cell = driver->Cell("txtSpeed", 0);
        driver->Click(cell);
        QGuiApplication::clipboard()->setText(digits);
        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(cell->text(), digits);
        QVERIFY(cell->text().isDetached());  // the clipboard keeps a text of its own

        driver->Press(Qt::Key_Tab);
        driver->Click(cell);
        QCOMPARE(cell->selectedText().size(), digits.size());
        driver->Press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(cell->text().isDetached());
        driver->Press(Qt::Key_End);
        driver->Type(QStringLiteral("3"));
        QVERIFY(cell->text().isDetached());
        QCOMPARE(cell->text().size(), digits.size() + 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), digits);

        // Changed where the copied part stands: the clipboard keeps the part as it was.
        driver->Press(Qt::Key_Home);
        driver->Type(QStringLiteral("4"));
        QCOMPARE(cell->text().front(), QChar('4'));
        QCOMPARE(cell->text().back(), QChar('3'));
        QCOMPARE(QGuiApplication::clipboard()->text(), digits);
        // And the cell, once gone, leaves it there too.
        driver.reset();
        QCOMPARE(QGuiApplication::clipboard()->text(), digits);
    }

    // The whole of a long text copied, then edited at its start, in its middle and at its end,
    // undone and redone: the clipboard gives exactly what was copied, to another program and to
    // a paste in the cell, and the cell's text was edited where it stands, never copied.
    void aCopiedLongTextStaysOnTheClipboardThroughEditsInPlace() {
        const QString digits = QString(5'000'000, QChar('1')) + QChar('2');
        auto driver = std::make_unique<WindowDriver>();
        DialCellEdit* cell = driver->Cell("txtSpeed", 0);
        driver->Click(cell);
        QGuiApplication::clipboard()->setText(digits);
        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        driver->Press(Qt::Key_End);
        driver->Type(QStringLiteral("3"));  // room for a few more characters from here on
        const QString copied = digits + QChar('3');
        QCOMPARE(cell->text(), copied);
        const QChar* storage = cell->text().constData();

        driver->Press(Qt::Key_A, Qt::ControlModifier);
        driver->Press(Qt::Key_C, Qt::ControlModifier);
        driver->Press(Qt::Key_Home);
        driver->Type(QStringLiteral("45"));
        driver->Press(Qt::Key_Backspace);
        driver->Press(Qt::Key_Right);
        driver->Press(Qt::Key_Delete);
        cell->setCursorPosition(2'500'000);
        driver->Type(QStringLiteral("6"));
        driver->Press(Qt::Key_End);
        driver->Press(Qt::Key_Backspace);
        driver->Press(Qt::Key_Backspace);
        driver->Type(QStringLiteral("7"));
        QCOMPARE(cell->text().constData(), storage);  // edited in place
        QVERIFY(cell->text().isDetached());
        const QString edited = QChar('4') + QString(2'499'999, QChar('1')) + QChar('6') +
                               QString(2'500'000, QChar('1')) + QChar('7');
        QCOMPARE(cell->text(), edited);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);

        // Undone to the copied text and redone: the clipboard is the same throughout.
        while (cell->isUndoAvailable() && cell->text() != copied)
            driver->Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell->text(), copied);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        while (cell->isRedoAvailable())
            driver->Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(cell->text(), edited);
        QCOMPARE(cell->text().constData(), storage);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(QString::fromUtf8(
                     QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"))),
                 copied);

        // Pasted into the cell itself, at its end: exactly the copied text.
        driver->Press(Qt::Key_End);
        driver->Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell->text(), edited + copied);
    }

    // A copy that has seen more separate edits than it keeps changes for takes a text of its
    // own once, and goes on giving the copied text through the edits after that.
    void aCopyEditedMoreOftenThanItsLogHoldsStaysExact() {
        const QString digits(200'000, QChar('8'));
        auto driver = std::make_unique<WindowDriver>();
        DialCellEdit* cell = driver->Cell("txtSpeed", 0);
        driver->Click(cell);
        cell->insert(digits);
        cell->selectAll();
        cell->copy();
        // At the start and at the end in turn: no two edits join one change.
        for (int k = 0; k < 2'500; ++k) {
            cell->home(false);
            cell->insert(QStringLiteral("1"));
            cell->end(false);
            cell->insert(QStringLiteral("2"));
        }
        QCOMPARE(cell->text(), QString(2'500, QChar('1')) + digits + QString(2'500, QChar('2')));
        QCOMPARE(QGuiApplication::clipboard()->text(), digits);
        cell->selectAll();
        cell->insert(QStringLiteral("5"));
        QCOMPARE(QGuiApplication::clipboard()->text(), digits);
    }

    // After a paste of 100 MB a keystroke needs the memory of a keystroke, not that of another
    // copy of the text: one typed at the end goes in under a limit far below the text's size,
    // after the cell was entered by a click or its text copied as well.
    void aKeystrokeAfterAHugePasteNeedsNoRoomForTheText() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves address space of its own");
#endif
        auto driver = std::make_unique<WindowDriver>();
        DialCellEdit* cell = driver->Cell("txtSpeed", 0);
        driver->Click(cell);
        QGuiApplication::clipboard()->setText(QString(50'000'000, QChar('7')));
        driver->Press(Qt::Key_Insert, Qt::ShiftModifier);
        driver->Press(Qt::Key_Tab);
        driver->Click(cell);
        driver->Press(Qt::Key_C, Qt::ControlModifier);
        {
            const AddressSpaceLimit limit(16 * 1024 * 1024);
            driver->Press(Qt::Key_End);
            driver->Type(QStringLiteral("35"));
            driver->Press(Qt::Key_Backspace);
            // Typed where the copied text stands, with no room for a copy of it: the keystroke
            // goes in, and the clipboard still gives the copied text.
            driver->Press(Qt::Key_Home);
            driver->Type(QStringLiteral("4"));
        }
        QCOMPARE(cell->text().size(), 50'000'002);
        QCOMPARE(cell->text().front(), QChar('4'));
        QCOMPARE(cell->text().back(), QChar('3'));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(50'000'000, QChar('7')));
    }
};

QTEST_MAIN(LargePasteTest)
#include "large_paste_test.moc"
