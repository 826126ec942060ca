// The window's menus: the menu bar (File, Edit, View, Help) above the client area, and the
// context menu. Every entry is an action of the window, one for each command, shared by the
// menus that list it and by its keys: Copy Figure is the same command whether it is chosen from
// Edit, from the context menu or by Ctrl+Alt+C.
//
// The menus are made once and kept for the window's life. A screen reader goes on reading the
// chosen entry after its menu has closed, and asks about entries it was told of before; a menu
// made for one showing and destroyed after it left the reader asking about entries that were
// gone (30 lines of "Accessible invalid" on standard error for one choice).
#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;

namespace figcalc::ui {

// The menus in the bar's order; the context menu last, as it stands in no bar.
enum class MenuName { File, Edit, View, Help, Context };

// A menu of the window's commands. A class of its own, so that the screen-reader view that
// tells an entry apart in each menu listing it (menu_accessible.h) serves these menus only.
class CommandMenu : public QMenu {
    Q_OBJECT

  public:
    using QMenu::QMenu;
};

class WindowMenus : public QObject {
    Q_OBJECT

  public:
    // The menus become children of `window`; the bar is placed by the window's layout. From
    // the keyboard the context menu opens at `keyboardMenuAt()`, in global coordinates.
    WindowMenus(QWidget* window, std::function<QPoint()> keyboardMenuAt);

    QMenuBar* bar() const { return bar_; }
    QMenu* menu(MenuName name) const;

    // Lists `action` last in the menu `name`; a null action stands for a separator. An entry is
    // one line: the window's table of entries (calculator_window.cpp) calls this for each.
    void Add(MenuName name, QAction* action);

    // While a menu shows `action`, the entry is greyed unless `canAct()`; outside the menus its
    // keys always work, and say why it cannot act (a paste with nothing to paste).
    void GreyInMenusUnless(QAction* action, std::function<bool()> canAct);

    // Opens the context menu at `globalPos` and returns once it has closed.
    void ShowContextMenu(const QPoint& globalPos);
    void ShowContextMenuFromKeyboard();
    // Opens the bar's first menu, as F10 does on the desktops' own menu bars.
    void OpenMenuBar();

    // The keys that open the menus. In a cell the Menu key and Shift+F10 open the cell's own
    // edit menu, as in any text field, so the window's menu has a key of its own that works
    // from everywhere.
    static constexpr const char* kMenuBarKeys = "F10";
    static constexpr const char* kContextMenuKeys = "Ctrl+Shift+M";

  private:
    // Greys or restores the conditional entries of `shown`, as it opens or closes.
    void ApplyConditions(const QMenu* shown, bool opening);

    QAction* NewKey(const char* keys, void (WindowMenus::*run)());

    QWidget* window_;
    std::function<QPoint()> keyboardMenuAt_;
    QMenuBar* bar_;
    std::array<CommandMenu*, 5> menus_{};  // indexed by MenuName
    std::vector<std::pair<QAction*, std::function<bool()>>> conditions_;
};

}  // namespace figcalc::ui
