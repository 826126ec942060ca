// The calculator window under real key and mouse events on the offscreen platform.
#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "catalogues.h"
#include "layout_names.h"
#include "window_driver.h"
#include "window_layout.h"

using figcalc::ui::DialCellEdit;
using figcalc::ui::testing_support::MissingLayoutNames;
using figcalc::ui::testing_support::WindowDriver;

namespace {

using figcalc::ui::testing_support::kAbilityLists;
using figcalc::ui::testing_support::kOptionLists;
using figcalc::ui::testing_support::kRows;

QColor Back(const DialCellEdit* cell) {
    return cell->palette().color(QPalette::Base);
}
QColor Fore(const DialCellEdit* cell) {
    return cell->palette().color(QPalette::Text);
}

// Every cell "0", unmarked, black on white, in regular weight.
void VerifyDialAtStart(const WindowDriver& driver) {
    for (const char* row : kRows) {
        for (int index = 0; index < 12; ++index) {
            const DialCellEdit* cell = driver.Cell(row, index);
            QCOMPARE(cell->text(), QStringLiteral("0"));
            QCOMPARE(cell->codeText(), std::string("0"));
            QCOMPARE(Back(cell), QColor(Qt::white));
            QCOMPARE(Fore(cell), QColor(Qt::black));
            QVERIFY(!cell->isBold());
        }
    }
}

void VerifyListsAtFirstEntry(const WindowDriver& driver) {
    for (const char* name : kOptionLists)
        QCOMPARE(driver.List(name)->currentIndex(), 0);
    for (const char* name : kAbilityLists) {
        QCOMPARE(driver.List(name)->currentText(), QStringLiteral("None"));
    }
    QCOMPARE(driver.List("cboFaction")->currentText(), QStringLiteral("Amber Syndicate"));
    QCOMPARE(driver.List("cboRange")->currentText(), QStringLiteral("0\""));
    QCOMPARE(driver.List("cboArc")->currentText(), QString::fromUtf8("90\u00B0"));
}

}  // namespace

class CalculatorWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void startsInTheResetState() {
        WindowDriver driver;
        QCOMPARE(driver.window().windowTitle(), QStringLiteral("TLR Figure Cost Calculator"));
        // The client area below the menu bar keeps its size, and the window grows by the bar.
        const QWidget* client = driver.window().clientArea();
        const QWidget* bar = driver.Find<QWidget>(QStringLiteral("menuBar"));
        QCOMPARE(client->size(), QSize(501, 184));
        QCOMPARE(client->pos(), QPoint(0, bar->height()));
        QCOMPARE(bar->geometry(), QRect(0, 0, 501, bar->height()));
        QVERIFY(bar->height() > 0);
        QCOMPARE(driver.window().size(), QSize(501, 184 + bar->height()));
        QCOMPARE(driver.window().minimumSize(), driver.window().maximumSize());
        QVERIFY(!(driver.window().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(driver.window().windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
        QCOMPARE(driver.FocusedName(), QStringLiteral("cboFaction"));
        VerifyListsAtFirstEntry(driver);
        VerifyDialAtStart(driver);
        for (const char* name : kAbilityLists)
            QVERIFY(!driver.List(name)->isEnabled());
        QCOMPARE(driver.Find<QWidget>(QStringLiteral("txtDamage(11)"))->geometry(),
                 QRect(324, 156, 21, 21));
        QCOMPARE(driver.Find<QWidget>(QStringLiteral("lblCost"))->x(), 384);
    }

    // Every name in the layout tables has its widget, and a name without one is reported (the
    // layout then stops the program rather than leave a control unplaced).
    void everyPlacedNameHasItsWidget() {
        WindowDriver driver;
        const QWidget* client = driver.Find<QWidget>(QStringLiteral("client"));
        QCOMPARE(MissingLayoutNames(client, figcalc::ui::MainWindowLayout()), QStringList());
        const QWidget* panel = driver.Find<QWidget>(QStringLiteral("picAbout"));
        QCOMPARE(MissingLayoutNames(panel, figcalc::ui::AboutPanelLayout()), QStringList());

        const figcalc::ui::Placement slips[] = {
            {"cmdReset", 0, 0, 10, 10},
            {"cmdClear", 0, 0, 10, 10},
            {"txtSpeed", 0, 0, 10, 10, nullptr, 13, 360},  // one beyond the last click
            {"lblWeb", 0, 0, 10, 10},                      // the panel's, not the window's own
        };
        QCOMPARE(MissingLayoutNames(client, slips),
                 QStringList({"cmdClear", "txtSpeed(12)", "lblWeb"}));
    }

    // -reverse makes the application right to left; the window's layout stays as drawn.
    void theWindowIsNeverMirrored() {
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        WindowDriver driver;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        for (const char* name : {"cboFaction", "txtSpeed(0)", "cboSpeedSA", "lblCost"}) {
            QCOMPARE(driver.Find<QWidget>(QLatin1String(name))->layoutDirection(), Qt::LeftToRight);
        }
    }

    void listsHoldTheCataloguesInOrder() {
        WindowDriver driver;
        const struct {
            const char* list;
            std::span<const std::string_view> entries;
        } lists[] = {
            {"cboFaction", figcalc::OptionEntries(figcalc::FigureOption::Faction)},
            {"cboRange", figcalc::OptionEntries(figcalc::FigureOption::Range)},
            {"cboCavalry", figcalc::OptionEntries(figcalc::FigureOption::Cavalry)},
            {"cboArrows", figcalc::OptionEntries(figcalc::FigureOption::Arrows)},
            {"cboArc", figcalc::OptionEntries(figcalc::FigureOption::Arc)},
            {"cboSpeedSA", figcalc::SpecialAbilities(figcalc::StatRow::Speed)},
            {"cboAttackSA", figcalc::SpecialAbilities(figcalc::StatRow::Attack)},
            {"cboDefenseSA", figcalc::SpecialAbilities(figcalc::StatRow::Defense)},
            {"cboDamageSA", figcalc::SpecialAbilities(figcalc::StatRow::Damage)},
        };
        for (const auto& entry : lists) {
            QComboBox* list = driver.List(entry.list);
            QVERIFY(!list->isEditable());
            QCOMPARE(list->count(), static_cast<int>(entry.entries.size()));
            for (int i = 0; i < list->count(); ++i) {
                QCOMPARE(list->itemText(i).toStdString(), std::string(entry.entries[i]));
            }
        }
    }

    void clearResetsAMarkedFigure() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, QStringLiteral("12"));
        driver.ChooseAbility(3);  // "Charge"
        driver.Enter("txtDamage", 11, QStringLiteral("7"));
        driver.ChooseAbility(8);  // "Necromancy"
        driver.Enter("txtDefense", 4, QStringLiteral("9"));
        driver.ChooseAbility(10);  // "Toughness"
        driver.Click(driver.List("cboFaction"));
        driver.Press(Qt::Key_Escape);
        driver.Press(Qt::Key_End);  // "Veilkin"
        QVERIFY(driver.Cost() != QStringLiteral("0"));
        QVERIFY(driver.Cell("txtDamage", 11)->isBold());

        // A figure never saved asks first; the answer lets it go.
        const figcalc::ui::testing_support::SaveQuestionAnswer letGo(QMessageBox::Discard);
        driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
        QCOMPARE(letGo.asked(), 1);
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
        VerifyListsAtFirstEntry(driver);
        VerifyDialAtStart(driver);
    }

    void clearOnAFreshFigureChangesNothing() {
        WindowDriver driver;
        const QImage before = driver.window().clientArea()->grab().toImage();
        driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
        VerifyDialAtStart(driver);
        VerifyListsAtFirstEntry(driver);
        // The focus is on Clear now, which is drawn with a focus frame; compare the dial only.
        const QRect dial(56, 80, 300, 100);
        QCOMPARE(driver.window().clientArea()->grab(dial).toImage(), before.copy(dial));
    }

