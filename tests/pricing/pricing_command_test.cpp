// The command line's pricing, run in-process on files the test writes: what it prints on each
// stream and the status it returns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cost_breakdown.h"
#include "figure_cost.h"
#include "figure_text.h"
#include "pricing_command.h"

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

TEST_F(PricingCommand, PrintsOneCostPerFigureWithAPoint) {
    const std::string costs = FigureCostText(PricedFigure("8"), ".") + "\n" +
                              FigureCostText(PricedFigure("5"), ".") + "\n";
    ASSERT_NE(costs.find('.'), std::string::npos);
    const std::string text =
        WriteFigureText(PricedFigure("8")) + WriteFigureText(PricedFigure("5"));
    for (const auto& arguments :
         {std::vector<std::string>{"--cost", File("two.txt", text)},
          std::vector<std::string>{"--cost"}, std::vector<std::string>{"--cost", "-"},
          std::vector<std::string>{File("two.txt", text), "--cost"}}) {
        const Outcome outcome = Run(arguments, text);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.output, costs);
        EXPECT_EQ(outcome.errors, "");
    }
}

TEST_F(PricingCommand, NamesTheFileBeforeEachLineWhenThereAreSeveral) {
    const std::string first = File("first.txt", WriteFigureText(PricedFigure("8")));
    const std::string second = File("second.txt", WriteFigureText(PricedFigure("5")));
    const Outcome outcome = Run({"--cost", first, "-", second}, WriteFigureText(StartFigure()));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, first + "\t" + FigureCostText(PricedFigure("8"), ".") + "\n" +
                                  "(standard input)\t0\n" + second + "\t" +
                                  FigureCostText(PricedFigure("5"), ".") + "\n");
}

TEST_F(PricingCommand, PrintsWhatCopyBreakdownGivesForEachFigure) {
    const std::string breakdown8 = BreakdownText(BreakdownRows(BreakDown(PricedFigure("8")), "."));
    const std::string breakdown5 = BreakdownText(BreakdownRows(BreakDown(PricedFigure("5")), "."));
    const std::string file =
        File("two.txt", WriteFigureText(PricedFigure("8")) + WriteFigureText(PricedFigure("5")));
    Outcome outcome = Run({"--breakdown", file});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, breakdown8 + "\n" + breakdown5);
    EXPECT_NE(outcome.output.find("\nCost\t"), std::string::npos);

    const std::string single = File("one.txt", WriteFigureText(PricedFigure("8")));
    outcome = Run({"--breakdown", single, single});
    EXPECT_EQ(outcome.status, 0);
    std::string prefixed;
    for (std::size_t start = 0; start < breakdown8.size();) {
        const std::size_t end = breakdown8.find('\n', start) + 1;
        prefixed += single + "\t" + breakdown8.substr(start, end - start);
        start = end;
    }
    EXPECT_EQ(outcome.output, prefixed + "\n" + prefixed);
}

TEST_F(PricingCommand, ReportsWhatCannotBeReadAndPricesTheRest) {
    const std::string mixed = File("mixed.txt", "Talonreach figure\nSpeed\t1\nFaction\tBlue\n" +
                                                    WriteFigureText(PricedFigure("8")));
    const std::string empty = File("empty.txt", "\n\n");
    const std::string missing = (folder_ / "missing.txt").string();
    const Outcome outcome = Run({"--cost", mixed, empty, missing, folder_.string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, mixed + "\t" + FigureCostText(PricedFigure("8"), ".") + "\n");
    EXPECT_EQ(outcome.errors,
              mixed +
                  ":3: field 2: \"Blue\" is not in the Faction list; expected one of: Amber "
                  "Syndicate, Brass Fusiliers, Duskmere, Eastwind Accord, Hero, Kestrel "
                  "Vanguard, Maw Brood, Multiple, Nightfen, Oakthorn Warband, Veilkin\n" +
                  empty + ":1: no figure here; expected a figure text\n" + missing +
                  ": cannot read it: No such file or directory\n" + folder_.string() +
                  ": cannot read it: Is a directory\n");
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
    EXPECT_EQ(outcome.output, FigureCostText(PricedFigure("8"), ".") + "\n");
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
    EXPECT_EQ(cost.output, FigureCostText(PricedFigure("8"), ".") + "\n");
    EXPECT_EQ(cost.output.find(','), std::string::npos);
    EXPECT_EQ(breakdown.output, BreakdownText(BreakdownRows(BreakDown(PricedFigure("8")), ".")));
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsksForPricing(static_cast<int>(c.argv.size()), c.argv.data()), c.pricing)
            << c.argv.size();
    }
}

}  // namespace
}  // namespace figcalc
