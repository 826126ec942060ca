#include "window_menus.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

namespace figcalc::ui {
namespace {

struct MenuNames {
    const char* title;  // with its mnemonic; none for the context menu
    const char* objectName;
};
// Indexed by MenuName.
constexpr MenuNames kMenus[] = {
    {"&File", "fileMenu"}, {"&Edit", "editMenu"},   {"&View", "viewMenu"},
    {"&Help", "helpMenu"}, {nullptr, "windowMenu"},
};

// Tells a screen reader again which entry of the open `menu` has the focus. Going from one
// menu of the bar to the next (Left, Right), the toolkit gives the focus back to the window's
// focused widget after the next menu has opened on its first entry, and tells the reader so:
// Orca then said "About push button" where the user had asked for Edit's entries.
void TellReaderOfActiveEntry(const QMenu& menu) {
    QAction* active = menu.activeAction();
    if (!menu.isVisible() || active == nullptr) return;
    QAccessibleEvent focus(const_cast<QMenu*>(&menu), QAccessible::Focus);
    focus.setChild(static_cast<int>(menu.actions().indexOf(active)));
    QAccessible::updateAccessibility(&focus);
}

}  // namespace

WindowMenus::WindowMenus(QWidget* window, std::function<QPoint()> keyboardMenuAt)
    : QObject(window),
      window_(window),
      keyboardMenuAt_(std::move(keyboardMenuAt)),
      bar_(new QMenuBar(window)) {
    bar_->setObjectName(QStringLiteral("menuBar"));
    // The bar takes the desktop's menu font, as the menus it opens do, not the window's; set
    // before its titles, which it would otherwise lay out twice.
    bar_->setFont(QApplication::font(bar_));
    for (std::size_t i = 0; i < menus_.size(); ++i) {
        auto* menu = new CommandMenu(window);
        menu->setObjectName(QLatin1String(kMenus[i].objectName));
        if (kMenus[i].title != nullptr) {
            menu->setTitle(QString::fromLatin1(kMenus[i].title));
            bar_->addMenu(menu);
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            ApplyConditions(menu, true);
            // Once the opening is done, and not before, as explained at TellReaderOfActiveEntry.
            QTimer::singleShot(0, menu, [menu] { TellReaderOfActiveEntry(*menu); });
        });
        connect(menu, &QMenu::aboutToHide, this, [this, menu] { ApplyConditions(menu, false); });
        menus_[i] = menu;
    }
    NewKey(kMenuBarKeys, &WindowMenus::OpenMenuBar);
    NewKey(kContextMenuKeys, &WindowMenus::ShowContextMenuFromKeyboard);
}

QAction* WindowMenus::NewKey(const char* keys, void (WindowMenus::*run)()) {
    // Window shortcuts, as the bar's own mnemonics are: they work from every widget, the cells
    // included, which bind neither F10 nor Ctrl+Shift+M.
    auto* key = new QAction(this);
    key->setShortcut(QKeySequence(QLatin1String(keys)));
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this, run);
    window_->addAction(key);
    return key;
}

QMenu* WindowMenus::menu(MenuName name) const {
    return menus_[static_cast<std::size_t>(name)];
}

void WindowMenus::Add(MenuName name, QAction* action) {
    if (action == nullptr) {
        menu(name)->addSeparator();
    } else {
        menu(name)->addAction(action);
    }
}

void WindowMenus::GreyInMenusUnless(QAction* action, std::function<bool()> canAct) {
    conditions_.emplace_back(action, std::move(canAct));
}

void WindowMenus::ApplyConditions(const QMenu* shown, bool opening) {
    for (const auto& [action, canAct] : conditions_) {
        if (!shown->actions().contains(action)) continue;
        action->setEnabled(!opening || canAct());
    }
}

void WindowMenus::ShowContextMenu(const QPoint& globalPos) {
    menu(MenuName::Context)->exec(globalPos);
}

void WindowMenus::ShowContextMenuFromKeyboard() {
    ShowContextMenu(keyboardMenuAt_());
}

void WindowMenus::OpenMenuBar() {
    // The menu bar is hidden where the desktop shows the window's menus in a bar of its own.
    if (!bar_->isVisible()) return;
    const QList<QAction*> titles = bar_->actions();
    if (titles.isEmpty()) return;
    bar_->setActiveAction(titles.constFirst());
    // As a menu opened by its mnemonic: on its first entry, which a screen reader reads at once.
    QMenu* first = titles.constFirst()->menu();
    for (QAction* entry : first->actions()) {
        if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled()) {
            first->setActiveAction(entry);
            break;
        }
    }
}

}  // namespace figcalc::ui
