// The command line's pricing, tuning and comparison, run in-process on files the test writes:
// what it prints on each stream and the status it returns, and that each result is written
// before it reads on. The expected texts are the engine's and the tuning library's own.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cell_worth.h"
#include "cost_breakdown.h"
#include "cost_comparison.h"
#include "figure_cost.h"
#include "figure_text.h"
#include "pricing_command.h"
#include "tuning_figure.h"

namespace figcalc {
namespace {

// A figure with a cost that has decimals, so that the decimal separator shows.
FigureRecord PricedFigure(const std::string& speed) {
    FigureRecord figure = StartFigure();
    for (int click = 1; click <= kClickCount; ++click) {
        figure.Cell(StatRow::Speed, click).valueText = speed;
        figure.Cell(StatRow::Attack, click).valueText = "9";
        figure.Cell(StatRow::Defense, click).valueText = "17";
        figure.Cell(StatRow::Damage, click).valueText = "3";
    }
    figure.Cell(StatRow::Speed, 1).codeText = "3";
    figure.Option(FigureOption::Faction) = 10;
    return figure;
}

std::string Cost(const std::string& speed) {
    return FigureCostText(PricedFigure(speed), ".");
}
std::string Breakdown(const std::string& speed) {
    return BreakdownText(BreakdownRows(BreakDown(PricedFigure(speed)), "."));
}
std::string Worth(const std::string& speed) {
    return WorthText(WorthOf(ReadTuningFigure(PricedFigure(speed))), ".");
}
// The comparison of figure A with figure B: B minus A.
std::string Comparison(const std::string& speedA, const std::string& speedB) {
    return ComparisonText(ComparisonRows(
        CompareCosts(BreakDown(PricedFigure(speedA)), BreakDown(PricedFigure(speedB))), "."));
}

// Each line of `text` with the prefix before it.
std::string Prefixed(const std::string& prefix, const std::string& text) {
    std::string lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start) + 1;
        lines += prefix + text.substr(start, end - start);
        start = end;
    }
    return lines;
}

// A written figure takes this many lines: the second of a text starts on the next.
constexpr int kFigureLines = 16;

struct Outcome {
    int status;
    std::string output;
    std::string errors;
};

// Runs the command with the arguments after the program's name, standard input holding `input`.
class PricingCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("pricing-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string File(const std::string& name, const std::string& text) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static Outcome Run(std::vector<std::string> arguments, const std::string& input = "") {
        arguments.insert(arguments.begin(), "tlr-figcalc");
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        std::string inputCopy = input;
        PricingStreams streams;
        streams.input = fmemopen(inputCopy.data(), inputCopy.size(), "rb");
        if (inputCopy.empty()) streams.input = std::fopen("/dev/null", "rb");
        char* output = nullptr;
        char* errors = nullptr;
        std::size_t outputSize = 0, errorsSize = 0;
        streams.output = open_memstream(&output, &outputSize);
        streams.errors = open_memstream(&errors, &errorsSize);
        Outcome outcome;
        outcome.status =
            RunPricingCommand(static_cast<int>(argv.size()), argv.data(), "tlr-figcalc", streams);
        std::fclose(streams.input);
        std::fclose(streams.output);
        std::fclose(streams.errors);
        outcome.output.assign(output, outputSize);
        outcome.errors.assign(errors, errorsSize);
        std::free(output);
        std::free(errors);
        return outcome;
    }

    std::filesystem::path folder_;
};

TEST_F(PricingCommand, PrintsTheCostAloneForOneFileOfOneFigure) {
    const std::string text = WriteFigureText(PricedFigure("8"));
    ASSERT_NE(Cost("8").find('.'), std::string::npos);
    for (const auto& arguments :
         {std::vector<std::string>{"--cost", File("one.txt", text)},
          std::vector<std::string>{"--cost"}, std::vector<std::string>{"--cost", "-"},
          std::vector<std::string>{File("one.txt", text), "--cost"}}) {
        const Outcome outcome = Run(arguments, text);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.output, Cost("8") + "\n");
        EXPECT_EQ(outcome.errors, "");
    }
    const Outcome breakdown = Run({"--breakdown", File("one.txt", text)});
    EXPECT_EQ(breakdown.status, 0);
    EXPECT_EQ(breakdown.output, Breakdown("8"));
    EXPECT_NE(breakdown.output.find("\nCost\t"), std::string::npos);
}

