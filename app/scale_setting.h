// The toolkit's scale settings, checked before it starts. It multiplies every size of the
// window by QT_SCALE_FACTOR and by the screen's factor from QT_SCREEN_SCALE_FACTORS ("1.5;2"
// for the screens in order, "HDMI-1=1.5;DP-1=2" by name). A zero, negative, NaN or huge factor
// it takes as it is, and then shows no window without a word, crashes, or makes a window of
// thousands of pixels a side that takes gigabytes; what it cannot read ("1,5", "abc") it drops
// without a word, and the person wonders why the window is not scaled. Either is refused in
// one line, like the other failed starts.
#pragma once

#include <string>

namespace figcalc {

// Why the settings `globalFactor` (QT_SCALE_FACTOR's value) and `screenFactors`
// (QT_SCREEN_SCALE_FACTORS'), each null where unset, give no usable window, said as the rest
// of a line after "cannot open a window: "; empty where they do. Each factor is read as the
// toolkit reads it, in the C locale's form whatever the user's locale (blanks around the
// number and a plus sign allowed); each screen's, times the global one, must be a usable scale
// too. The usable scales are the window layout's (kSmallestScaleFactor to kLargestScaleFactor).
std::string UnusableScale(const char* globalFactor, const char* screenFactors);

}  // namespace figcalc
