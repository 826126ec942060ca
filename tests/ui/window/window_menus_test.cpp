// The window's menu bar as a keyboard user and a screen reader meet it: every command in its
// menu with its key, the same action behind the bar, the context menu and the key, the
// mnemonics and F10 from every widget without a cell taking them, entries greyed when they
// cannot act, each entry read with its keys, and Return on a focused button.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "figure_commands.h"
#include "window_driver.h"
#include "window_menus.h"

using figcalc::ui::FigureCommands;
using figcalc::ui::MenuName;
using figcalc::ui::testing_support::WindowDriver;

namespace {

// One entry of a menu as it is meant to be: its text without the mnemonic's mark, its keys as
// the menu shows them, and whether the window's context menu lists it too. A null text is a
// separator.
struct Entry {
    const char* menu;
    const char* text;
    QKeySequence keys;
    bool inWindowMenu;
};

const QList<Entry>& Entries() {
    static const QList<Entry> entries = {
        {"File", "Open\u2026", QKeySequence(QStringLiteral("Ctrl+O")), true},
        {"File", "Save", QKeySequence(QStringLiteral("Ctrl+S")), true},
        {"File", "Save As\u2026", QKeySequence(QStringLiteral("Ctrl+Shift+S")), true},
        {"File", nullptr, {}, false},
        {"File", "Quit", QKeySequence(QStringLiteral("Ctrl+Q")), false},
        {"Edit", "Undo", QKeySequence(QKeySequence::Undo), true},
        {"Edit", "Redo", QKeySequence(QKeySequence::Redo), true},
        {"Edit", nullptr, {}, false},
        {"Edit", "Copy Cost", QKeySequence(QStringLiteral("Ctrl+Shift+C")), true},
        {"Edit", "Copy Breakdown", {}, true},
        {"Edit", "Copy Figure", QKeySequence(QStringLiteral("Ctrl+Alt+C")), true},
        {"Edit", "Paste Figure", QKeySequence(QStringLiteral("Ctrl+Alt+V")), true},
        {"Edit", nullptr, {}, false},
        {"Edit", "Clear", {}, false},
        {"Edit", nullptr, {}, false},
        {"Edit", "Keep for Comparison", QKeySequence(QStringLiteral("Ctrl+Shift+K")), true},
        {"Edit", "Compare with File\u2026", QKeySequence(QStringLiteral("Ctrl+Shift+O")), true},
        {"Edit", "Clear Comparison", {}, true},
        {"View", "Breakdown", QKeySequence(QStringLiteral("Ctrl+Shift+B")), false},
        {"View", "Tuning View", QKeySequence(QStringLiteral("Ctrl+Shift+T")), true},
        // No manual page is installed beside a test: Help offers About alone.
        {"Help", "About", {}, false},
    };
    return entries;
}

const QStringList kTitles = {"File", "Edit", "View", "Help"};

QString Shown(const QAction* action) {
    return action->text().remove(QLatin1Char('&'));
}

// The letter a menu text marks as its mnemonic; null for none.
QChar Mnemonic(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

QMenuBar* Bar(WindowDriver& driver) {
    return driver.Find<QMenuBar>(QStringLiteral("menuBar"));
}

QMenu* MenuOf(WindowDriver& driver, const QString& title) {
    for (QAction* opener : Bar(driver)->actions()) {
        if (Shown(opener) == title) return opener->menu();
    }
    return nullptr;
}

QAction* ActionOf(WindowDriver& driver, const QString& title, const QString& text) {
    for (QAction* action : MenuOf(driver, title)->actions()) {
        if (Shown(action) == text) return action;
    }
    return nullptr;
}

QMenu* OpenPopup() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void Press(WindowDriver& driver, const QKeySequence& keys) {
    driver.Press(keys[0].key(), keys[0].keyboardModifiers());
}

// Cancels every modal dialog the window opens while it lives, as a person cancels one opened
// by a key pressed to see what it does.
class DialogCanceller {
  public:
    DialogCanceller() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

// The window's context menu: what it lists, read while it is open, then closed.
QList<QAction*> WindowMenuActions(WindowDriver& driver) {
    QList<QAction*> actions;
    QTimer::singleShot(0, [&] {
        if (QMenu* menu = OpenPopup()) {
            actions = menu->actions();
            menu->close();
        }
    });
    driver.Press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    driver.ReactivateAfterPopup();
    return actions;
}

}  // namespace

class WindowMenusTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // The bar's menus, in order, with every entry and its keys; each entry and title has a
    // mnemonic of its own in its menu.
    void theBarListsEveryCommandWithItsKeys() {
        WindowDriver driver;
        QStringList titles;
        QString titleLetters;
        for (QAction* opener : Bar(driver)->actions()) {
            titles.append(Shown(opener));
            QVERIFY2(!Mnemonic(opener->text()).isNull(), qPrintable(opener->text()));
            QVERIFY2(!titleLetters.contains(Mnemonic(opener->text())), qPrintable(opener->text()));
            titleLetters += Mnemonic(opener->text());
        }
        QCOMPARE(titles, kTitles);
        for (const QString& title : kTitles) {
            QStringList expected;
            for (const Entry& entry : Entries()) {
                if (QLatin1String(entry.menu) != title) continue;
                expected.append(entry.text == nullptr
                                    ? QStringLiteral("-")
                                    : QString::fromUtf8(entry.text) + u'|' + entry.keys.toString());
            }
            QStringList listed;
            QString letters;
            for (QAction* action : MenuOf(driver, title)->actions()) {
                if (action->isSeparator()) {
                    listed.append(QStringLiteral("-"));
                    continue;
                }
                listed.append(Shown(action) + u'|' + action->shortcut().toString());
                const QChar letter = Mnemonic(action->text());
                QVERIFY2(!letter.isNull() && !letters.contains(letter), qPrintable(action->text()));
                letters += letter;
            }
            QCOMPARE(listed, expected);
        }
    }

    // One action each: the context menu lists the bar's own actions, in the groups of the
    // cost's, the figure's, the steps' and the file's entries.
    void theWindowsMenuListsTheBarsOwnActions() {
        WindowDriver driver;
        QList<QAction*> expected;
        for (const Entry& entry : Entries()) {
            if (entry.inWindowMenu) expected.append(ActionOf(driver, entry.menu, entry.text));
        }
        QList<QAction*> listed;
        QStringList groups;
        for (QAction* action : WindowMenuActions(driver)) {
            if (action->isSeparator()) {
                groups.append(QStringLiteral("-"));
            } else {
                listed.append(action);
                groups.append(Shown(action));
            }
        }
        QCOMPARE(groups,
                 QStringList({"Copy Cost", "Copy Breakdown", "-", "Copy Figure", "Paste Figure",
                              "-", "Undo", "Redo", "-", "Open\u2026", "Save", "Save As\u2026", "-",
                              "Tuning View", "Keep for Comparison", "Compare with File\u2026",
                              "Clear Comparison"}));
        // The same objects, in whichever order the menus list them.
        std::sort(listed.begin(), listed.end(), std::less<>());
        std::sort(expected.begin(), expected.end(), std::less<>());
        QCOMPARE(listed, expected);
    }

    // Each entry's key runs that entry's action from a cell and from a list: it is a key of
    // the window, not of a widget. (Quit's closes the window, and in a cell Undo and Redo are
    // the cell's own: both are tested where they are described.)
    void everyKeyRunsItsEntryFromEveryWidget_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("a cell") << "txtSpeed(3)";
        QTest::newRow("an option list") << "cboArc";
    }
    void everyKeyRunsItsEntryFromEveryWidget() {
        QFETCH(QString, focus);
        WindowDriver driver;
        const DialogCanceller canceller;
        for (const Entry& entry : Entries()) {
            if (entry.text == nullptr || entry.keys.isEmpty()) continue;
            const QString text = QString::fromUtf8(entry.text);
            if (text == QLatin1String("Quit") || text == QLatin1String("Undo") ||
                text == QLatin1String("Redo")) {
                continue;
            }
            QAction* action = ActionOf(driver, entry.menu, entry.text);
            QSignalSpy triggered(action, &QAction::triggered);
            driver.Find<QWidget>(focus)->setFocus(Qt::TabFocusReason);
            Press(driver, entry.keys);
            QVERIFY2(triggered.count() == 1, entry.text);
            driver.Press(Qt::Key_Escape);  // the breakdown, shown by its key, goes again
        }
    }

