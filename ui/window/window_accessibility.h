// The one place where the window's own widgets are made known to screen readers: the widgets
// themselves never include their screen-reader classes.
#pragma once

namespace figcalc::ui {

// Installs the accessibility factories of the window's own widgets (the text lines, the about
// panel's links, the parts of the lists' popups, the lists, the cost); once is enough, later calls
// do nothing. Before the first widget is made.
void InstallWindowAccessibility();

}  // namespace figcalc::ui
