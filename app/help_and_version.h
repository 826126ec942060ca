// What the program writes instead of opening a window: its help, its version, and the line
// that refuses a command line. A text that cannot all be written (a full disk, a closed
// output) is a failure, said in one line on standard error, as GNU programs do.
#pragma once

#include <string_view>

namespace figcalc::app {

// Each returns the program's exit status: 0 once the whole text is written, 1 where it could
// not be.
int ShowHelp();
int ShowVersion();

// Says why the command line is refused, pointing to --help; returns the exit status, 2.
int RefuseCommandLine(std::string_view complaint);

}  // namespace figcalc::app
