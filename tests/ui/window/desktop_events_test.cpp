// What a desktop with a window manager and an input method sends the window, and the offscreen
// platform does not on its own: input-method commits, a switch to another window and back, a
// click that reaches an inactive window, the mouse wheel, tooltips. Also the cost display when
// the cost is too long for its place.
#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "ability_list.h"
#include "cost_label.h"
#include "window_driver.h"

using figcalc::ui::CostLabel;
using figcalc::ui::DialCellEdit;
using figcalc::ui::testing_support::Commit;
using figcalc::ui::testing_support::OtherProgram;
using figcalc::ui::testing_support::TurnWheel;
using figcalc::ui::testing_support::WindowDriver;

namespace {

bool ToolTipShows(QWidget* widget, QString* shown) {
    QHelpEvent event(QEvent::ToolTip, widget->rect().center(),
                     widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &event);
    *shown = QToolTip::text();
    const bool visible = QToolTip::isVisible();
    QToolTip::hideText();
    return visible;
}

}  // namespace

class DesktopEventsTest : public QObject {
    Q_OBJECT

  private slots:
    // Dead keys and input methods commit their characters in one event, past the key filter.
    void inputMethodCommitsPassOnlyDigits_data() {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("superscript four") << QString::fromUtf8("\u2074") << "12";
        QTest::newRow("e acute") << QString::fromUtf8("\u00E9") << "12";
        QTest::newRow("circumflex") << "^"
                                    << "12";
        QTest::newRow("arabic-indic three") << QString::fromUtf8("\u0663") << "12";
        QTest::newRow("fullwidth seven") << QString::fromUtf8("\uFF17") << "12";
        QTest::newRow("digits and a letter") << "3a"
                                             << "12";
        QTest::newRow("seven") << "7"
                               << "127";
        QTest::newRow("two digits") << "45"
                                    << "1245";
    }
    void inputMethodCommitsPassOnlyDigits() {
        QFETCH(QString, committed);
        QFETCH(QString, expected);
        WindowDriver driver;
        driver.Enter("txtAttack", 2, "12");
        DialCellEdit* cell = driver.Cell("txtAttack", 2);
        const QString costBefore = driver.Cost();
        QSignalSpy changes(cell, &DialCellEdit::textChanged);
        Commit(cell, committed);
        QCOMPARE(cell->text(), expected);
        QCOMPARE(changes.size(), expected == "12" ? 0 : 1);
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        if (expected == "12") QCOMPARE(driver.Cost(), costBefore);
    }

