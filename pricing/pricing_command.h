// Pricing figure texts from the command line: "--cost" prints each figure's cost, "--breakdown"
// where it comes from, "--tune" what each cell and option is worth, for figure texts in files
// or on standard input, and "--compare A B" two figures' breakdowns side by side. Plain C++
// with no toolkit, so it runs where no display is.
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
// breakdown, and with --tune its worth (WorthText), a blank line between figures. Unless one
// plain file holds one figure, each line starts with the file's name, the figure's first line
// and a tab each. A figure or file that cannot be read is reported on the error stream as
// "FILE:LINE: reason", leaves the line "cannot be read" in its place, and the run goes on.
// --compare A B takes exactly two files of one figure each and prints ComparisonText (term, A,
// B, B minus A; the cost last), or "cannot be compared" when either is not one readable figure.
// The exit status: 0 when every figure was priced, 1 when one could not be read (or the output
// could not be written), 2 for a wrong command line.
int RunPricingCommand(int argc, const char* const argv[], std::string_view program,
                      const PricingStreams& streams = {});

}  // namespace figcalc
