#include "help_and_version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "about_links.h"
#include "command_line.h"
#include "program_version.h"

namespace figcalc::app {
namespace {

constexpr std::string_view kUsage =
    "Usage: tlr-figcalc [OPTION]... [FILE]\n"
    "  or:  tlr-figcalc --cost [FILE]...\n"
    "  or:  tlr-figcalc --breakdown [FILE]...\n"
    "  or:  tlr-figcalc --tune [FILE]...\n"
    "  or:  tlr-figcalc --compare A B\n"
    "Prices one figure of the tabletop miniatures game Talonreach from its combat dial.\n"
    "With a FILE, the window opens with the figure that figure file holds.\n"
    "\n"
    "  --cost         print the cost of every figure in the figure texts of the FILEs,\n"
    "                 one line each, without opening a window\n"
    "  --breakdown    print where each figure's cost comes from, a term per line\n"
    "  --tune         print what each cell of each figure is worth: a line per row,\n"
    "                 per click the change one up and one down (empty where there is\n"
    "                 none), then the cost of each option's other entries\n"
    "  --compare      print the breakdowns of the one figure in A and the one in B side\n"
    "                 by side, a term per line: name, A, B, B minus A; the cost last\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "  --             end the options: every argument after it is a FILE\n"
    "\n"
    "With --cost, --breakdown or --tune and no FILE, or where FILE is -, the figure texts\n"
    "are read from standard input; each figure is priced as soon as it is read, with a\n"
    "blank line between figures of several lines. Unless one plain file holds one figure,\n"
    "each line starts with the file's name and the line the figure starts on,\n"
    "tab-separated. A figure that cannot be read leaves the line 'cannot be read', is\n"
    "reported as FILE:LINE: reason, and the others are still priced. For --compare, A or\n"
    "B may be -; each must hold one figure, or the line 'cannot be compared' stands in\n"
    "the comparison's place.\n"
    "\n"
    "The toolkit's own options (-platform, -display, -style and the like) work as Qt\n"
    "defines them, except that the window is never mirrored (-reverse).\n"
    "\n"
    "Exit status: 0 once the window is closed or every figure was priced, 1 if no window\n"
    "can be opened, a figure could not be read or the output cannot be written, 2 for an\n"
    "option or argument it does not know.\n"
    "\n";

// Where people reach the maker: the about panel's addresses, so that both always agree.
constexpr std::string_view kMailScheme = "mailto:";
static_assert(std::string_view(ui::kMakerMail.address).starts_with(kMailScheme));
constexpr std::string_view kBugAddress =
    std::string_view(ui::kMakerMail.address).substr(kMailScheme.size());
constexpr std::string_view kHomePage = ui::kMakerWebsite.address;

// Who holds the copyright, and under which licence the program is given, as LICENSE says.
constexpr std::string_view kCopyright = "Copyright (C) 2026 Embervale";
constexpr std::string_view kLicence =
    "License Expat (the MIT licence): <https://spdx.org/licenses/MIT.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Writes the pieces one after another; whether they arrived, the stream's error flag tells.
void Write(std::FILE* stream, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces)
        std::fwrite(piece.data(), 1, piece.size(), stream);
}

// Ends the run: text that could not all be written is a failure. Most such faults show only
// when the buffer is flushed, so standard output is closed here and every step checked;
// writing is assumed to have started with errno cleared.
int FinishWriting() {
    const bool failedWhileWriting = std::ferror(stdout) != 0;
    const int writingError = errno;
    const bool failedToClose = std::fclose(stdout) != 0;
    if (!failedWhileWriting && !failedToClose) return EXIT_SUCCESS;
    const int cause = failedToClose ? errno : writingError;
    if (cause != 0)
        std::fprintf(stderr, "%s: write error: %s\n", kProgram, std::strerror(cause));
    else
        std::fprintf(stderr, "%s: write error\n", kProgram);
    return EXIT_FAILURE;
}

}  // namespace

int ShowHelp() {
    errno = 0;
    Write(stdout, {kUsage, "Report bugs to: ", kBugAddress, "\nHome page: <", kHomePage, ">\n"});
    return FinishWriting();
}

int ShowVersion() {
    errno = 0;
    Write(stdout, {kProgram, " ", ui::kPackageVersion, " (", ui::kVersionAndBuild, ")\n",
                   kCopyright, "\n", kLicence});
    return FinishWriting();
}

int RefuseCommandLine(std::string_view complaint) {
    Write(stderr, {kProgram, ": ", complaint, " (see ", kProgram, " --help)\n"});
    return 2;
}

}  // namespace figcalc::app