    void optionListsRecompute() {
        WindowDriver driver;
        driver.Press(Qt::Key_Tab);  // cboRange
        driver.Press(Qt::Key_Tab);  // cboCavalry
        driver.Press(Qt::Key_Tab);  // cboArrows
        driver.Press(Qt::Key_Tab);  // cboArc
        QCOMPARE(driver.FocusedName(), QStringLiteral("cboArc"));
        driver.Press(Qt::Key_Down);  // "180°" without cavalry
        QCOMPARE(driver.Cost(), QStringLiteral("3"));
        driver.Press(Qt::Key_Backtab);
        driver.Press(Qt::Key_Backtab);  // cboCavalry
        driver.Press(Qt::Key_Down);     // "Yes"
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
        driver.Press(Qt::Key_Down);  // already the last entry: nothing changes
        QCOMPARE(driver.List("cboCavalry")->currentText(), QStringLiteral("Yes"));
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
        // The option lists keep their places through editing of the dial.
        driver.Enter("txtSpeed", 2, QStringLiteral("24"));
        QCOMPARE(driver.List("cboArc")->currentIndex(), 1);
        QCOMPARE(driver.List("cboCavalry")->currentIndex(), 1);
        QCOMPARE(driver.Cost(), QStringLiteral("2"));
    }

    void keyboardFilterLetsOnlyDigitsIn() {
        WindowDriver driver;
        driver.Click(driver.Cell("txtAttack", 2));
        QSignalSpy costChanges(driver.Cell("txtAttack", 2), &DialCellEdit::textChanged);
        driver.Type(QStringLiteral("7"));
        driver.Type(QStringLiteral("a"));
        QCOMPARE(costChanges.count(), 1);  // the letter changed nothing
        driver.Type(QStringLiteral("2"));
        QCOMPARE(driver.Cell("txtAttack", 2)->text(), QStringLiteral("72"));
        for (Qt::Key refused : {Qt::Key_Minus, Qt::Key_Period, Qt::Key_Comma, Qt::Key_E,
                                Qt::Key_Return, Qt::Key_Escape}) {
            driver.Press(refused);
        }
        driver.Press(Qt::Key_V, Qt::ControlModifier);  // a control character, refused too
        QCOMPARE(driver.Cell("txtAttack", 2)->text(), QStringLiteral("72"));
        driver.Press(Qt::Key_Home);
        driver.Press(Qt::Key_Delete);  // keys that type nothing pass
        QCOMPARE(driver.Cell("txtAttack", 2)->text(), QStringLiteral("2"));
        driver.Type(QStringLiteral("00"));
        QCOMPARE(driver.Cell("txtAttack", 2)->text(), QStringLiteral("002"));
    }

