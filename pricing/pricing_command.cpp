// The pricing run: each file is read a piece at a time and each figure priced and written as
// soon as it is read, so that the memory of a run is that of one figure whatever the number of
// figures, and a pipe gets its results while its figures still come. A comparison reads its
// two figures the same way and writes its one result once both are read.
#include "pricing_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cell_worth.h"
#include "cost_breakdown.h"
#include "cost_comparison.h"
#include "figure_cost.h"
#include "figure_text.h"
#include "message_text.h"
#include "tuning_figure.h"

namespace figcalc {
namespace {

constexpr std::string_view kCostOption = "--cost";
constexpr std::string_view kBreakdownOption = "--breakdown";
constexpr std::string_view kTuneOption = "--tune";
constexpr std::string_view kCompareOption = "--compare";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kStandardInput = "-";
// How standard input is named where a file's name would stand.
constexpr std::string_view kStandardInputName = "(standard input)";
// What stands in place of the result of a figure that cannot be read.
constexpr std::string_view kNotRead = "cannot be read";
// What stands in place of a comparison whose two figures are not both read.
constexpr std::string_view kNotCompared = "cannot be compared";

enum class PricingMode { Cost, Breakdown, Tune, Compare };

struct ModeOption {
    std::string_view option;
    PricingMode mode;
};
constexpr ModeOption kModeOptions[] = {{kCostOption, PricingMode::Cost},
                                       {kBreakdownOption, PricingMode::Breakdown},
                                       {kTuneOption, PricingMode::Tune},
                                       {kCompareOption, PricingMode::Compare}};

std::optional<PricingMode> ModeOf(std::string_view argument) {
    for (const ModeOption& mode : kModeOptions) {
        if (mode.option == argument) return mode.mode;
    }
    return std::nullopt;
}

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
        } else if (const std::optional<PricingMode> mode = ModeOf(argument)) {
            if (modeOption && *modeOption != argument) {
                complaint = std::string(*modeOption) + " and " + std::string(argument) +
                            " cannot be given together";
                return std::nullopt;
            }
            modeOption = argument;
            arguments.mode = *mode;
        } else {
            complaint = "unknown option '" + ShownBytes(argument) + "'";
            return std::nullopt;
        }
    }
    if (arguments.mode == PricingMode::Compare) {
        // Two figures, each named: a comparison with one side taken from nowhere is a slip.
        if (arguments.files.size() != 2) {
            complaint = "--compare takes two figure files, A and B (- for standard input)";
            return std::nullopt;
        }
        if (arguments.files[0] == kStandardInput && arguments.files[1] == kStandardInput) {
            complaint = "--compare can read only one of A and B from standard input";
            return std::nullopt;
        }
        return arguments;
    }
    if (arguments.files.empty()) arguments.files.push_back(kStandardInput);
    return arguments;
}

// The results as they come: held in a buffer of their own and handed on before the program may
// wait for input, when the buffer fills, before a complaint (so that the two streams keep their
// order on one terminal) and at the end.
class ResultOutput {
  public:
    explicit ResultOutput(std::FILE* stream) : stream_(stream) {}

    void Write(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kHandedOnAt) Flush();
    }
    void WriteNumber(std::size_t number) {
        std::array<char, 24> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        Write(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    }
    void Flush() {
        if (failure_ != 0) return;
        errno = 0;
        if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
        buffer_.clear();
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) failure_ = errno != 0 ? errno : EIO;
    }
    // The error number of the first write that failed, or 0.
    int Failure() const { return failure_; }

  private:
    static constexpr std::size_t kHandedOnAt = 64 * 1024;

    std::FILE* stream_;
    std::string buffer_;
    int failure_ = 0;
};

