#include "heat_palette.h"

#include <algorithm>

#include "cost_amount.h"

namespace figcalc::ui {
namespace {

struct Rgb {
    int red, green, blue;
};

// From the palest to the deepest. The text on the two deepest is white: black on them would
// fall below a contrast of 4.5 to 1 (on the deepest blue, 3.6), white stays above it (5.9 and
// 4.9); on the others black keeps 6 to 1 or more.
struct Step {
    Rgb back;
    bool whiteText;
};
constexpr Rgb kNoChange{247, 247, 247};
constexpr std::array<Step, kHeatSteps> kFalls = {{
    {{209, 229, 240}, false},
    {{146, 197, 222}, false},
    {{67, 147, 195}, false},
    {{33, 102, 172}, true},
}};
constexpr std::array<Step, kHeatSteps> kRises = {{
    {{254, 224, 182}, false},
    {{253, 184, 99}, false},
    {{224, 130, 20}, false},
    {{179, 88, 6}, true},
}};

QColor ToColor(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QString BoundText(std::uint64_t bound, std::string_view decimalSeparator) {
    return QString::fromStdString(
        AmountText(CostAmount{static_cast<std::int64_t>(bound)}, decimalSeparator));
}

}  // namespace

int HeatLevel(CostChange change) {
    if (change.IsZero()) return 0;
    // One step up for every bound the change reaches.
    const auto reached =
        std::upper_bound(kHeatBounds.begin(), kHeatBounds.end(), change.tenThousandths);
    const int level = 1 + static_cast<int>(reached - kHeatBounds.begin());
    return change.negative ? -level : level;
}

HeatColours HeatColoursOf(int level) {
    if (level == 0) return {ToColor(kNoChange), Qt::black};
    const std::array<Step, kHeatSteps>& side = level < 0 ? kFalls : kRises;
    const Step& step = side[static_cast<std::size_t>(std::min(std::abs(level), kHeatSteps) - 1)];
    return {ToColor(step.back), step.whiteText ? Qt::white : Qt::black};
}

QString HeatMeaning(std::string_view decimalSeparator) {
    return QStringLiteral(
               "Blue: the cost falls; orange: the cost rises; near white: it stays. The deeper "
               "the colour, the larger the change: under %1 points, %1 to %2, %2 to %3, and "
               "%3 or more.")
        .arg(BoundText(kHeatBounds[0], decimalSeparator),
             BoundText(kHeatBounds[1], decimalSeparator),
             BoundText(kHeatBounds[2], decimalSeparator));
}

QString HeatGist() {
    return QStringLiteral("blue where the cost falls, orange where it rises");
}

}  // namespace figcalc::ui