// Where the output holds more than one figure's result, each line names its file and the
// figure's first line, tab-separated, so that results and figures line up.
TEST_F(PricingCommand, NamesTheFileAndTheFigureWhereThereAreSeveral) {
    const std::string two = WriteFigureText(PricedFigure("8")) + WriteFigureText(PricedFigure("5"));
    const std::string twoFile = File("two.txt", two);
    const std::string first = File("first.txt", WriteFigureText(PricedFigure("8")));
    const std::string second = File("second.txt", WriteFigureText(PricedFigure("5")));
    const std::string secondLine = std::to_string(kFigureLines + 1);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
    } cases[] = {
        {"a file of two figures",
         {"--cost", twoFile},
         "",
         twoFile + "\t1\t" + Cost("8") + "\n" + twoFile + "\t" + secondLine + "\t" + Cost("5") +
             "\n"},
        {"standard input of two figures",
         {"--cost"},
         two,
         "(standard input)\t1\t" + Cost("8") + "\n(standard input)\t" + secondLine + "\t" +
             Cost("5") + "\n"},
        {"several files of one figure",
         {"--cost", first, "-", second},
         WriteFigureText(StartFigure()),
         first + "\t1\t" + Cost("8") + "\n(standard input)\t1\t0\n" + second + "\t1\t" + Cost("5") +
             "\n"},
        {"the breakdowns of a file of two figures",
         {"--breakdown", twoFile},
         "",
         Prefixed(twoFile + "\t1\t", Breakdown("8")) + "\n" +
             Prefixed(twoFile + "\t" + secondLine + "\t", Breakdown("5"))},
        {"the breakdowns of a file given twice",
         {"--breakdown", first, first},
         "",
         Prefixed(first + "\t1\t", Breakdown("8")) + "\n" +
             Prefixed(first + "\t1\t", Breakdown("8"))},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments, c.input);
        EXPECT_EQ(outcome.status, 0) << c.what;
        EXPECT_EQ(outcome.output, c.output) << c.what;
        EXPECT_EQ(outcome.errors, "") << c.what;
    }
}

// Every figure, and every file that holds none, gets one line in its place: results never
// shift onto the wrong figure.
TEST_F(PricingCommand, LeavesALineInThePlaceOfWhatCannotBeRead) {
    const std::string mixed = File("mixed.txt",
                                   "Talonreach figure\nSpeed\t1\n"       // 1
                                   "Talonreach figure\nFaction\tBlue\n"  // 3: refused on line 4
                                   "Talonreach figure\nSpeed\t2\n");     // 5
    const std::string empty = File("empty.txt", "\n\n");
    const std::string missing = (folder_ / "missing.txt").string();
    const std::string blue =
        ":4: field 2: \"Blue\" is not in the Faction list; expected one of: Amber Syndicate, "
        "Brass Fusiliers, Duskmere, Eastwind Accord, Hero, Kestrel Vanguard, Maw Brood, "
        "Multiple, Nightfen, Oakthorn Warband, Veilkin\n";
    const std::string one = FigureCostText(
        std::get<FigureRecord>(ReadFigureText("Talonreach figure\nSpeed\t1\n")), ".");
    const std::string two = FigureCostText(
        std::get<FigureRecord>(ReadFigureText("Talonreach figure\nSpeed\t2\n")), ".");
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string output;
        std::string errors;
    } cases[] = {
        {"a figure among others",
         {"--cost", mixed},
         mixed + "\t1\t" + one + "\n" + mixed + "\t3\tcannot be read\n" + mixed + "\t5\t" + two +
             "\n",
         mixed + blue},
        {"its breakdown",
         {"--breakdown", mixed},
         Prefixed(mixed + "\t1\t",
                  BreakdownText(BreakdownRows(BreakDown(std::get<FigureRecord>(
                                                  ReadFigureText("Talonreach figure\nSpeed\t1\n"))),
                                              "."))) +
             "\n" + mixed + "\t3\tcannot be read\n\n" +
             Prefixed(mixed + "\t5\t",
                      BreakdownText(BreakdownRows(BreakDown(std::get<FigureRecord>(ReadFigureText(
                                                      "Talonreach figure\nSpeed\t2\n"))),
                                                  "."))),
         mixed + blue},
        {"files that hold no figure or cannot be read",
         {"--cost", empty, missing, folder_.string()},
         empty + "\t1\tcannot be read\n" + missing + "\t\tcannot be read\n" + folder_.string() +
             "\t\tcannot be read\n",
         empty + ":1: no figure here; expected a figure text\n" + missing +
             ": cannot read it: No such file or directory\n" + folder_.string() +
             ": cannot read it: Is a directory\n"},
        {"one file that cannot be read",
         {"--cost", missing},
         "cannot be read\n",
         missing + ": cannot read it: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 1) << c.what;
        EXPECT_EQ(outcome.output, c.output) << c.what;
        EXPECT_EQ(outcome.errors, c.errors) << c.what;
    }
}

