#include "window_accessibility.h"

#include <QAccessible>

#include "cost_display_accessible.h"
#include "item_view_parts_accessible.h"
#include "line_edit_accessible.h"
#include "link_accessible.h"
#include "selection_list_accessible.h"

namespace figcalc::ui {

void InstallWindowAccessibility() {
    static const bool installed = [] {
        for (QAccessible::InterfaceFactory factory :
             {&LineEditAccessibleFactory, &LinkAccessibleFactory, &ItemViewPartAccessibleFactory,
              &SelectionListAccessibleFactory, &CostDisplayAccessibleFactory,
              &CalculatorWindowAccessibleFactory}) {
            QAccessible::installFactory(factory);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace figcalc::ui