    void spaceMovesToTheRowsList() {
        WindowDriver driver;
        driver.Enter("txtDamage", 5, QStringLiteral("4"));
        driver.Press(Qt::Key_Space);
        QCOMPARE(driver.FocusedName(), QStringLiteral("cboDamageSA"));
        QCOMPARE(driver.Cell("txtDamage", 5)->text(), QStringLiteral("4"));
        // From an emptied cell the refill applies as the focus leaves.
        driver.Click(driver.Cell("txtDamage", 6));
        driver.Press(Qt::Key_Backspace);
        QCOMPARE(driver.Cell("txtDamage", 6)->text(), QString());
        driver.Press(Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(driver.FocusedName(), QStringLiteral("cboDamageSA"));
        QCOMPARE(driver.Cell("txtDamage", 6)->text(), QStringLiteral("0"));
    }

    void anEmptiedCellIsRefilledWithoutChangingTheCost() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, QStringLiteral("12"));
        QCOMPARE(driver.Cost(), QStringLiteral("1"));
        driver.Enter("txtSpeed", 1, QStringLiteral("6"));
        QCOMPARE(driver.Cost(), QStringLiteral("1.5"));
        driver.Press(Qt::Key_Backspace);
        QCOMPARE(driver.Cell("txtSpeed", 1)->text(), QString());
        QCOMPARE(driver.Cost(), QStringLiteral("1"));  // the empty cell reads 0
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.Cell("txtSpeed", 1)->text(), QStringLiteral("0"));
        QCOMPARE(driver.Cost(), QStringLiteral("1"));
    }

    void enteringACellSelectsItsWholeText() {
        WindowDriver driver;
        driver.Enter("txtAttack", 0, QStringLiteral("12"));
        driver.Enter("txtAttack", 1, QStringLiteral("12"));
        // By Tab: from the Speed cell of click 1, two Tabs reach the Defense cell... so enter
        // the Attack cell of click 1 from the Speed cell above it.
        driver.Click(driver.Cell("txtSpeed", 0));
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtAttack(0)"));
        QCOMPARE(driver.Cell("txtAttack", 0)->selectedText(), QStringLiteral("12"));
        driver.Type(QStringLiteral("5"));
        QCOMPARE(driver.Cell("txtAttack", 0)->text(), QStringLiteral("5"));
        // By mouse, wherever in the text the click lands.
        DialCellEdit* cell = driver.Cell("txtAttack", 1);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, QPoint(cell->width() - 3, 5));
        QCOMPARE(cell->selectedText(), QStringLiteral("12"));
        driver.Type(QStringLiteral("5"));
        QCOMPARE(cell->text(), QStringLiteral("5"));
    }

    void enteringACellArmsOnlyItsRowsList() {
        WindowDriver driver;
        driver.Click(driver.Cell("txtAttack", 4));
        for (const char* name : kAbilityLists) {
            QCOMPARE(driver.List(name)->isEnabled(), QByteArray(name) == "cboAttackSA");
        }
        QCOMPARE(driver.List("cboAttackSA")->currentText(), QStringLiteral("None"));
        driver.Click(driver.Cell("txtDefense", 4));
        QVERIFY(!driver.List("cboAttackSA")->isEnabled());
        QVERIFY(driver.List("cboDefenseSA")->isEnabled());
        // The list follows the cell's own mark.
        driver.ChooseAbility(3);
        driver.Click(driver.Cell("txtDefense", 5));
        QCOMPARE(driver.List("cboDefenseSA")->currentText(), QStringLiteral("None"));
        driver.Click(driver.Cell("txtDefense", 4));
        QCOMPARE(driver.List("cboDefenseSA")->currentText(), QStringLiteral("Dodge"));
        QCOMPARE(driver.Cell("txtDefense", 4)->codeText(), std::string("3"));  // re-arming kept it
        // A list stays armed when the focus goes to an option list, and disarms when it leaves.
        driver.Press(Qt::Key_Space);
        driver.Click(driver.List("cboFaction"));
        driver.Press(Qt::Key_Escape);
        QVERIFY(driver.List("cboDefenseSA")->isEnabled() == false);
    }

    void aChoiceAfterLeavingMarksTheSameCell() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 6, QStringLiteral("5"));
        driver.Click(driver.List("cboArc"));  // the Speed list stays armed
        driver.Press(Qt::Key_Escape);
        QVERIFY(driver.List("cboSpeedSA")->isEnabled());
        driver.Click(driver.List("cboSpeedSA"));
        driver.Press(Qt::Key_Escape);
        driver.Press(Qt::Key_Down);  // "Aquatic"
        QCOMPARE(driver.Cell("txtSpeed", 6)->codeText(), std::string("1"));
        QVERIFY(driver.Cell("txtSpeed", 6)->isBold());
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
    }

    void markingColoursAndBoldByRowAndCode() {
        // Back / fore colour by row (columns) and code (rows of this table).
        const QColor white(255, 255, 255), black(0, 0, 0), yellow(255, 255, 0), grey(128, 128, 128),
            green(0, 192, 0), orange(255, 128, 0), red(255, 0, 0), blue(39, 113, 250);
        const QColor backs[11][4] = {
            {white, white, white, white},   {yellow, orange, green, orange},
            {grey, green, yellow, red},     {green, blue, red, grey},
            {orange, grey, grey, yellow},   {red, yellow, black, black},
            {blue, blue, blue, blue},       {blue, black, blue, blue},
            {red, black, red, black},       {black, red, black, red},
            {black, red, orange, QColor()},
        };
        WindowDriver driver;
        for (int row = 0; row < 4; ++row) {
            for (int code = 0; code <= (row == 3 ? 9 : 10); ++code) {
                const int index = code;  // a different cell for every code
                driver.Click(driver.Cell(kRows[row], index));
                driver.ChooseAbility(code);
                const DialCellEdit* cell = driver.Cell(kRows[row], index);
                const QColor back = backs[code][row];
                const QColor fore = (back == grey || back == black) ? white : black;
                QCOMPARE(cell->codeText(), std::to_string(code));
                QCOMPARE(cell->isBold(), code > 0);
                QCOMPARE(Back(cell), back);
                QCOMPARE(Fore(cell), fore);
                QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
            }
        }
        // Back to "None": regular, black on white.
        driver.Click(driver.Cell("txtSpeed", 3));
        driver.ChooseAbility(0);
        QVERIFY(!driver.Cell("txtSpeed", 3)->isBold());
        QCOMPARE(Back(driver.Cell("txtSpeed", 3)), white);
    }

    void coloursHoldWhateverTheTheme() {
        WindowDriver driver;
        QPalette dark;
        dark.setColor(QPalette::Base, Qt::black);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        driver.Click(driver.Cell("txtAttack", 0));
        driver.ChooseAbility(3);  // blue
        QCOMPARE(Back(driver.Cell("txtAttack", 0)), QColor(39, 113, 250));
        QCOMPARE(Back(driver.Cell("txtAttack", 1)), QColor(Qt::white));
        QCOMPARE(Fore(driver.Cell("txtAttack", 1)), QColor(Qt::black));
        // The cost stands on light yellow and stays black; the about panel keeps its light face.
        for (const char* onYellow : {"lblCost", "Label11"}) {
            QCOMPARE(
                driver.Find<QLabel>(QLatin1String(onYellow))->palette().color(QPalette::WindowText),
                QColor(Qt::black));
        }
        QCOMPARE(
            driver.Find<QWidget>(QStringLiteral("picAbout"))->palette().color(QPalette::Window),
            QColor(240, 240, 240));
        QApplication::setPalette(QPalette());
    }

    void tabOrderFollowsTheDial() {
        WindowDriver driver;
        QStringList expected = {"cboFaction", "cboRange", "cboCavalry", "cboArrows", "cboArc"};
        for (int index = 0; index < 12; ++index) {
            for (const char* row : kRows)
                expected << QStringLiteral("%1(%2)").arg(row).arg(index);
        }
        // Leaving the last Damage cell, only the Damage list is armed.
        expected << "cboDamageSA"
                 << "cmdReset"
                 << "cmdAbout"
                 << "cboFaction";
        QStringList visited = {driver.FocusedName()};
        while (visited.size() < expected.size()) {
            driver.Press(Qt::Key_Tab);
            visited << driver.FocusedName();
        }
        QCOMPARE(visited, expected);
        QVERIFY(!driver.List("cboDamageSA")->isEnabled());  // disarmed once left
    }

    void aFigureEditedByKeyboardAlone() {
        WindowDriver driver;
        driver.Press(Qt::Key_End);  // Faction "Veilkin"
        driver.Press(Qt::Key_Tab);
        driver.Press(Qt::Key_Down);  // Range 4"
        for (int i = 0; i < 4; ++i)
            driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtSpeed(0)"));
        driver.Type(QStringLiteral("9"));
        driver.Press(Qt::Key_Tab);
        driver.Type(QStringLiteral("8"));
        driver.Press(Qt::Key_Tab);
        driver.Type(QStringLiteral("17"));
        driver.Press(Qt::Key_Tab);
        driver.Type(QStringLiteral("3"));
        driver.ChooseAbility(1);  // Damage "Battle Fury"
        // Back through the dial to the Attack cell of click 1, and mark it.
        for (int guard = 0; guard < 60 && driver.FocusedName() != "txtAttack(0)"; ++guard) {
            driver.Press(Qt::Key_Backtab);
        }
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtAttack(0)"));
        driver.ChooseAbility(3);  // Attack "Magic Blast"
        // (9 / 12 + 8 x 3.6 / 13.5 + 17 / 8.5 + 8.35 + 5 + 8.35) x 1.33 = 35.3558...
        QCOMPARE(driver.Cost(), QStringLiteral("35.36"));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
    }

    void scriptedSessionKeepsTheCostTrue() {
        WindowDriver driver;
        const auto check = [&driver](const char* step) {
            QVERIFY2(driver.Cost() == QString::fromStdString(driver.EngineCost()), step);
        };
        driver.Enter("txtSpeed", 0, QStringLiteral("10"));
        check("speed");
        driver.ChooseAbility(3);
        check("charge");
        driver.Enter("txtDamage", 0, QStringLiteral("4"));
        check("damage");
        driver.ChooseAbility(2);
        check("berserk");
        driver.Press(Qt::Key_Down);
        check("command");
        driver.Click(driver.Cell("txtDefense", 1));
        driver.Press(Qt::Key_Backspace);
        check("empty");
        driver.Press(Qt::Key_Tab);
        check("refilled");
        driver.Click(driver.List("cboRange"));
        driver.Press(Qt::Key_Escape);
        driver.Press(Qt::Key_End);
        check("range");
        driver.Click(driver.Cell("txtAttack", 11));
        driver.Type(QStringLiteral("99999999999999999"));
        check("huge");
        const figcalc::ui::testing_support::SaveQuestionAnswer letGo(QMessageBox::Discard);
        driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
        check("clear");
        QCOMPARE(driver.Cost(), QStringLiteral("0"));
    }

    void readableByScreenReaders() {
        WindowDriver driver;
        QCOMPARE(driver.Cell("txtSpeed", 2)->accessibleName(), QStringLiteral("Speed, click 3"));
        QCOMPARE(driver.Cell("txtDamage", 11)->accessibleName(),
                 QStringLiteral("Damage, click 12"));
        auto* cost = driver.Find<QLabel>(QStringLiteral("lblCost"));
        QVERIFY(cost->accessibleName().isEmpty());
        QCOMPARE(cost->accessibleDescription(), QStringLiteral("Figure Cost"));
        QCOMPARE(driver.Find<QLabel>(QStringLiteral("Label5"))->buddy(), driver.List("cboFaction"));
        // Named by a label of its own; described by the cell it marks once a cell is entered.
        QCOMPARE(driver.Find<QLabel>(QStringLiteral("cboDefenseSAName"))->buddy(),
                 driver.List("cboDefenseSA"));
        QCOMPARE(driver.Find<QLabel>(QStringLiteral("cboDefenseSAName"))->text(),
                 QStringLiteral("Defense special ability"));
        QVERIFY(driver.List("cboDefenseSA")->accessibleDescription().isEmpty());
        driver.Click(driver.Cell("txtDefense", 4));
        QCOMPARE(driver.List("cboDefenseSA")->accessibleDescription(),
                 QStringLiteral("Defense, click 5"));
    }
};

QTEST_MAIN(CalculatorWindowTest)
#include "calculator_window_test.moc"
