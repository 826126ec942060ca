// Writing figure texts: the written form of a figure, and figures of every kind through write
// and read and back, value texts of any content and length unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "catalogues.h"
#include "figure_builder.h"
#include "figure_cost.h"
#include "figure_text.h"
#include "read_one.h"

namespace figcalc {
namespace {

using testing_support::FigureBuilder;
using testing_support::ReadOne;

TEST(WriteFigureText, WritesEveryLineInItsPlace) {
    const FigureRecord figure = FigureBuilder()
                                    .Option(FigureOption::Faction, 10)
                                    .Option(FigureOption::Range, 3)
                                    .Option(FigureOption::Cavalry, 1)
                                    .Option(FigureOption::Arrows, 2)
                                    .Option(FigureOption::Arc, 1)
                                    .Values(StatRow::Speed, "8")
                                    .Value(StatRow::Attack, 1, "10")
                                    .Value(StatRow::Attack, 2, "a\tb")
                                    .Value(StatRow::Attack, 3, "say \"hi\"")
                                    .Value(StatRow::Attack, 4, "")
                                    .Value(StatRow::Attack, 5, "two\nlines")
                                    .Value(StatRow::Attack, 6, "cr\r")
                                    .Value(StatRow::Attack, 7, "5\"")
                                    .Code(StatRow::Speed, 1, 3)
                                    .Code(StatRow::Speed, 2, 3)
                                    .Code(StatRow::Damage, 12, 9);
    const std::string none11 = "\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone";
    EXPECT_EQ(
        WriteFigureText(figure),
        "Talonreach figure\n"
        "Faction\tVeilkin\n"
        "Range\t8\"\n"
        "Cavalry\tYes\n"
        "Arrows\t2\n"
        "Arc\t180\u00B0\n"
        "Click\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\n"
        "Speed\t8\t8\t8\t8\t8\t8\t8\t8\t8\t8\t8\t8\n"
        "Attack\t10\t\"a\tb\"\t\"say \"\"hi\"\"\"\t\"\"\t\"two\nlines\"\t\"cr\r\"\t\"5\"\"\"\t0"
        "\t0\t0\t0\t0\n"
        "Defense\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
        "Damage\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
        "Speed ability\tCharge\tCharge\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone"
        "\tNone\n"
        "Attack ability" +
            none11 + "\tNone\n" + "Defense ability" + none11 + "\tNone\n" + "Damage ability" +
            none11 + "\tPierce\n" + "Figure Cost\t" + FigureCostText(figure, ".") + "\n");
}

TEST(WriteFigureText, AppendsToWhatATextAlreadyHolds) {
    std::string text = "before\n";
    AppendFigureText(StartFigure(), text);
    EXPECT_EQ(text, "before\n" + WriteFigureText(StartFigure()));
}

// A code text the window would not write is written as the ability the engine sees in it, so
// the figure read back costs the same.
TEST(WriteFigureText, WritesTheAbilityTheEngineReadsInACodeText) {
    const struct {
        const char* codeText;
        const char* written;
    } cases[] = {{"03", "Charge"}, {"3.0", "Charge"}, {" 1 0", "Stealth"}, {"11", "None"},
                 {"-3", "None"},   {"2.5", "None"},   {"abc", "None"},     {"", "None"}};
    for (const auto& c : cases) {
        const FigureRecord figure =
            FigureBuilder().Values(StatRow::Speed, "9").CodeText(StatRow::Speed, 1, c.codeText);
        const std::string text = WriteFigureText(figure);
        EXPECT_NE(text.find("Speed ability\t" + std::string(c.written) + "\t"), std::string::npos)
            << c.codeText;
        EXPECT_EQ(FigureCost(ReadOne(text)), FigureCost(figure)) << c.codeText;
    }
}

TEST(WriteFigureText, WritesAPositionOutsideItsListAsAnEmptyEntry) {
    const FigureRecord figure = FigureBuilder().Option(FigureOption::Faction, kNoSelection);
    const std::string text = WriteFigureText(figure);
    EXPECT_NE(text.find("\nFaction\t\n"), std::string::npos);
    EXPECT_EQ(ReadOne(text), StartFigure());  // the start entry, as for a missing line
}

// Value texts of the kinds that break naive tab-separated text, long and short.
class RandomFigures {
  public:
    explicit RandomFigures(unsigned seed) : random_(seed) {}

