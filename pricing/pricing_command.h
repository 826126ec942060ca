// Pricing figure texts from the command line: "--cost" prints each figure's cost, "--breakdown"
// where it comes from, for figure texts in files or on standard input. Plain C++ with no
// toolkit, so it runs where no display is.
#pragma once

#include <cstdio>
#include <string_view>

namespace figcalc {

// Where a pricing run reads figure texts given as "-", and writes its results and complaints.
struct PricingStreams {
    std::FILE* input = stdin;
    std::FILE* output = stdout;
    std::FILE* errors = stderr;
};

// Whether the argument, before any "--", asks for pricing instead of the window.
bool IsPricingOption(std::string_view argument);
// Whether any of the arguments (argv[1] on) asks for pricing.
bool AsksForPricing(int argc, const char* const argv[]);

// Prices every figure of every file the arguments name (standard input when none does, and for
// "-"): one line per figure, its cost with "." as the decimal separator; with --breakdown its
// breakdown, a blank line between figures. With several files each line starts with the file's
// name and a tab. A figure or file that cannot be read is reported on the error stream as
// "FILE:LINE: reason" and the run goes on. The exit status: 0 when every figure was priced, 1
// when one could not be read (or the output could not be written), 2 for a wrong command line.
int RunPricingCommand(int argc, const char* const argv[], std::string_view program,
                      const PricingStreams& streams = {});

}  // namespace figcalc
