// Reading figure texts as they arrive from a file or a pipe: a whole figure is read without
// waiting for more, an endless text or one that is no figure text ends the reading within a
// bounded number of bytes, and a text that cannot be read on says so where it stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_builder.h"
#include "figure_cost.h"
#include "figure_text.h"
#include "text_sources.h"

namespace figcalc {
namespace {

using testing_support::EndlessSource;
using testing_support::FigureBuilder;
using testing_support::PieceSource;
using testing_support::ReadWhole;

FigureRecord Priced(const std::string& speed) {
    return FigureBuilder().Values(StatRow::Speed, speed).Option(FigureOption::Faction, 10);
}

// The program writes every line of a figure: once its last line has arrived, the figure is
// read without asking the source for more (which, from a pipe, would wait for the next figure).
TEST(FigureTextFromASource, ReadsAWholeFigureWithoutAskingForMore) {
    const std::string whole = WriteFigureText(Priced("7"));
    for (const std::size_t piece : {1, 5, 4096}) {
        PieceSource source(whole, piece);
        FigureTextReader reader(source);
        FigureTextEntry entry;
        ASSERT_TRUE(reader.Next(entry)) << piece;
        ASSERT_NE(entry.Figure(), nullptr) << entry.Error()->Message();
        EXPECT_EQ(*entry.Figure(), Priced("7"));
        EXPECT_EQ(source.Delivered(), whole.size()) << piece;
        // Every read delivered bytes: none was made that would have waited.
        EXPECT_EQ(source.Reads(), (whole.size() + piece - 1) / piece) << piece;
    }
    // A figure with lines left out ends only where the text does.
    PieceSource partial("Talonreach figure\nSpeed\t1\n", 4096);
    FigureTextReader reader(partial);
    EXPECT_TRUE(reader.Next().has_value());
    EXPECT_EQ(partial.Reads(), 2u);
}

TEST(FigureTextFromASource, StartsTheNextFigureAfterAWholeOne) {
    const std::string whole = WriteFigureText(Priced("7"));
    const struct {
        const char* what;
        std::string after;
        std::vector<std::string> errors;  // per entry after the first, "" for a figure
    } cases[] = {
        {"the next figure", "\n\nTalonreach figure\nSpeed\t3\n", {""}},
        {"empty lines and cells", "\n\t\t\n\r\n", {}},
        {"a line of the figure again",
         "Speed\t3\n",
         {"line 17: a second \"Speed\" line after a whole figure (the first is on line 8); "
          "expected a \"Talonreach figure\" line to start the next figure"}},
        {"then the next figure",
         "Arrows\t2\nTalonreach figure\nSpeed\t3",
         {"line 17: a second \"Arrows\" line after a whole figure (the first is on line 5); "
          "expected a \"Talonreach figure\" line to start the next figure",
          ""}},
    };
    for (const auto& c : cases) {
        const auto read = ReadWhole(whole + c.after);
        ASSERT_EQ(read.entries.size(), c.errors.size() + 1) << c.what;
        EXPECT_NE(read.entries[0].Figure(), nullptr) << c.what;
        for (std::size_t i = 0; i < c.errors.size(); ++i) {
            const FigureTextError* error = read.entries[i + 1].Error();
            EXPECT_EQ(error ? error->Message() : "", c.errors[i]) << c.what;
        }
    }
    // A paste of a whole figure and a stray line says what is wrong with the line.
    const auto pasted = ReadFigureText(whole + "Speed\t3\n");
    ASSERT_TRUE(std::holds_alternative<FigureTextError>(pasted));
    EXPECT_EQ(std::get<FigureTextError>(pasted).line, 17u);
    EXPECT_NE(std::get<FigureTextError>(pasted).what.find("after a whole figure"),
              std::string::npos);
}

// A cell holding a NUL is written in quotes and reads back as it was, though a NUL outside
// quotes ends the reading.
TEST(FigureTextFromASource, KeepsANulInAValueThroughWritingAndReading) {
    FigureRecord figure = Priced("7");
    figure.Cell(StatRow::Attack, 4).valueText = std::string(
        "1\0"
        "2",
        3);
    const std::string text = WriteFigureText(figure);
    EXPECT_NE(text.find(std::string("\t\"1\0"
                                    "2\"\t",
                                    7)),
              std::string::npos);
    PieceSource source(text, 3);
    FigureTextReader reader(source);
    const auto entry = reader.Next();
    ASSERT_TRUE(entry && entry->Figure());
    EXPECT_EQ(*entry->Figure(), figure);
}

// What never ends, and what is no figure text, are read no further than the limit of the
// figure they are taken for, or a window past the byte that gives them away.
TEST(FigureTextFromASource, EndsAnEndlessTextWithinAFiguresLimit) {
    constexpr std::size_t kWindow = 128 * 1024;  // what the reader asks for at a time
    constexpr std::size_t kMebibyte = 1 << 20;
    const struct {
        const char* what;
        std::string start, pattern;
        std::size_t longestField;
        std::size_t readAtMost;
        std::string error;        // of the one entry
        std::string restNotRead;  // empty when the entry says why it stopped
    } cases[] = {
        {"lines that are no figure's (yes)", "", "y\n", kMebibyte, 2 * kWindow + kMebibyte,
         "line 1, field 1: \"y\" is not a line of a figure text",
         "a figure that cannot be read goes on for more than 1 MiB without another figure's "
         "first line; the rest is not read"},
        {"NULs (/dev/zero)", "", std::string(1, '\0'), kMebibyte, kWindow,
         "line 1, field 1: a NUL byte (\\x00), which no text holds", ""},
        {"one endless line of text", "", "Talonreach figures ", kMebibyte, 2 * kWindow + kMebibyte,
         "line 1: a line of more than 1 MiB; expected at most 1 MiB in one line", ""},
        {"an endless value", "Speed\t\"", "7", kMebibyte / 4, 2 * kWindow + kMebibyte,
         "line 1, field 2: a value of more than 256 KiB is too long to hold",
         "a figure that cannot be read goes on for more than 1 MiB without another figure's "
         "first line; the rest is not read"},
    };
    for (const auto& c : cases) {
        EndlessSource source(c.start, c.pattern);
        FigureTextReader reader(source, {c.longestField, kMebibyte, kMebibyte});
        const auto entry = reader.Next();
        ASSERT_TRUE(entry && entry->Error()) << c.what;
        EXPECT_EQ(entry->Error()->Message().substr(0, c.error.size()), c.error) << c.what;
        EXPECT_FALSE(reader.Next().has_value()) << c.what;
        const FigureTextError* stop = reader.RestNotRead();
        EXPECT_EQ(stop ? stop->what : "", c.restNotRead) << c.what;
        EXPECT_LE(source.Delivered(), c.readAtMost) << c.what;
    }
}

TEST(FigureTextFromASource, SaysWhereItCouldNotBeReadOn) {
    const std::string whole = WriteFigureText(Priced("7"));
    {  // within a figure: that figure's error
        PieceSource source("Talonreach figure\nSpeed\t1\n", 7, "Input/output error");
        FigureTextReader reader(source);
        const auto entry = reader.Next();
        ASSERT_TRUE(entry && entry->Error());
        EXPECT_EQ(entry->Error()->Message(),
                  "line 3: the rest of the text cannot be read: Input/output error");
        EXPECT_FALSE(reader.Next().has_value());
        EXPECT_EQ(reader.RestNotRead(), nullptr);
    }
    {  // between figures: the rest not read
        PieceSource source(whole, 7, "Input/output error");
        FigureTextReader reader(source);
        const auto entry = reader.Next();
        ASSERT_TRUE(entry && entry->Figure());
        EXPECT_FALSE(reader.Next().has_value());
        ASSERT_NE(reader.RestNotRead(), nullptr);
        EXPECT_EQ(reader.RestNotRead()->Message(),
                  "line 17: it cannot be read on: Input/output error");
    }
}

// Whether more than one figure is in a text is known from the start of the second: nothing of
// it is read further.
TEST(FigureTextFromASource, TellsWhetherAnotherFigureFollows) {
    const std::string whole = WriteFigureText(Priced("7"));
    const struct {
        const char* what;
        std::string text;
        bool another;
    } cases[] = {
        {"one whole figure", whole, false},
        {"one whole figure and empty lines", whole + "\n\t\t\r\n\n", false},
        {"two figures", whole + whole, true},
        {"a whole figure and a stray line", whole + "Speed\t1\n", true},
        {"a figure that cannot be read", "Faction\tBlue\nSpeed\t1\n", false},
        {"a figure that cannot be read, then one", "Faction\tBlue\nTalonreach figure\n", true},
        {"a figure with lines left out, then one", "Speed\t1\nTalonreach figure\n", true},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {1, 4096}) {
            PieceSource source(c.text, piece);
            FigureTextReader reader(source);
            ASSERT_TRUE(reader.Next().has_value()) << c.what;
            EXPECT_EQ(reader.AnotherFigureFollows(), c.another) << c.what << ", pieces " << piece;
            EXPECT_EQ(reader.Next().has_value(), c.another) << c.what << ", pieces " << piece;
        }
    }
}

// Read to be priced, a figure keeps its cells' numbers only, and costs what its record does.
TEST(FigureTextFromASource, ReadsTheNumbersTheRecordPricesAt) {
    const std::vector<FigureRecord> figures = {
        Priced("7"),
        FigureBuilder().Values(StatRow::Attack, "1e400"),  // beyond the double range: 0
        FigureBuilder()
            .Values(StatRow::Damage, " 3.5e0x")
            .Code(StatRow::Damage, 2, 1)
            .Option(FigureOption::Arc, 2),
        FigureBuilder().Value(StatRow::Speed, 3, "\"9\"\t").Code(StatRow::Speed, 1, 10),
    };
    std::string text;
    for (const FigureRecord& figure : figures)
        AppendFigureText(figure, text);
    text += "Talonreach figure\nSpeed\t4\n";  // lines left out: the start values
    PieceSource source(text, 5);
    FigureTextReader reader(source);
    FigureNumbersEntry entry;
    std::vector<FigureRecord> expected = figures;
    expected.push_back(FigureBuilder().Value(StatRow::Speed, 1, "4"));
    for (const FigureRecord& figure : expected) {
        ASSERT_TRUE(reader.Next(entry));
        ASSERT_NE(entry.Figure(), nullptr) << entry.Error()->Message();
        EXPECT_EQ(FigureCost(FigureReading(entry.Figure()->dial, entry.Figure()->options)),
                  FigureCost(figure));
        EXPECT_EQ(entry.Figure()->options, figure.options);
    }
    EXPECT_FALSE(reader.Next(entry));
}

}  // namespace
}  // namespace figcalc
