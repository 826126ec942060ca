#include "pricing_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cost_breakdown.h"
#include "figure_cost.h"
#include "figure_text.h"

namespace figcalc {
namespace {

constexpr std::string_view kCostOption = "--cost";
constexpr std::string_view kBreakdownOption = "--breakdown";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kStandardInput = "-";
// How standard input is named where a file's name would stand.
constexpr std::string_view kStandardInputName = "(standard input)";

enum class PricingMode { Cost, Breakdown };

struct PricingArguments {
    PricingMode mode = PricingMode::Cost;
    std::vector<std::string_view> files;
};

void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// The arguments, or the complaint about them.
std::optional<PricingArguments> ReadArguments(int argc, const char* const argv[],
                                              std::string& complaint) {
    PricingArguments arguments;
    std::optional<std::string_view> modeOption;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument == kStandardInput || !argument.starts_with('-')) {
            arguments.files.push_back(argument);
        } else if (argument == kEndOfOptions) {
            optionsEnded = true;
        } else if (IsPricingOption(argument)) {
            if (modeOption && *modeOption != argument) {
                complaint = "--cost and --breakdown cannot be given together";
                return std::nullopt;
            }
            modeOption = argument;
            arguments.mode = argument == kCostOption ? PricingMode::Cost : PricingMode::Breakdown;
        } else {
            complaint = "unknown option '" + std::string(argument) + "'";
            return std::nullopt;
        }
    }
    if (arguments.files.empty()) arguments.files.push_back(kStandardInput);
    return arguments;
}

// The whole of a file, or of standard input for "-"; false with the reason on failure.
bool ReadWhole(std::string_view file, std::FILE* input, std::string& text, std::string& reason) {
    std::FILE* stream = input;
    if (file != kStandardInput) {
        stream = std::fopen(std::string(file).c_str(), "rb");
        if (stream == nullptr) {
            reason = std::strerror(errno);
            return false;
        }
        // One allocation of the file's size, rather than doubling past it.
        struct stat status {};
        if (::fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode)) {
            try {
                text.reserve(static_cast<std::size_t>(status.st_size));
            } catch (const std::bad_alloc&) {
            }
        }
    }
    bool read = true;
    try {
        char buffer[1 << 16];
        for (;;) {
            const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream);
            text.append(buffer, count);
            if (count < sizeof buffer) break;
        }
        if (std::ferror(stream)) {
            reason = std::strerror(errno);
            read = false;
        }
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
        read = false;
    }
    if (stream != input) std::fclose(stream);
    return read;
}

// Each line of `text` with the prefix before it.
std::string Prefixed(std::string_view prefix, std::string_view text) {
    std::string lines;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        lines.append(prefix).append(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

class PricingRun {
  public:
    PricingRun(const PricingArguments& arguments, std::string_view program,
               const PricingStreams& streams)
        : arguments_(arguments), program_(program), streams_(streams) {}

    int Run() {
        for (std::string_view file : arguments_.files)
            PriceFile(file);
        if (std::fflush(streams_.output) != 0 || std::ferror(streams_.output)) {
            Complain(std::string(program_) + ": cannot write the results: " + std::strerror(errno));
            return 1;
        }
        return allPriced_ ? 0 : 1;
    }

  private:
    void PriceFile(std::string_view file) {
        const std::string_view name = file == kStandardInput ? kStandardInputName : file;
        std::string text;
        std::string reason;
        if (!ReadWhole(file, streams_.input, text, reason)) {
            Complain(std::string(name) + ": cannot read it: " + reason);
            allPriced_ = false;
            return;
        }
        FigureTextReader reader(text);
        bool any = false;
        while (const std::optional<FigureTextEntry> entry = reader.Next()) {
            any = true;
            if (const FigureTextError* error = entry->Error()) {
                Complain(std::string(name) + ":" + std::to_string(error->line) + ": " +
                         error->Reason());
                allPriced_ = false;
                continue;
            }
            Print(name, *entry->Figure());
        }
        if (!any) {
            Complain(std::string(name) + ":1: no figure here; expected a figure text");
            allPriced_ = false;
        }
    }

    void Print(std::string_view name, const FigureRecord& figure) {
        const std::string prefix =
            arguments_.files.size() > 1 ? std::string(name) + "\t" : std::string();
        switch (arguments_.mode) {
            case PricingMode::Cost:
                Write(streams_.output, prefix + FigureCostText(figure, ".") + "\n");
                break;
            case PricingMode::Breakdown:
                if (printedAny_) Write(streams_.output, "\n");
                Write(streams_.output,
                      Prefixed(prefix, BreakdownText(BreakdownRows(BreakDown(figure), "."))));
                break;
        }
        printedAny_ = true;
    }

    void Complain(const std::string& line) { Write(streams_.errors, line + "\n"); }

    const PricingArguments& arguments_;
    std::string_view program_;
    PricingStreams streams_;
    bool allPriced_ = true;
    bool printedAny_ = false;
};

}  // namespace

bool IsPricingOption(std::string_view argument) {
    return argument == kCostOption || argument == kBreakdownOption;
}

bool AsksForPricing(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == kEndOfOptions) return false;
        if (IsPricingOption(argument)) return true;
    }
    return false;
}

int RunPricingCommand(int argc, const char* const argv[], std::string_view program,
                      const PricingStreams& streams) {
    std::string complaint;
    const std::optional<PricingArguments> arguments = ReadArguments(argc, argv, complaint);
    if (!arguments) {
        Write(streams.errors, std::string(program) + ": " + complaint + " (see " +
                                  std::string(program) + " --help)\n");
        return 2;
    }
    return PricingRun(*arguments, program, streams).Run();
}

}  // namespace figcalc
