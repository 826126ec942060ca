// What the program's command line asks for, read before the toolkit starts, so that --help,
// --version and a mistyped option are answered without a display. Plain C++: the toolkit's own
// options are known by name and left to it.
#pragma once

#include <string>

namespace figcalc::app {

// The program's name, as people type it and as its messages begin.
inline constexpr char kProgram[] = "tlr-figcalc";

enum class Request {
    Window,   // the window, with the figure file the command line names, if any
    Help,     // -h, --help: wins over everything else
    Version,  // -v, --version
    Price,    // --cost, --breakdown, --tune or --compare: the pricing command reads the arguments
    Refused,  // an argument the program does not know; nothing else is done
};

struct CommandLine {
    Request request = Request::Window;
    // The figure file the window opens; empty for none, and for any other request.
    std::string figureFile = {};
    // Why the command line is refused: "unknown option '--bogus'".
    std::string complaint = {};

    bool operator==(const CommandLine&) const = default;
};

// Reads the arguments argv[1] to argv[argc - 1]. The program takes nothing but options and one
// figure file: a second file, or an option neither it nor the toolkit knows, is refused at the
// first such argument. After "--" nothing is an option: pricing takes the rest as its files,
// the window one figure file.
CommandLine ReadCommandLine(int argc, const char* const argv[]);

}  // namespace figcalc::app
