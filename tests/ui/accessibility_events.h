// What a screen reader's bridge is told, taken where the toolkit tells it, on a platform that
// has no bridge to tell (the offscreen platform keeps the toolkit's accessibility switched off):
// a notification appearing, which a reader speaks, and a menu's entry taking the focus, which a
// reader reads and may ask about again later. Each is read through the toolkit's accessibility
// interfaces as the bridge reads it, and kept by its id.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QMenu>
#include <QStringList>

namespace figcalc::ui::testing_support {

class AccessibilityEvents : public QObject {
  public:
    AccessibilityEvents() { QApplication::instance()->installEventFilter(this); }
    ~AccessibilityEvents() override { QApplication::instance()->removeEventFilter(this); }

    // The name of each notification as it appeared, in order.
    const QStringList& announcements() const { return announcements_; }
    // The menu entries that took the focus, in order, by the ids their items have.
    const QList<QAccessible::Id>& focusedEntries() const { return focusedEntries_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        // A notification is spoken as it becomes visible.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(watched);
        if (reader != nullptr && reader->role() == QAccessible::Notification)
            announcements_.append(reader->text(QAccessible::Name));
        // An open menu tells of the entry it makes active as its child at the entry's place,
        // as QMenu's focus event names it.
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu != nullptr && !watchedMenus_.contains(menu)) {
            watchedMenus_.append(menu);
            connect(menu, &QMenu::hovered, this, [this, menu](QAction* entry) {
                QAccessibleInterface* menuReader = QAccessible::queryAccessibleInterface(menu);
                QAccessibleInterface* item =
                    menuReader->child(static_cast<int>(menu->actions().indexOf(entry)));
                if (item != nullptr) focusedEntries_.append(QAccessible::uniqueId(item));
            });
        }
        return false;
    }

  private:
    QList<const QMenu*> watchedMenus_;
    QStringList announcements_;
    QList<QAccessible::Id> focusedEntries_;
};

}  // namespace figcalc::ui::testing_support
