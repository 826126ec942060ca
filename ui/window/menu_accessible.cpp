#include "menu_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>
#include <vector>

#include "window_menus.h"

namespace figcalc::ui {
namespace {

// An entry of one menu: the object its screen-reader item stands for. A child of the menu, so
// that the item goes with the menu, and one per menu and action, so that an action listed in
// two menus is two items.
class MenuEntry : public QObject {
    Q_OBJECT

  public:
    MenuEntry(QWidget* menu, QAction* action) : QObject(menu), action_(action) {}

    QWidget* menu() const { return static_cast<QWidget*>(parent()); }
    QAction* action() const { return action_; }

  private:
    QPointer<QAction> action_;
};

// The position of the mnemonic's letter in `text` ("&&" is a plain "&"); -1 for none.
qsizetype MnemonicAt(const QString& text) {
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != u'&') continue;
        if (text[at + 1] != u'&') return at + 1;
        ++at;
    }
    return -1;
}

// A menu bar, or a menu of commands: its entries are items of their own.
class MenuAccessible : public QAccessibleWidget {
  public:
    MenuAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(widget()->actions().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = widget()->actions();
        if (index < 0 || index >= actions.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(EntryOf(actions[index]));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* entry = child != nullptr ? qobject_cast<MenuEntry*>(child->object()) : nullptr;
        if (entry == nullptr || entry->menu() != widget()) return -1;
        return static_cast<int>(widget()->actions().indexOf(entry->action()));
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        QAction* action = nullptr;
        if (const auto* menu = qobject_cast<QMenu*>(widget())) action = menu->actionAt(at);
        if (const auto* bar = qobject_cast<QMenuBar*>(widget())) action = bar->actionAt(at);
        if (action == nullptr || action->isSeparator()) return nullptr;
        return QAccessible::queryAccessibleInterface(EntryOf(action));
    }

    QAccessibleInterface* parent() const override {
        // A menu opened from the bar, or from another menu, belongs to the entry opening it.
        if (const auto* menu = qobject_cast<QMenu*>(widget())) {
            QAction* opener = menu->menuAction();
            for (QObject* holder : opener->associatedObjects()) {
                auto* owner = qobject_cast<QWidget*>(holder);
                if (owner == nullptr || owner == widget() || !owner->actions().contains(opener))
                    continue;
                QAccessibleInterface* ownerView = QAccessible::queryAccessibleInterface(owner);
                if (ownerView == nullptr) continue;
                const auto at = static_cast<int>(owner->actions().indexOf(opener));
                return ownerView->child(at);
            }
        }
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (text.isEmpty() && kind == QAccessible::Name) {
            if (const auto* menu = qobject_cast<QMenu*>(widget()))
                text = MenuItemName(*menu->menuAction());
        }
        return text;
    }

  private:
    MenuEntry* EntryOf(QAction* action) const {
        for (const QPointer<MenuEntry>& entry : entries_) {
            if (entry != nullptr && entry->action() == action) return entry;
        }
        auto* entry = new MenuEntry(widget(), action);
        entries_.emplace_back(entry);
        return entry;
    }

    // Made as a reader first asks for them, a dozen at most; the menu, their parent, deletes
    // them.
    mutable std::vector<QPointer<MenuEntry>> entries_;
};

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit MenuItemAccessible(MenuEntry* entry) : entry_(entry) {}

