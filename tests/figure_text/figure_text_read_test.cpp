// Reading figure texts: what each forgiving rule accepts, and what each strict rule refuses,
// with the message that names the line, the field and what was expected.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "figure_builder.h"
#include "figure_text.h"
#include "read_one.h"
#include "text_sources.h"

namespace figcalc {
namespace {

using namespace std::string_literals;
using testing_support::Described;
using testing_support::FigureBuilder;
using testing_support::ReadInPieces;
using testing_support::ReadOne;
using testing_support::ReadWhole;

// Read from a file or a pipe a piece at a time, a text reads as it does whole: pieces of one
// byte split every field, character and line end.
void ExpectTheSameInPieces(const std::string& text, FigureTextLimits limits = {}) {
    const auto whole = ReadWhole(text, limits);
    for (const std::size_t piece : {1, 2, 3, 7, 64}) {
        const auto pieces = ReadInPieces(text, piece, limits);
        EXPECT_EQ(pieces, whole) << "in pieces of " << piece << ":\n"
                                 << Described(pieces) << "whole:\n"
                                 << Described(whole);
    }
}

struct ReadCase {
    const char* what;
    std::string text;
    std::function<void(FigureBuilder&)> expected;  // changes to the start figure
};

void PrintTo(const ReadCase& readCase, std::ostream* out) {
    *out << readCase.what;
}

class ReadsFigureText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsFigureText, AsTheFigureItDescribes) {
    FigureBuilder expected;
    GetParam().expected(expected);
    EXPECT_EQ(ReadOne(GetParam().text), expected.Build());
    ExpectTheSameInPieces(GetParam().text);
}

const std::string kFullStartFigure =
    "Talonreach figure\n"
    "Faction\tAmber Syndicate\n"
    "Range\t0\"\n"
    "Cavalry\tNo\n"
    "Arrows\t0\n"
    "Arc\t90\u00B0\n"
    "Click\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\n"
    "Speed\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "Attack\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "Defense\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "Damage\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "Speed ability\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\n"
    "Attack ability\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\n"
    "Defense ability\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\n"
    "Damage ability\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\n"
    "Figure Cost\t0\n";

const auto kNothing = [](FigureBuilder&) {};

INSTANTIATE_TEST_SUITE_P(
    EachForgivingRule, ReadsFigureText,
    ::testing::Values(
        ReadCase{"every line, as written", kFullStartFigure, kNothing},
        ReadCase{"no line at all but the header", "Talonreach figure\n", kNothing},
        ReadCase{"without the header, click and cost lines", "Speed\t5\nFaction\tVeilkin\n",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1, "5").Option(FigureOption::Faction, 10);
                 }},
        ReadCase{"lines in any order",
                 "Damage ability\tBattle Fury\nArc\t270\u00B0\nDamage\t4\nRange\t14\"\n"
                 "Cavalry\tYes\nArrows\t3\n",
                 [](FigureBuilder& f) {
                     f.Code(StatRow::Damage, 1, 1)
                         .Option(FigureOption::Arc, 2)
                         .Value(StatRow::Damage, 1, "4")
                         .Option(FigureOption::Range, 6)
                         .Option(FigureOption::Cavalry, 1)
                         .Option(FigureOption::Arrows, 3);
                 }},
        ReadCase{"a row of fewer than twelve values keeps the rest at 0",
                 "Attack\t9\t8\nClick\t1\t2\n",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Attack, 1, "9").Value(StatRow::Attack, 2, "8");
                 }},
        ReadCase{"a spreadsheet's trailing empty fields",
                 "Faction\tHero\t\t\t\nSpeed\t1\t\t\t\nSpeed ability\tBound\t\t\n",
                 [](FigureBuilder& f) {
                     f.Option(FigureOption::Faction, 4)
                         .Value(StatRow::Speed, 1, "1")
                         .Code(StatRow::Speed, 1, 2);
                 }},
        ReadCase{"an empty field between values is an empty text, or no ability",
                 "Speed\t1\t\t3\nDefense ability\tDodge\t\tDodge\n",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1, "1")
                         .Value(StatRow::Speed, 2, "")
                         .Value(StatRow::Speed, 3, "3")
                         .Code(StatRow::Defense, 1, 3)
                         .Code(StatRow::Defense, 3, 3);
                 }},
        ReadCase{"carriage returns before the line feeds, and at the very end",
                 "Talonreach figure\r\nSpeed\t7\r\nFaction\tNightfen\r",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1, "7").Option(FigureOption::Faction, 8);
                 }},
        ReadCase{"empty lines and rows of empty cells between lines",
                 "\n\nSpeed\t2\n\t\t\t\n\r\nAttack\t3\n\n",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1, "2").Value(StatRow::Attack, 1, "3");
                 }},
        ReadCase{"abilities by their codes", "Speed ability\t10\t3\t0\nDamage ability\t9\n",
                 [](FigureBuilder& f) {
                     f.Code(StatRow::Speed, 1, 10)
                         .Code(StatRow::Speed, 2, 3)
                         .Code(StatRow::Damage, 1, 9);
                 }},
        ReadCase{"value texts exactly as they stand",
                 "Attack\t007\t 1 2\t1e3\tabc\t-4.5\t\u00E9t\u00E9\n",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Attack, 1, "007")
                         .Value(StatRow::Attack, 2, " 1 2")
                         .Value(StatRow::Attack, 3, "1e3")
                         .Value(StatRow::Attack, 4, "abc")
                         .Value(StatRow::Attack, 5, "-4.5")
                         .Value(StatRow::Attack, 6, "\u00E9t\u00E9");
                 }},
        ReadCase{"quoted values: tabs, line breaks and doubled quotes inside",
                 "Speed\t\"a\tb\"\t\"two\nlines\"\t\"say \"\"hi\"\"\"\t\"\"\t5\"\nAttack\t1\n",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1, "a\tb")
                         .Value(StatRow::Speed, 2, "two\nlines")
                         .Value(StatRow::Speed, 3, "say \"hi\"")
                         .Value(StatRow::Speed, 4, "")
                         .Value(StatRow::Speed, 5, "5\"")
                         .Value(StatRow::Attack, 1, "1");
                 }},
        ReadCase{"a quoted value ending its line with a carriage return and line feed",
                 "Speed\t\"1\r\n2\"\r\nAttack\t\"3\"\r\n",
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1, "1\r\n2").Value(StatRow::Attack, 1, "3");
                 }},
        ReadCase{
            "option entries and names quoted as a spreadsheet quotes them",
            "\"Range\"\t\"8\"\"\"\n\"Speed ability\"\t\"Charge\"\n",
            [](FigureBuilder& f) { f.Option(FigureOption::Range, 3).Code(StatRow::Speed, 1, 3); }},
        ReadCase{"a byte order mark before the text", "\xEF\xBB\xBFSpeed\t3\n",
                 [](FigureBuilder& f) { f.Value(StatRow::Speed, 1, "3"); }},
        ReadCase{"the cost line is not read back", "Speed\t1\nFigure Cost\t999.99\tanything\n",
                 [](FigureBuilder& f) { f.Value(StatRow::Speed, 1, "1"); }},
        ReadCase{"an option line with no entry keeps the start entry", "Faction\nArc\t\t\n",
                 kNothing},
        ReadCase{"a NUL in a quoted value",
                 std::string("Speed\t\"1\0"
                             "2\"\n",
                             11),
                 [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1,
                             std::string("1\0"
                                         "2",
                                         3));
                 }},
        ReadCase{
            "a quoted value as long as a value may be, and ending a line of its own",
            "Speed\t\"" + std::string(200, '7') + "\"\r\nAttack\t2",
            [](FigureBuilder& f) {
                f.Value(StatRow::Speed, 1, std::string(200, '7')).Value(StatRow::Attack, 1, "2");
            }},
        ReadCase{"characters of two, three and four bytes in values",
                 "Speed\t\u00E9\t\u20AC\t\U0001F600\t\"\u20AC\"\n", [](FigureBuilder& f) {
                     f.Value(StatRow::Speed, 1, "\u00E9")
                         .Value(StatRow::Speed, 2, "\u20AC")
                         .Value(StatRow::Speed, 3, "\U0001F600")
                         .Value(StatRow::Speed, 4, "\u20AC");
                 }}));

