#include "reading_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace figcalc {
namespace {

struct ReadCase {
    std::string text;
    double expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << '"' << (c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text) << '"';
}

// Compares bit for bit, so -0 and +0 are told apart.
void ExpectReads(const std::string& text, double expected) {
    const std::optional<double> value = ReadNumber(text);
    ASSERT_TRUE(value.has_value()) << "text failed to read";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected))
        << "read " << *value << " (" << std::hexfloat << *value << "), expected " << expected;
}

class ReadsAs : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsAs, Value) {
    ExpectReads(GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PlainNumbers, ReadsAs,
                         testing::Values(ReadCase{"", 0}, ReadCase{"0", 0}, ReadCase{"007", 7},
                                         ReadCase{"12", 12}, ReadCase{"+5", 5}, ReadCase{"-5", -5},
                                         ReadCase{"-0", -0.0}, ReadCase{"1.5", 1.5},
                                         ReadCase{".5", 0.5}, ReadCase{"1.", 1},
                                         ReadCase{"0.1", 0.1},
                                         ReadCase{"123456789012345", 123456789012345.0},
                                         ReadCase{"1234567890123456789", 1234567890123456789.0}));

INSTANTIATE_TEST_SUITE_P(Blanks, ReadsAs,
                         testing::Values(ReadCase{" 1 2", 12}, ReadCase{"\t1\n2", 12},
                                         ReadCase{"  - 5", -5}, ReadCase{"1 . 5", 1.5},
                                         ReadCase{"1 E 3", 1000}, ReadCase{"1e - 2", 0.01},
                                         ReadCase{"1e+ 2 1", 1e21}, ReadCase{"   ", 0},
                                         ReadCase{"\r1", 0}, ReadCase{"1\r2", 1}));

INSTANTIATE_TEST_SUITE_P(WhereReadingStops, ReadsAs,
                         testing::Values(ReadCase{"12abc", 12}, ReadCase{"abc", 0},
                                         ReadCase{"1,5", 1}, ReadCase{"1.2.3", 1.2},
                                         ReadCase{"--1", 0}, ReadCase{"+-1", 0}, ReadCase{"+", 0},
                                         ReadCase{"-", 0}, ReadCase{".", 0}, ReadCase{"-.", 0},
                                         ReadCase{"1+2", 1}, ReadCase{"0x10", 0},
                                         ReadCase{"1d3", 1}, ReadCase{"inf", 0}, ReadCase{"nan", 0},
                                         ReadCase{"-inf", 0}, ReadCase{"\xC2\xB9", 0},
                                         ReadCase{"5\xD9\xA3", 5}));

INSTANTIATE_TEST_SUITE_P(
    Exponents, ReadsAs,
    testing::Values(ReadCase{"1E3", 1000}, ReadCase{"1e3", 1000}, ReadCase{"1e-3", 0.001},
                    ReadCase{"1E+3", 1000}, ReadCase{"1E", 1}, ReadCase{"1E+", 1},
                    ReadCase{"1e-", 1}, ReadCase{"1Ex", 1}, ReadCase{"1e3e4", 1000},
                    ReadCase{"1e3.5", 1000}, ReadCase{".e5", 0}, ReadCase{"e5", 0},
                    ReadCase{"2.5e-1", 0.25}, ReadCase{"0e999999999999999999999", 0},
                    ReadCase{"0.0000000000000000000000001e25", 1}, ReadCase{"1e22", 1e22},
                    ReadCase{"1e23", 1e23}, ReadCase{"123456789e-30", 123456789e-30}));

// Correct rounding where a naive digit-by-digit conversion goes wrong.
INSTANTIATE_TEST_SUITE_P(
    CorrectRounding, ReadsAs,
    testing::Values(
        // 2^53 + 1 lies halfway between two doubles: ties to even.
        ReadCase{"9007199254740993", 9007199254740992.0},
        // A non-zero digit a thousand places on tips the halfway case up; zeros alone do not.
        ReadCase{"9007199254740993." + std::string(1000, '0') + "1", 9007199254740994.0},
        ReadCase{"9007199254740993." + std::string(1000, '0'), 9007199254740992.0},
        ReadCase{std::string(5000, '0') + "7", 7},
        ReadCase{"0." + std::string(300, '0') + "1", 1e-301},
        ReadCase{"2.2250738585072011e-308", 2.2250738585072011e-308}, ReadCase{"0.1e1", 1},
        ReadCase{"3.0000000000000001", 3}));

INSTANTIATE_TEST_SUITE_P(
    RangeLimits, ReadsAs,
    testing::Values(ReadCase{"1.7976931348623157e308", std::numeric_limits<double>::max()},
                    // Still rounds down to the largest double, not up to infinity.
                    ReadCase{"1.7976931348623158e308", std::numeric_limits<double>::max()},
                    ReadCase{"4.9e-324", std::numeric_limits<double>::denorm_min()},
                    ReadCase{"1e-310", 1e-310}, ReadCase{"1e-400", 0}, ReadCase{"-1e-400", -0.0},
                    ReadCase{"2e-324", 0}, ReadCase{"1e-99999999999999999999999", 0},
                    ReadCase{"0." + std::string(400, '0') + "1", 0}));

TEST(ReadNumber, FailsBeyondTheDoubleRange) {
    for (const std::string& text :
         {std::string("1e309"), std::string("-1e309"), std::string("1.8e308"),
          std::string("1.7976931348623159e308"), std::string(400, '9'),
          std::string("1e99999999999999999999"), std::string("1") + std::string(309, '0'),
          std::string(" 1 e 4 0 0")}) {
        EXPECT_FALSE(ReadNumber(text).has_value()) << text.substr(0, 30);
    }
}

TEST(ReadNumber, TakesLongTextsWhole) {
    // Megabyte texts: the digits of a number that does not fit, and blanks around a small one.
    EXPECT_FALSE(ReadNumber(std::string(1'000'000, '1')).has_value());
    EXPECT_EQ(ReadNumber(std::string(1'000'000, ' ') + "42" + std::string(1'000'000, ' ')), 42.0);
    EXPECT_EQ(ReadNumber("0." + std::string(1'000'000, '0')), 0.0);
    EXPECT_EQ(ReadNumber("5e" + std::string(1'000'000, '0')), 5.0);
}

// Long runs of digits whose single digits no longer matter are read by their count: leading
// zeros, digits past the kept ones, exponent digits past the cap or zeros before its first
// digit. Each case puts the one digit that matters just before, at and after the edges of such
// runs, and reads it whole and as a cell reads it, resumed after an edit at its end.
TEST(ReadNumber, DigitRunsReadByTheirCountKeepTheDigitThatMatters) {
    // 2^53 + 1 lies halfway between two doubles: only a non-zero digit somewhere after it
    // rounds it up, however far away.
    const std::string halfway = "9007199254740993";
    struct RunCase {
        std::string text;
        std::optional<double> expected;
    };
    std::vector<RunCase> cases;
    for (std::size_t zeros :
         {0, 1, 62, 63, 64, 65, 127, 128, 770, 783, 784, 785, 800, 2047, 2048, 2049, 5000}) {
        const std::string run(zeros, '0');
        cases.push_back({run + "7", 7.0});
        cases.push_back({"0." + run + "7e" + std::to_string(zeros + 1), 7.0});
        cases.push_back({halfway + "." + run + "1", 9007199254740994.0});
        cases.push_back({halfway + "." + run + "0", 9007199254740992.0});
        cases.push_back(
            {halfway + run + "1" + run + "e-" + std::to_string(2 * zeros + 1), 9007199254740994.0});
        cases.push_back(
            {halfway + run + run + "e-" + std::to_string(2 * zeros), 9007199254740992.0});
        cases.push_back({"5e" + run + "2", 500.0});
        cases.push_back({"5e-" + run + "3", 0.005});
        cases.push_back({"1e" + std::string(zeros + 20, '9'), std::nullopt});
        cases.push_back({"1e-" + std::string(zeros + 20, '9'), 0.0});
        cases.push_back({"1e+" + std::string(zeros + 20, '9') + "x", std::nullopt});
    }
    for (const RunCase& c : cases) {
        const std::string shown =
            c.text.substr(0, 30) + "... (" + std::to_string(c.text.size()) + ")";
        EXPECT_EQ(ReadNumber(c.text), c.expected) << shown;
        std::u16string wide(c.text.begin(), c.text.end());
        ResumableReading reading;
        const std::u16string typedOver = wide.substr(0, wide.size() / 2) + u"9";
        reading.Update(typedOver, 0, 0, typedOver.size());
        reading.Update(wide, wide.size() / 2, 1, wide.size() - wide.size() / 2);
        EXPECT_EQ(reading.Value(), c.expected) << "resumed: " << shown;
    }
}

TEST(ReadNumber, IgnoresTheProcessLocale) {
    // The comma-decimal locale comes from the build tree's locale folder (see tests/CMakeLists).
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale could be loaded";
    }
    EXPECT_EQ(ReadNumber("1.5"), 1.5);
    EXPECT_EQ(ReadNumber("1,5"), 1.0);
    EXPECT_EQ(ReadNumber("2.5e-1"), 0.25);
    EXPECT_EQ(ReadNumber("1." + std::string(30, '5')), 1.5555555555555556);
    std::setlocale(LC_ALL, previous.c_str());
}

