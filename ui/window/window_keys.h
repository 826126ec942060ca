// The keys every desktop window answers: Shift+F10 does what the Menu key does, opening the
// context menu of the widget that has the focus, and Return or Enter presses a focused push
// button as Space does, as the desktops' own toolkits let them. (Ctrl+Q and Ctrl+W, which
// close the window, are the keys of File > Quit.)
#pragma once

class QAbstractButton;
class QWidget;

namespace figcalc::ui {

void InstallWindowKeys(QWidget* window);

// Return and Enter on `button`, while it has the focus, click it.
void ClickOnReturn(QAbstractButton* button);

}  // namespace figcalc::ui
