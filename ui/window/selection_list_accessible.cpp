#include "selection_list_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <algorithm>

#include "selection_list.h"

namespace figcalc::ui {
namespace {

// As the toolkit's combo box (its popup list as its one child, show-menu and press actions,
// expandable), with the shown entry as a read-only text besides.
class SelectionListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit SelectionListAccessible(SelectionList* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = list()->view()->isVisible();
        return state;
    }

    // The entry is the name too, as the toolkit has it on this desktop: the list's label
    // reaches the reader as its "labelled by" relation.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && !list()->accessibleName().isEmpty())
            return list()->accessibleName();
        if (kind == QAccessible::Name || kind == QAccessible::Value) return list()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (list()->view()->isVisible()) {
                list()->hidePopup();
            } else {
                list()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // ---- the shown entry as text, which cannot be selected or edited
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString entry = list()->currentText();
        start = std::clamp(start, 0, static_cast<int>(entry.size()));
        end = end < 0 ? static_cast<int>(entry.size())
                      : std::clamp(end, start, static_cast<int>(entry.size()));
        return entry.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(list()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    SelectionList* list() const { return static_cast<SelectionList*>(widget()); }
};

}  // namespace

QAccessibleInterface* SelectionListAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(SelectionList::staticMetaObject.className())) return nullptr;
    return new SelectionListAccessible(static_cast<SelectionList*>(object));
}

}  // namespace figcalc::ui
