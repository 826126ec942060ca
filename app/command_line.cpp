#include "command_line.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "message_text.h"
#include "pricing_command.h"

namespace figcalc::app {
namespace {

// Qt's own command-line options, which QApplication takes out of the arguments itself, as the
// documentation of QGuiApplication and QApplication lists them: those that take the next
// argument as their value, and those that stand alone. Either may be written with one dash or
// two, and with its value after "=".
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "name",          "title",  "icon",
    "visual"};
// (The QML debugger's option takes its value only ever after "=".)
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb",       "dograb",
                                         "sync",    "testability", "qmljsdebugger"};

bool Contains(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// Whether the argument is an option: it starts with a dash and is not "-" alone.
bool IsOption(std::string_view argument) {
    return argument.starts_with('-') && argument != "-";
}

// An option's name without its dashes and without a value after "=": "platform" for
// "-platform" and for "--platform=xcb".
std::string_view OptionName(std::string_view option) {
    option.remove_prefix(option.starts_with("--") ? 2 : 1);
    return option.substr(0, option.find('='));
}

CommandLine Refused(std::string_view what, std::string_view argument) {
    std::string complaint(what);
    complaint.append(" '").append(ShownBytes(argument)).append("'");
    return {.request = Request::Refused, .complaint = std::move(complaint)};
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
    // Pricing reads its own arguments, figure files among them; --help and --version still win.
    const bool pricing = AsksForPricing(argc, argv);
    CommandLine read;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            if (pricing) break;
            for (int rest = i + 1; rest < argc; ++rest) {
                if (!read.figureFile.empty()) return Refused("unexpected argument", argv[rest]);
                read.figureFile = argv[rest];
            }
            break;
        }
        if (argument == "-h" || argument == "--help") {
            read.request = Request::Help;
            continue;
        }
        if (argument == "-v" || argument == "--version") {
            if (read.request == Request::Window) read.request = Request::Version;
            continue;
        }
        if (pricing) continue;
        if (!IsOption(argument)) {
            if (!read.figureFile.empty() || argument.starts_with('-'))
                return Refused("unexpected argument", argument);
            read.figureFile = argument;
            continue;
        }
        const std::string_view name = OptionName(argument);
        if (Contains(kQtFlags, name)) continue;
        if (Contains(kQtOptionsWithValue, name)) {
            if (argument.find('=') == std::string_view::npos) ++i;  // its value is the next one
            continue;
        }
        return Refused("unknown option", argument);
    }
    if (pricing && read.request == Request::Window) read.request = Request::Price;
    if (read.request != Request::Window) read.figureFile.clear();  // only the window opens one
    return read;
}

}  // namespace figcalc::app
