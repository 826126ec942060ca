#include "window_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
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

}  // namespace

WindowMenus::WindowMenus(QWidget* window, std::function<QPoint()> keyboardMenuAt)
    : QObject(window),
      window_(window),
      keyboardMenuAt_(std::move(keyboardMenuAt)),
      bar_(new QMenuBar(window)) {
    bar_->setObjectName(QStringLiteral("menuBar"));
    for (std::size_t i = 0; i < menus_.size(); ++i) {
        auto* menu = new CommandMenu(window);
        menu->setObjectName(QLatin1String(kMenus[i].objectName));
        if (kMenus[i].title != nullptr) {
            menu->setTitle(QString::fromLatin1(kMenus[i].title));
            bar_->addMenu(menu);
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { ApplyConditions(menu, true); });
        connect(menu, &QMenu::aboutToHide, this, [this, menu] { ApplyConditions(menu, false); });
        menus_[i] = menu;
    }
    NewKey(kMenuBarKeys, &WindowMenus::OpenMenuBar);
    NewKey(kContextMenuKeys, &WindowMenus::ShowContextMenuFromKeyboard);
}

QAction* WindowMenus::NewKey(const char* keys, void (WindowMenus::*run)()) {
    // Window shortcuts, as the bar's own mnemonics are: they work from every widget, the cells
    // included, which bind neither a function key nor Ctrl+Shift with a letter.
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
