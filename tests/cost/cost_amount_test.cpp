#include "cost_amount.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace figcalc {
namespace {

struct RoundCase {
    double rawTotal;
    std::int64_t expectedTenThousandths;
};

void PrintTo(const RoundCase& c, std::ostream* out) {
    *out << std::setprecision(17) << c.rawTotal;
}

class RoundsTo : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundsTo, Cents) {
    const std::optional<CostAmount> amount = RoundToCents(GetParam().rawTotal);
    ASSERT_TRUE(amount.has_value());
    EXPECT_EQ(amount->tenThousandths, GetParam().expectedTenThousandths);
}

INSTANTIATE_TEST_SUITE_P(
    Halves, RoundsTo,
    testing::Values(
        // Doubles just below a halfway cent: their 15-digit decimal is the exact half, which
        // rounds away from zero. A binary round(x * 100) / 100 gives the lower cent for these.
        RoundCase{5507.48 * 0.125, 6'884'400},    // 688.43499999999995 -> 688.44
        RoundCase{16482.44 * 0.125, 20'603'100},  // 2060.3049999999998 -> 2060.31
        RoundCase{24802.7 * 0.15, 37'204'100},    // 3720.4049999999997 -> 3720.41
        RoundCase{6.5 * 1.33, 86'500},            // 8.6449999999999996 -> 8.65
        RoundCase{1.005, 10'100},                 // 1.00499999999999989 -> 1.01
        RoundCase{12.5 * 1.33, 166'300},          // exactly 16.625 -> 16.63
        RoundCase{0.125, 1'300}, RoundCase{-0.125, -1'300}, RoundCase{0.005, 100},
        RoundCase{-0.005, -100}, RoundCase{2.675, 26'800}));

INSTANTIATE_TEST_SUITE_P(Ordinary, RoundsTo,
                         testing::Values(RoundCase{0, 0}, RoundCase{-0.0, 0},
                                         RoundCase{24, 240'000}, RoundCase{27 / 5.5, 49'100},
                                         RoundCase{-2.4, -24'000}, RoundCase{0.1 + 0.2, 3'000},
                                         RoundCase{1.0 / 3, 3'300}, RoundCase{0.004999, 0},
                                         RoundCase{-0.004, 0}, RoundCase{-1e-300, 0},
                                         RoundCase{5e-324, 0},
                                         RoundCase{123456.789, 1'234'567'900}));

INSTANTIATE_TEST_SUITE_P(
    FifteenDigitsFirst, RoundsTo,
    testing::Values(
        // Past 15 significant digits the value is first rounded to 15 digits, ties to even.
        RoundCase{100000000000000.5, 1'000'000'000'000'000'000},
        RoundCase{100000000000001.5, 1'000'000'000'000'020'000},
        RoundCase{123456789012345.67, 1'234'567'890'123'460'000},
        // The largest whole amounts of either sign that fit.
        RoundCase{922337203685477.0, 9'223'372'036'854'770'000},
        RoundCase{-922337203685477.0, -9'223'372'036'854'770'000}));

TEST(RoundToCents, RefusesWhatTheAmountCannotHold) {
    const double refused[] = {
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        922337203685477.6,  // 15 digits: 922337203685478, past .5807
        -922337203685477.6,
        1e15,
        1e300,
        9223372036854775808.0,  // 2^63 must never be converted to a 64-bit integer
        std::numeric_limits<double>::max(),
        99999999999999999.0,
    };
    for (double total : refused)
        EXPECT_FALSE(RoundToCents(total).has_value()) << total;
}

struct TextCase {
    std::int64_t tenThousandths;
    const char* separator;
    const char* expected;
};

TEST(AmountText, ShortestDecimalWithTheGivenSeparator) {
    const TextCase cases[] = {
        {0, ".", "0"},
        {125'000, ".", "12.5"},
        {240'000, ".", "24"},
        {-24'000, ".", "-2.4"},
        {-5'000, ".", "-0.5"},
        {100, ".", "0.01"},
        {12'345'678, ".", "1234.5678"},
        {10'000'000'000, ".", "1000000"},
        {125'000, ",", "12,5"},
        {125'000, "\xD9\xAB",
         "12\xD9\xAB"
         "5"},  // a separator of more than one byte
        {std::numeric_limits<std::int64_t>::max(), ".", "922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), ".", "-922337203685477.5808"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(AmountText(CostAmount{c.tenThousandths}, c.separator), c.expected)
            << c.tenThousandths;
    }
}

TEST(CostAmount, RoundingAndTextIgnoreTheProcessLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale could be loaded";
    }
    EXPECT_EQ(RoundToCents(5507.48 * 0.125), CostAmount{6'884'400});
    EXPECT_EQ(AmountText(CostAmount{125'000}, "."), "12.5");
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace figcalc

namespace figcalc {
namespace {

// The plain way to round: write "%.14e" with to_chars, round the cents on those digits. The
// engine writes the shortest text first for speed; both must agree on every double.
std::optional<std::int64_t> ReferenceRound(double value) {
    char text[40];
    const char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
    const std::string written(text, static_cast<std::size_t>(end - text));
    const std::size_t e = written.find('e');
    const bool negative = written[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (written[i] != '.') digits += written[i];
    }
    const int exponent = std::stoi(written.substr(e + 1));
    // cents = digits x 10^(exponent - 12), rounded half away from zero, in long arithmetic.
    const int shift = exponent - 12;
    if (shift > 4) return std::nullopt;
    std::string centsText = digits;
    std::int64_t cents = 0;
    if (shift >= 0) {
        centsText += std::string(static_cast<std::size_t>(shift), '0');
        cents = std::stoll(centsText);
    } else if (-shift <= 15) {
        const std::size_t keep = digits.size() - static_cast<std::size_t>(-shift);
        cents = keep == 0 ? 0 : std::stoll(digits.substr(0, keep));
        if (digits[keep] >= '5') ++cents;
    }
    if (cents > 92'233'720'368'547'758) return std::nullopt;
    return (negative ? -cents : cents) * 100;
}

TEST(RoundToCents, AgreesWithFixedPrecisionWritingOnEveryKindOfDouble) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> magnitude(-5, 15.2);
    std::uniform_int_distribution<int> cents(-10'000'000, 10'000'000);
    std::vector<double> totals;
    for (int i = 0; i < 200'000; ++i) {
        totals.push_back(std::pow(10.0, magnitude(random)) * (i % 2 ? 1 : -1));
        // Near-halfway cents and their neighbours, the cases that matter.
        const double half = (cents(random) + 0.5) / 100;
        totals.push_back(half);
        totals.push_back(std::nextafter(half, 0.0));
        totals.push_back(std::nextafter(half, 1e300));
        // Raw totals shaped like the formula's: a sum times a multiplier.
        totals.push_back(cents(random) / 100.0 * 1.33);
        totals.push_back(cents(random) / 8.5 * 0.92);
    }
    for (double total : totals) {
        const std::optional<CostAmount> amount = RoundToCents(total);
        const std::optional<std::int64_t> expected = ReferenceRound(total);
        ASSERT_EQ(amount.has_value(), expected.has_value()) << std::setprecision(17) << total;
        if (amount) {
            ASSERT_EQ(amount->tenThousandths, *expected) << std::setprecision(17) << total;
        }
    }
}

}  // namespace
}  // namespace figcalc
