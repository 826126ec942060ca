// Pasting another X11 program's text, on a real X server (the test command starts one): the
// text the program sent goes in whole, where and as the paste was asked for, while the window
// goes on answering; a slow program is waited for beside the window, shown as waited for, and
// can be left; whatever it sends that is not the text asked for, or too large for the memory
// left, leaves the cell as it was and nothing of itself in the program. The owners here are
// held piece by piece where a test needs the transfer to be running, so that nothing depends
// on how fast the machine is.
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "clipboard_text.h"
#include "cost_announcer.h"
#include "figure_commands.h"
#include "pending_paste.h"
#include "process_memory.h"
#include "window_driver.h"
#include "x11_text_owner.h"

using namespace std::chrono_literals;
using figcalc::testing_support::AddressSpaceLimit;
using figcalc::testing_support::ResidentBytes;
using figcalc::testing_support::X11TextOwner;
using figcalc::ui::ClipboardTransferBounds;
using figcalc::ui::CostAnnouncer;
using figcalc::ui::DialCellEdit;
using figcalc::ui::FigureCommands;
using figcalc::ui::PendingPaste;
using figcalc::ui::testing_support::SaveQuestionAnswer;
using figcalc::ui::testing_support::WindowDriver;

namespace {

// Longer than any transfer here waits for, and than a test waits for it: a transfer that
// stalled with its input unread until its silence ran out fails the test. The tests that need
// the bounds set their own.
constexpr figcalc::ui::X11TransferBounds kPatientBounds{60s, 120s};
constexpr int kTransferTimeout = 20'000;

// The ways a cell pastes.
enum class PasteWay { CtrlV, ShiftInsert, MiddleButton, Menu };

void PasteInto(WindowDriver& driver, DialCellEdit* cell, PasteWay way) {
    switch (way) {
        case PasteWay::CtrlV:
            driver.Press(Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteWay::ShiftInsert:
            driver.Press(Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case PasteWay::MiddleButton:
            QTest::mouseClick(cell, Qt::MiddleButton, Qt::NoModifier, cell->rect().center());
            break;
        case PasteWay::Menu: {
            const QPoint at = cell->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, cell->mapToGlobal(at));
            QApplication::sendEvent(cell, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            QVERIFY(paste != nullptr && paste->isEnabled());
            paste->trigger();
            menu->close();
            driver.ReactivateAfterPopup();
            break;
        }
    }
}

QString AnnouncedIn(WindowDriver& driver) {
    return driver.window().findChild<CostAnnouncer*>()->lastAnnouncement();
}

// Counts the turns of the event loop, from a timer that fires at every turn.
class LoopTurns {
  public:
    LoopTurns() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++turns_; });
        timer_.start();
    }
    int turns() const { return turns_; }

  private:
    QTimer timer_;
    int turns_ = 0;
};

const char* const kFigureText =
    "Talonreach figure\n"
    "Faction\tVeilkin\n"
    "Speed\t7\t6\n";

}  // namespace

Q_DECLARE_METATYPE(PasteWay)
Q_DECLARE_METATYPE(X11TextOwner::Offer)