// The resumable reading against the whole-text reading, after every edit of a long random
// session of edits: appends and deletions at the end (typing), replacements anywhere (pastes,
// undo), and texts long enough for many saved states and for more digits than are kept.
class ResumableReadingTest : public testing::Test {
  protected:
    static std::string Utf8(const std::u16string& text) {
        std::string out;
        for (char16_t c : text) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {  // the test's only other character is U+00E9
                out += "\xc3\xa9";
            }
        }
        return out;
    }

    void ExpectSameAsWhole(const ResumableReading& reading, const std::u16string& text, int step) {
        const std::optional<double> whole = ReadNumber(Utf8(text));
        const std::optional<double> resumed = reading.Value();
        ASSERT_EQ(whole.has_value(), resumed.has_value()) << "step " << step;
        if (whole) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*whole), std::bit_cast<std::uint64_t>(*resumed))
                << "step " << step << ": " << *whole << " vs " << *resumed << ", text of "
                << text.size();
        }
    }
};

TEST_F(ResumableReadingTest, ReadsAsTheWholeTextAfterEveryEdit) {
    // Three kinds of text: blanks with a digit now and then, a number of a few digits spread
    // over thousands of characters, so that a stale saved state shows in the value; digits,
    // beyond the digits kept and the double range; and every character the rule knows, so
    // that reading also stops in every part.
    const std::u16string blanks = u"  \t\n";
    const std::u16string digits = u"0123456789";
    const std::u16string others = u".eE+-x\u00e9";
    for (unsigned seed = 1; seed <= 9; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](std::size_t count) {
            return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
        };
        const auto character = [&, kind = seed % 3] {
            if (kind == 0) return pick(300) == 0 ? digits[pick(10)] : blanks[pick(4)];
            if (kind == 1)
                return pick(20'000) == 0 ? others[pick(others.size())] : digits[pick(10)];
            return pick(30) == 0 ? others[pick(others.size())] : digits[pick(10)];
        };
        std::u16string text;
        ResumableReading reading;
        for (int step = 0; step < 300; ++step) {
            std::size_t from = text.size();
            std::size_t removed = 0;
            std::size_t inserted = 0;
            switch (pick(6)) {
                case 0:
                case 1:  // typed at the end
                    text += character();
                    inserted = 1;
                    break;
                case 2:  // erased at the end
                    if (text.empty()) continue;
                    text.pop_back();
                    from = text.size();
                    removed = 1;
                    break;
                case 3: {  // a paste somewhere, up to a few strides long
                    const std::size_t at = pick(text.size() + 1);
                    std::u16string pasted(pick(6000), u'0');
                    for (char16_t& c : pasted)
                        c = character();
                    text.insert(at, pasted);
                    from = at;
                    inserted = pasted.size();
                    break;
                }
                case 4: {  // a cut somewhere
                    const std::size_t at = pick(text.size() + 1);
                    removed = std::min(pick(3000), text.size() - at);
                    text.erase(at, removed);
                    from = at;
                    break;
                }
                default: {  // one character replaced, as undo might
                    if (text.empty()) continue;
                    const std::size_t at = pick(text.size());
                    text[at] = character();
                    from = at;
                    removed = inserted = 1;
                    break;
                }
            }
            reading.Update(text, from, removed, inserted);
            ExpectSameAsWhole(reading, text, step);
            if (HasFatalFailure()) return;
        }
    }
}