    // No two of the window's commands share a key, and none takes a key the cells edit with
    // (Undo and Redo are the cells' own keys there, by design).
    void noKeyOfTheWindowIsACellsKey() {
        WindowDriver driver;
        const QKeySequence::StandardKey cellKeys[] = {
            QKeySequence::Copy,
            QKeySequence::Cut,
            QKeySequence::Paste,
            QKeySequence::SelectAll,
            QKeySequence::Delete,
            QKeySequence::DeleteStartOfWord,
            QKeySequence::DeleteEndOfWord,
            QKeySequence::DeleteCompleteLine,
            QKeySequence::MoveToNextChar,
            QKeySequence::MoveToPreviousChar,
            QKeySequence::MoveToNextWord,
            QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToStartOfLine,
            QKeySequence::MoveToEndOfLine,
            QKeySequence::SelectNextChar,
            QKeySequence::SelectPreviousChar,
            QKeySequence::SelectNextWord,
            QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine,
            QKeySequence::SelectEndOfLine,
            QKeySequence::Backspace,
        };
        QList<QKeySequence> taken;
        for (QAction* action : driver.window().actions()) {
            for (const QKeySequence& keys : action->shortcuts()) {
                QVERIFY2(!taken.contains(keys), qPrintable(keys.toString()));
                taken.append(keys);
            }
        }
        for (QAction* opener : Bar(driver)->actions())
            taken.append(QKeySequence::mnemonic(opener->text()));
        for (const QKeySequence& keys : taken) {
            if (keys == QKeySequence::Undo || keys == QKeySequence::Redo) continue;
            for (QKeySequence::StandardKey cellKey : cellKeys)
                QVERIFY2(!QKeySequence::keyBindings(cellKey).contains(keys),
                         qPrintable(keys.toString()));
        }
    }