struct ErrorCase {
    const char* what;
    std::string text;
    std::string message;  // FigureTextError::Message()
    FigureTextLimits limits{};
};

void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
    *out << errorCase.what;
}

class RefusesFigureText : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RefusesFigureText, NamingTheLineFieldAndWhatWasExpected) {
    const auto result = ReadFigureText(GetParam().text, GetParam().limits);
    const auto* error = std::get_if<FigureTextError>(&result);
    ASSERT_NE(error, nullptr) << "the text was read";
    EXPECT_EQ(error->Message(), GetParam().message);
    ExpectTheSameInPieces(GetParam().text, GetParam().limits);
}

const std::string kLineNames =
    "Talonreach figure, Faction, Range, Cavalry, Arrows, Arc, Click, Speed, Attack, Defense, "
    "Damage, Speed ability, Attack ability, Defense ability, Damage ability, Figure Cost";

INSTANTIATE_TEST_SUITE_P(
    EachStrictRule, RefusesFigureText,
    ::testing::Values(
        ErrorCase{"an unknown first field", "Speed\t1\nSpede\t2\n",
                  "line 2, field 1: \"Spede\" is not a line of a figure text; expected one of: " +
                      kLineNames},
        ErrorCase{"a name in another case", "speed\t1\n",
                  "line 1, field 1: \"speed\" is not a line of a figure text; expected one of: " +
                      kLineNames},
        ErrorCase{
            "text in a row that starts with an empty field", "\t1\n",
            "line 1, field 1: an empty field; expected the line's name, one of: " + kLineNames},
        ErrorCase{"a row of thirteen values", "Speed\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\n",
                  "line 1, field 14: \"13\" is one field too many; expected at most 12 values, "
                  "one per click"},
        ErrorCase{"a thirteenth value after empty ones",
                  "Attack\t1" + std::string(12, '\t') + "x\n",
                  "line 1, field 14: \"x\" is one field too many; expected at most 12 values, "
                  "one per click"},
        ErrorCase{"an option entry its list does not have", "Faction\tBlue\n",
                  "line 1, field 2: \"Blue\" is not in the Faction list; expected one of: Amber "
                  "Syndicate, Brass Fusiliers, Duskmere, Eastwind Accord, Hero, Kestrel Vanguard, "
                  "Maw Brood, Multiple, Nightfen, Oakthorn Warband, Veilkin"},
        ErrorCase{
            "a range without its inch mark", "Range\t8\n",
            "line 1, field 2: \"8\" is not in the Range list; expected one of: 0\", 4\", 6\", "
            "8\", 10\", 12\", 14\""},
        ErrorCase{
            "an arc in other words", "Arc\t90 degrees\n",
            "line 1, field 2: \"90 degrees\" is not in the Arc list; expected one of: 90\u00B0, "
            "180\u00B0, 270\u00B0"},
        ErrorCase{"two entries for one option", "Cavalry\tNo\tYes\n",
                  "line 1, field 3: \"Yes\" is one field too many; expected one entry after the "
                  "line's name"},
        ErrorCase{
            "an ability of another row", "Damage ability\tNone\tFlight\n",
            "line 1, field 3: \"Flight\" is not in the Damage ability list; expected one of: None, "
            "Battle Fury, Berserk, Command, Demoralized, Magic Confusion, Magic "
            "Enhancement, Magic Freeze, Necromancy, Pierce (or its code, 0 to 9)"},
        ErrorCase{
            "a code past the row's list", "Damage ability\t10\n",
            "line 1, field 2: \"10\" is not in the Damage ability list; expected one of: None, "
            "Battle Fury, Berserk, Command, Demoralized, Magic Confusion, Magic "
            "Enhancement, Magic Freeze, Necromancy, Pierce (or its code, 0 to 9)"},
        ErrorCase{
            "a signed code", "Attack ability\t+3\n",
            "line 1, field 2: \"+3\" is not in the Attack ability list; expected one of: None, "
            "Flame/Lightning, Healing, Magic Blast, Magic Healing, Shockwave, Sneak Attack, "
            "Sweep, Vampirism, Venom, Weapon Master (or its code, 0 to 10)"},
        ErrorCase{
            "a long unknown name is shown cut short",
            "Speed ability\t" + std::string(100, 'x') + "\n",
            "line 1, field 2: \"" + std::string(40, 'x') +
                "...\" is not in the Speed ability list; expected one of: None, Aquatic, Bound, "
                "Charge, Flight, Force March, Magic Levetation, Nimble, Quickness, Ram, "
                "Stealth (or its code, 0 to 10)"},
        ErrorCase{"a long unknown name cut short between two doubled quotes",
                  "Arc\t\"" + std::string(79, 'x') + "\"\"" + std::string(30, 'x') + "\"\n",
                  "line 1, field 2: \"" + std::string(40, 'x') +
                      "...\" is not in the Arc list; expected one of: 90\u00B0, 180\u00B0, "
                      "270\u00B0"},
        ErrorCase{"fields after the header", "Talonreach figure\tv2\n",
                  "line 1, field 2: \"v2\" is one field too many; expected nothing after the "
                  "line's name"},
        ErrorCase{"clicks out of order", "Click\t1\t3\n",
                  "line 1, field 3: \"3\"; expected the click number 2 (the columns are clicks 1 "
                  "to 12 in order)"},
        ErrorCase{"a click left out", "Click\t1\t\t3\n",
                  "line 1, field 3: an empty field; expected the click number 2 (the columns are "
                  "clicks 1 to 12 in order)"},
        ErrorCase{"a row given twice", "Speed\t1\nAttack\t2\nSpeed\t3\n",
                  "line 3: a second \"Speed\" line in this figure; expected each line once (the "
                  "first is on line 1)"},
        ErrorCase{"a byte that is not UTF-8", "Speed\t1\nAttack\t\xFF\n",
                  "line 2, field 2: a byte that is not UTF-8 (\\xFF); expected UTF-8 text (the "
                  "rest is not read)"},
        ErrorCase{"an overlong encoding", "Speed\t\xC0\xAF\n",
                  "line 1, field 2: a byte that is not UTF-8 (\\xC0); expected UTF-8 text (the "
                  "rest is not read)"},
        ErrorCase{"an encoded surrogate", "Speed\t\xED\xA0\x80\n",
                  "line 1, field 2: bytes that are not UTF-8 (\\xED\\xA0); expected UTF-8 text "
                  "(the rest is not read)"},
        ErrorCase{"a character cut short at the end", "Speed\t\xE2\x82",
                  "line 1, field 2: a character cut short by the end of the text (\\xE2\\x82); "
                  "expected UTF-8 text"},
        ErrorCase{"not UTF-8 in a quoted value's third line", "Speed\t1\t\"a\nb\nc\xFE\"\n",
                  "line 3, field 3: a byte that is not UTF-8 (\\xFE); expected UTF-8 text (the "
                  "rest is not read)"},
        ErrorCase{"not UTF-8 in a line's name", "Sp\xE9\x65\x64\t1\n",
                  "line 1, field 1: a byte that is not UTF-8 (\\xE9); expected UTF-8 text (the "
                  "rest is not read)"},
        ErrorCase{"a quote never closed", "Speed\t1\n\nAttack\t\"2\t3\n",
                  "line 3, field 2: the quote that opens the field is never closed; expected a "
                  "\" after the field's text"},
        ErrorCase{"text after a closing quote", "Speed\t\"1\"2\n",
                  "line 1, field 2: text after the closing quote; expected a tab or the end of "
                  "the line"},
        ErrorCase{"a value longer than can be held", "Speed\t1\t123456789\n",
                  "line 1, field 3: a value of more than 8 bytes is too long to hold; expected at "
                  "most 8 bytes",
                  FigureTextLimits{8}},
        ErrorCase{"a quoted value longer than can be held", "Speed\t\"12345\"\"6789\"\n",
                  "line 1, field 2: a value of more than 8 bytes is too long to hold; expected at "
                  "most 8 bytes",
                  FigureTextLimits{8}},
        ErrorCase{"a line longer than a line may be", "Speed\t1\t2\t3\t4\t5\t6\t7\n",
                  "line 1: a line of more than 16 bytes; expected at most 16 bytes in one line "
                  "(the rest is not read)",
                  FigureTextLimits{kGibibyte, 16}},
        ErrorCase{"a figure longer than a figure may be",
                  "Talonreach figure\nSpeed\t1\nAttack\t2\nDefense\t3\n",
                  "line 3: a figure of more than 32 bytes; expected at most 32 bytes in one "
                  "figure (the rest is not read)",
                  FigureTextLimits{kGibibyte, kGibibyte, 32}},
        ErrorCase{"a NUL outside quotes", std::string("Speed\t1\n\0\0\0\n", 12),
                  "line 2, field 1: a NUL byte (\\x00), which no text holds; expected a figure "
                  "text (the rest is not read)"},
        ErrorCase{"a quote still open at the end of a line that is no value's",
                  "Speed\t1\n\"Attack\n\"\t2\n",
                  "line 2, field 1: the quote that opens the field is still open at the end of "
                  "the line; expected a \" before it (only a value may hold a line break)"},
        ErrorCase{"control bytes of a field, shown as escapes", "Faction\tA\x01\x1B[2J\x7F\n",
                  "line 1, field 2: \"A\\x01\\x1B[2J\\x7F\" is not in the Faction list; expected "
                  "one of: Amber Syndicate, Brass Fusiliers, Duskmere, Eastwind Accord, Hero, "
                  "Kestrel Vanguard, Maw Brood, Multiple, Nightfen, Oakthorn Warband, Veilkin"},
        ErrorCase{"nothing at all", "",
                  "line 1: no figure here; expected a figure text, "
                  "starting with a \"Talonreach figure\" line"},
        ErrorCase{"empty lines only", "\n\t\n\r\n",
                  "line 1: no figure here; expected a figure text, starting with a \"Talonreach "
                  "figure\" line"},
        ErrorCase{"two figures where one is asked for",
                  "Talonreach figure\nSpeed\t1\nTalonreach figure\nSpeed\t2\n",
                  "line 3: a second figure starts here; expected one figure only"}));

