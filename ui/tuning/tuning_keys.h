// The keys of the tuning commands, which the menus show and the view's notes name. Ctrl and
// Shift with a letter, as the window's other commands of its own (Ctrl+Shift+B, C, M): no cell
// binds them, and none is a standard key of the desktops' (Ctrl+Shift+Z is Redo).
#pragma once

namespace figcalc::ui {

inline constexpr const char* kTuningViewKeys = "Ctrl+Shift+T";
inline constexpr const char* kKeepForComparisonKeys = "Ctrl+Shift+K";
inline constexpr const char* kCompareWithFileKeys = "Ctrl+Shift+O";

}  // namespace figcalc::ui