    void aCompositionInProgressInsertsNothing() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "5");
        DialCellEdit* cell = driver.Cell("txtSpeed", 0);
        Commit(cell, QString(), QStringLiteral("^"));  // a dead key, waiting for its letter
        QCOMPARE(cell->text(), QStringLiteral("5"));
        Commit(cell, QString::fromUtf8("\u00EA"));  // ... then e: "ê"
        QCOMPARE(cell->text(), QStringLiteral("5"));
        driver.Type("6");
        QCOMPARE(cell->text(), QStringLiteral("56"));
        // Keys reach the cell as keys: no input method composes them.
        QVERIFY(!cell->inputMethodQuery(Qt::ImEnabled).toBool());
    }

    void aWindowSwitchKeepsTheCellAsItWas() {
        OtherProgram other;
        WindowDriver driver;
        driver.Enter("txtDefense", 4, "1");
        DialCellEdit* cell = driver.Cell("txtDefense", 4);
        QVERIFY(other.TakeActivation());
        QVERIFY(driver.TakeBackActivation());
        driver.Type("2");
        QCOMPARE(cell->text(), QStringLiteral("12"));

        // A selection and the cursor inside the text stay too.
        driver.Press(Qt::Key_Home);
        driver.Press(Qt::Key_Right, Qt::ShiftModifier);
        driver.ChooseAbility(3);  // Space to the list and back by mouse: a marked cell
        driver.Click(cell);
        driver.Press(Qt::Key_End);
        driver.Press(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(cell->selectedText(), QStringLiteral("2"));
        auto* list = driver.List("cboDefenseSA");
        QVERIFY(other.TakeActivation());
        QVERIFY(driver.TakeBackActivation());
        QCOMPARE(driver.Focused(), cell);
        QCOMPARE(cell->selectedText(), QStringLiteral("2"));
        QCOMPARE(cell->cursorPosition(), 1);
        QVERIFY(list->isEnabled());
        QCOMPARE(list->currentIndex(), 3);
        QCOMPARE(cell->codeText(), std::string("3"));
        for (const char* other : {"cboSpeedSA", "cboAttackSA", "cboDamageSA"})
            QVERIFY(!driver.List(other)->isEnabled());
    }

    // A click on a cell of a window in the background can reach the window before its
    // activation does: the cell is entered all the same.
    void aClickBeforeTheActivationEntersTheCell() {
        OtherProgram other;
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "4");
        QVERIFY(other.TakeActivation());
        DialCellEdit* cell = driver.Cell("txtDamage", 5);
        cell->setText(QStringLiteral("31"));
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        QVERIFY(driver.TakeBackActivation());
        QCOMPARE(driver.Focused(), cell);
        QVERIFY(driver.List("cboDamageSA")->isEnabled());
        QVERIFY(!driver.List("cboSpeedSA")->isEnabled());
        QCOMPARE(qobject_cast<figcalc::ui::AbilityList*>(driver.List("cboDamageSA"))->targetCell(),
                 5);
        driver.Type("8");
        QCOMPARE(cell->text(), QStringLiteral("8"));
    }

    // Nothing shows where the first key goes unless the style is told to draw the focus.
    void theFocusIsDrawnFromTheStart() {
        WindowDriver driver;
        QComboBox* faction = driver.List("cboFaction");
        QCOMPARE(driver.Focused(), faction);
        const QImage focused = faction->grab().toImage();
        driver.List("cboRange")->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = faction->grab().toImage();
        QVERIFY(focused != unfocused);
    }

    void theWheelTurnsOnlyTheFocusedList_data() {
        QTest::addColumn<QString>("list");
        for (const char* name :
             {"cboFaction", "cboRange", "cboCavalry", "cboArrows", "cboArc", "cboSpeedSA"}) {
            QTest::newRow(name) << name;
        }
    }
    void theWheelTurnsOnlyTheFocusedList() {
        QFETCH(QString, list);
        WindowDriver driver;
        driver.Enter("txtSpeed", 1, "3");  // also arms the Speed list
        QComboBox* passedOver = driver.List(qPrintable(list));
        TurnWheel(passedOver);
        QCOMPARE(passedOver->currentIndex(), 0);
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtSpeed(1)"));
        QCOMPARE(driver.Cell("txtSpeed", 1)->codeText(), std::string("0"));

        passedOver->setFocus(Qt::TabFocusReason);
        TurnWheel(passedOver);
        QCOMPARE(passedOver->currentIndex(), 1);
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
    }

    void aLeftCellShowsItsStartAndItsWholeTextInATooltip() {
        WindowDriver driver;
        driver.Enter("txtAttack", 0, "1234");
        DialCellEdit* cell = driver.Cell("txtAttack", 0);
        driver.Press(Qt::Key_Tab);
        QCOMPARE(cell->cursorPosition(), 0);  // scrolled back to the first digit
        QString shown;
        QVERIFY(ToolTipShows(cell, &shown));
        QCOMPARE(shown, QStringLiteral("1234"));

        driver.Enter("txtAttack", 1, "5");
        driver.Press(Qt::Key_Tab);
        QVERIFY(!ToolTipShows(driver.Cell("txtAttack", 1), &shown));

        // Set while another cell has the focus, as a screen reader or the program may.
        DialCellEdit* other = driver.Cell("txtAttack", 2);
        other->setText(QStringLiteral("987654321"));
        QCOMPARE(other->cursorPosition(), 0);

        // A text far too long for a tooltip shows its beginning and its length.
        other->setText(QString(2000, QChar('8')));
        QVERIFY(ToolTipShows(other, &shown));
        QVERIFY(shown.startsWith(QString(64, QChar('8')) + QLatin1Char('\n')));
        QVERIFY(shown.endsWith(QStringLiteral("\u2026\n(2000 characters)")));
    }

    // A long cost in the fixed layout would run under the buttons and be read cut.
    void aLongCostFitsBesideTheButtons_data() {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("placement");
        QTest::newRow("0") << "0"
                           << "home";
        QTest::newRow("141.67") << "141.67"
                                << "home";
        QTest::newRow("1234.58") << "1234.58"
                                 << "box";
        QTest::newRow("1234567.83") << "1234567.83"
                                    << "box";
        QTest::newRow("widest amount") << "-922337203685477.58"
                                       << "elided";
    }
    void aLongCostFitsBesideTheButtons() {
        QFETCH(QString, cost);
        QFETCH(QString, placement);
        WindowDriver driver;
        auto* label = driver.Find<CostLabel>("lblCost");
        const QRect box = driver.Find<QWidget>("Shape1")->geometry();
        label->ShowCost(QStringLiteral("-1.5"));
        label->ShowCost(cost);
        QCOMPARE(label->text(), cost);

        const QFontMetrics metrics(label->font());
        QVERIFY(metrics.horizontalAdvance(label->displayedText()) <= label->contentsRect().width());
        for (const char* button : {"cmdReset", "cmdAbout"}) {
            QVERIFY(!label->geometry().intersects(driver.Find<QWidget>(button)->geometry()));
        }
        QVERIFY(label->font().pointSizeF() >= 7);
        QCOMPARE(label->isElided(), placement == "elided");
        if (placement == "home") {
            QCOMPARE(label->x(), 384);  // 5760 twips
            QCOMPARE(label->font().pointSizeF(), 12.0);
            QVERIFY(label->toolTip().isEmpty());
        } else {
            QVERIFY(box.contains(label->geometry()));
            QVERIFY(label->font().pointSizeF() < 12);
        }
        if (placement == "elided") {
            QVERIFY(label->displayedText().endsWith(QChar(0x2026)));
            QCOMPARE(label->toolTip(), cost);
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(reader->text(QAccessible::Name), cost);
        }
    }

    void aPricedFigureWithALongCostIsShownWhole() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "99999999");
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        auto* label = driver.Find<CostLabel>("lblCost");
        QVERIFY(label->text().size() >= 7);
        QVERIFY(!label->isElided());
        QVERIFY(label->x() < 384);  // moved into the box in a smaller font
        driver.Press(Qt::Key_Tab);
        driver.Press(Qt::Key_Tab, Qt::ShiftModifier);  // entered again: its text selected
        driver.Type("24");
        QCOMPARE(driver.Cost(), QStringLiteral("2"));
        QCOMPARE(label->x(), 384);
        QCOMPARE(label->font().pointSizeF(), 12.0);
    }
};

QTEST_MAIN(DesktopEventsTest)
#include "desktop_events_test.moc"