    FigureRecord Next() {
        FigureRecord figure = StartFigure();
        for (int option = 0; option < kFigureOptionCount; ++option) {
            const auto size = OptionEntries(static_cast<FigureOption>(option)).size();
            figure.options[option] = Below(static_cast<int>(size));
        }
        for (StatRow row : kStatRows) {
            const int abilities = static_cast<int>(SpecialAbilities(row).size());
            for (int click = 1; click <= kClickCount; ++click) {
                DialCell& cell = figure.Cell(row, click);
                cell.valueText = ValueText();
                cell.codeText = std::to_string(Below(3) == 0 ? Below(abilities) : 0);
            }
        }
        return figure;
    }

  private:
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    std::string ValueText() {
        static const std::string pieces[] = {"0",
                                             "12",
                                             "",
                                             "\t",
                                             "\n",
                                             "\r",
                                             "\r\n",
                                             "\"",
                                             "\"\"",
                                             " ",
                                             "1e3",
                                             "-",
                                             ".",
                                             "\u00E9",
                                             "\u20AC",
                                             "\U0001F600",
                                             "Talonreach figure",
                                             "Speed",
                                             ",",
                                             "x"};
        std::string text;
        switch (Below(8)) {
            case 0:  // plain digits, as typed
                return std::to_string(Below(100));
            case 1:  // a long paste: 100 k characters with quotes and line breaks among them
                for (int i = 0; i < 100'000; ++i)
                    text += "7\"\n\t"[Below(40) % 4 == 0 ? Below(4) : 0];
                return text;
            default:
                for (int count = Below(6); count > 0; --count)
                    text += pieces[Below(std::size(pieces))];
                return text;
        }
    }

    std::mt19937 random_;
};

TEST(FigureText, RandomFiguresReadBackAsTheSameFigureAndText) {
    RandomFigures figures(20261204);
    for (int i = 0; i < 200; ++i) {
        const FigureRecord figure = figures.Next();
        const std::string text = WriteFigureText(figure);
        const FigureRecord readBack = ReadOne(text);
        ASSERT_EQ(readBack, figure) << "figure " << i << ":\n" << text.substr(0, 2000);
        ASSERT_EQ(WriteFigureText(readBack), text) << "figure " << i;
    }
}

TEST(FigureText, ManyFiguresInOneTextReadBackInTurn) {
    RandomFigures figures(7);
    std::vector<FigureRecord> written;
    std::string text;
    for (int i = 0; i < 30; ++i) {
        written.push_back(figures.Next());
        AppendFigureText(written.back(), text);
    }
    FigureTextReader reader(text);
    for (const FigureRecord& figure : written) {
        const auto entry = reader.Next();
        ASSERT_TRUE(entry.has_value());
        ASSERT_NE(entry->Figure(), nullptr) << entry->Error()->Message();
        EXPECT_EQ(*entry->Figure(), figure);
    }
    EXPECT_FALSE(reader.Next().has_value());
}

// A spreadsheet's copy of the grid: CR LF line ends, every field quoted, rows padded with
// empty cells to the widest row.
TEST(FigureText, ReadsBackAsASpreadsheetCopiesItsGrid) {
    RandomFigures figures(99);
    const FigureRecord figure = figures.Next();
    const std::string written = WriteFigureText(figure);
    std::string spreadsheet;
    // The options' entries are taken from the written text, the value texts from the figure.
    for (const std::string_view name :
         {"Talonreach figure", "Faction", "Range", "Cavalry", "Arrows", "Arc"}) {
        spreadsheet += "\"" + std::string(name) + "\"";
        if (name != "Talonreach figure") {
            const std::size_t at = written.find("\n" + std::string(name) + "\t");
            ASSERT_NE(at, std::string::npos);
            const std::size_t valueStart = at + name.size() + 2;
            std::string entry =
                written.substr(valueStart, written.find('\n', valueStart) - valueStart);
            std::string quoted;
            for (char c : entry)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            spreadsheet += "\t\"" + quoted + "\"";
        }
        spreadsheet += std::string(12, '\t') + "\r\n";
    }
    for (StatRow row : kStatRows) {
        spreadsheet += "\"" + std::string(StatRowName(row)) + "\"";
        for (int click = 1; click <= kClickCount; ++click) {
            std::string quoted;
            for (char c : figure.Cell(row, click).valueText)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            spreadsheet += "\t\"" + quoted + "\"";
        }
        spreadsheet += "\r\n";
    }
    for (StatRow row : kStatRows) {
        spreadsheet += std::string(StatRowName(row)) + " ability";
        for (int click = 1; click <= kClickCount; ++click) {
            const int code = std::stoi(figure.Cell(row, click).codeText);
            spreadsheet +=
                "\t" + std::string(SpecialAbilities(row)[static_cast<std::size_t>(code)]);
        }
        spreadsheet += "\r\n";
    }
    EXPECT_EQ(ReadOne(spreadsheet), figure);
}

}  // namespace
}  // namespace figcalc
