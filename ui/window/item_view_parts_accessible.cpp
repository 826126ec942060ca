#include "item_view_parts_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QStringList>

namespace figcalc::ui {
namespace {

class ItemViewPartAccessible : public QAccessibleWidget {
  public:
    explicit ItemViewPartAccessible(QWidget* part) : QAccessibleWidget(part) {}

    QAccessibleInterface* parent() const override { return nullptr; }
};

}  // namespace

QAccessibleInterface* ItemViewPartAccessibleFactory(const QString& className, QObject* object) {
    // Asked for the plain widget class, and for a table's headers and corner button (which the
    // table's interface stands for with cells of its own): the view's scroll bars are asked for
    // by their own class first and keep the toolkit's interfaces.
    static const QStringList parts = {QStringLiteral("QWidget"), QStringLiteral("QHeaderView"),
                                      QStringLiteral("QTableCornerButton")};
    if (!parts.contains(className) || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (qobject_cast<QAbstractItemView*>(widget->parentWidget()) == nullptr) return nullptr;
    return new ItemViewPartAccessible(widget);
}

}  // namespace figcalc::ui
