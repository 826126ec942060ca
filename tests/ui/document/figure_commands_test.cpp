// The figure as a whole through the window: Copy Figure and Paste Figure on the real
// clipboard, the keys and the window's menu that reach them, a clipboard without a figure, and
// the undo and redo of Clear and Paste Figure.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMetaEnum>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "breakdown_view.h"
#include "figure_clipboard.h"
#include "figure_commands.h"
#include "figure_text.h"
#include "window_driver.h"

using figcalc::FigureRecord;
using figcalc::ui::DialCellEdit;
using figcalc::ui::FigureCommands;
using figcalc::ui::testing_support::kRows;
using figcalc::ui::testing_support::SaveQuestionAnswer;
using figcalc::ui::testing_support::WindowDriver;

namespace {

// Figure A, marked by hand in MarkFigureAByHand and written out as figure text below.
void MarkFigureAByHand(WindowDriver& driver) {
    driver.List("cboFaction")->setCurrentIndex(10);  // "Veilkin"
    driver.List("cboRange")->setCurrentIndex(2);     // 6"
    driver.List("cboCavalry")->setCurrentIndex(1);   // "Yes"
    driver.List("cboArrows")->setCurrentIndex(2);
    driver.List("cboArc")->setCurrentIndex(1);  // 180°
    driver.Enter("txtSpeed", 0, "7");
    driver.ChooseAbility(3);  // "Charge": green
    driver.Enter("txtSpeed", 1, "6");
    driver.Enter("txtAttack", 0, "9");
    driver.Enter("txtDefense", 2, "4");
    driver.ChooseAbility(10);  // "Toughness": orange
    driver.Enter("txtDamage", 11, "3");
    driver.ChooseAbility(8);  // "Necromancy": white on black
}

// The same figure as a person would type it: short rows, an ability given by its code.
const char* const kFigureAText =
    "Talonreach figure\n"
    "Faction\tVeilkin\n"
    "Range\t6\"\n"
    "Cavalry\tYes\n"
    "Arrows\t2\n"
    "Arc\t180\u00b0\n"
    "Speed\t7\t6\n"
    "Attack\t9\n"
    "Defense\t0\t0\t4\n"
    "Damage\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t3\n"
    "Speed ability\tCharge\n"
    "Defense ability\tNone\tNone\t10\n"
    "Damage ability\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\t"
    "Necromancy\n";

// Figure B: another figure, to tell the steps of the history apart.
const char* const kFigureBText =
    "Faction\tMaw Brood\n"
    "Speed\t8\t8\t8\n"
    "Attack ability\tSweep\tVenom\n";

// Everything a cell shows of its part of the figure.
struct CellLook {
    QString text;
    std::string code;
    bool bold = false;
    QColor back;
    QColor fore;
    QString description;  // the ability's name, for a screen reader

    bool operator==(const CellLook&) const = default;
};

CellLook LookOf(const DialCellEdit* cell) {
    return {cell->text(),
            cell->codeText(),
            cell->isBold(),
            cell->palette().color(QPalette::Base),
            cell->palette().color(QPalette::Text),
            cell->accessibleDescription()};
}

// The figure as the window shows it: options, every cell's look, and the cost.
struct WindowLook {
    std::array<int, 5> options{};
    std::vector<CellLook> cells;
    QString cost;