    bool isValid() const override { return entry_ != nullptr && action() != nullptr; }
    QObject* object() const override { return entry_; }
    QWindow* window() const override {
        QWidget* owner = menu();
        if (owner == nullptr) return nullptr;
        if (QWindow* own = owner->windowHandle()) return own;
        const QWidget* native = owner->nativeParentWidget();
        return native != nullptr ? native->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu());
    }
    int childCount() const override { return action()->menu() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        QMenu* opened = action()->menu();
        return index == 0 && opened != nullptr ? QAccessible::queryAccessibleInterface(opened)
                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == action()->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* opened = child(0);
        return opened != nullptr && opened->rect().contains(x, y) ? opened : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                return MenuItemName(*action());
            case QAccessible::Accelerator:
                return MenuItemKeyBindings(*action(), InMenuBar()).constLast();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::Role role() const override {
        return action()->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        QWidget* owner = menu();
        QAction* entry = action();
        if (!owner->isVisible() || !entry->isVisible()) state.invisible = true;
        if (ActiveEntry() == entry) state.focused = true;
        if (owner->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner))
            state.hotTracked = true;
        if (entry->isSeparator() || !entry->isEnabled()) state.disabled = true;
        state.checkable = entry->isCheckable();
        state.checked = entry->isChecked();
        state.hasPopup = entry->menu() != nullptr;
        return state;
    }

    QRect rect() const override {
        QWidget* owner = menu();
        QRect area;
        if (const auto* bar = qobject_cast<QMenuBar*>(owner)) area = bar->actionGeometry(action());
        if (const auto* popup = qobject_cast<QMenu*>(owner)) area = popup->actionGeometry(action());
        return area.translated(owner->mapToGlobal(QPoint(0, 0)));
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (action()->isSeparator()) return {};
        return {action()->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        QAction* entry = action();
        if (!entry->isEnabled()) return;
        if (name == pressAction()) {
            entry->trigger();
        } else if (name == showMenuAction()) {
            if (auto* bar = qobject_cast<QMenuBar*>(menu())) bar->setActiveAction(entry);
            if (auto* popup = qobject_cast<QMenu*>(menu())) popup->setActiveAction(entry);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override {
        return MenuItemKeyBindings(*action(), InMenuBar());
    }

  private:
    QWidget* menu() const { return entry_->menu(); }
    QAction* action() const { return entry_->action(); }
    bool InMenuBar() const { return qobject_cast<QMenuBar*>(menu()) != nullptr; }
    QAction* ActiveEntry() const {
        if (const auto* bar = qobject_cast<QMenuBar*>(menu())) return bar->activeAction();
        if (const auto* popup = qobject_cast<QMenu*>(menu())) return popup->activeAction();
        return nullptr;
    }

    QPointer<MenuEntry> entry_;
};

}  // namespace

QString MenuItemName(const QAction& action) {
    QString name = action.text().section(QLatin1Char('\t'), 0, 0);
    // "&&" stands for "&"; a lone "&" marks the mnemonic.
    QString read;
    read.reserve(name.size());
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (name[at] == u'&' && at + 1 < name.size()) ++at;
        read.append(name[at]);
    }
    return read;
}

QStringList MenuItemKeyBindings(const QAction& action, bool inMenuBar) {
    const QString text = action.text();
    const qsizetype letterAt = MnemonicAt(text);
    QString mnemonic;
    if (letterAt >= 0) {
        const QKeySequence letter(text[letterAt].toUpper().unicode());
        mnemonic = inMenuBar ? QKeySequence(QKeyCombination(Qt::AltModifier, letter[0].key()))
                                   .toString(QKeySequence::NativeText)
                             : letter.toString(QKeySequence::NativeText);
    }
    // The keys shown beside the entry: its shortcut, or those its text carries after a tab.
    QString shortcut = action.shortcut().toString(QKeySequence::NativeText);
    if (shortcut.isEmpty()) shortcut = text.section(QLatin1Char('\t'), 1);
    return {mnemonic, QString(), shortcut};
}

QAccessibleInterface* WindowMenuAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(CommandMenu::staticMetaObject.className()))
        return new MenuAccessible(static_cast<QWidget*>(object), QAccessible::PopupMenu);
    if (className == QLatin1String(QMenuBar::staticMetaObject.className()))
        return new MenuAccessible(static_cast<QWidget*>(object), QAccessible::MenuBar);
    if (className == QLatin1String(MenuEntry::staticMetaObject.className()))
        return new MenuItemAccessible(static_cast<MenuEntry*>(object));
    return nullptr;
}

}  // namespace figcalc::ui

#include "menu_accessible.moc"
