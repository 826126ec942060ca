// What a keyboard user and a screen reader meet: the cost said once the user pauses, the
// confirmations of the cost's keys, the keys every desktop window answers, and the about panel
// run from the keyboard. Screen-reader events are read through the toolkit's accessibility
// interface, as a reader's bridge receives them.

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <functional>

#include "cost_announcer.h"
#include "window_driver.h"

using figcalc::ui::CostAnnouncer;
using figcalc::ui::testing_support::UnplacedItemViewParts;
using figcalc::ui::testing_support::WindowDriver;

namespace {

// What a reader would be told: the notification's name each time it is shown anew (a reader
// speaks a notification as it appears), and every warning the toolkit logged.
struct Listener {
    QStringList announced;
    QStringList warnings;
};
Listener* listener = nullptr;

class NoticeWatcher : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && listener != nullptr) {
            QAccessibleInterface* reader =
                QAccessible::queryAccessibleInterface(static_cast<QWidget*>(watched));
            if (reader != nullptr && reader->role() == QAccessible::Notification)
                listener->announced.append(reader->text(QAccessible::Name));
        }
        return false;
    }
};

// A window whose notification is watched.
struct ListenedWindow : WindowDriver {
    NoticeWatcher watcher;
    ListenedWindow() { Find<QWidget>(QStringLiteral("costNotice"))->installEventFilter(&watcher); }
};

QtMessageHandler previousHandler = nullptr;
void RecordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The offscreen platform's own notes on what it cannot do are no fault of the window.
    const bool platformNote = message.startsWith(QLatin1String("This plugin does not support"));
    if (listener != nullptr && type != QtDebugMsg && type != QtInfoMsg && !platformNote)
        listener->warnings.append(message);
    previousHandler(type, context, message);
}

constexpr int kPastSettle = static_cast<int>(CostAnnouncer::kSettleTime.count()) + 300;

// The menu that opens next: its entries, then it is closed.
QStringList EntriesOfNextMenu(const std::function<void()>& open) {
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) entries.append(action->text().remove(QLatin1Char('&')));
        menu->close();
    });
    open();
    QTest::qWait(50);
    return entries;
}

// The text of the list's "labelled by" relation, as a reader names the list.
QString LabelOf(QAccessibleInterface* reader) {
    QStringList labels;
    for (const auto& [label, relation] : reader->relations(QAccessible::Label))
        labels.append(label->text(QAccessible::Name));
    return labels.join(QLatin1Char(' '));
}

}  // namespace

class KeyboardAndScreenReaderTest : public QObject {
    Q_OBJECT

    Listener heard_;

  private slots:
    void initTestCase() {
        listener = &heard_;
        previousHandler = qInstallMessageHandler(RecordMessage);
    }
    void init() { heard_ = {}; }
    void cleanup() {
        QToolTip::hideText();
        QCOMPARE(heard_.warnings, QStringList());
    }

    void theCostIsSaidOnceTheUserPauses() {
        ListenedWindow driver;
        driver.Enter("txtSpeed", 0, "12");
        QVERIFY(heard_.announced.isEmpty());  // not between a fast typist's keys
        QTest::qWait(kPastSettle);
        QCOMPARE(heard_.announced, QStringList{CostAnnouncer::Spoken(driver.Cost())});
        // Moving on without changing the figure says nothing again.
        driver.Press(Qt::Key_Tab);
        driver.Press(Qt::Key_Tab);
        QTest::qWait(kPastSettle);
        QCOMPARE(heard_.announced.size(), 1);
        // Another value, typed after the pause, is heard in its turn.
        driver.Enter("txtSpeed", 1, "30");
        QTest::qWait(kPastSettle);
        QCOMPARE(heard_.announced.size(), 2);
        QCOMPARE(heard_.announced.last(), QStringLiteral("Figure Cost %1").arg(driver.Cost()));
    }