    bool operator==(const WindowLook&) const = default;
};

WindowLook LookOf(WindowDriver& driver) {
    WindowLook look;
    for (std::size_t i = 0; i < look.options.size(); ++i)
        look.options[i] =
            driver.List(figcalc::ui::testing_support::kOptionLists[i])->currentIndex();
    for (const char* row : kRows) {
        for (int index = 0; index < figcalc::kClickCount; ++index)
            look.cells.push_back(LookOf(driver.Cell(row, index)));
    }
    look.cost = driver.Cost();
    return look;
}

// Where two looks differ first, for a failure's message.
QString FirstDifference(const WindowLook& shown, const WindowLook& expected) {
    if (shown.options != expected.options) return QStringLiteral("the options differ");
    if (shown.cost != expected.cost)
        return QStringLiteral("cost %1, expected %2").arg(shown.cost, expected.cost);
    for (std::size_t i = 0; i < shown.cells.size(); ++i) {
        const CellLook& a = shown.cells[i];
        const CellLook& b = expected.cells[i];
        if (!(a == b)) {
            return QStringLiteral(
                       "cell %1 of %2: \"%3\" code %4 bold %5 %6/%7, expected \"%8\" "
                       "code %9 bold %10 %11/%12")
                .arg(i % figcalc::kClickCount)
                .arg(QLatin1String(kRows[i / figcalc::kClickCount]))
                .arg(a.text, QString::fromStdString(a.code))
                .arg(a.bold)
                .arg(a.back.name(), a.fore.name(), b.text, QString::fromStdString(b.code))
                .arg(b.bold)
                .arg(b.back.name(), b.fore.name());
        }
    }
    return QString();
}

#define COMPARE_LOOK(shown, expected)                                    \
    do {                                                                 \
        const QString difference = FirstDifference((shown), (expected)); \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));          \
    } while (false)

WindowLook StartLook() {
    WindowDriver fresh;
    return LookOf(fresh);
}

WindowLook FigureALook() {
    WindowDriver byHand;
    MarkFigureAByHand(byHand);
    return LookOf(byHand);
}

void PutOnClipboard(const char* text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
}

const QKeySequence kCopyFigure(QLatin1String(FigureCommands::kCopyFigureKeys));
const QKeySequence kPasteFigure(QLatin1String(FigureCommands::kPasteFigureKeys));

void PressKeys(WindowDriver& driver, const QKeySequence& keys) {
    driver.ReactivateAfterPopup();
    QTest::keySequence(driver.Focused(), keys);
}
void PasteFigure(WindowDriver& driver) {
    PressKeys(driver, kPasteFigure);
}
void Undo(WindowDriver& driver) {
    driver.Press(Qt::Key_Z, Qt::ControlModifier);
}
void Redo(WindowDriver& driver) {
    driver.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}
// Clear, letting the figure go when it asks first (for a figure never saved).
void ClickClear(WindowDriver& driver) {
    const SaveQuestionAnswer letGo(QMessageBox::Discard);
    driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
}

QMessageBox* PasteMessage(WindowDriver& driver) {
    return driver.window().findChild<QMessageBox*>(QLatin1String(FigureCommands::kMessageName));
}

// One entry of the window's context menu as the user sees it.
struct MenuEntry {
    QString text;
    QString keys;
    bool enabled = false;
};

// Opens the window's context menu at `at` (over `target`, which passes it on to the window
// when it has none of its own) and picks `choice`, or closes it when that is empty. The menu
// starts with the cost's own two entries; the figure's entries after them are returned.
QList<MenuEntry> OpenWindowMenu(WindowDriver& driver, QWidget* target, const QString& choice) {
    QList<MenuEntry> entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            const QString text = action->text().remove(QLatin1Char('&'));  // the mnemonics' marks
            entries.append({text, action->shortcut().toString(), action->isEnabled()});
            if (text == choice) menu->setActiveAction(action);
        }
        QTest::keyClick(menu, choice.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
    });
    const QPoint at = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    driver.ReactivateAfterPopup();
    if (entries.size() < 2 || entries[0].text != QLatin1String("Copy Cost") ||
        entries[1].text != QLatin1String("Copy Breakdown")) {
        qWarning("The window's menu does not start with the cost's entries");
        return {};
    }
    return entries.mid(2);
}

QStringList Texts(const QList<MenuEntry>& entries) {
    QStringList texts;
    for (const MenuEntry& entry : entries)
        texts.append(entry.text);
    return texts;
}

}  // namespace

class FigureCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void copyFigureOffersTheFigureTextFromEveryWidget_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("a cell") << "txtDamage(11)";
        QTest::newRow("an option list") << "cboArc";
        QTest::newRow("an ability list") << "cboDamageSA";
        QTest::newRow("the Clear button") << "cmdReset";
    }
    void copyFigureOffersTheFigureTextFromEveryWidget() {
        QFETCH(QString, focus);
        WindowDriver driver;
        MarkFigureAByHand(driver);  // leaves the focus on cboDamageSA, armed for click 12
        driver.Find<QWidget>(focus)->setFocus(Qt::TabFocusReason);
        const QString cellText = driver.Cell("txtDamage", 11)->text();
        PressKeys(driver, kCopyFigure);
        const std::string expected = figcalc::WriteFigureText(driver.window().CurrentFigure());
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        QVERIFY(offered != nullptr);
        QCOMPARE(offered->text().toStdString(), expected);
        QCOMPARE(offered->data(QLatin1String(figcalc::ui::kTabSeparatedType)).toStdString(),
                 expected);
        QCOMPARE(driver.FocusedName(), focus);  // the key did nothing else
        QCOMPARE(driver.Cell("txtDamage", 11)->text(), cellText);
    }

    // What one window copies, another pastes, as it was: odd value texts (pasted into the
    // cells unfiltered) included.
    void aCopiedFigurePastesAsItWasInAnotherWindow() {
        FigureRecord copied;
        {
            WindowDriver source;
            MarkFigureAByHand(source);
            for (const char* odd : {"1\t2", "\"quoted\"", "two\nlines", "", "x\"y"}) {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(odd));
                source.Click(source.Cell("txtAttack", 5));
                source.Press(Qt::Key_Insert, Qt::ShiftModifier);
                source.Click(source.Cell("txtDefense", 7));
                source.Press(Qt::Key_End);
                source.Press(Qt::Key_Insert, Qt::ShiftModifier);
            }
            copied = source.window().CurrentFigure();
            PressKeys(source, kCopyFigure);
        }
        WindowDriver target;
        PasteFigure(target);
        QCOMPARE(target.window().CurrentFigure(), copied);
        QCOMPARE(target.Cost(), QString::fromStdString(target.EngineCost()));
        QVERIFY(PasteMessage(target) == nullptr);
    }

    // Options, values and marks come out as marking by hand gives them (code, bold, colours,
    // the ability's name), and the cost with them; from a cell the keys are the window's.
    void pastingAFigureShowsItAsMarkingByHandDoes_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("from a cell") << "txtSpeed(4)";
        QTest::newRow("from an option list") << "cboFaction";
    }
    void pastingAFigureShowsItAsMarkingByHandDoes() {
        QFETCH(QString, focus);
        const WindowLook byHand = FigureALook();
        WindowDriver driver;
        driver.Find<QWidget>(focus)->setFocus(Qt::TabFocusReason);
        PutOnClipboard(kFigureAText);
        PasteFigure(driver);
        COMPARE_LOOK(LookOf(driver), byHand);
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        QCOMPARE(driver.FocusedName(), focus);
    }

    // The notifications of a paste come while the figure is half replaced: none of them may
    // show a cost, and the one recompute at the end shows the new figure's.
    void aPasteShowsNoCostOfAHalfPastedFigure() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "12");
        const QString before = driver.Cost();
        QStringList seen;
        auto note = [&] { seen.append(driver.Cost()); };
        for (const char* row : kRows) {
            for (int index = 0; index < figcalc::kClickCount; ++index)
                QObject::connect(driver.Cell(row, index), &DialCellEdit::textChanged, note);
        }
        for (const char* list : figcalc::ui::testing_support::kLists)
            QObject::connect(driver.List(list), &QComboBox::currentIndexChanged, note);
        PutOnClipboard(kFigureAText);
        PasteFigure(driver);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen, QStringList(seen.size(), before));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        QVERIFY(driver.Cost() != before);
    }

    // An armed ability list shows the pasted mark of the cell it serves, as entering the
    // cell selects it, and goes on marking that cell.
    void anArmedListFollowsThePastedMarkOfItsCell() {
        WindowDriver driver;
        driver.Click(driver.Cell("txtDefense", 2));
        PutOnClipboard(kFigureAText);
        PasteFigure(driver);
        QComboBox* list = driver.List("cboDefenseSA");
        QCOMPARE(list->currentIndex(), 10);
        driver.ChooseAbility(2);  // "Defend"
        QCOMPARE(driver.Cell("txtDefense", 2)->codeText(), std::string("2"));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
    }

    void aClipboardWithoutAFigureChangesNothingAndSaysWhy_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << QByteArray("") << "no figure here";
        QTest::newRow("words") << QByteArray("Hello there\n") << "line 1";
        QTest::newRow("unknown faction")
            << QByteArray("Talonreach figure\nFaction\tNowhere\n") << "line 2, field 2";
        QTest::newRow("thirteen values")
            << QByteArray("Speed\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\n") << "line 1";
        QTest::newRow("two figures")
            << QByteArray("Talonreach figure\nArrows\t1\nTalonreach figure\nArrows\t2\n")
            << "line 3";
    }
    void aClipboardWithoutAFigureChangesNothingAndSaysWhy() {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        WindowDriver driver;
        MarkFigureAByHand(driver);
        const WindowLook before = LookOf(driver);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        PasteFigure(driver);
        COMPARE_LOOK(LookOf(driver), before);

        QMessageBox* message = PasteMessage(driver);
        QVERIFY(message != nullptr);
        QTRY_VERIFY(message->isVisible());
        const auto read = figcalc::ReadFigureText(std::string_view(text.constData(), text.size()));
        QVERIFY(std::holds_alternative<figcalc::FigureTextError>(read));
        QCOMPARE(message->informativeText(),
                 QString::fromStdString(std::get<figcalc::FigureTextError>(read).Message()));
        QVERIFY2(message->informativeText().contains(said), qPrintable(message->informativeText()));

        // A second failure says so in the same message, and one key dismisses it.
        PasteFigure(driver);
        QCOMPARE(driver.window().findChildren<QMessageBox*>().size(), 1);
        QTest::keyClick(message, Qt::Key_Escape);
        QTRY_VERIFY(PasteMessage(driver) == nullptr);
        COMPARE_LOOK(LookOf(driver), before);
        // Nothing was replaced, so there is nothing to undo.
        driver.List("cboArc")->setFocus();
        Undo(driver);
        COMPARE_LOOK(LookOf(driver), before);
    }

    void aClipboardWithoutTextSaysSo() {
        WindowDriver driver;
        auto* picture = new QMimeData;
        picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        QGuiApplication::clipboard()->setMimeData(picture);
        PasteFigure(driver);
        QMessageBox* message = PasteMessage(driver);
        QVERIFY(message != nullptr);
        QVERIFY(message->informativeText().contains(QLatin1String("no text")));
        COMPARE_LOOK(LookOf(driver), StartLook());
    }

    // Spreadsheets offer tab-separated values; a clipboard with only those pastes too.
    void aClipboardWithOnlyTabSeparatedValuesPastes() {
        const WindowLook byHand = FigureALook();
        WindowDriver driver;
        auto* grid = new QMimeData;
        grid->setData(QLatin1String(figcalc::ui::kTabSeparatedType), QByteArray(kFigureAText));
        QGuiApplication::clipboard()->setMimeData(grid);
        PasteFigure(driver);
        COMPARE_LOOK(LookOf(driver), byHand);
    }

    // Clear and Paste Figure, undone and redone step by step with the desktop's keys from
    // outside a cell, each step showing its figure exactly, marks and cost included.
    void undoAndRedoWalkThroughClearAndPaste() {
        const WindowLook start = StartLook();
        const WindowLook figureA = FigureALook();
        WindowLook figureB;
        {
            WindowDriver other;
            PutOnClipboard(kFigureBText);
            PasteFigure(other);
            figureB = LookOf(other);
        }
        WindowDriver driver;
        MarkFigureAByHand(driver);
        ClickClear(driver);  // the focus stays on the Clear button
        COMPARE_LOOK(LookOf(driver), start);
        Undo(driver);
        COMPARE_LOOK(LookOf(driver), figureA);
        Redo(driver);
        COMPARE_LOOK(LookOf(driver), start);
        PutOnClipboard(kFigureBText);
        PasteFigure(driver);
        COMPARE_LOOK(LookOf(driver), figureB);

        const WindowLook expectedBack[] = {start, figureA, figureA};  // the last: nothing left
        for (const WindowLook& expected : expectedBack) {
            Undo(driver);
            COMPARE_LOOK(LookOf(driver), expected);
        }
        const WindowLook expectedForward[] = {start, figureB, figureB};
        for (const WindowLook& expected : expectedForward) {
            Redo(driver);
            COMPARE_LOOK(LookOf(driver), expected);
        }
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
    }

    // In a cell Ctrl+Z and Ctrl+Shift+Z are the cell's own typing history.
    void inACellTheKeysStayTheCells() {
        const WindowLook figureA = FigureALook();
        WindowDriver driver;
        MarkFigureAByHand(driver);
        ClickClear(driver);
        driver.Enter("txtAttack", 3, "5");
        Undo(driver);
        QCOMPARE(driver.Cell("txtAttack", 3)->text(), QStringLiteral("0"));
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("0"));  // no figure came back
        Redo(driver);
        QCOMPARE(driver.Cell("txtAttack", 3)->text(), QStringLiteral("5"));
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("0"));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        // Outside the cell the same keys undo the Clear.
        driver.Click(driver.List("cboArrows"));
        driver.Press(Qt::Key_Escape);  // closes the list's drop-down
        Undo(driver);
        COMPARE_LOOK(LookOf(driver), figureA);
    }

    // An undo takes back the replacement, not the edits after it: they come back with a redo.
    void editsAfterAClearComeBackWithTheRedo() {
        const WindowLook figureA = FigureALook();
        WindowDriver driver;
        MarkFigureAByHand(driver);
        ClickClear(driver);
        driver.Enter("txtDamage", 4, "77");
        driver.ChooseAbility(2);  // "Berserk"
        const WindowLook edited = LookOf(driver);
        driver.List("cboFaction")->setFocus();
        Undo(driver);
        COMPARE_LOOK(LookOf(driver), figureA);
        Redo(driver);
        COMPARE_LOOK(LookOf(driver), edited);
    }

    void aNewReplacementForgetsWhatCouldBeRedone() {
        WindowDriver driver;
        MarkFigureAByHand(driver);
        ClickClear(driver);
        Undo(driver);
        PutOnClipboard(kFigureBText);
        PasteFigure(driver);
        const WindowLook figureB = LookOf(driver);
        Redo(driver);  // the undone Clear is gone
        COMPARE_LOOK(LookOf(driver), figureB);
        const QList<MenuEntry> entries =
            OpenWindowMenu(driver, driver.Find<QWidget>("Label13"), QString());
        QCOMPARE(Texts(entries).mid(0, 4),
                 QStringList({"Copy Figure", "Paste Figure", "Undo Paste Figure", "Redo"}));
        QVERIFY(!entries[3].enabled);
        const WindowLook figureA = FigureALook();
        Undo(driver);
        COMPARE_LOOK(LookOf(driver), figureA);
        Undo(driver);  // the Clear was undone before the paste: nothing further back
        COMPARE_LOOK(LookOf(driver), figureA);
    }

    // The window's menu names the commands with their keys and the step an undo or redo takes;
    // the window's menu opens from what has no menu of its own.
    void theWindowsMenuNamesTheCommandsAndTheSteps() {
        WindowDriver driver;
        QList<MenuEntry> entries =
            OpenWindowMenu(driver, driver.Find<QWidget>("Label13"), QString());
        QCOMPARE(Texts(entries).mid(0, 4),
                 QStringList({"Copy Figure", "Paste Figure", "Undo", "Redo"}));
        QCOMPARE(entries[0].keys, kCopyFigure.toString());
        QCOMPARE(entries[1].keys, kPasteFigure.toString());
        QCOMPARE(entries[2].keys, QKeySequence(QKeySequence::Undo).toString());
        QCOMPARE(entries[3].keys, QKeySequence(QKeySequence::Redo).toString());
        // Nothing to paste on the emptied clipboard, nothing to undo or redo yet.
        QVERIFY(entries[0].enabled && !entries[1].enabled);
        QVERIFY(!entries[2].enabled && !entries[3].enabled);
        QCOMPARE(Texts(entries).mid(4, 3), QStringList({"Open\u2026", "Save", "Save As\u2026"}));
        QCOMPARE(entries[4].keys, QStringLiteral("Ctrl+O"));
        QCOMPARE(entries[5].keys, QStringLiteral("Ctrl+S"));
        QCOMPARE(entries[6].keys, QStringLiteral("Ctrl+Shift+S"));

        ClickClear(driver);  // on the start figure: nothing to undo
        entries = OpenWindowMenu(driver, &driver.window(), QString());
        QVERIFY(!entries[2].enabled);

        MarkFigureAByHand(driver);
        ClickClear(driver);
        entries =
            OpenWindowMenu(driver, driver.Find<QWidget>("Label7"), QStringLiteral("Undo Clear"));
        QCOMPARE(Texts(entries).mid(0, 4),
                 QStringList({"Copy Figure", "Paste Figure", "Undo Clear", "Redo"}));
        COMPARE_LOOK(LookOf(driver), FigureALook());
        entries = OpenWindowMenu(driver, driver.Find<QWidget>("Label13"), QString());
        QCOMPARE(entries[3].text, QStringLiteral("Redo Clear"));
        QVERIFY(entries[3].enabled);

        PutOnClipboard(kFigureBText);
        entries =
            OpenWindowMenu(driver, driver.Find<QWidget>("Label13"), QStringLiteral("Paste Figure"));
        QVERIFY(entries[1].enabled);
        QCOMPARE(driver.List("cboFaction")->currentIndex(), 6);  // "Maw Brood"
        entries = OpenWindowMenu(driver, driver.Find<QWidget>("Label13"), QString());
        QCOMPARE(entries[2].text, QStringLiteral("Undo Paste Figure"));
    }

    // The keys must not be taken from a text field: no standard key of the desktop's line
    // edit, nor the window's other shortcuts, is bound to them.
    void theFigureKeysClashWithNoEditingKey() {
        const QMetaEnum keys = QMetaEnum::fromType<QKeySequence::StandardKey>();
        for (int i = 0; i < keys.keyCount(); ++i) {
            const auto standard = static_cast<QKeySequence::StandardKey>(keys.value(i));
            for (const QKeySequence& bound : QKeySequence::keyBindings(standard)) {
                QVERIFY2(bound != kCopyFigure && bound != kPasteFigure, keys.key(i));
            }
        }
        for (const char* other :
             {figcalc::ui::BreakdownView::kShowKeys, figcalc::ui::BreakdownView::kCopyCostKeys}) {
            const QKeySequence taken{QLatin1String(other)};
            QVERIFY(taken != kCopyFigure && taken != kPasteFigure);
        }
    }
};

QTEST_MAIN(FigureCommandsTest)
#include "figure_commands_test.moc"