// What the program did not write (a file's name, a field) reaches a terminal with its control
// bytes and the bytes that are not UTF-8 shown as escapes; the file is still read by its name.
TEST_F(PricingCommand, ShowsNamesAndFieldsWithoutBytesATerminalWouldActOn) {
    const std::string file =
        File("bad\x01\xFF\xFEname.tlrfig", "Talonreach figure\nFaction\tBlu\x1B[31me\n");
    const std::string shown = (folder_ / "bad\\x01\\xFF\\xFEname.tlrfig").string();
    const Outcome outcome = Run({"--cost", file, file});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, shown + "\t1\tcannot be read\n" + shown + "\t1\tcannot be read\n");
    const std::string line =
        shown + ":2: field 2: \"Blu\\x1B[31me\" is not in the Faction list; expected one of: ";
    EXPECT_EQ(outcome.errors.substr(0, line.size()), line);
    EXPECT_EQ(outcome.errors.find_first_of("\x01\x1B\xFF"), std::string::npos) << outcome.errors;

    const Outcome option = Run({"--cost", "--bad\x1B"});
    EXPECT_EQ(option.errors, "tlr-figcalc: unknown option '--bad\\x1B' (see tlr-figcalc --help)\n");
}

// A file that turns out to be no figure text, a symbolic link that leads round in a loop: one
// line each, that says what it is.
TEST_F(PricingCommand, SaysWhyAFileIsNoFigureText) {
    const std::string binary = File("binary", std::string("\x7F"
                                                          "ELF\x02\x01\x01\x00\x00",
                                                          9));
    const std::string latin = File("latin", "Talonreach figure\nFaction\tV\xE9ilkin\n");
    std::filesystem::create_symlink(folder_ / "loop", folder_ / "loop");
    const std::string loop = (folder_ / "loop").string();
    const struct {
        std::string file;
        std::string errors;
    } cases[] = {
        {binary,
         binary +
             ":1: field 1: a NUL byte (\\x00), which no text holds; expected a figure text (the "
             "rest is not read)\n"},
        {latin, latin + ":2: field 2: a byte that is not UTF-8 (\\xE9); expected UTF-8 text (the "
                        "rest is not read)\n"},
        {loop, loop + ": cannot read it: Too many levels of symbolic links\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run({"--cost", c.file});
        EXPECT_EQ(outcome.status, 1) << c.file;
        EXPECT_EQ(outcome.output, "cannot be read\n") << c.file;
        EXPECT_EQ(outcome.errors, c.errors) << c.file;
    }
}

// Through a pipe, each result is written before the program waits for the next figure.
TEST(PricingThroughAPipe, WritesEachResultBeforeWaitingForMore) {
    int input[2], output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    PricingStreams streams;
    streams.input = ::fdopen(input[0], "rb");
    streams.output = ::fdopen(output[1], "wb");
    char* errors = nullptr;
    std::size_t errorsSize = 0;
    streams.errors = open_memstream(&errors, &errorsSize);
    int status = -1;
    std::thread run([&] {
        const char* argv[] = {"tlr-figcalc", "--cost"};
        status = RunPricingCommand(2, argv, "tlr-figcalc", streams);
        std::fclose(streams.output);
    });
    // The next line of the results, or what came before the results ended (or a minute went).
    std::string received;
    const auto nextLine = [&] {
        for (;;) {
            if (const std::size_t feed = received.find('\n'); feed != std::string::npos) {
                std::string line = received.substr(0, feed);
                received.erase(0, feed + 1);
                return line;
            }
            pollfd ready{output[0], POLLIN, 0};
            char piece[256];
            const ssize_t count =
                ::poll(&ready, 1, 60'000) > 0 ? ::read(output[0], piece, sizeof piece) : 0;
            if (count <= 0) return std::exchange(received, {});
            received.append(piece, static_cast<std::size_t>(count));
        }
    };
    const auto send = [&](const std::string& text) {
        ASSERT_EQ(::write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    send(WriteFigureText(PricedFigure("8")));
    EXPECT_EQ(nextLine(), "(standard input)\t1\t" + Cost("8"));
    send(WriteFigureText(PricedFigure("5")));
    EXPECT_EQ(nextLine(),
              "(standard input)\t" + std::to_string(kFigureLines + 1) + "\t" + Cost("5"));
    send("Talonreach figure\nFaction\tBlue\n");
    EXPECT_EQ(nextLine(),
              "(standard input)\t" + std::to_string(2 * kFigureLines + 1) + "\tcannot be read");
    ::close(input[1]);
    EXPECT_EQ(nextLine(), "");
    run.join();
    ::close(output[0]);
    std::fclose(streams.input);
    std::fclose(streams.errors);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::string(errors, errorsSize).substr(0, 35),
              "(standard input):34: field 2: \"Blue");
    std::free(errors);
}

TEST_F(PricingCommand, RefusesAWrongCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        const char* complaint;
    } cases[] = {
        {{"--cost", "--bogus"}, "unknown option '--bogus'"},
        {{"--cost", "-platform", "offscreen"}, "unknown option '-platform'"},
        {{"--cost", "--breakdown"}, "--cost and --breakdown cannot be given together"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.errors,
                  "tlr-figcalc: " + std::string(c.complaint) + " (see tlr-figcalc --help)\n");
    }
}

TEST_F(PricingCommand, TakesEverythingAfterADoubleDashAsAFile) {
    File("--cost", WriteFigureText(PricedFigure("8")));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    const Outcome outcome = Run({"--cost", "--", "--cost"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, Cost("8") + "\n");
}

TEST_F(PricingCommand, SaysSoWhenTheResultsCannotBeWritten) {
    const std::string file = File("one.txt", WriteFigureText(PricedFigure("8")));
    PricingStreams streams;
    streams.output = std::fopen("/dev/full", "wb");
    ASSERT_NE(streams.output, nullptr);
    char* errors = nullptr;
    std::size_t errorsSize = 0;
    streams.errors = open_memstream(&errors, &errorsSize);
    const char* argv[] = {"tlr-figcalc", "--cost", file.c_str()};
    EXPECT_EQ(RunPricingCommand(3, argv, "tlr-figcalc", streams), 1);
    std::fclose(streams.output);
    std::fclose(streams.errors);
    EXPECT_EQ(std::string(errors, errorsSize),
              "tlr-figcalc: cannot write the results: No space left on device\n");
    std::free(errors);
}

TEST_F(PricingCommand, WritesAPointWhateverTheLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale could be loaded";
    }
    const std::string file = File("one.txt", WriteFigureText(PricedFigure("8")));
    const Outcome cost = Run({"--cost", file});
    const Outcome breakdown = Run({"--breakdown", file});
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(cost.output, Cost("8") + "\n");
    EXPECT_EQ(cost.output.find(','), std::string::npos);
    EXPECT_EQ(breakdown.output, Breakdown("8"));
}

TEST(AsksForPricing, OnlyForItsOwnOptionsBeforeADoubleDash) {
    const struct {
        std::vector<const char*> argv;
        bool pricing;
    } cases[] = {
        {{"p"}, false},
        {{"p", "--cost"}, true},
        {{"p", "file", "--breakdown"}, true},
        {{"p", "--", "--cost"}, false},
        {{"p", "-cost"}, false},
        {{"p", "--costs"}, false},
        {{"p", "--tune", "file"}, true},
        {{"p", "a", "b", "--compare"}, true},
        {{"p", "--", "--compare", "a", "b"}, false},
        {{"p", "--tunes"}, false},
        {{"p", "-compare"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsksForPricing(static_cast<int>(c.argv.size()), c.argv.data()), c.pricing)
            << c.argv.size();
    }
}

// --tune writes the tuning's own lines for each figure: alone for one plain file of one figure,
// else named and a blank line between figures, as --breakdown. "7.5" is no plain number, so
// that figure's Speed cells are left empty.
TEST_F(PricingCommand, TunesEachFigureAsTheBreakdownIsWritten) {
    ASSERT_NE(Worth("8"), Worth("7.5"));
    const std::string one = WriteFigureText(PricedFigure("8"));
    const std::string oneFile = File("one.txt", one);
    const std::string twoFile = File("two.txt", one + WriteFigureText(PricedFigure("7.5")));
    const std::string secondLine = std::to_string(kFigureLines + 1);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
    } cases[] = {
        {"one file of one figure", {"--tune", oneFile}, "", Worth("8")},
        {"a file given after the option's place", {oneFile, "--tune"}, "", Worth("8")},
        {"a plain standard input of one figure", {"--tune"}, one, Worth("8")},
        {"a file of two figures",
         {"--tune", twoFile},
         "",
         Prefixed(twoFile + "\t1\t", Worth("8")) + "\n" +
             Prefixed(twoFile + "\t" + secondLine + "\t", Worth("7.5"))},
        {"several files",
         {"--tune", oneFile, "-"},
         one,
         Prefixed(oneFile + "\t1\t", Worth("8")) + "\n" +
             Prefixed("(standard input)\t1\t", Worth("8"))},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments, c.input);
        EXPECT_EQ(outcome.status, 0) << c.what;
        EXPECT_EQ(outcome.output, c.output) << c.what;
        EXPECT_EQ(outcome.errors, "") << c.what;
    }
}

TEST_F(PricingCommand, LeavesALineInThePlaceOfAFigureItCannotTune) {
    const std::string mixed = File("mixed.txt", WriteFigureText(PricedFigure("8")) +
                                                    "Talonreach figure\nFaction\tBlue\n" +
                                                    WriteFigureText(PricedFigure("5")));
    const std::string missing = (folder_ / "missing.txt").string();
    const std::string bad = std::to_string(kFigureLines + 1);
    const std::string third = std::to_string(kFigureLines + 3);
    const Outcome outcome = Run({"--tune", mixed, missing});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, Prefixed(mixed + "\t1\t", Worth("8")) + "\n" + mixed + "\t" + bad +
                                  "\tcannot be read\n\n" +
                                  Prefixed(mixed + "\t" + third + "\t", Worth("5")) + "\n" +
                                  missing + "\t\tcannot be read\n");
    const std::string where = mixed + ":" + std::to_string(kFigureLines + 2) + ": field 2: ";
    ASSERT_GE(outcome.errors.size(), where.size());
    EXPECT_EQ(outcome.errors.substr(0, where.size()), where) << outcome.errors;
    EXPECT_NE(outcome.errors.find("\n" + missing + ": cannot read it: No such file or directory\n"),
              std::string::npos)
        << outcome.errors;
}

