#include "item_view_parts_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace figcalc::ui {
namespace {

class ItemViewPartAccessible : public QAccessibleWidget {
  public:
    explicit ItemViewPartAccessible(QWidget* part) : QAccessibleWidget(part) {}

    QAccessibleInterface* parent() const override { return nullptr; }
};

}  // namespace

QAccessibleInterface* ItemViewPartAccessibleFactory(const QString& className, QObject* object) {
    // Asked for the plain widget class only: the view's own widgets (its headers, its scroll
    // bars) are asked for by their own classes first and keep the toolkit's interfaces.
    if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (qobject_cast<QAbstractItemView*>(widget->parentWidget()) == nullptr) return nullptr;
    return new ItemViewPartAccessible(widget);
}

}  // namespace figcalc::ui
