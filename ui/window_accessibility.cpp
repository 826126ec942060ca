#include "window_accessibility.h"

#include <QAccessible>

#include "line_edit_accessible.h"
#include "link_accessible.h"

namespace figcalc::ui {

void InstallWindowAccessibility() {
    static const bool installed = [] {
        for (QAccessible::InterfaceFactory factory :
             {&LineEditAccessibleFactory, &LinkAccessibleFactory}) {
            QAccessible::installFactory(factory);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace figcalc::ui
