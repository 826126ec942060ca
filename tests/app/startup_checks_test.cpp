// The start-up checks, each fault a row: the environment the program starts in, or what the
// toolkit said as it gave up, and the one line a person reads. The program started so is
// check_command_line.sh's.
#include "startup_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace figcalc::app {
namespace {

using Variables = std::map<std::string, std::string>;

// An environment of exactly these variables.
Environment Only(const Variables& variables) {
    return [&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

struct EnvironmentCase {
    const char* name;
    Variables variables;
    std::optional<std::string> expected;
};
std::ostream& operator<<(std::ostream& out, const EnvironmentCase& c) {
    return out << c.name;
}

std::string NotAScale(const std::string& factor) {
    return "cannot open a window: QT_SCALE_FACTOR '" + factor + "' is not a scale from 0.05 to 15";
}
const std::string kNoDisplay =
    "no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set); start it from a "
    "desktop session.";

const EnvironmentCase kEnvironments[] = {
    {"an X display", {{"DISPLAY", ":0"}}, std::nullopt},
    {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-1"}}, std::nullopt},
    {"a platform named", {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
    {"no display at all", {}, kNoDisplay},
    {"displays set empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, kNoDisplay},
    {"no display, whatever the scale", {{"QT_SCALE_FACTOR", "0"}}, kNoDisplay},

    // Scale factors the window can be drawn at, read as the toolkit reads them.
    {"the smallest scale", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "0.05"}}, std::nullopt},
    {"the largest scale", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "15"}}, std::nullopt},
    {"blanks and a plus sign", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", " \t+2.25 "}}, std::nullopt},
    {"an exponent", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "1e0"}}, std::nullopt},
    {"an empty scale is none", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", ""}}, std::nullopt},
    {"blanks alone are none", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "  "}}, std::nullopt},

    // And those it cannot, said as they were written.
    {"zero", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "0"}}, NotAScale("0")},
    {"negative", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "-2"}}, NotAScale("-2")},
    {"just too small", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "0.04"}}, NotAScale("0.04")},
    {"just too large", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "15.01"}}, NotAScale("15.01")},
    {"not a number", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "nan"}}, NotAScale("nan")},
    {"infinite", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "inf"}}, NotAScale("inf")},
    {"a decimal comma", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "1,5"}}, NotAScale("1,5")},
    {"a unit after it", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "2x"}}, NotAScale("2x")},
    {"hexadecimal", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "0x2"}}, NotAScale("0x2")},
    {"two plus signs", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "++2"}}, NotAScale("++2")},
    {"said with its blanks", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", " 0 "}}, NotAScale(" 0 ")},
};

class WhyNoWindowCanOpenTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(WhyNoWindowCanOpenTest, SaysTheFirstFault) {
    const EnvironmentCase& c = GetParam();
    EXPECT_EQ(WhyNoWindowCanOpen(Only(c.variables)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EachEnvironment, WhyNoWindowCanOpenTest,
                         ::testing::ValuesIn(kEnvironments));

struct ToolkitCase {
    const char* name;
    QList<ToolkitMessage> said;
    const char* fatal;
    Variables variables;
    const char* expected;
};
std::ostream& operator<<(std::ostream& out, const ToolkitCase& c) {
    return out << c.name;
}

const char kNoPlugin[] =
    "This application failed to start because no Qt platform plugin could be initialized.\n"
    "Reinstalling the application may fix this problem.";

ToolkitMessage Warning(const char* text) {
    return {QtWarningMsg, QString::fromUtf8(text)};
}

const ToolkitCase kToolkitCases[] = {
    {"no X server on the display",
     {Warning("could not connect to display :987")},
     kNoPlugin,
     {},
     "no X server answers on display :987"},
    {"no X display set",
     {Warning("could not connect to display ")},
     kNoPlugin,
     {},
     "no X display is set (DISPLAY)"},
    {"no Wayland compositor on the display named",
     {Warning("Failed to create wl_display (No such file or directory)")},
     kNoPlugin,
     {{"WAYLAND_DISPLAY", "wayland-77"}},
     "no Wayland compositor answers on wayland-77"},
    {"no Wayland compositor on the default display",
     {Warning("Failed to create wl_display (No such file or directory)")},
     kNoPlugin,
     {},
     "no Wayland compositor answers on wayland-0"},
    {"no such platform",
     {Warning("Could not find the Qt platform plugin \"nosuch\" in \"\"")},
     kNoPlugin,
     {},
     "there is no window system platform named nosuch"},
    {"every window system tried, in order",
     {Warning("Failed to create wl_display (No such file or directory)"),
      {QtDebugMsg, QStringLiteral("an unrelated line")},
      Warning("could not connect to display :5")},
     kNoPlugin,
     {},
     "no Wayland compositor answers on wayland-0; no X server answers on display :5"},
    {"nothing recognised: the fatal message's first line",
     {Warning("something else entirely")},
     kNoPlugin,
     {},
     "This application failed to start because no Qt platform plugin could be initialized."},
};

class WhyTheToolkitCannotStartTest : public ::testing::TestWithParam<ToolkitCase> {};

TEST_P(WhyTheToolkitCannotStartTest, NamesEveryCause) {
    const ToolkitCase& c = GetParam();
    EXPECT_EQ(WhyTheToolkitCannotStart(c.said, QString::fromUtf8(c.fatal), Only(c.variables))
                  .toStdString(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(EachFailure, WhyTheToolkitCannotStartTest,
                         ::testing::ValuesIn(kToolkitCases));

}  // namespace
}  // namespace figcalc::app