// --compare writes the comparison's own lines, B minus A, whichever side standard input is.
TEST_F(PricingCommand, ComparesTwoFiguresTermByTerm) {
    const std::string eight = WriteFigureText(PricedFigure("8"));
    const std::string five = WriteFigureText(PricedFigure("5"));
    const std::string a = File("a.txt", eight);
    const std::string b = File("b.txt", five);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string input;
        std::string output;
    } cases[] = {
        {"two files", {"--compare", a, b}, "", Comparison("8", "5")},
        {"the other way round", {"--compare", b, a}, "", Comparison("5", "8")},
        {"the option after the files", {a, b, "--compare"}, "", Comparison("8", "5")},
        {"A from standard input", {"--compare", "-", b}, eight, Comparison("8", "5")},
        {"B from standard input", {"--compare", a, "-"}, five, Comparison("8", "5")},
        {"a figure with itself", {"--compare", a, a}, "", Comparison("8", "8")},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments, c.input);
        EXPECT_EQ(outcome.status, 0) << c.what;
        EXPECT_EQ(outcome.output, c.output) << c.what;
        EXPECT_EQ(outcome.errors, "") << c.what;
    }
    // B minus A: the faster figure A costs more, so the cost's change is negative, and last.
    const std::string output = Run({"--compare", a, b}).output;
    const std::string cost = "Cost\t" + Cost("8") + "\t" + Cost("5") + "\t-";
    ASSERT_GE(output.size(), cost.size());
    EXPECT_EQ(output.substr(output.rfind("\nCost\t") + 1, cost.size()), cost) << output;
}

