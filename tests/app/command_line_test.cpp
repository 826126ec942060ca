// The command line as the program reads it, a case a row: what each asks for, the figure file
// it names and why one is refused. The program run as a person runs it, what it prints and how
// it exits, is check_command_line.sh's.
#include "command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace figcalc::app {

// What a failed case prints of what was read.
void PrintTo(const CommandLine& line, std::ostream* out) {
    constexpr const char* kRequests[] = {"Window", "Help", "Version", "Price", "Refused"};
    *out << kRequests[static_cast<int>(line.request)] << " file '" << line.figureFile
         << "' complaint '" << line.complaint << "'";
}

namespace {

struct CommandLineCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's own name
    CommandLine expected;
};
std::ostream& operator<<(std::ostream& out, const CommandLineCase& c) {
    return out << c.name;
}

CommandLine Window(std::string figureFile = {}) {
    return {.request = Request::Window, .figureFile = std::move(figureFile)};
}
CommandLine Asks(Request request) {
    return {.request = request};
}
CommandLine Refused(std::string complaint) {
    return {.request = Request::Refused, .complaint = std::move(complaint)};
}

const CommandLineCase kCases[] = {
    {"nothing opens the window", {}, Window()},
    {"a figure file", {"veilkin.tlrfig"}, Window("veilkin.tlrfig")},
    {"--help", {"--help"}, Asks(Request::Help)},
    {"-h", {"-h"}, Asks(Request::Help)},
    {"--version", {"--version"}, Asks(Request::Version)},
    {"-v", {"-v"}, Asks(Request::Version)},
    {"help wins over version", {"--version", "--help"}, Asks(Request::Help)},
    {"help wins before version too", {"-h", "-v"}, Asks(Request::Help)},
    {"help wins over a figure file", {"a.tlrfig", "--help"}, Asks(Request::Help)},

    // The toolkit's own options are its to read, with their values.
    {"a toolkit flag", {"-reverse"}, Window()},
    {"a toolkit flag with two dashes", {"--sync"}, Window()},
    {"a value as the next argument", {"-platform", "offscreen", "a.tlrfig"}, Window("a.tlrfig")},
    {"a value after =", {"--style=fusion", "a.tlrfig"}, Window("a.tlrfig")},
    {"a value that looks like a file", {"-display", ":1"}, Window()},
    {"a value missing at the end", {"-platform"}, Window()},
    {"the QML debugger's option", {"-qmljsdebugger=port:1234"}, Window()},
    {"toolkit options before --version",
     {"-reverse", "-platform", "offscreen", "--style=fusion", "--version"},
     Asks(Request::Version)},

    // "--" ends the options: what follows is the figure file, however it is named.
    {"-- alone", {"--"}, Window()},
    {"a file after --", {"--", "figure.txt"}, Window("figure.txt")},
    {"an option's name after --", {"--", "--help"}, Window("--help")},
    {"options before --", {"--version", "--"}, Asks(Request::Version)},

    // Pricing reads its own arguments; --help and --version still win.
    {"--cost", {"--cost", "a.txt", "b.txt"}, Asks(Request::Price)},
    {"--breakdown from standard input", {"--breakdown"}, Asks(Request::Price)},
    {"pricing leaves an unknown option to the pricing",
     {"--cost", "--bogus"},
     Asks(Request::Price)},
    {"pricing takes files after --", {"--cost", "--", "--help"}, Asks(Request::Price)},
    {"help wins over --cost", {"--cost", "--help"}, Asks(Request::Help)},
    {"version wins over --breakdown", {"--breakdown", "-v"}, Asks(Request::Version)},
    {"--tune", {"--tune", "a.txt"}, Asks(Request::Price)},
    {"--tune after its files", {"a.txt", "b.txt", "--tune"}, Asks(Request::Price)},
    {"--compare", {"--compare", "a.txt", "-"}, Asks(Request::Price)},
    {"--compare leaves the count of its files to the pricing",
     {"--compare", "a.txt", "b.txt", "c.txt"},
     Asks(Request::Price)},
    {"help wins over --compare", {"--compare", "a.txt", "b.txt", "-h"}, Asks(Request::Help)},
    {"version wins over --tune", {"--tune", "--version"}, Asks(Request::Version)},
    {"--tune after -- is a figure file", {"--", "--tune"}, Window("--tune")},
    {"two files after -- with --compare after them",
     {"--", "a.txt", "--compare"},
     Refused("unexpected argument '--compare'")},

    // What is refused, at the first argument at fault, even after --help.
    {"an unknown option", {"--bogus"}, Refused("unknown option '--bogus'")},
    {"an unknown option with one dash", {"-bogus=1"}, Refused("unknown option '-bogus=1'")},
    {"an unknown option before --help", {"--bogus", "--help"}, Refused("unknown option '--bogus'")},
    {"an unknown option after --help", {"--help", "--bogus"}, Refused("unknown option '--bogus'")},
    {"a second figure file",
     {"-style", "fusion", "first.tlrfig", "second.tlrfig"},
     Refused("unexpected argument 'second.tlrfig'")},
    {"a second figure file after --",
     {"--", "first.tlrfig", "second.tlrfig"},
     Refused("unexpected argument 'second.tlrfig'")},
    {"a figure file on both sides of --",
     {"first.tlrfig", "--", "second.tlrfig"},
     Refused("unexpected argument 'second.tlrfig'")},
    {"a lone dash", {"-"}, Refused("unexpected argument '-'")},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsWhatItAsks) {
    const CommandLineCase& c = GetParam();
    std::vector<const char*> argv = {"tlr-figcalc"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(ReadCommandLine(static_cast<int>(argv.size()), argv.data()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EachCommandLine, CommandLineTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace figcalc::app
