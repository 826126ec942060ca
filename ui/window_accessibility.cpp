#include "window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "calculator_window.h"
#include "cost_announcer.h"
#include "cost_display_accessible.h"
#include "item_view_parts_accessible.h"
#include "line_edit_accessible.h"
#include "link_accessible.h"
#include "menu_accessible.h"
#include "selection_list_accessible.h"

namespace figcalc::ui {
namespace {

QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(frmFigCalc::staticMetaObject.className())) return nullptr;
    // A window, not the toolkit's plain widget: a reader reads the title, and looks for the
    // status bar that the cost is, only within a window.
    return new QAccessibleWidget(static_cast<frmFigCalc*>(object), QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() {
    static const bool installed = [] {
        for (QAccessible::InterfaceFactory factory :
             {&LineEditAccessibleFactory, &LinkAccessibleFactory, &ItemViewPartAccessibleFactory,
              &SelectionListAccessibleFactory, &CostDisplayAccessibleFactory,
              &CostNoticeAccessibleFactory, &WindowMenuAccessibleFactory,
              &WindowAccessibleFactory}) {
            QAccessible::installFactory(factory);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace figcalc::ui
