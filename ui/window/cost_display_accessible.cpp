#include "cost_display_accessible.h"

#include <QAccessibleWidget>

#include "cost_label.h"

namespace figcalc::ui {
namespace {

class CostDisplayAccessible : public QAccessibleWidget {
  public:
    explicit CostDisplayAccessible(CostLabel* cost)
        : QAccessibleWidget(cost, QAccessible::StatusBar) {}

    // The cost always whole (the label may draw it shortened); its heading, "Figure Cost",
    // labels it. The description stays the label's: the breakdown while that is shown.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const CostLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

}  // namespace

QAccessibleInterface* CostDisplayAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(CostLabel::staticMetaObject.className())) return nullptr;
    return new CostDisplayAccessible(static_cast<CostLabel*>(object));
}

}  // namespace figcalc::ui
