#include "cost_display_accessible.h"

#include <QAccessibleWidget>

#include "calculator_window.h"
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

QAccessibleInterface* CalculatorWindowAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(frmFigCalc::staticMetaObject.className())) return nullptr;
    // A window, not the toolkit's plain widget: a reader looks for a status bar (and reads
    // the title) only within a window.
    return new QAccessibleWidget(static_cast<frmFigCalc*>(object), QAccessible::Window);
}

}  // namespace figcalc::ui
