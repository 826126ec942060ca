// The tuning view against the tuning library: what its grid and options show of each figure,
// the changes it lists for a target cost and the one Enter or a double click makes, undone by
// Ctrl+Z; that it follows the figure after the cost is painted and does nothing while closed;
// the keyboard's ways through it, and what a screen reader is told of it.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMetaEnum>
#include <QShortcut>
#include <QTimer>

#include "accessibility_events.h"
#include "catalogues.h"
#include "cost_announcer.h"
#include "cost_change.h"
#include "heat_palette.h"
#include "tuning_driver.h"
#include "tuning_figures.h"
#include "tuning_keys.h"

using figcalc::CellWorthText;
using figcalc::CostAmount;
using figcalc::FigureRecord;
using figcalc::ReadCostAmount;
using figcalc::StatRow;
using figcalc::testing_support::NamedFigure;
using figcalc::testing_support::RandomFigures;
using figcalc::testing_support::ReadmeFigure;
using figcalc::testing_support::WorkedFigures;
using figcalc::ui::CostAnnouncer;
using figcalc::ui::HeatTable;
using figcalc::ui::TuningView;
using figcalc::ui::testing_support::AccessibilityEvents;
using figcalc::ui::testing_support::FromUtf8;
using figcalc::ui::testing_support::SaveQuestionAnswer;
using figcalc::ui::testing_support::TuningDriver;
using figcalc::ui::testing_support::UnplacedItemViewParts;

namespace {

// The worked figures and a few random ones, each shown in one window in turn.
std::vector<NamedFigure> ShownFigures() {
    std::vector<NamedFigure> figures = WorkedFigures();
    for (NamedFigure& random : RandomFigures(30, 6))
        figures.push_back(std::move(random));
    return figures;
}

// The order in which the cost label and the grid were painted.
class PaintOrder : public QObject {
  public:
    PaintOrder(QWidget* cost, QWidget* grid) : cost_(cost), grid_(grid) {
        cost->installEventFilter(this);
        grid->installEventFilter(this);
    }
    QStringList painted;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted.append(watched == cost_ ? QStringLiteral("cost") : QStringLiteral("grid"));
        return false;
    }

  private:
    QObject* cost_;
    QObject* grid_;
};

// The name of the first of `headers`, which the toolkit makes afresh for each question and
// leaves to whoever asked: they go once read.
QString NameOfFirst(const QList<QAccessibleInterface*>& headers) {
    const QString name = headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
    for (QAccessibleInterface* header : headers)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
    return name;
}

QString StatName(StatRow row) {
    return FromUtf8(std::string(figcalc::StatRowName(row)));
}

}  // namespace

class TuningViewTest : public QObject {
    Q_OBJECT

  private slots:
    void theGridShowsWhatEachCellIsWorth() {
        TuningDriver driver;
        driver.OpenView();
        for (const NamedFigure& named : ShownFigures()) {
            driver.ShowFigure(named.figure);
            const figcalc::FigureWorth worth = driver.Worth();
            const figcalc::TuningFigure figure = driver.WindowFigure();
            for (StatRow row : figcalc::kStatRows) {
                for (int click = 1; click <= figcalc::kClickCount; ++click) {
                    const figcalc::CellWorth& cell = worth.Cell(row, click);
                    const figcalc::ui::HeatCell& shown =
                        driver.Grid()->CellAt(static_cast<int>(row), click - 1);
                    const std::string up =
                        cell.up ? figcalc::CostChangeText(cell.up->change, ".") : "";
                    const std::string down =
                        cell.down ? figcalc::CostChangeText(cell.down->change, ".") : "";
                    const QByteArray where = QStringLiteral("%1: %2, click %3")
                                                 .arg(FromUtf8(named.what), StatName(row))
                                                 .arg(click)
                                                 .toUtf8();
                    QVERIFY2(shown.lines[0].text == up && shown.lines[1].text == down, where);
                    // Marked as the window marks it: bold, in the ability's colour.
                    const int code = figcalc::ListedAbilityCode(row, figure.Cell(row, click).code);
                    QVERIFY2(shown.bold == (code > 0) && shown.stripe.has_value() == (code > 0),
                             where);
                    // A screen reader hears the values, and the ability by name.
                    const QString spoken = driver.Grid()
                                               ->model()
                                               ->index(static_cast<int>(row), click - 1)
                                               .data(Qt::AccessibleTextRole)
                                               .toString();
                    QVERIFY2(spoken.startsWith(cell.up ? FromUtf8(CellWorthText(cell, "."))
                                                       : QStringLiteral("not stepped")),
                             where);
                }
            }
        }
    }

