// The keys every desktop window answers: Ctrl+Q and Ctrl+W close it, and Shift+F10 does what
// the Menu key does, opening the context menu of the widget that has the focus.
#pragma once

class QWidget;

namespace figcalc::ui {

void InstallWindowKeys(QWidget* window);

}  // namespace figcalc::ui