// A file, or standard input, read for the reader as it asks; before a read that may wait (a
// pipe, a terminal) and has nothing at hand, what was priced is handed on.
class InputFile final : public FigureTextSource {
  public:
    InputFile(int descriptor, std::FILE* stream, bool ownsDescriptor, bool mayWait,
              std::function<void()> beforeWaiting)
        : descriptor_(descriptor),
          stream_(stream),
          ownsDescriptor_(ownsDescriptor),
          mayWait_(mayWait),
          beforeWaiting_(std::move(beforeWaiting)) {}
    ~InputFile() override {
        if (ownsDescriptor_) ::close(descriptor_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::size_t Read(std::span<char> into, std::string& failure) override {
        if (descriptor_ < 0) {  // a stream of the caller's with no file under it: never waits
            const std::size_t count = std::fread(into.data(), 1, into.size(), stream_);
            if (count == 0 && std::ferror(stream_)) failure = std::strerror(errno);
            return count;
        }
        if (mayWait_ && !ReadyNow()) beforeWaiting_();
        for (;;) {
            const ssize_t count = ::read(descriptor_, into.data(), into.size());
            if (count >= 0) return static_cast<std::size_t>(count);
            if (errno == EINTR) continue;
            failure = std::strerror(errno);
            return 0;
        }
    }

  private:
    bool ReadyNow() const {
        pollfd ready{descriptor_, POLLIN, 0};
        return ::poll(&ready, 1, 0) > 0;
    }

    int descriptor_;
    std::FILE* stream_;
    bool ownsDescriptor_;
    bool mayWait_;
    std::function<void()> beforeWaiting_;
};

// A file opened to be priced: whether it is a plain file (which is read to its end without
// waiting) or a stream (a pipe, a terminal, a device), which may never end.
struct OpenedFile {
    int descriptor = -1;
    bool owned = false;
    bool plain = true;
};

// Opens the file, or standard input for "-"; false with the reason on failure.
bool Open(std::string_view file, std::FILE* input, OpenedFile& opened, std::string& reason) {
    if (file == kStandardInput) {
        opened.descriptor = ::fileno(input);
    } else {
        opened.descriptor = ::open(std::string(file).c_str(), O_RDONLY | O_CLOEXEC);
        if (opened.descriptor < 0) {
            reason = std::strerror(errno);
            return false;
        }
        opened.owned = true;
    }
    if (opened.descriptor < 0) return true;  // a stream in memory
    struct stat status {};
    if (::fstat(opened.descriptor, &status) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = std::strerror(EISDIR);
    } else {
        opened.plain = S_ISREG(status.st_mode);
        return true;
    }
    if (opened.owned) ::close(opened.descriptor);
    return false;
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
        : arguments_(arguments),
          program_(program),
          streams_(streams),
          output_(streams.output),
          form_(arguments.files.size() > 1 ? Form::Named : Form::Undecided) {}

    int Run() {
        if (arguments_.mode == PricingMode::Compare) {
            Compare(arguments_.files[0], arguments_.files[1]);
        } else {
            for (std::string_view file : arguments_.files) {
                PriceFile(file);
                if (output_.Failure() != 0) break;
            }
        }
        output_.Flush();
        if (output_.Failure() != 0) {
            Complain(std::string(program_) +
                     ": cannot write the results: " + std::strerror(output_.Failure()));
            return 1;
        }
        return allPriced_ ? 0 : 1;
    }

  private:
    // How each result stands: alone when one plain file holds one figure, as people price one
    // figure; else after the file's name and the figure's first line, tab-separated, so that
    // every line says which figure it is. A stream may hold any number of figures and gets the
    // names from its first: whether another follows is not known without waiting for it.
    enum class Form { Undecided, Alone, Named };

    static std::string NameOf(std::string_view file) {
        return ShownBytes(file == kStandardInput ? kStandardInputName : file);
    }

    void PriceFile(std::string_view file) {
        const std::string name = NameOf(file);
        OpenedFile opened;
        std::string reason;
        if (!Open(file, streams_.input, opened, reason)) {
            Complain(name + ": cannot read it: " + reason);
            if (form_ == Form::Undecided) form_ = Form::Alone;
            PrintNotRead(name, std::nullopt);
            return;
        }
        if (form_ == Form::Undecided && !opened.plain) form_ = Form::Named;
        InputFile input(opened.descriptor, streams_.input, opened.owned, !opened.plain,
                        [this] { output_.Flush(); });
        FigureTextReader reader(input);
        // The worth of a cell depends on whether its text is a plain number, so the tuning
        // keeps the cells' texts; pricing needs only their numbers.
        if (arguments_.mode == PricingMode::Tune)
            PriceFigures<FigureTextEntry>(name, reader);
        else
            PriceFigures<FigureNumbersEntry>(name, reader);
    }

    template <typename Entry>
    void PriceFigures(const std::string& name, FigureTextReader& reader) {
        Entry entry;
        bool any = false;
        while (reader.Next(entry)) {
            if (const FigureTextError* error = entry.Error()) ComplainAt(name, *error);
            // A plain file is read on to the next figure's start without waiting.
            if (form_ == Form::Undecided)
                form_ = reader.AnotherFigureFollows() ? Form::Named : Form::Alone;
            any = true;
            if (entry.Error() != nullptr)
                PrintNotRead(name, entry.firstLine);
            else
                Print(name, entry.firstLine, *entry.Figure());
            if (output_.Failure() != 0) return;
        }
        const FigureTextError* stop = reader.RestNotRead();
        if (stop != nullptr) ComplainAt(name, *stop);
        if (!any) {
            if (stop == nullptr) Complain(name + ":1: no figure here; expected a figure text");
            if (form_ == Form::Undecided) form_ = Form::Alone;
            PrintNotRead(name, stop != nullptr ? stop->line : 1);
        }
    }

    void Prefix(std::string_view name, std::optional<std::size_t> line) {
        if (form_ != Form::Named) return;
        output_.Write(name);
        output_.Write("\t");
        if (line) output_.WriteNumber(*line);
        output_.Write("\t");
    }

    // Whether each figure's result takes several lines, with a blank line between figures.
    bool ResultsAreBlocks() const {
        return arguments_.mode == PricingMode::Breakdown || arguments_.mode == PricingMode::Tune;
    }

    // A result of several lines, each named as a one-line result is.
    void PrintBlock(std::string_view name, std::size_t line, std::string_view text) {
        if (printedAny_) output_.Write("\n");
        std::string prefix;
        if (form_ == Form::Named) prefix = std::string(name) + "\t" + std::to_string(line) + "\t";
        output_.Write(Prefixed(prefix, text));
    }

    void Print(std::string_view name, std::size_t line, const FigureNumbers& figure) {
        if (arguments_.mode == PricingMode::Cost) {
            Prefix(name, line);
            output_.Write(AmountText(FigureCost(FigureReading(figure.dial, figure.options)), "."));
            output_.Write("\n");
        } else {
            PrintBlock(name, line,
                       BreakdownText(BreakdownRows(BreakDown(figure.dial, figure.options), ".")));
        }
        printedAny_ = true;
    }

    void Print(std::string_view name, std::size_t line, const FigureRecord& figure) {
        PrintBlock(name, line, WorthText(WorthOf(ReadTuningFigure(figure)), "."));
        printedAny_ = true;
    }

    // The one line of a figure, or a file, that cannot be read, in the place of its result.
    void PrintNotRead(std::string_view name, std::optional<std::size_t> line) {
        allPriced_ = false;
        if (ResultsAreBlocks() && printedAny_) output_.Write("\n");
        Prefix(name, line);
        output_.Write(kNotRead);
        output_.Write("\n");
        printedAny_ = true;
    }

    // Both figures are read, each reported on its own where it cannot be, before the one
    // result: the comparison, or the line that stands in its place.
    void Compare(std::string_view a, std::string_view b) {
        std::optional<CostBreakdown> first = BreakdownOfTheOneFigure(a);
        std::optional<CostBreakdown> second = BreakdownOfTheOneFigure(b);
        if (!first || !second) {
            allPriced_ = false;
            output_.Write(kNotCompared);
            output_.Write("\n");
            return;
        }
        output_.Write(ComparisonText(
            ComparisonRows(CompareCosts(std::move(*first), std::move(*second)), ".")));
    }

    // The breakdown of the figure the file holds. A file of several figures is refused rather
    // than its first compared: which figure a script meant is not for the program to guess.
    std::optional<CostBreakdown> BreakdownOfTheOneFigure(std::string_view file) {
        const std::string name = NameOf(file);
        OpenedFile opened;
        std::string reason;
        if (!Open(file, streams_.input, opened, reason)) {
            Complain(name + ": cannot read it: " + reason);
            return std::nullopt;
        }
        InputFile input(opened.descriptor, streams_.input, opened.owned, !opened.plain,
                        [this] { output_.Flush(); });
        FigureTextReader reader(input);
        FigureNumbersEntry entry;
        if (!reader.Next(entry)) {
            if (const FigureTextError* stop = reader.RestNotRead())
                ComplainAt(name, *stop);
            else
                Complain(name + ":1: no figure here; expected a figure text");
            return std::nullopt;
        }
        if (const FigureTextError* error = entry.Error()) {
            ComplainAt(name, *error);
            return std::nullopt;
        }
        const FigureNumbers figure = *entry.Figure();
        if (reader.AnotherFigureFollows() && reader.Next(entry)) {
            Complain(name + ":" + std::to_string(entry.firstLine) +
                     ": a second figure; --compare takes one figure from each file");
            return std::nullopt;
        }
        if (const FigureTextError* stop = reader.RestNotRead()) {
            ComplainAt(name, *stop);
            return std::nullopt;
        }
        return BreakDown(figure.dial, figure.options);
    }

    void ComplainAt(const std::string& name, const FigureTextError& error) {
        Complain(name + ":" + std::to_string(error.line) + ": " + error.Reason());
    }

    void Complain(const std::string& line) {
        output_.Flush();
        Write(streams_.errors, line + "\n");
        std::fflush(streams_.errors);
        allPriced_ = false;
    }

    const PricingArguments& arguments_;
    std::string_view program_;
    PricingStreams streams_;
    ResultOutput output_;
    Form form_;
    bool allPriced_ = true;
    bool printedAny_ = false;
};

}  // namespace

bool IsPricingOption(std::string_view argument) {
    return ModeOf(argument).has_value();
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
