// Where the cost comes from (the breakdown over the cost display), copying the cost, the
// desktop's editing keys in the cells, and the way back from a special-ability list.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "ability_list.h"
#include "cost_breakdown.h"
#include "window_driver.h"

using figcalc::ui::AbilityList;
using figcalc::ui::DialCellEdit;
using figcalc::ui::testing_support::WindowDriver;

namespace {

QWidget* CostBox(WindowDriver& driver) {
    return driver.Find<QWidget>("Shape1");
}

// The pointer resting over the cost display, as the toolkit asks for a tooltip.
void HoverOverTheCost(WindowDriver& driver, QPoint inBox = {30, 40}) {
    const QPoint at = CostBox(driver)->mapTo(&driver.window(), inBox);
    QHelpEvent event(QEvent::ToolTip, at, driver.window().mapToGlobal(at));
    QApplication::sendEvent(&driver.window(), &event);
}

QString CostDescription(WindowDriver& driver) {
    return driver.Find<QLabel>("lblCost")->accessibleDescription();
}

// Opens the cost display's context menu and picks an entry by its text.
QStringList ChooseFromCostMenu(WindowDriver& driver, const QString& entry) {
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            const QString text = action->text().remove(QLatin1Char('&'));  // the mnemonics' marks
            entries.append(text);
            if (text == entry) menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = CostBox(driver)->mapTo(&driver.window(), CostBox(driver)->rect().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, driver.window().mapToGlobal(at));
    QApplication::sendEvent(&driver.window(), &event);
    driver.ReactivateAfterPopup();
    return entries;
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

}  // namespace

class ExplainAndCopyTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QToolTip::hideText(); }

    void hoveringOverTheCostExplainsIt() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "6");
        driver.ChooseAbility(3);                         // "Charge"
        driver.List("cboFaction")->setCurrentIndex(10);  // "Veilkin"
        HoverOverTheCost(driver, {5, 5});                // over the "Figure Cost" heading too
        QVERIFY(QToolTip::isVisible());
        const QString shown = QToolTip::text();
        for (const char* part : {"Speed average", "Charge (Speed)", "Sum", "Faction Veilkin",
                                 "Total before rounding", "Ctrl+Shift+B"}) {
            QVERIFY2(shown.contains(QLatin1String(part)), part);
        }
        QVERIFY(shown.contains(driver.Cost()));
        // A screen reader reads the same while it is shown.
        const QString described = CostDescription(driver);
        QVERIFY(described.startsWith(QStringLiteral("Speed average\t")));
        QVERIFY(described.endsWith(QStringLiteral("Cost\t") + driver.Cost() + QLatin1Char('\n')));

        // The figure changes while it is shown (a list turned with the wheel, a paste by
        // mouse): the breakdown follows.
        driver.List("cboFaction")->setCurrentIndex(0);
        QVERIFY(!QToolTip::text().contains(QLatin1String("Veilkin")));
        QVERIFY(QToolTip::text().contains(QLatin1String("Amber Syndicate")));
        QToolTip::hideText();
        QTRY_COMPARE(CostDescription(driver), QStringLiteral("Figure Cost"));
    }

    void theKeyboardShowsTheBreakdownFromAnyWidget() {
        WindowDriver driver;
        driver.Enter("txtAttack", 2, "9");
        driver.Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QLatin1String("Attack against Damage")));
        QCOMPARE(driver.Cell("txtAttack", 2)->text(), QStringLiteral("9"));  // nothing typed
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtAttack(2)"));
        QToolTip::hideText();
        driver.Press(Qt::Key_Tab, Qt::ShiftModifier);
        driver.Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QToolTip::isVisible());
    }

    void aFailedFigureSaysWhichCell() {
        WindowDriver driver;
        driver.Click(driver.Cell("txtDefense", 4));
        QGuiApplication::clipboard()->setText(QStringLiteral("1e999"));
        driver.Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
        HoverOverTheCost(driver);
        QVERIFY(QToolTip::text().contains(QLatin1String("Defense, click 5 holds a number")));
        QVERIFY(QToolTip::text().contains(QLatin1String("therefore 0")));
    }

    void theCostDisplayCopiesTheCostOrTheBreakdown() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "15");
        // The cost's own entries first, then the figure's: the window has one menu.
        QCOMPARE(ChooseFromCostMenu(driver, QStringLiteral("Copy Cost")).mid(0, 2),
                 QStringList({QStringLiteral("Copy Cost"), QStringLiteral("Copy Breakdown")}));
        QCOMPARE(Clipboard(), driver.Cost());
        ChooseFromCostMenu(driver, QStringLiteral("Copy Breakdown"));
        QCOMPARE(Clipboard(), QStringLiteral("Speed average\t1.25\nAttack against Damage\t0.00\n"
                                             "Defense\t0.00\nSum\t1.25\n"
                                             "Faction Amber Syndicate\t\u00D7 1\n"
                                             "Total before rounding\t1.25\nCost\t1.25\n"));
        // From anywhere in the window: here from a cell, whose key filter would refuse it.
        driver.Enter("txtSpeed", 1, "9");
        QGuiApplication::clipboard()->clear();
        driver.Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Clipboard(), QStringLiteral("2"));
        QCOMPARE(driver.Cell("txtSpeed", 1)->text(), QStringLiteral("9"));
    }

    // Ctrl+Shift+B shows the breakdown wherever the pointer rests. Appearing under a pointer
    // resting below the cost display (over the ability lists), the tooltip makes the desktop
    // tell the window that the pointer left it; the breakdown stays all the same. A pointer
    // that does leave, for somewhere else, still takes it away, as it takes any tooltip.
    void theBreakdownByKeyShowsWhereverThePointerRests() {
        WindowDriver driver;
        driver.Click(driver.Cell("txtAttack", 4));
        QVERIFY(driver.BreakdownStaysAfterThePointerLeaves(true));
        QToolTip::hideText();
        QVERIFY(!driver.BreakdownStaysAfterThePointerLeaves(false));
    }

    // The desktop's editing keys, through real key events in a cell.
    void theEditingKeysWorkInACell() {
        WindowDriver driver;
        driver.Enter("txtAttack", 0, "123");
        DialCellEdit* cell = driver.Cell("txtAttack", 0);
        const auto check = [&](const char* text) {
            QCOMPARE(cell->text(), QLatin1String(text));
            QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        };
        driver.Press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(cell->selectedText(), QStringLiteral("123"));
        driver.Press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), QStringLiteral("123"));
        driver.Press(Qt::Key_X, Qt::ControlModifier);
        check("");
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        check("123");
        driver.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        check("");
        QGuiApplication::clipboard()->setText(QStringLiteral("45 x"));
        driver.Press(Qt::Key_V, Qt::ControlModifier);  // pasted as it is, not filtered
        check("45 x");
        driver.Press(Qt::Key_Backspace, Qt::ControlModifier);
        check("45 ");
        driver.Press(Qt::Key_Home);
        driver.Press(Qt::Key_Delete, Qt::ControlModifier);
        check("");
        // Every other Ctrl letter still types a refused control character.
        driver.Type("7");
        for (Qt::Key key : {Qt::Key_B, Qt::Key_E, Qt::Key_R, Qt::Key_T})
            driver.Press(key, Qt::ControlModifier);
        check("7");
    }

    // Value, Space, an entry, Enter, Tab: the dial by keyboard alone.
    void aWalkOverThreeCellsByKeyboardAlone() {
        WindowDriver driver;
        driver.Click(driver.Cell("txtSpeed", 0));
        const struct {
            const char* cell;
            const char* value;
            int ability;
            const char* list;
        } walk[] = {
            {"txtSpeed(0)", "5", 3, "cboSpeedSA"},
            {"txtAttack(0)", "8", 2, "cboAttackSA"},
            {"txtDefense(0)", "4", 10, "cboDefenseSA"},
        };
        for (const auto& step : walk) {
            QCOMPARE(driver.FocusedName(), QLatin1String(step.cell));
            driver.Type(QLatin1String(step.value));
            driver.ChooseAbility(step.ability);
            QCOMPARE(driver.FocusedName(), QLatin1String(step.list));
            driver.Press(step.ability % 2 ? Qt::Key_Escape : Qt::Key_Return);
            auto* cell = driver.Find<DialCellEdit>(QLatin1String(step.cell));
            QCOMPARE(driver.Focused(), cell);
            QCOMPARE(cell->selectedText(), QLatin1String(step.value));  // entered as by Tab
            QCOMPARE(cell->codeText(), std::to_string(step.ability));
            QVERIFY(driver.List(step.list)->isEnabled());
            driver.Press(Qt::Key_Tab);
        }
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtDamage(0)"));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        QVERIFY(driver.Cost() != QStringLiteral("0"));
    }

    void screenReadersHearTheAbilities() {
        WindowDriver driver;
        const auto description = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
        };
        driver.Click(driver.Cell("txtSpeed", 2));
        QCOMPARE(description(driver.List("cboSpeedSA")), QStringLiteral("Speed, click 3"));
        // A list serving no cell says what it is by its name alone.
        QVERIFY(description(driver.List("cboAttackSA")).isEmpty());
        driver.ChooseAbility(3);
        QCOMPARE(description(driver.Cell("txtSpeed", 2)), QStringLiteral("Charge"));
        for (int step = 0; step < 3; ++step)  // back to "None" in the list
            driver.Press(Qt::Key_Up);
        QCOMPARE(description(driver.Cell("txtSpeed", 2)), QString());
        driver.Press(Qt::Key_End);  // "Stealth"
        driver.Click(driver.Cell("txtDamage", 11));
        QCOMPARE(description(driver.List("cboDamageSA")), QStringLiteral("Damage, click 12"));
        QVERIFY(description(driver.List("cboSpeedSA")).isEmpty());
        QCOMPARE(description(driver.Cell("txtSpeed", 2)), QStringLiteral("Stealth"));
        const figcalc::ui::testing_support::SaveQuestionAnswer letGo(
            QMessageBox::Discard);  // never saved: Clear asks
        driver.Click(driver.Find<QWidget>("cmdReset"));
        QCOMPARE(description(driver.Cell("txtSpeed", 2)), QString());
    }
};

QTEST_MAIN(ExplainAndCopyTest)
#include "explain_and_copy_test.moc"
