// What a screen reader is told of the window's menus: the menu bar and the menus of commands.
//
// The toolkit keeps one screen-reader item per action, belonging to whichever menu first asked
// for it. An action listed both in Edit and in the context menu was then, in the context menu,
// an item of the closed Edit menu: not showing, not focused, at Edit's position; and once the
// menu it belonged to was destroyed, an item no reader could read at all ("Got no valid source
// accessible", and "Accessible invalid" on the program's standard error). Here every menu has
// items of its own, one per entry, which live exactly as long as the menu.
//
// Each item tells its keys as desktop menus do, so that a reader says "Copy Figure Ctrl+Alt+C":
// the letter that chooses it in its open menu and the key that runs it from anywhere, in the
// words the menu shows them.
#pragma once

#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QAction;
class QObject;

namespace figcalc::ui {

// For the window's accessibility factories: the menu bar, each CommandMenu and their entries.
QAccessibleInterface* WindowMenuAccessibleFactory(const QString& className, QObject* object);

// An entry's keys in the form screen readers read from a menu item: its mnemonic, the path of
// mnemonics from the window (none given), and its shortcut. An entry of a menu bar is chosen
// with Alt and its letter.
QStringList MenuItemKeyBindings(const QAction& action, bool inMenuBar);

// The entry's name as it is read: its text without the mnemonic's mark and without the keys
// that a text may carry after a tab.
QString MenuItemName(const QAction& action);

}  // namespace figcalc::ui