    // Alt and a title's letter opens its menu from a cell and types nothing; Alt with another
    // letter types nothing either. Escape, twice (the menu, then the bar), returns to the cell
    // as it was.
    void aMnemonicOpensItsMenuFromACellAndTypesNothing_data() {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << "fileMenu";
        QTest::newRow("Alt+E") << int(Qt::Key_E) << "editMenu";
        QTest::newRow("Alt+V") << int(Qt::Key_V) << "viewMenu";
        QTest::newRow("Alt+H") << int(Qt::Key_H) << "helpMenu";
        QTest::newRow("Alt+X") << int(Qt::Key_X) << "";
    }
    void aMnemonicOpensItsMenuFromACellAndTypesNothing() {
        QFETCH(int, letter);
        QFETCH(QString, menu);
        WindowDriver driver;
        driver.Enter("txtAttack", 2, "57");
        driver.Press(Qt::Key_Left);  // the cursor between the digits, nothing selected
        const auto key = static_cast<Qt::Key>(letter);
        QTest::sendKeyEvent(QTest::Click, driver.Focused(), key, QChar(letter).toLower(),
                            Qt::AltModifier);
        QCOMPARE(driver.Cell("txtAttack", 2)->text(), QStringLiteral("57"));
        QCOMPARE(OpenPopup() ? OpenPopup()->objectName() : QString(), menu);
        if (!menu.isEmpty()) {
            QTest::keyClick(OpenPopup(), Qt::Key_Escape);
            QVERIFY(OpenPopup() == nullptr);
            driver.Press(Qt::Key_Escape);  // the bar, which the first Escape left active
        }
        driver.ReactivateAfterPopup();
        // Back where it was: the bar's focus left the cell neither left nor entered anew.
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtAttack(2)"));
        QCOMPARE(driver.Cell("txtAttack", 2)->selectedText(), QString());
        QCOMPARE(driver.Cell("txtAttack", 2)->cursorPosition(), 1);
        QVERIFY(driver.List("cboAttackSA")->isEnabled());  // still armed for the cell
    }

