// The pricing run: each file is read a piece at a time and each figure priced and written as
// soon as it is read, so that the memory of a run is that of one figure whatever the number of
// figures, and a pipe gets its results while its figures still come.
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

#include "cost_breakdown.h"
#include "figure_cost.h"
#include "figure_text.h"
#include "message_text.h"

namespace figcalc {
namespace {

constexpr std::string_view kCostOption = "--cost";
constexpr std::string_view kBreakdownOption = "--breakdown";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kStandardInput = "-";
// How standard input is named where a file's name would stand.
constexpr std::string_view kStandardInputName = "(standard input)";
// What stands in place of the result of a figure that cannot be read.
constexpr std::string_view kNotRead = "cannot be read";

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
            complaint = "unknown option '" + ShownBytes(argument) + "'";
            return std::nullopt;
        }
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
        for (std::string_view file : arguments_.files) {
            PriceFile(file);
            if (output_.Failure() != 0) break;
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

    void PriceFile(std::string_view file) {
        const std::string name = ShownBytes(file == kStandardInput ? kStandardInputName : file);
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
        FigureNumbersEntry entry;  // the engine's numbers, no cell's text
        bool any = false;
        while (reader.Next(entry)) {
            if (const FigureTextError* error = entry.Error()) {
                Complain(name + ":" + std::to_string(error->line) + ": " + error->Reason());
            }
            // A plain file is read on to the next figure's start without waiting.
            if (form_ == Form::Undecided)
                form_ = reader.AnotherFigureFollows() ? Form::Named : Form::Alone;
            any = true;
            Print(name, entry);
            if (output_.Failure() != 0) return;
        }
        const FigureTextError* stop = reader.RestNotRead();
        if (stop != nullptr)
            Complain(name + ":" + std::to_string(stop->line) + ": " + stop->Reason());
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

    void Print(std::string_view name, const FigureNumbersEntry& entry) {
        if (entry.Error() != nullptr) {
            PrintNotRead(name, entry.firstLine);
            return;
        }
        const FigureNumbers& figure = *entry.Figure();
        switch (arguments_.mode) {
            case PricingMode::Cost:
                Prefix(name, entry.firstLine);
                output_.Write(
                    AmountText(FigureCost(FigureReading(figure.dial, figure.options)), "."));
                output_.Write("\n");
                break;
            case PricingMode::Breakdown: {
                if (printedAny_) output_.Write("\n");
                std::string prefix;
                if (form_ == Form::Named)
                    prefix = std::string(name) + "\t" + std::to_string(entry.firstLine) + "\t";
                output_.Write(Prefixed(prefix, BreakdownText(BreakdownRows(
                                                   BreakDown(figure.dial, figure.options), "."))));
                break;
            }
        }
        printedAny_ = true;
    }

    // The one line of a figure, or a file, that cannot be read, in the place of its result.
    void PrintNotRead(std::string_view name, std::optional<std::size_t> line) {
        allPriced_ = false;
        if (arguments_.mode == PricingMode::Breakdown && printedAny_) output_.Write("\n");
        Prefix(name, line);
        output_.Write(kNotRead);
        output_.Write("\n");
        printedAny_ = true;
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