class X11PasteTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    }
    void init() { ClipboardTransferBounds() = kPatientBounds; }

    void anotherProgramsTextInPiecesGoesInWhole() {
        WindowDriver driver;
        X11TextOwner owner(X11TextOwner::InPieces("0123456789", 100'000));
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        driver.Click(cell);
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!cell->isPasting(), kTransferTimeout);
        QCOMPARE(cell->text(), QString::fromStdString(owner.Text()));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
    }

    // Every way of pasting waits beside the window: its event loop turns, keys are answered,
    // and once the text arrives it goes in where the paste was asked for, as one step.
    void everyWayOfPastingWaitsBesideTheWindow_data() {
        QTest::addColumn<PasteWay>("way");
        QTest::newRow("Ctrl+V") << PasteWay::CtrlV;
        QTest::newRow("Shift+Insert") << PasteWay::ShiftInsert;
        QTest::newRow("middle button") << PasteWay::MiddleButton;
        QTest::newRow("menu") << PasteWay::Menu;
    }
    void everyWayOfPastingWaitsBesideTheWindow() {
        QFETCH(PasteWay, way);
        WindowDriver driver;
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        driver.Enter("txtSpeed", 0, QStringLiteral("57"));
        driver.Press(Qt::Key_A, Qt::ControlModifier);
        // Made after the selection, which the line offers to the middle button itself.
        X11TextOwner::Offer offer = X11TextOwner::InPieces("123456", 1, 6, 2).Held();
        if (way == PasteWay::MiddleButton) offer = offer.OnSelection("PRIMARY");
        X11TextOwner owner(offer);
        QTRY_VERIFY(way == PasteWay::MiddleButton ? !QGuiApplication::clipboard()->ownsSelection()
                                                  : !QGuiApplication::clipboard()->ownsClipboard());
        PasteInto(driver, cell, way);
        // The middle button pastes where it was pressed; the other ways replace the selection.
        QString expected = QStringLiteral("123456");
        if (way == PasteWay::MiddleButton) {
            expected = QStringLiteral("57").insert(cell->cursorPosition(), expected);
        }
        QVERIFY(cell->isPasting());
        QTRY_VERIFY(owner.piecesAsked() >= 1);

        // The owner holds its text back: the window goes on.
        LoopTurns turns;
        QTRY_VERIFY(turns.turns() >= 50);
        driver.Press(Qt::Key_Home);
        QCOMPARE(cell->cursorPosition(), 0);
        driver.Press(Qt::Key_Right);
        QCOMPARE(cell->cursorPosition(), 1);
        QVERIFY(cell->isPasting());
        QCOMPARE(cell->text(), QStringLiteral("57"));

        owner.LetPiecesGo(100);
        QTRY_VERIFY_WITH_TIMEOUT(!cell->isPasting(), kTransferTimeout);
        QCOMPARE(cell->text(), expected);
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell->text(), QStringLiteral("57"));
    }

    // Once it waits longer than a moment, the cell says so: a busy pointer, the note under the
    // cell, which stays through the keys pressed meanwhile, and the same words for a screen
    // reader. It all goes with the text.
    void aPasteThatWaitsShowsSo() {
        WindowDriver driver;
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        driver.Click(cell);
        X11TextOwner owner(X11TextOwner::InPieces("42", 1, 2, 1).Held());
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        const PendingPaste* paste = cell->pendingPaste();
        QVERIFY(paste != nullptr);
        QVERIFY(!paste->showsWaiting());
        QTRY_VERIFY(paste->showsWaiting());
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(paste->note().contains(QLatin1String("Escape")));
        QCOMPARE(AnnouncedIn(driver), paste->spoken());
        const auto note = [&driver] {
            return driver.window().findChild<QLabel*>(QLatin1String(PendingPaste::kNoteName));
        };
        QVERIFY(note() != nullptr && note()->isVisible());
        QCOMPARE(note()->text(), paste->note());
        QVERIFY(note()->geometry().top() >= cell->geometry().bottom());
        QVERIFY(driver.window().rect().contains(note()->geometry()));
        driver.Press(Qt::Key_Home);
        QVERIFY(note()->isVisible());

        owner.LetPiecesGo(100);
        QTRY_VERIFY_WITH_TIMEOUT(!cell->isPasting(), kTransferTimeout);
        QCOMPARE(cell->text(), QStringLiteral("42"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QTRY_VERIFY(note() == nullptr);
    }

    // Whatever ends the wait first, nothing of the paste goes in afterwards, even once the
    // owner has sent it all.
    void whatEndsAWaitingPaste_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("left");  // the cell's text afterwards
        QTest::newRow("Escape") << "Escape"
                                << "57";
        QTest::newRow("an edit of the cell") << "typing"
                                             << "3";
        QTest::newRow("leaving the cell") << "Tab"
                                          << "57";
        QTest::newRow("another paste") << "paste"
                                       << "9";
        QTest::newRow("Paste Figure") << "figure"
                                      << "57";
        QTest::newRow("closing the window") << "close"
                                            << "57";
    }
    void whatEndsAWaitingPaste() {
        QFETCH(QString, ending);
        QFETCH(QString, left);
        WindowDriver driver;
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        driver.Enter("txtSpeed", 0, QStringLiteral("57"));
        driver.Press(Qt::Key_A, Qt::ControlModifier);
        auto owner = std::make_unique<X11TextOwner>(X11TextOwner::InPieces("1234", 1, 4, 2).Held());
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(owner->piecesAsked() >= 1);
        QTRY_VERIFY(cell->pendingPaste() != nullptr && cell->pendingPaste()->showsWaiting());

        std::unique_ptr<X11TextOwner> next;
        if (ending == QLatin1String("Escape")) {
            driver.Press(Qt::Key_Escape);
            QCOMPARE(AnnouncedIn(driver), QStringLiteral("Paste cancelled"));
        } else if (ending == QLatin1String("typing")) {
            driver.Type(QStringLiteral("3"));
        } else if (ending == QLatin1String("Tab")) {
            driver.Press(Qt::Key_Tab);
            QVERIFY(driver.Focused() != cell);
        } else if (ending == QLatin1String("paste")) {
            next = std::make_unique<X11TextOwner>(X11TextOwner::InOnePiece("9"));
            driver.Press(Qt::Key_V, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(!cell->isPasting(), kTransferTimeout);
        } else if (ending == QLatin1String("figure")) {
            QTest::keySequence(driver.Focused(),
                               QKeySequence(QLatin1String(FigureCommands::kPasteFigureKeys)));
        } else {
            // The edited figure was never saved: closing asks first, and the user lets it go.
            const SaveQuestionAnswer letGo(QMessageBox::Discard);
            driver.window().close();
            QVERIFY(!driver.window().isVisible());
        }
        QVERIFY(!cell->isPasting());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr || ending == QLatin1String("figure"));
        // The program gave the transfer up: the owner sees the window it wrote to go.
        owner->LetPiecesGo(100);
        QTRY_VERIFY_WITH_TIMEOUT(owner->requestorGone(), kTransferTimeout);
        QCoreApplication::processEvents();
        QCOMPARE(cell->text(), left);
    }

    // An owner that never ends ends at the bound of the whole transfer, and one that falls
    // silent at its silence: the cell stays as it was, and says nothing, as for any refused
    // paste.
    void anOwnerThatNeverEndsIsGivenUp_data() {
        QTest::addColumn<X11TextOwner::Offer>("offer");
        QTest::newRow("never ending")
            << X11TextOwner::InEndlessPieces("7").InPiecesOf(1).Pausing(20ms);
        QTest::newRow("silent") << X11TextOwner::Silent();
        QTest::newRow("falling silent") << X11TextOwner::InPieces("77", 1, 2, 1).Held();
    }
    void anOwnerThatNeverEndsIsGivenUp() {
        QFETCH(X11TextOwner::Offer, offer);
        ClipboardTransferBounds() = {300ms, 600ms};
        WindowDriver driver;
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        driver.Enter("txtSpeed", 0, QStringLiteral("57"));
        driver.Press(Qt::Key_A, Qt::ControlModifier);
        X11TextOwner owner(offer);
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(cell->isPasting());
        QTRY_VERIFY_WITH_TIMEOUT(!cell->isPasting(), kTransferTimeout);
        QCOMPARE(cell->text(), QStringLiteral("57"));
        QCOMPARE(cell->selectedText(), QStringLiteral("57"));
        QVERIFY(driver.window().findChild<QMessageBox*>() == nullptr);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // What the owner sends is checked against what it was asked for: Latin-1 where it offers
    // only that, and nothing of another type or format.
    void whatArrivesIsTheTextAskedFor_data() {
        QTest::addColumn<X11TextOwner::Offer>("offer");
        QTest::addColumn<QString>("pasted");  // null: refused
        QTest::newRow("Latin-1 where offered alone")
            << X11TextOwner::InOnePiece("5\xe9").InForms({"STRING"}) << QStringLiteral("5\u00e9");
        QTest::newRow("Latin-1 in pieces")
            << X11TextOwner::InPieces("\xe9", 3, 3, 1).InForms({"STRING"})
            << QStringLiteral("\u00e9\u00e9\u00e9");
        QTest::newRow("Latin-1 sent for UTF-8")
            << X11TextOwner::InOnePiece("\xe9").Typed("STRING", 8) << QString();
        QTest::newRow("atoms") << X11TextOwner::InPieces("ABCD", 2, 8, 4).Typed("ATOM", 32)
                               << QString();
        // A size named is the least the text has: more than the longest text taken is no
        // reason to refuse five bytes.
        QTest::newRow("five bytes named as 1.5 GiB")
            << X11TextOwner::InPieces("12345", 1, 0x60000000u) << QStringLiteral("12345");
    }
    void whatArrivesIsTheTextAskedFor() {
        QFETCH(X11TextOwner::Offer, offer);
        QFETCH(QString, pasted);
        WindowDriver driver;
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        driver.Enter("txtSpeed", 0, QStringLiteral("57"));
        driver.Press(Qt::Key_A, Qt::ControlModifier);
        X11TextOwner owner(offer);
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!cell->isPasting(), kTransferTimeout);
        QCOMPARE(cell->text(), pasted.isNull() ? QStringLiteral("57") : pasted);
    }

    // Paste Figure reads as a cell's paste does: a slow owner's figure arrives, shown as waited
    // for over the whole window, and replaces the figure as one step.
    void pasteFigureFromASlowOwner() {
        WindowDriver driver;
        driver.List("cboArc")->setFocus();
        X11TextOwner owner(X11TextOwner::InPieces(kFigureText, 1, std::nullopt, 8).Held());
        auto* commands = driver.window().findChild<FigureCommands*>();
        QTest::keySequence(driver.Focused(),
                           QKeySequence(QLatin1String(FigureCommands::kPasteFigureKeys)));
        QVERIFY(commands->isPastingFigure());
        QTRY_VERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(AnnouncedIn(driver).contains(QLatin1String("figure")));
        LoopTurns turns;
        QTRY_VERIFY(turns.turns() >= 50);

        owner.LetPiecesGo(100);
        QTRY_VERIFY_WITH_TIMEOUT(!commands->isPastingFigure(), kTransferTimeout);
        QVERIFY(driver.window().findChild<QMessageBox*>() == nullptr);
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("7"));
        QCOMPARE(driver.Cell("txtSpeed", 1)->text(), QStringLiteral("6"));
        QCOMPARE(driver.List("cboFaction")->currentText(), QStringLiteral("Veilkin"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        driver.List("cboArc")->setFocus();
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("0"));
    }

    // A figure that does not arrive says why, where a cell would say nothing; Escape ends the
    // wait without a word.
    void pasteFigureThatDoesNotArrive_data() {
        QTest::addColumn<X11TextOwner::Offer>("offer");
        QTest::addColumn<QString>("said");  // empty: nothing
        QTest::newRow("never ending")
            << X11TextOwner::InEndlessPieces("7").InPiecesOf(1).Pausing(20ms) << "took too long";
        QTest::newRow("silent") << X11TextOwner::Silent() << "stopped sending";
        QTest::newRow("atoms") << X11TextOwner::InOnePiece("ABCD").Typed("ATOM", 32)
                               << "something other than text";
        QTest::newRow("no text") << X11TextOwner::Refusing() << "no text";
        QTest::newRow("Escape") << X11TextOwner::InPieces("7", 2, 2, 1).Held() << "";
    }
    void pasteFigureThatDoesNotArrive() {
        QFETCH(X11TextOwner::Offer, offer);
        QFETCH(QString, said);
        ClipboardTransferBounds() = {300ms, 600ms};
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, QStringLiteral("57"));
        X11TextOwner owner(offer);
        auto* commands = driver.window().findChild<FigureCommands*>();
        QTest::keySequence(driver.Focused(),
                           QKeySequence(QLatin1String(FigureCommands::kPasteFigureKeys)));
        if (said.isEmpty()) {
            QVERIFY(commands->isPastingFigure());
            driver.Press(Qt::Key_Escape);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!commands->isPastingFigure(), kTransferTimeout);
        auto* message =
            driver.window().findChild<QMessageBox*>(QLatin1String(FigureCommands::kMessageName));
        QCOMPARE(message != nullptr, !said.isEmpty());
        if (message != nullptr) {
            QVERIFY2(message->informativeText().contains(said),
                     qPrintable(message->informativeText()));
            message->close();
        }
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("57"));
    }

    // A text that never arrives leaves the line as it was, its selection included: an empty
    // text would have replaced the selection.
    void aTextThatNeverArrivesLeavesTheLineAsItWas() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, QStringLiteral("57"));
        X11TextOwner owner(X11TextOwner::GoingAwayAfterAPiece("9"));
        driver.Press(Qt::Key_A, Qt::ControlModifier);
        driver.Press(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!driver.Cell("txtSpeed", 0)->isPasting(), kTransferTimeout);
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
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        driver.Enter("txtSpeed", 0, QStringLiteral("5"));
        constexpr std::size_t kSize = 200'000'000;
        X11TextOwner owner(X11TextOwner::InPieces("7", kSize, kSize, 1 << 20));
        const auto before = static_cast<qint64>(ResidentBytes());
        {
            // Room for the text's bytes once over, not for its characters, two bytes each.
            const AddressSpaceLimit limit(kSize + kSize / 2);
            driver.Press(Qt::Key_V, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(!cell->isPasting(), kTransferTimeout);
        }
        QVERIFY(owner.sentToTheEnd());
        QCOMPARE(cell->text(), QStringLiteral("5"));
        const qint64 kept = static_cast<qint64>(ResidentBytes()) - before;
        QVERIFY2(kept < 32 << 20, qPrintable(QStringLiteral("%1 kB kept").arg(kept >> 10)));
        driver.Type(QStringLiteral("3"));
        QCOMPARE(cell->text(), QStringLiteral("53"));
    }
};

QTEST_MAIN(X11PasteTest)
#include "x11_paste_test.moc"
