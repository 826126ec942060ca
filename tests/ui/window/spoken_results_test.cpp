// What a screen reader hears of the window's commands, taken where the toolkit tells its
// bridge and read as the bridge reads it: each result said once, in the announcer's voice,
// in place of the cost it changed; and after a command chosen from a menu by keyboard, every
// menu entry the reader was told of still there to be read.
#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "accessibility_events.h"
#include "cost_announcer.h"
#include "window_driver.h"

using figcalc::ui::CostAnnouncer;
using figcalc::ui::testing_support::AccessibilityEvents;
using figcalc::ui::testing_support::SaveQuestionAnswer;
using figcalc::ui::testing_support::WindowDriver;

namespace {

constexpr int kPastSettle = static_cast<int>(CostAnnouncer::kSettleTime.count()) + 300;

// The figure of the README: Veilkin, 56.66.
const char* const kVeilkinText =
    "Talonreach figure\n"
    "Faction\tVeilkin\n"
    "Range\t8\"\n"
    "Speed\t8\t8\t7\t7\t6\t6\t5\n"
    "Attack\t10\t10\t9\t9\t8\n"
    "Defense\t17\t17\t16\t16\t15\n"
    "Damage\t3\t3\t2\t2\t2\n"
    "Speed ability\tCharge\tCharge\tCharge\n"
    "Damage ability\tNone\tBattle Fury\n";

QMenu* OpenPopup() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// In the open menu, Down until `entry` is the active one, then Return: a choice by keyboard.
void ChooseInOpenMenu(const QString& entry) {
    QMenu* menu = OpenPopup();
    if (menu == nullptr) return;
    for (int step = 0; step < menu->actions().size(); ++step) {
        QAction* active = menu->activeAction();
        if (active != nullptr && active->text().remove(QLatin1Char('&')) == entry) break;
        QTest::keyClick(menu, Qt::Key_Down);
    }
    QTest::keyClick(menu, Qt::Key_Return);
}

// From the window's context menu, opened by its key.
// The menu runs its own loop: the choice is made from it, once the menu is open (after a
// question just answered, the popup opens a turn of the loop later).
void ChooseOnceOpen(const QString& entry, int triesLeft = 100) {
    if (OpenPopup() == nullptr && triesLeft > 0) {
        QTimer::singleShot(10, [entry, triesLeft] { ChooseOnceOpen(entry, triesLeft - 1); });
        return;
    }
    ChooseInOpenMenu(entry);
}

void ChooseFromWindowMenu(WindowDriver& driver, const QString& entry) {
    QTimer::singleShot(0, [entry] { ChooseOnceOpen(entry); });
    driver.Press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    driver.ReactivateAfterPopup();
}

// From Edit, opened by its mnemonic.
void ChooseFromEdit(WindowDriver& driver, const QString& entry) {
    driver.Press(Qt::Key_E, Qt::AltModifier);
    ChooseInOpenMenu(entry);
    driver.ReactivateAfterPopup();
}

void Press(WindowDriver& driver, const char* keys) {
    const QKeySequence sequence{QLatin1String(keys)};
    driver.Press(sequence[0].key(), sequence[0].keyboardModifiers());
}

// Clear over an edited figure never saved asks first; the user lets the figure go.
void ClickClear(WindowDriver& driver) {
    const SaveQuestionAnswer letGo(QMessageBox::Discard);
    driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
}

QString WriteFigureFile(const QTemporaryDir& folder, const char* name) {
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kVeilkinText) < 0) qFatal("cannot write");
    return path;
}

}  // namespace

class SpokenResultsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // A session of commands, each step's results as the reader hears them from the step
    // until the cost would have been said: once, and the cost not said again after them.
    void eachResultIsHeardOnce() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = WriteFigureFile(folder, "fig1.tlrfig");
        struct Step {
            const char* name;
            std::function<void(WindowDriver&)> command;
            QStringList heard;
        };
        const Step steps[] = {
            {"57 typed",
             [](WindowDriver& d) { d.Enter("txtSpeed", 0, "57"); },
             {"Figure Cost 4.75"}},
            {"Copy Figure by its key",
             [](WindowDriver& d) { Press(d, "Ctrl+Alt+C"); },
             {"Copied the figure"}},
            {"Copy Figure from the window's menu",
             [](WindowDriver& d) { ChooseFromWindowMenu(d, QStringLiteral("Copy Figure")); },
             {"Copied the figure"}},
            {"Copy Figure from Edit",
             [](WindowDriver& d) { ChooseFromEdit(d, QStringLiteral("Copy Figure")); },
             {"Copied the figure"}},
            // A clipboard holding a faction of no multiplier: the list changes, the cost
            // stays, and the reader still hears what happened.
            {"Paste Figure that leaves the cost",
             [](WindowDriver& d) {
                 QGuiApplication::clipboard()->setText(QStringLiteral("Speed\t57\nFaction\tHero"));
                 Press(d, "Ctrl+Alt+V");
             },
             {"Pasted the figure, cost 4.75"}},
            {"Clear", ClickClear, {"Cleared"}},
            {"Undo by its key",
             [](WindowDriver& d) { Press(d, "Ctrl+Z"); },
             {"Undid Clear, cost 4.75"}},
            {"Redo by its key",
             [](WindowDriver& d) { Press(d, "Ctrl+Shift+Z"); },
             {"Redid Clear, cost 0"}},
            {"Undo from the window's menu",
             [](WindowDriver& d) { ChooseFromWindowMenu(d, QStringLiteral("Undo Clear")); },
             {"Undid Clear, cost 4.75"}},
            {"Paste Figure from the window's menu",
             [](WindowDriver& d) {
                 QGuiApplication::clipboard()->setText(QLatin1String(kVeilkinText));
                 ChooseFromWindowMenu(d, QStringLiteral("Paste Figure"));
             },
             {"Pasted the figure, cost 56.66"}},
            {"Clear again", ClickClear, {"Cleared"}},
            {"Open",
             [&file](WindowDriver& d) { d.window().OpenFigureFile(file); },
             {"Opened fig1.tlrfig, cost 56.66"}},
            // A command that leaves the figure as it was says the cost still to come after it.
            {"Save before the new cost was said",
             [](WindowDriver& d) {
                 d.Enter("txtSpeed", 0, "4");
                 Press(d, "Ctrl+S");
             },
             {"Saved fig1.tlrfig", "Figure Cost 56.22"}},
        };
        WindowDriver driver;
        for (const Step& step : steps) {
            AccessibilityEvents events;
            step.command(driver);
            QTest::qWait(kPastSettle);
            QVERIFY2(events.announcements() == step.heard,
                     qPrintable(QStringLiteral("%1: heard %2")
                                    .arg(QLatin1String(step.name),
                                         events.announcements().join(QStringLiteral("; ")))));
        }
    }

    // After a command chosen from a menu by keyboard, a reader goes on asking about the
    // entries it was told of: each must still be there, an item of the menu that showed it,
    // at its place. (Destroyed with a menu made for one showing, they were asked about in
    // vain, 30 lines of "Accessible invalid" on standard error for each choice.)
    void theMenuEntriesHeardCanStillBeRead() {
        struct Case {
            const char* name;
            std::function<void(WindowDriver&)> choose;
        };
        const Case cases[] = {
            {"Copy Figure from the window's menu",
             [](WindowDriver& d) { ChooseFromWindowMenu(d, QStringLiteral("Copy Figure")); }},
            {"Paste Figure from the window's menu",
             [](WindowDriver& d) {
                 QGuiApplication::clipboard()->setText(QLatin1String(kVeilkinText));
                 ChooseFromWindowMenu(d, QStringLiteral("Paste Figure"));
             }},
            {"Undo from the window's menu",
             [](WindowDriver& d) {
                 d.Enter("txtSpeed", 0, "57");
                 ClickClear(d);
                 ChooseFromWindowMenu(d, QStringLiteral("Undo Clear"));
             }},
            {"Copy Figure from Edit",
             [](WindowDriver& d) { ChooseFromEdit(d, QStringLiteral("Copy Figure")); }},
            {"Breakdown from View, by F10 and Right",
             [](WindowDriver& d) {
                 d.Press(Qt::Key_F10);
                 QTest::keyClick(OpenPopup(), Qt::Key_Right);
                 QTest::keyClick(OpenPopup(), Qt::Key_Right);
                 ChooseInOpenMenu(QStringLiteral("Breakdown"));
                 d.ReactivateAfterPopup();
                 d.Press(Qt::Key_Escape);
             }},
            {"Copy from a cell's own menu, twice",
             [](WindowDriver& d) {
                 d.Enter("txtSpeed", 3, "42");
                 for (int time = 0; time < 2; ++time) {
                     d.Press(Qt::Key_F10, Qt::ShiftModifier);
                     ChooseInOpenMenu(QStringLiteral("Copy\tCtrl+C"));
                     d.ReactivateAfterPopup();
                 }
             }},
        };
        for (const Case& step : cases) {
            WindowDriver driver;
            AccessibilityEvents events;
            step.choose(driver);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(!events.focusedEntries().isEmpty(), step.name);
            for (const QAccessible::Id id : events.focusedEntries()) {
                QAccessibleInterface* item = QAccessible::accessibleInterface(id);
                QVERIFY2(item != nullptr && item->isValid(), step.name);
                QCOMPARE(item->role(), QAccessible::MenuItem);
                QAccessibleInterface* menu = item->parent();
                QVERIFY2(menu != nullptr && menu->isValid(), step.name);
                const int at = menu->indexOfChild(item);
                QVERIFY2(at >= 0 && menu->child(at) == item, step.name);
            }
        }
    }
};

QTEST_MAIN(SpokenResultsTest)
#include "spoken_results_test.moc"