    void nothingIsSaidWhileAKeyRepeats() {
        ListenedWindow driver;
        driver.Enter("txtSpeed", 0, "123456789012");
        QWidget* cell = driver.Focused();
        // A held Backspace: presses that repeat, faster than the settle time, for longer.
        const int presses = 10;
        for (int i = 0; i < presses; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(cell, &press);
            QTest::qWait(static_cast<int>(CostAnnouncer::kSettleTime.count()) / 6);
        }
        QVERIFY2(heard_.announced.isEmpty(), qPrintable(heard_.announced.join(';')));
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("12"));
        QTest::qWait(kPastSettle);
        QCOMPARE(heard_.announced, QStringList{CostAnnouncer::Spoken(driver.Cost())});
    }

    void theCostsKeysAreHeard() {
        ListenedWindow driver;
        driver.Enter("txtSpeed", 0, "6");
        driver.Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(heard_.announced.size(), 1);  // at once, the cost among the terms
        QVERIFY(heard_.announced[0].endsWith(QLatin1Char(' ') + driver.Cost()));
        QVERIFY(heard_.announced[0].contains(QLatin1String("Speed")));
        driver.Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), driver.Cost());
        QCOMPARE(heard_.announced.last(),
                 QStringLiteral("Copied Figure Cost %1").arg(driver.Cost()));
        // The cost they said is not said again once the change settles.
        QTest::qWait(kPastSettle);
        QCOMPARE(heard_.announced.size(), 2);
    }

    void escapeTakesTheBreakdownAway() {
        ListenedWindow driver;
        driver.Click(driver.Cell("txtDefense", 3));
        driver.Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QToolTip::isVisible());
        driver.Press(Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QCOMPARE(driver.Find<QLabel>("lblCost")->accessibleDescription(),
                 QStringLiteral("Figure Cost"));
        // With no breakdown shown, Escape is the focused widget's again: the cell keeps it.
        driver.Press(Qt::Key_Escape);
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtDefense(3)"));
    }

    // The cost's menu from the keyboard; inside a cell the menu keys open the cell's own
    // edit menu, as in every text field.
    void theCostsMenuOpensFromTheKeyboard_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("costMenu");
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Shift+M in a cell")
            << "txtSpeed(0)" << int(Qt::Key_M) << ctrlShift << true;
        QTest::newRow("Ctrl+Shift+M on a list") << "cboArc" << int(Qt::Key_M) << ctrlShift << true;
        QTest::newRow("Menu on a list") << "cboArc" << int(Qt::Key_Menu) << 0 << true;
        QTest::newRow("Shift+F10 on a list")
            << "cboArc" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Shift+F10 on Clear")
            << "cmdReset" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Shift+F10 in a cell")
            << "txtSpeed(0)" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false;
    }
    void theCostsMenuOpensFromTheKeyboard() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, costMenu);
        ListenedWindow driver;
        driver.Find<QWidget>(focus)->setFocus(Qt::TabFocusReason);
        const QStringList entries = EntriesOfNextMenu([&] {
            const auto pressed = static_cast<Qt::Key>(key);
            const auto held = static_cast<Qt::KeyboardModifiers>(modifiers);
            if (pressed == Qt::Key_Menu) {
                // What the toolkit makes of the Menu key.
                QWidget* focused = driver.Focused();
                QContextMenuEvent event(QContextMenuEvent::Keyboard, focused->rect().center(),
                                        focused->mapToGlobal(focused->rect().center()));
                QApplication::sendEvent(focused, &event);
            } else {
                driver.Press(pressed, held);
            }
        });
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.contains(QStringLiteral("Copy Breakdown")), costMenu);
        driver.ReactivateAfterPopup();
    }

    void ctrlQAndCtrlWCloseTheWindow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W);
    }
    void ctrlQAndCtrlWCloseTheWindow() {
        QFETCH(int, key);
        ListenedWindow driver;
        driver.Click(driver.Cell("txtDamage", 2));  // from a cell too, whose filter sees keys
        driver.Press(static_cast<Qt::Key>(key), Qt::ControlModifier);
        QVERIFY(!driver.window().isVisible());
    }

    void theAboutPanelIsRunFromTheKeyboard() {
        ListenedWindow driver;
        auto* about = driver.Find<QPushButton>("cmdAbout");
        auto* panel = driver.Find<QWidget>("picAbout");
        about->setFocus(Qt::TabFocusReason);
        const QImage unfocused = panel->grab().toImage();
        driver.Press(Qt::Key_Space);
        QVERIFY(panel->isVisible());
        // It takes the focus, draws a mark, and a reader hears its name and text.
        QCOMPARE(driver.Focused(), panel);
        QVERIFY(panel->grab().toImage() != unfocused);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(reader->text(QAccessible::Name).contains(QLatin1String("Figure Cost Calculator")));
        QVERIFY(reader->text(QAccessible::Description).contains(QLatin1String("Quillmoss")));
        for (const char* picture : {"imgIcon", "imgEmbervale"})
            QVERIFY(!driver.Find<QWidget>(picture)->accessibleName().isEmpty());
        // Tab keeps to the panel, its links and About, both ways round.
        const char* cycle[] = {"lblStonecairnClan", "lblWeb",   "lblEmail",
                               "cmdAbout",          "picAbout", "lblStonecairnClan"};
        for (const char* name : cycle) {
            driver.Press(Qt::Key_Tab);
            QCOMPARE(driver.FocusedName(), QLatin1String(name));
        }
        const char* back[] = {"picAbout", "cmdAbout", "lblEmail"};
        for (const char* name : back) {
            driver.Press(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(driver.FocusedName(), QLatin1String(name));
        }
        // Escape on About closes it as well; About again opens it; Enter on it closes it.
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.FocusedName(), QStringLiteral("cmdAbout"));
        driver.Press(Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        driver.Press(Qt::Key_Space);
        QCOMPARE(driver.Focused(), panel);
        driver.Press(Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        QCOMPARE(driver.Focused(), about);
        // Closed, it is out of the way: Tab from About goes round the window as before.
        driver.Press(Qt::Key_Tab);
        QCOMPARE(driver.FocusedName(), QStringLiteral("cboFaction"));
    }

    void aPressOnThePanelGivesTheFocusBack() {
        ListenedWindow driver;
        driver.Click(driver.Find<QPushButton>("cmdAbout"));
        auto* panel = driver.Find<QWidget>("picAbout");
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(!panel->isVisible());
        QCOMPARE(driver.FocusedName(), QStringLiteral("cmdAbout"));
    }

    // The whole window walked by Tab: between rows the ability lists are enabled and
    // disabled, and nothing may complain.
    void walkingTheWindowLogsNoWarning() {
        ListenedWindow driver;
        driver.Click(driver.Cell("txtSpeed", 0));
        for (int i = 0; i < 60; ++i)
            driver.Press(Qt::Key_Tab);
        driver.Click(driver.Cell("txtDamage", 5));
        driver.ChooseAbility(2);
        driver.Press(Qt::Key_Return);
        for (int i = 0; i < 8; ++i)
            driver.Press(Qt::Key_Tab, Qt::ShiftModifier);
    }

    // What a reader's bridge asks of every widget that sends it an event (as a list's popup
    // does each time the list is enabled or disabled): where it sits among its parent's
    // children. Each widget inside a popup's list must be one that its parent can place.
    void everyPartOfTheListsPopupsHasAPlace() {
        ListenedWindow driver;
        driver.Click(driver.Cell("txtSpeed", 0));
        driver.Press(Qt::Key_Space);  // into the list
        driver.Press(Qt::Key_F4);     // its popup open, then closed again
        driver.Press(Qt::Key_Escape);
        QVERIFY(!driver.window().findChildren<QAbstractItemView*>().isEmpty());
        QCOMPARE(UnplacedItemViewParts(driver.window()), QStringList());
    }

    // A reader names a list by its label, reads its shown entry as its text (and so says
    // "Speed special ability, None, combo box"), and finds its popup as its one child.
    void aListIsReadAsItsLabelItsEntryAndItsRole_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::newRow("option") << "cboFaction"
                                << "Faction"
                                << "";
        QTest::newRow("ability") << "cboSpeedSA"
                                 << "Speed special ability"
                                 << "Speed, click 1";
    }
    void aListIsReadAsItsLabelItsEntryAndItsRole() {
        QFETCH(QString, list);
        QFETCH(QString, label);
        QFETCH(QString, description);
        ListenedWindow driver;
        driver.Click(driver.Cell("txtSpeed", 0));
        QComboBox* widget = driver.List(qPrintable(list));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(reader->role(), QAccessible::ComboBox);
        QCOMPARE(LabelOf(reader), label);
        QCOMPARE(reader->text(QAccessible::Description), description);
        QVERIFY(reader->state().expandable);
        for (int entry : {0, 2}) {
            widget->setCurrentIndex(entry);
            QCOMPARE(reader->text(QAccessible::Name), widget->currentText());
            QAccessibleTextInterface* text = reader->textInterface();
            QVERIFY(text != nullptr);
            QCOMPARE(text->text(0, -1), widget->currentText());
            QCOMPARE(text->characterCount(), widget->currentText().size());
            QCOMPARE(text->text(1, 3), widget->currentText().mid(1, 2));
        }
        QCOMPARE(reader->childCount(), 1);
        QAccessibleInterface* popup = reader->child(0);
        QCOMPARE(popup->object(), widget->view());
        QCOMPARE(reader->indexOfChild(popup), 0);
        QCOMPARE(popup->parent()->object(), widget);
        QVERIFY(reader->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
    }

    // A reader's status-bar command finds the cost among the window's descendants and reads
    // it, labelled by its heading, from whichever widget has the focus.
    void theCostIsTheWindowsStatusBar() {
        ListenedWindow driver;
        driver.Enter("txtSpeed", 0, "57");
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&driver.window());
        // A reader looks for a status bar only within a window.
        QCOMPARE(window->role(), QAccessible::Window);
        QStringList statusBars;
        const std::function<void(QAccessibleInterface*)> look = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                if (child->role() == QAccessible::StatusBar)
                    statusBars.append(LabelOf(child) + QLatin1Char(' ') +
                                      child->text(QAccessible::Name));
                look(child);
            }
        };
        look(window);
        QCOMPARE(statusBars, QStringList{CostAnnouncer::Spoken(driver.Cost())});
        QCOMPARE(statusBars.first(), QStringLiteral("Figure Cost 4.75"));
    }

    // A reader looks over the window's children on every change it hears of, with two
    // questions to the program each: the controls stand one level down, in the client area,
    // so that a key is answered within the toolkit's 100 ms however many controls there are.
    void theWindowHasFewChildrenForAReader() {
        ListenedWindow driver;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&driver.window());
        QVERIFY2(window->childCount() <= 4, qPrintable(QString::number(window->childCount())));
        QAccessibleInterface* cell =
            QAccessible::queryAccessibleInterface(driver.Cell("txtSpeed", 0));
        QCOMPARE(cell->parent()->parent()->object(), &driver.window());
        QCOMPARE(cell->parent()->role(), QAccessible::Client);
        QCOMPARE(cell->parent()->text(QAccessible::Name), QString());  // not spoken
    }
};

QTEST_MAIN(KeyboardAndScreenReaderTest)
#include "keyboard_and_screen_reader_test.moc"