// Edits of long texts where the reading after the change could go wrong: in front of what
// is kept, in the middle, across the last kept digit and the saved states' places, turning
// the last non-zero digit to zero and back, ending the number early and no longer, a point,
// an exponent, a sign and huge cuts. Each step is checked against the whole text.
TEST_F(ResumableReadingTest, EditsOfLongTextsReadAsTheWholeText) {
    constexpr std::size_t kLong = 40'000;
    constexpr std::size_t kEnd = std::u16string::npos;  // the text's end, whatever its length
    std::mt19937 random(7);
    std::u16string someDigits(kLong, u'0');
    for (char16_t& c : someDigits)
        c = static_cast<char16_t>(u'0' + random() % 10);
    const std::u16string zeros(kLong, u'0');
    const std::u16string halfway = u"9007199254740993";  // 2^53 + 1
    struct Edit {
        std::size_t at;
        std::size_t removed;
        std::u16string inserted;
    };
    struct Sequence {
        const char* name;
        std::u16string start;
        std::vector<Edit> edits;
    };
    const std::vector<Sequence> sequences = {
        {"a digit at the front of digits",
         someDigits,
         {{0, 0, u"5"}, {0, 1, u""}, {0, 0, u"0"}, {0, 0, u"123"}, {0, 4, u""}, {0, 1, u"9"}}},
        {"a digit at the front of zeros and a 7",
         zeros + u"7",
         {{0, 0, u"5"}, {0, 1, u""}, {0, 0, u"5"}, {1, 0, u"3"}, {0, 2, u""}, {0, 0, u"0"}}},
        {"in the middle",
         someDigits,
         {{20'000, 0, u"5"}, {20'000, 1, u""}, {20'000, 1, u"0"}, {20'000, 0, u"77777"}}},
        {"across the last kept digit",
         someDigits,
         {{799, 0, u"4"}, {800, 0, u"4"}, {801, 1, u""}, {799, 3, u""}, {790, 20, u"1"}}},
        {"at the saved states' places",
         someDigits,
         {{8191, 0, u"1"}, {8192, 1, u""}, {8193, 0, u"22"}, {16382, 4, u""}, {16384, 0, u"3"}}},
        // Halfway between two doubles: the digits past the kept ones decide the rounding.
        {"the last non-zero digit to zero and back",
         halfway + u"." + zeros + u"3" + zeros.substr(0, 5000),
         {{kLong + 17, 1, u"0"}, {kLong + 17, 1, u"3"}, {15, 1, u"2"}, {15, 1, u"3"}}},
        {"past the kept digits, a non-zero digit among zeros",
         halfway + u"." + zeros,
         {{30'000, 1, u"1"}, {30'000, 1, u"0"}, {5000, 0, u"2"}, {5000, 1, u""}}},
        {"past the kept digits, before the point",
         halfway + zeros + u"e-40000",
         {{20'000, 1, u"1"}, {20'000, 1, u"0"}, {0, 0, u"0"}, {0, 1, u""}, {5000, 0, u"5"}}},
        {"a character that ends the number early, and no more",
         someDigits,
         {{10'000, 0, u"x"}, {10'000, 1, u""}, {0, 0, u"x"}, {0, 1, u""}, {kLong, 0, u" x"}}},
        {"blanks inside",
         someDigits,
         {{5000, 0, u" "}, {6000, 0, u"\t\n"}, {0, 0, u"  "}, {5002, 1, u""}}},
        {"a point",
         someDigits,
         {{30'000, 0, u"."}, {30'000, 1, u""}, {0, 0, u"."}, {100, 0, u"."}, {0, 1, u""}}},
        {"zeros after the point, then a digit",
         u"0." + zeros + u"1",
         {{2, 0, u"0"}, {2, 1, u""}, {1, 1, u""}, {1, 0, u"."}, {0, 0, u"5"}, {0, 1, u""}}},
        {"an exponent",
         someDigits + u"e5",
         {{kEnd, 0, u"0"}, {20'000, 0, u"e-3"}, {20'000, 3, u""}, {kLong, 2, u"E"}}},
        {"a sign",
         someDigits,
         {{0, 0, u"-"}, {0, 1, u"+"}, {0, 1, u""}, {0, 0, u" -"}, {1, 0, u"-"}}},
        {"huge cuts and pastes",
         someDigits + u"." + someDigits,
         {{5000, 30'000, u""}, {1, kEnd, u""}, {kEnd, 0, someDigits}, {0, kEnd, zeros}}},
        {"beyond the double range and back",
         u"9" + zeros.substr(0, 400),
         {{1, 0, u"0"}, {1, 1, u""}, {0, 0, u"0."}, {0, 2, u""}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        std::u16string text = sequence.start;
        ResumableReading reading;
        reading.Update(text, 0, 0, text.size());
        ExpectSameAsWhole(reading, text, 0);
        int step = 1;
        for (const Edit& edit : sequence.edits) {
            const std::size_t at = std::min(edit.at, text.size());
            const std::size_t removed = std::min(edit.removed, text.size() - at);
            text.replace(at, removed, edit.inserted);
            reading.Update(text, at, removed, edit.inserted.size());
            ExpectSameAsWhole(reading, text, step++);
        }
    }
}

TEST_F(ResumableReadingTest, TypingAtTheEndOfAMillionDigits) {
    std::u16string text(1'000'000, u'0');
    text += u"7";
    ResumableReading reading;
    reading.Update(text, 0, 0, text.size());
    EXPECT_EQ(reading.Value(), 7.0);
    for (char16_t c : std::u16string(u"5.5e3 x")) {
        text += c;
        reading.Update(text, text.size() - 1, 0, 1);
        ExpectSameAsWhole(reading, text, 0);
    }
    while (text.size() > 999'990) {
        text.pop_back();
        reading.Update(text, text.size(), 1, 0);
        ExpectSameAsWhole(reading, text, 1);
    }
}

}  // namespace
}  // namespace figcalc