// Either side that is not one figure that reads is said on the error stream, both sides when
// both are wrong, and the comparison leaves its one line.
TEST_F(PricingCommand, ComparesOnlyTwoFiguresThatRead) {
    const std::string good = File("good.txt", WriteFigureText(PricedFigure("8")));
    const std::string two =
        File("two.txt", WriteFigureText(PricedFigure("8")) + WriteFigureText(PricedFigure("5")));
    const std::string blue = File("blue.txt", "Talonreach figure\nFaction\tBlue\n");
    const std::string empty = File("empty.txt", "\n");
    const std::string missing = (folder_ / "missing.txt").string();
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string errors;  // their start
    } cases[] = {
        {"a missing file",
         {"--compare", missing, good},
         missing + ": cannot read it: No such file or directory\n"},
        {"a folder",
         {"--compare", good, folder_.string()},
         folder_.string() + ": cannot read it: Is a directory\n"},
        {"a figure that cannot be read",
         {"--compare", good, blue},
         blue + ":2: field 2: \"Blue\" is not in the Faction list"},
        {"a file of two figures",
         {"--compare", two, good},
         two + ":" + std::to_string(kFigureLines + 1) +
             ": a second figure; --compare takes one figure from each file\n"},
        {"a file with no figure",
         {"--compare", good, empty},
         empty + ":1: no figure here; expected a figure text\n"},
        {"both wrong",
         {"--compare", missing, empty},
         missing + ": cannot read it: No such file or directory\n" + empty +
             ":1: no figure here; expected a figure text\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 1) << c.what;
        EXPECT_EQ(outcome.output, "cannot be compared\n") << c.what;
        EXPECT_EQ(outcome.errors.substr(0, c.errors.size()), c.errors) << c.what;
    }
}