    // F10 opens the bar's first menu on its first entry, as the desktops' menu bars do, from
    // a cell too; Left and Right go to the neighbouring menus.
    void f10OpensTheFirstMenuOnItsFirstEntry() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "8");
        driver.Press(Qt::Key_F10);
        QMenu* file = OpenPopup();
        QVERIFY(file != nullptr);
        QCOMPARE(file->objectName(), QStringLiteral("fileMenu"));
        QCOMPARE(Shown(file->activeAction()), QStringLiteral("Open\u2026"));
        QTest::keyClick(file, Qt::Key_Right);
        QCOMPARE(OpenPopup()->objectName(), QStringLiteral("editMenu"));
        QTest::keyClick(OpenPopup(), Qt::Key_Escape);
        driver.Press(Qt::Key_Escape);
        driver.ReactivateAfterPopup();
        QCOMPARE(driver.FocusedName(), QStringLiteral("txtSpeed(0)"));
        QCOMPARE(driver.Cell("txtSpeed", 0)->text(), QStringLiteral("8"));
        // From the row's ability list, which the bar's focus does not disarm either.
        driver.Press(Qt::Key_Space);
        driver.Press(Qt::Key_F10);
        QTest::keyClick(OpenPopup(), Qt::Key_Escape);
        driver.Press(Qt::Key_Escape);
        driver.ReactivateAfterPopup();
        QCOMPARE(driver.FocusedName(), QStringLiteral("cboSpeedSA"));
        QVERIFY(driver.List("cboSpeedSA")->isEnabled());
    }

    // An entry that cannot act is greyed while a menu shows it: Undo and Redo with no step to
    // take, Paste Figure with no text on the clipboard. Paste Figure's key still works then,
    // and says why there is nothing to paste.
    void entriesThatCannotActAreGreyed() {
        WindowDriver driver;
        const auto enabledInEdit = [&] {
            QStringList enabled;
            driver.Press(Qt::Key_E, Qt::AltModifier);
            QMenu* edit = OpenPopup();
            if (edit == nullptr) return QStringList{QStringLiteral("(Edit did not open)")};
            for (QAction* action : edit->actions()) {
                if (!action->isSeparator() && action->isEnabled()) enabled.append(Shown(action));
            }
            QTest::keyClick(edit, Qt::Key_Escape);
            driver.Press(Qt::Key_Escape);
            driver.ReactivateAfterPopup();
            return enabled;
        };
        // Clear Comparison is greyed while no figure is kept.
        const QStringList keep = {"Keep for Comparison", "Compare with File\u2026"};
        QCOMPARE(enabledInEdit(),
                 QStringList({"Copy Cost", "Copy Breakdown", "Copy Figure", "Clear"}) + keep);
        QGuiApplication::clipboard()->setText(QStringLiteral("Arrows\t2\n"));
        QCOMPARE(enabledInEdit(), QStringList({"Copy Cost", "Copy Breakdown", "Copy Figure",
                                               "Paste Figure", "Clear"}) +
                                      keep);
        Press(driver, QKeySequence(QStringLiteral("Ctrl+Alt+V")));
        QCOMPARE(driver.List("cboArrows")->currentIndex(), 2);
        QCOMPARE(enabledInEdit(), QStringList({"Undo Paste Figure", "Copy Cost", "Copy Breakdown",
                                               "Copy Figure", "Paste Figure", "Clear"}) +
                                      keep);
        QGuiApplication::clipboard()->clear();
        QVERIFY(ActionOf(driver, "Edit", "Paste Figure")->isEnabled());  // outside the menus
        Press(driver, QKeySequence(QStringLiteral("Ctrl+Alt+V")));
        auto* message =
            driver.window().findChild<QMessageBox*>(QLatin1String(FigureCommands::kMessageName));
        QVERIFY(message != nullptr);
        QTRY_VERIFY(message->isVisible());
        message->close();
    }

    // A screen reader reads each entry as an item of the menu showing it, with the letter
    // that chooses it there and the key that runs it from anywhere; the same action in Edit
    // and in the context menu is two items, each in its own menu.
    void eachEntryIsReadInItsMenuWithItsKeys() {
        WindowDriver driver;
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Bar(driver));
        QCOMPARE(bar->role(), QAccessible::MenuBar);
        QCOMPARE(bar->childCount(), 4);
        QAccessibleInterface* file = bar->child(0);
        QCOMPARE(file->role(), QAccessible::MenuItem);
        QCOMPARE(file->text(QAccessible::Name), QStringLiteral("File"));
        QCOMPARE(file->actionInterface()->keyBindingsForAction(QString()),
                 QStringList({"Alt+F", "", ""}));
        QAccessibleInterface* fileMenu = file->child(0);
        QCOMPARE(fileMenu->object(), MenuOf(driver, "File"));
        QCOMPARE(fileMenu->parent(), file);

        QMenu* edit = MenuOf(driver, "Edit");
        QMenu* window = driver.Find<QMenu>(QStringLiteral("windowMenu"));
        struct Read {
            const char* entry;
            QStringList keys;
        };
        const Read reads[] = {
            {"Copy Figure", {"F", "", "Ctrl+Alt+C"}},
            {"Copy Cost", {"C", "", "Ctrl+Shift+C"}},
            {"Copy Breakdown", {"B", "", ""}},
            {"Undo", {"U", "", QKeySequence(QKeySequence::Undo).toString()}},
        };
        for (const Read& read : reads) {
            QAction* action = ActionOf(driver, "Edit", read.entry);
            QList<QAccessibleInterface*> items;
            for (QMenu* menu : {edit, window}) {
                QAccessibleInterface* menuReader = QAccessible::queryAccessibleInterface(menu);
                QCOMPARE(menuReader->role(), QAccessible::PopupMenu);
                const auto at = static_cast<int>(menu->actions().indexOf(action));
                QAccessibleInterface* item = menuReader->child(at);
                QVERIFY(item != nullptr);
                QCOMPARE(item->role(), QAccessible::MenuItem);
                QCOMPARE(item->text(QAccessible::Name), QLatin1String(read.entry));
                QCOMPARE(item->actionInterface()->keyBindingsForAction(
                             QAccessibleActionInterface::pressAction()),
                         read.keys);
                QCOMPARE(item->text(QAccessible::Accelerator), read.keys.constLast());
                QCOMPARE(item->parent(), menuReader);
                QCOMPARE(menuReader->indexOfChild(item), at);
                items.append(item);
            }
            QVERIFY(items[0] != items[1]);
        }
    }

    // Return and Enter press a focused button as Space does; a held Return presses it once.
    void returnPressesAFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Return on Clear") << "cmdReset" << int(Qt::Key_Return);
        QTest::newRow("Enter on Clear") << "cmdReset" << int(Qt::Key_Enter);
        QTest::newRow("Return on About") << "cmdAbout" << int(Qt::Key_Return);
        QTest::newRow("Enter on About") << "cmdAbout" << int(Qt::Key_Enter);
    }
    void returnPressesAFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        WindowDriver driver;
        auto* pressed = driver.Find<QPushButton>(button);
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        pressed->setFocus(Qt::TabFocusReason);
        const Qt::KeyboardModifiers keypad =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        for (bool repeated : {false, true, true}) {
            QKeyEvent press(QEvent::KeyPress, key, keypad, QString(), repeated);
            QApplication::sendEvent(pressed, &press);
        }
        QCOMPARE(clicks.count(), 1);
        if (button == QLatin1String("cmdAbout")) {
            QVERIFY(driver.Find<QWidget>(QStringLiteral("picAbout"))->isVisible());
        }
    }
};

QTEST_MAIN(WindowMenusTest)
#include "window_menus_test.moc"