// Several figures in one text: each is read or refused on its own, and a refused one does not
// take its neighbours with it.
TEST(FigureTextReader, ReadsEachFigureOfATextInTurn) {
    const std::string text =
        "Speed\t1\n"                             // 1: a figure without its header line
        "Talonreach figure\n"                    // 2
        "Faction\tBlue\n"                        // 3: refused
        "Speed\t\"an open quote\n"               // 4
        "\n"                                     // 5
        "Talonreach figure\r\n"                  // 6
        "Speed\t3\n"                             // 7
        "Talonreach figure\n"                    // 8
        "Attack\t\"never\n"                      // 9: refused, and the quote swallows nothing
        "Talonreach figure\tof the next kind\n"  // 10: refused
        "Talonreach figure\n"                    // 11
        "Damage\t4";                             // 12
    ExpectTheSameInPieces(text);
    FigureTextReader reader(text);
    std::vector<FigureTextEntry> entries;
    while (auto entry = reader.Next())
        entries.push_back(std::move(*entry));

    ASSERT_EQ(entries.size(), 6u);
    const auto value = [](const FigureTextEntry& entry, StatRow row) {
        return entry.Figure() ? entry.Figure()->Cell(row, 1).valueText : "(refused)";
    };
    EXPECT_EQ(entries[0].firstLine, 1u);
    EXPECT_EQ(value(entries[0], StatRow::Speed), "1");
    EXPECT_EQ(entries[1].firstLine, 2u);
    ASSERT_NE(entries[1].Error(), nullptr);
    EXPECT_EQ(entries[1].Error()->line, 3u);
    EXPECT_EQ(entries[1].Error()->field, 2u);
    EXPECT_EQ(entries[2].firstLine, 6u);
    EXPECT_EQ(value(entries[2], StatRow::Speed), "3");
    ASSERT_NE(entries[3].Error(), nullptr);
    EXPECT_EQ(entries[3].firstLine, 8u);
    EXPECT_EQ(entries[3].Error()->line, 9u);
    ASSERT_NE(entries[4].Error(), nullptr);
    EXPECT_EQ(entries[4].Error()->line, 10u);
    EXPECT_EQ(entries[5].firstLine, 11u);
    EXPECT_EQ(value(entries[5], StatRow::Damage), "4");
}

TEST(FigureTextReader, FindsNoFigureInEmptyLines) {
    FigureTextReader reader("\n\r\n\t\t\n");
    EXPECT_FALSE(reader.Next().has_value());
}

TEST(FigureTextError, MessageNamesTheLineAndFieldOrTheLineAlone) {
    EXPECT_EQ((FigureTextError{4, 2, "why"}).Message(), "line 4, field 2: why");
    EXPECT_EQ((FigureTextError{4, 2, "why"}).Reason(), "field 2: why");
    EXPECT_EQ((FigureTextError{4, 0, "why"}).Message(), "line 4: why");
    EXPECT_EQ((FigureTextError{4, 0, "why"}).Reason(), "why");
}

}  // namespace
}  // namespace figcalc
