// The toolkit's scale settings that give no usable window, told before it starts: each factor
// of QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS (in both its forms), and each screen's scale
// with the global factor, as the toolkit would read them.
#include "scale_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace figcalc {
namespace {

struct ScaleCase {
    const char* name;
    std::optional<const char*> global;   // QT_SCALE_FACTOR; none: unset
    std::optional<const char*> screens;  // QT_SCREEN_SCALE_FACTORS
    const char* said;                    // empty: usable
};

void PrintTo(const ScaleCase& scale, std::ostream* out) {
    *out << scale.name;
}

class ScaleSettings : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleSettings, AreRefusedWhereTheWindowIsUnusable) {
    const ScaleCase& scale = GetParam();
    EXPECT_EQ(UnusableScale(scale.global.value_or(nullptr), scale.screens.value_or(nullptr)),
              std::string(scale.said));
}

constexpr const char* kUsable = "";

INSTANTIATE_TEST_SUITE_P(
    Environments, ScaleSettings,
    ::testing::Values(
        ScaleCase{"Unset", std::nullopt, std::nullopt, kUsable},
        ScaleCase{"Empty", "", "", kUsable},
        ScaleCase{"UsableGlobal", "2.25", std::nullopt, kUsable},
        ScaleCase{"GlobalAtTheEdges", " +0.05", "15", kUsable},
        ScaleCase{"GlobalTooLarge", "16", std::nullopt,
                  "QT_SCALE_FACTOR '16' is not a scale from 0.05 to 15"},
        ScaleCase{"GlobalUnreadable", "1,5", "2",
                  "QT_SCALE_FACTOR '1,5' is not a scale from 0.05 to 15"},
        ScaleCase{"ScreensInOrder", std::nullopt, "1.5;2", kUsable},
        ScaleCase{"ScreensByName", std::nullopt, "HDMI-1=1.5;DP-1=2", kUsable},
        ScaleCase{"ScreensEndingInASemicolon", std::nullopt, "1.5; 2 ;", kUsable},
        ScaleCase{"AScreenWithAnEmptyName", std::nullopt, "=3", kUsable},
        ScaleCase{"ANameHoldingAnEqualsSign", std::nullopt, "a=b=2", kUsable},
        ScaleCase{"AHugeScreenFactor", std::nullopt, "1000",
                  "QT_SCREEN_SCALE_FACTORS '1000' holds '1000', which is not a scale from 0.05 "
                  "to 15"},
        ScaleCase{"ABillion", std::nullopt, "1e9",
                  "QT_SCREEN_SCALE_FACTORS '1e9' holds '1e9', which is not a scale from 0.05 "
                  "to 15"},
        ScaleCase{"TheSecondScreen", std::nullopt, "1.5;0.04",
                  "QT_SCREEN_SCALE_FACTORS '1.5;0.04' holds '0.04', which is not a scale from "
                  "0.05 to 15"},
        ScaleCase{"ANamedScreen", std::nullopt, "HDMI-1=1.5;DP-1=1000",
                  "QT_SCREEN_SCALE_FACTORS 'HDMI-1=1.5;DP-1=1000' holds 'DP-1=1000', which is "
                  "not a scale from 0.05 to 15"},
        ScaleCase{"ANameWithoutAFactor", std::nullopt, "DP-1=",
                  "QT_SCREEN_SCALE_FACTORS 'DP-1=' holds 'DP-1=', which is not a scale from "
                  "0.05 to 15"},
        ScaleCase{"Unreadable", std::nullopt, "2;abc",
                  "QT_SCREEN_SCALE_FACTORS '2;abc' holds 'abc', which is not a scale from 0.05 "
                  "to 15"},
        ScaleCase{"Zero", std::nullopt, "0",
                  "QT_SCREEN_SCALE_FACTORS '0' holds '0', which is not a scale from 0.05 to 15"},
        ScaleCase{"Negative", std::nullopt, "x=-2",
                  "QT_SCREEN_SCALE_FACTORS 'x=-2' holds 'x=-2', which is not a scale from 0.05 "
                  "to 15"},
        ScaleCase{"NotANumber", std::nullopt, "nan",
                  "QT_SCREEN_SCALE_FACTORS 'nan' holds 'nan', which is not a scale from 0.05 "
                  "to 15"},
        ScaleCase{"Infinite", std::nullopt, "inf",
                  "QT_SCREEN_SCALE_FACTORS 'inf' holds 'inf', which is not a scale from 0.05 "
                  "to 15"},
        ScaleCase{"CommaDecimal", std::nullopt, "1,5",
                  "QT_SCREEN_SCALE_FACTORS '1,5' holds '1,5', which is not a scale from 0.05 "
                  "to 15"},
        // Each usable alone, but the window is scaled by both.
        ScaleCase{"TogetherTooLarge", "4", "1;8",
                  "QT_SCALE_FACTOR '4' and QT_SCREEN_SCALE_FACTORS '1;8' scale the window by "
                  "32, which is not a scale from 0.05 to 15"},
        ScaleCase{"TogetherTooSmall", "0.1", "0.25",
                  "QT_SCALE_FACTOR '0.1' and QT_SCREEN_SCALE_FACTORS '0.25' scale the window "
                  "by 0.025, which is not a scale from 0.05 to 15"},
        // Each factor is one on its own, whatever the other.
        ScaleCase{"AScreenFactorBeyondTheRangeAlone", "0.5", "30",
                  "QT_SCREEN_SCALE_FACTORS '30' holds '30', which is not a scale from 0.05 to 15"},
        ScaleCase{"BothUsable", "1.5", "2;4", kUsable}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace figcalc
