#include "window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "cost_announcer.h"
#include "cost_display_accessible.h"
#include "item_view_parts_accessible.h"
#include "line_edit_accessible.h"
#include "link_accessible.h"
#include "menu_accessible.h"
#include "object_names.h"
#include "selection_list_accessible.h"

namespace figcalc::ui {
namespace {

// The calculator window, known by the name it bears rather than by its class, so that the
// window's screen-reader side does not reach up into the window it serves.
QAccessibleInterface* WindowAccessibleFactory(const QString&, QObject* object) {
    auto* window = qobject_cast<QWidget*>(object);
    if (window == nullptr || !window->isWindow() ||
        window->objectName() != QLatin1String(object_names::kWindow)) {
        return nullptr;
    }
    // A window, not the toolkit's plain widget: a reader reads the title, and looks for the
    // status bar that the cost is, only within a window.
    return new QAccessibleWidget(window, QAccessible::Window);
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