TEST_F(PricingCommand, RefusesAWrongCommandLineForTuningOrComparing) {
    const std::string good = File("good.txt", WriteFigureText(PricedFigure("8")));
    const std::string two = "--compare takes two figure files, A and B (- for standard input)";
    const struct {
        std::vector<std::string> arguments;
        std::string complaint;
    } cases[] = {
        {{"--compare"}, two},
        {{"--compare", good}, two},
        {{"--compare", good, good, good}, two},
        {{"--compare", "-", "-"}, "--compare can read only one of A and B from standard input"},
        {{"--tune", "--compare", good, good}, "--tune and --compare cannot be given together"},
        {{"--cost", "--tune", good}, "--cost and --tune cannot be given together"},
        {{"--tune", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.complaint;
        EXPECT_EQ(outcome.output, "") << c.complaint;
        EXPECT_EQ(outcome.errors, "tlr-figcalc: " + c.complaint + " (see tlr-figcalc --help)\n");
    }
}

TEST_F(PricingCommand, TunesAndComparesWithAPointWhateverTheLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale could be loaded";
    }
    const std::string a = File("a.txt", WriteFigureText(PricedFigure("8")));
    const std::string b = File("b.txt", WriteFigureText(PricedFigure("5")));
    const Outcome tune = Run({"--tune", a});
    const Outcome compare = Run({"--compare", a, b});
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(tune.output, Worth("8"));
    EXPECT_EQ(compare.output, Comparison("8", "5"));
}

}  // namespace
}  // namespace figcalc