    void theOptionsShowWhatEachEntryCosts() {
        TuningDriver driver;
        driver.OpenView();
        for (const NamedFigure& named : ShownFigures()) {
            driver.ShowFigure(named.figure);
            const figcalc::FigureWorth worth = driver.Worth();
            for (std::size_t k = 0; k < figcalc::kOptionsInWindowOrder.size(); ++k) {
                const figcalc::OptionWorth& option = worth.options[k];
                const int entries = static_cast<int>(figcalc::OptionEntries(option.option).size());
                for (int position = 0; position < figcalc::ui::MostOptionEntries(); ++position) {
                    const figcalc::ui::HeatCell& shown =
                        driver.OptionsTable()->CellAt(position, static_cast<int>(k));
                    QCOMPARE(shown.present, position < entries);
                    if (!shown.present) continue;
                    QCOMPARE(shown.lines[0].text,
                             std::string(figcalc::OptionEntryText(option.option, position)));
                    QCOMPARE(shown.framed, position == option.selected);
                    for (const figcalc::EntryWorth& entry : option.others) {
                        if (entry.position == position)
                            QCOMPARE(shown.lines[1].text,
                                     figcalc::AmountText(entry.step.cost, "."));
                    }
                }
            }
        }
    }

    void theViewFollowsTheFigureOnceTheCostIsPainted() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        PaintOrder order(driver.Find<QLabel>(QStringLiteral("lblCost")), driver.Grid()->viewport());
        driver.BackToTheWindow();
        driver.Click(driver.Cell("txtAttack", 2));
        QCoreApplication::processEvents();
        order.painted.clear();
        const int refreshes = driver.View()->refreshCount();
        driver.Type(QStringLiteral("1"));
        QTRY_VERIFY(order.painted.contains(QStringLiteral("grid")));
        QCOMPARE(order.painted.first(), QStringLiteral("cost"));
        driver.Type(QStringLiteral("2"));
        QTRY_COMPARE(driver.View()->refreshCount(), refreshes + 2);  // one a keystroke
        QCOMPARE(driver.Grid()->CellAt(1, 2).lines[0].text,
                 figcalc::CostChangeText(driver.Worth().Cell(StatRow::Attack, 3).up->change, "."));
        // Clear, which shows no recompute of its own, is followed too.
        const SaveQuestionAnswer letGo(QMessageBox::Discard);  // never saved: Clear asks
        driver.Click(driver.Find<QWidget>(QStringLiteral("cmdReset")));
        QTRY_COMPARE(driver.Grid()->CellAt(1, 2).lines[1].text, std::string());
    }

    void aClosedViewDoesNothing() {
        TuningDriver driver;
        driver.Enter("txtSpeed", 0, "7");
        QVERIFY(driver.View() == nullptr);  // never made before it is opened
        driver.OpenView();
        driver.Press(Qt::Key_Escape);
        QVERIFY(!driver.View()->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&driver.window()));
        const int refreshes = driver.View()->refreshCount();
        driver.Enter("txtSpeed", 1, "8");
        driver.Enter("txtDamage", 1, "3");
        const SaveQuestionAnswer letGo(QMessageBox::Discard);
        driver.Click(driver.Find<QWidget>(QStringLiteral("cmdReset")));
        QTest::qWait(TuningView::kSuggestionSettle.count() + 50);
        QCOMPARE(driver.View()->refreshCount(), refreshes);
        // Opened again, it shows the figure as it is now. The offscreen platform gives the
        // activation back to the window after the question as little as after a popup.
        driver.BackToTheWindow();
        driver.OpenView();
        QCOMPARE(driver.Grid()->CellAt(0, 1).lines[0].text,
                 figcalc::CostChangeText(driver.Worth().Cell(StatRow::Speed, 2).up->change, "."));
    }

    void theSuggestionsAreTheLibrarysNearestFirst_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("target");
        QTest::newRow("below") << "50"
                               << "50";
        QTest::newRow("above, cents") << "61.07"
                                      << "61.07";
        QTest::newRow("blanks and a sign") << " +48.5 "
                                           << "48.5";
        QTest::newRow("far below") << "0"
                                   << "0";
    }
    void theSuggestionsAreTheLibrarysNearestFirst() {
        QFETCH(QString, typed);
        QFETCH(QString, target);
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        driver.Press(Qt::Key_T, Qt::AltModifier);  // the target's mnemonic
        QCOMPARE(driver.Focused(), driver.Target());
        QTest::keyClicks(driver.Target(), typed);
        const QStringList expected = driver.Expected(*ReadCostAmount(target.toStdString(), "."));
        QCOMPARE(driver.Listed(), expected);
        QCOMPARE(expected.size(), 20);
        // As a screen reader reads the list: each item says the change and the cost.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(driver.Suggestions());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->child(0)->text(QAccessible::Name), expected.first());
    }

    void aTypedTextThatIsNoCostListsNothing() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        QTest::keyClicks(driver.Target(), QStringLiteral("5O"));
        QCOMPARE(driver.Suggestions()->count(), 0);
        QVERIFY(driver.View()
                    ->findChild<QLabel*>(QLatin1String(TuningView::kNoteName))
                    ->text()
                    .startsWith(QLatin1String("Not a cost")));
    }

    void enterMakesTheChangeAndCtrlZTakesItBack() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        const FigureRecord before = driver.window().CurrentFigure();
        driver.Press(Qt::Key_T, Qt::AltModifier);
        driver.TypeHere(QStringLiteral("50"));
        driver.Press(Qt::Key_Return);  // from the target to the list
        QCOMPARE(driver.Focused(), driver.Suggestions());
        driver.Press(Qt::Key_Down);
        const figcalc::Suggestion chosen =
            figcalc::SuggestChanges(driver.WindowFigure(), CostAmount{500'000})[1];
        const AccessibilityEvents heard;
        driver.Press(Qt::Key_Return);
        FigureRecord changed = before;
        figcalc::ApplyChange(chosen.change, changed);
        QCOMPARE(driver.window().CurrentFigure(), changed);
        QCOMPARE(driver.Cost(), FromUtf8(figcalc::AmountText(chosen.cost, ".")));
        // The list is the changed figure's at once, and the focus stays in it, on the nearest.
        QCOMPARE(driver.Listed(), driver.Expected(CostAmount{500'000}));
        QCOMPARE(driver.Focused(), driver.Suggestions());
        QCOMPARE(driver.Suggestions()->currentRow(), 0);
        // A screen reader hears the change made with the cost it gives, and not the cost again
        // once the window's pause for it has passed.
        QCOMPARE(
            heard.announcements(),
            QStringList{QStringLiteral("Applied %1, cost %2")
                            .arg(FromUtf8(figcalc::ChangeText(chosen.change)), driver.Cost())});
        QTest::qWait(static_cast<int>(CostAnnouncer::kSettleTime.count()) + 300);
        QCOMPARE(heard.announcements().size(), 1);
        // One step of the figure's history, undone and redone from the view.
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(driver.window().CurrentFigure(), before);
        QCOMPARE(heard.announcements().last(),
                 QStringLiteral("Undid Apply Suggestion, cost %1").arg(driver.Cost()));
        driver.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(driver.window().CurrentFigure(), changed);
        // And from the window, whose menu names the step.
        driver.BackToTheWindow();
        QStringList entries;
        QTimer::singleShot(0, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            for (QAction* action : menu->actions())
                entries.append(action->text().remove(QLatin1Char('&')));  // the mnemonics' marks
            menu->close();
        });
        driver.Press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(entries.contains(QStringLiteral("Undo Apply Suggestion")));
        driver.ReactivateAfterPopup();
        driver.Find<QWidget>(QStringLiteral("cboFaction"))->setFocus();  // outside a cell
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(driver.window().CurrentFigure(), before);
    }

    void aDoubleClickMakesTheChange() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        QTest::keyClicks(driver.Target(), QStringLiteral("60"));
        const figcalc::Suggestion chosen =
            figcalc::SuggestChanges(driver.WindowFigure(), CostAmount{600'000})[2];
        QListWidget* list = driver.Suggestions();
        const QPoint at = list->visualItemRect(list->item(2)).center();
        // As the desktop sends a double click: a click, then the second press as a double
        // click. The first click alone only chooses the entry.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(driver.window().CurrentFigure(), ReadmeFigure());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(driver.Cost(), FromUtf8(figcalc::AmountText(chosen.cost, ".")));
    }

    void aListTheFigureLeftBehindIsMadeAgainFirst() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        QTest::keyClicks(driver.Target(), QStringLiteral("50"));
        driver.Suggestions()->setFocus();
        // The figure changes (a paste by mouse in the window, say) and Enter comes before the
        // list has followed: the change made is one of the figure's as it is now.
        FigureRecord edited = driver.window().CurrentFigure();
        edited.Cell(StatRow::Speed, 1).valueText = "9";
        driver.window().ReplaceFigure(edited);
        driver.Press(Qt::Key_Return);
        const std::vector<figcalc::Suggestion> now =
            figcalc::SuggestChanges(ReadTuningFigure(edited), CostAmount{500'000});
        FigureRecord changed = edited;
        figcalc::ApplyChange(now.front().change, changed);
        const bool madeTheFirst = driver.window().CurrentFigure() == changed;
        const bool madeNothing = driver.window().CurrentFigure() == edited;
        QVERIFY(madeTheFirst || madeNothing);
    }

    void theKeyboardWalksTheView() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.Click(driver.Cell("txtDefense", 3));
        driver.OpenView();  // from a dial cell
        QCOMPARE(driver.Focused(), driver.Grid());
        QCOMPARE(driver.Grid()->currentIndex(), driver.Grid()->model()->index(0, 0));
        driver.Press(Qt::Key_Down);
        driver.Press(Qt::Key_Right);
        driver.Press(Qt::Key_Right);
        QCOMPARE(driver.Grid()->currentIndex(), driver.Grid()->model()->index(1, 2));
        driver.Press(Qt::Key_End);
        QCOMPARE(driver.Grid()->currentIndex().column(), figcalc::kClickCount - 1);
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.Focused(), driver.OptionsTable());
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.Focused(), driver.Target());
        QTest::keyClicks(driver.Target(), QStringLiteral("55"));
        driver.Press(Qt::Key_Down);
        QCOMPARE(driver.Focused(), driver.Suggestions());
        driver.Press(Qt::Key_O, Qt::AltModifier);
        QCOMPARE(driver.Focused(), driver.OptionsTable());
        driver.Press(Qt::Key_C, Qt::AltModifier);
        QCOMPARE(driver.Focused(), driver.Grid());
        // The window's own keys work here too: Keep for Comparison.
        driver.Press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(driver.Commands().comparison().kept() != nullptr);
        // Escape closes the view and hands the keys back to the window, where they were.
        driver.Press(Qt::Key_Escape);
        QVERIFY(!driver.View()->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&driver.window()));
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtDefense(3)"));
    }

    // Each key is the tuning's alone: no other key of the window, and no standard key of the
    // desktop's (which a cell or the target field would take).
    void theKeysAreTheirOwn() {
        TuningDriver driver;
        QList<QKeySequence> taken;
        for (QAction* action : driver.window().actions())
            taken += action->shortcuts();
        for (QShortcut* shortcut : driver.window().findChildren<QShortcut*>())
            taken += shortcut->keys();
        const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
        for (const char* keys : {figcalc::ui::kTuningViewKeys, figcalc::ui::kKeepForComparisonKeys,
                                 figcalc::ui::kCompareWithFileKeys}) {
            const QKeySequence ours{QLatin1String(keys)};
            QVERIFY2(taken.count(ours) == 1, keys);
            for (int i = 0; i < standard.keyCount(); ++i) {
                const auto key = static_cast<QKeySequence::StandardKey>(standard.value(i));
                QVERIFY2(!QKeySequence::keyBindings(key).contains(ours), standard.key(i));
            }
        }
    }

    // Clear Comparison is greyed until a figure is kept; where the window's menus list the
    // commands is the window's menus' own test.
    void clearComparisonWaitsForAKeptFigure() {
        TuningDriver driver;
        QAction* clear = driver.Commands().clearComparisonAction();
        QVERIFY(!clear->isEnabled());
        driver.Press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(clear->isEnabled());
        clear->trigger();
        QVERIFY(!clear->isEnabled());
        QVERIFY(driver.Commands().comparison().kept() == nullptr);
    }

    void aScreenReaderReadsTheGridAsATable() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        // A window with its title, as the calculator is.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(driver.View());
        QCOMPARE(window->role(), QAccessible::Window);
        QVERIFY(window->text(QAccessible::Name).startsWith(QLatin1String("Tuning")));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(driver.Grid());
        QCOMPARE(table->role(), QAccessible::Table);
        // A reader names the table as the focus enters it, and reads no description there:
        // the name says what the colours mean, in short.
        QVERIFY(table->text(QAccessible::Name).contains(figcalc::ui::HeatGist()));
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells != nullptr);
        QCOMPARE(cells->rowCount(), figcalc::kStatRowCount);
        QCOMPARE(cells->columnCount(), figcalc::kClickCount);
        // The heat map's meaning in words.
        const QString description = table->text(QAccessible::Description);
        for (const char* words : {"Blue: the cost falls", "orange: the cost rises", "0.25",
                                  "special ability", "kept figure"}) {
            QVERIFY2(description.contains(QLatin1String(words)), words);
        }
        const figcalc::FigureWorth worth = driver.Worth();
        const struct {
            int row;
            int column;
            const char* rowHeader;
            const char* columnHeader;
            const char* ability;
        } places[] = {{0, 0, "Speed", "Click 1", "Charge"},
                      {1, 2, "Attack", "Click 3", nullptr},
                      {3, 1, "Damage", "Click 2", "Battle Fury"},
                      {2, 11, "Defense", "Click 12", nullptr}};
        for (const auto& place : places) {
            QAccessibleInterface* cell = cells->cellAt(place.row, place.column);
            QString expected = FromUtf8(
                CellWorthText(worth.Cell(static_cast<StatRow>(place.row), place.column + 1), "."));
            if (expected.isEmpty()) expected = QStringLiteral("not stepped");
            if (place.ability) expected += QStringLiteral(", ") + QLatin1String(place.ability);
            QCOMPARE(cell->text(QAccessible::Name), expected);
            QAccessibleTableCellInterface* headers = cell->tableCellInterface();
            QCOMPARE(NameOfFirst(headers->rowHeaderCells()), QLatin1String(place.rowHeader));
            QCOMPARE(NameOfFirst(headers->columnHeaderCells()), QLatin1String(place.columnHeader));
            QVERIFY(
                cell->text(QAccessible::Description).startsWith(QLatin1String(place.rowHeader)));
        }
        // The options too: each entry names itself and its cost.
        QAccessibleInterface* options =
            QAccessible::queryAccessibleInterface(driver.OptionsTable());
        QCOMPARE(options->role(), QAccessible::Table);
        QCOMPARE(options->tableInterface()->cellAt(10, 0)->text(QAccessible::Name),
                 QStringLiteral("Veilkin, chosen: 56.66"));
        QCOMPARE(
            options->tableInterface()->cellAt(2, 0)->text(QAccessible::Name).section(':', 0, 0),
            QStringLiteral("Duskmere"));
    }

    // What a reader's bridge asks of every widget that sends it an event (as a table's corner
    // button does as the view is shown): where it sits among its parent's children.
    void everyPartOfTheViewsTablesAndListHasAPlace() {
        TuningDriver driver;
        driver.OpenView();
        QCOMPARE(UnplacedItemViewParts(*driver.View()), QStringList());
    }

    void theViewWritesTheUsersDecimalSeparator() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        QCOMPARE(driver.Grid()->CellAt(0, 0).lines[0].text,
                 figcalc::CostChangeText(driver.Worth().Cell(StatRow::Speed, 1).up->change, ","));
        QVERIFY(driver.Grid()->CellAt(0, 0).lines[0].text.find(',') != std::string::npos);
        QTest::keyClicks(driver.Target(), QStringLiteral("50,5"));
        const std::vector<figcalc::Suggestion> expected =
            figcalc::SuggestChanges(driver.WindowFigure(), CostAmount{505'000});
        QCOMPARE(driver.Listed().first(), FromUtf8(figcalc::SuggestionText(expected.front(), ",")));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_MAIN(TuningViewTest)
#include "tuning_view_test.moc"
