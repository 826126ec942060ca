// Changes between two costs and their texts, and a typed target read as an amount.
#include "cost_change.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace figcalc {
namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

TEST(CostChange, IsExactAndWrittenWithItsSign) {
    const struct {
        std::int64_t from;
        std::int64_t to;
        const char* separator;
        const char* expected;
    } cases[] = {
        {566'600, 575'000, ".", "+0.84"},
        {575'000, 567'100, ".", "-0.79"},
        {100'000, 120'000, ".", "+2"},
        {100'000, 105'000, ",", "+0,5"},
        {100'000, 100'000, ".", "0"},
        {-24'000, 0, ".", "+2.4"},
        {0, -24'000, ".", "-2.4"},
        // The two ends of the amount's range: further apart than the largest amount.
        {kLowest, kHighest, ".", "+1844674407370955.1615"},
        {kHighest, kLowest, ".", "-1844674407370955.1615"},
    };
    for (const auto& c : cases) {
        const CostChange change = ChangeBetween(CostAmount{c.from}, CostAmount{c.to});
        EXPECT_EQ(CostChangeText(change, c.separator), c.expected) << c.from << " to " << c.to;
        EXPECT_EQ(Distance(CostAmount{c.from}, CostAmount{c.to}), change.tenThousandths);
        EXPECT_EQ(change.negative, c.to < c.from);
    }
    EXPECT_EQ(ChangeBetween(CostAmount{566'600}, CostAmount{575'000}).Approximately(), 0.84);
    EXPECT_EQ(ChangeBetween(CostAmount{575'000}, CostAmount{567'100}).Approximately(), -0.79);
}

TEST(CostChange, ReadsATypedTarget) {
    const struct {
        const char* text;
        const char* separator;
        std::optional<std::int64_t> expected;  // ten-thousandths
    } cases[] = {
        {"50", ".", 500'000},
        {"50.12", ".", 501'200},
        {"50.1", ".", 501'000},
        {"50.", ".", 500'000},
        {".5", ".", 5'000},
        {"  50.12\t", ".", 501'200},
        {"+50", ".", 500'000},
        {"-2.4", ".", -24'000},
        {"0", ".", 0},
        {"-0", ".", 0},
        {"50,12", ",", 501'200},
        {"50.125", ".", 501'300},  // halves away from zero, as costs round
        {"50.1249", ".", 501'200},
        {"-50.125", ".", -501'300},
        {"0.999", ".", 10'000},
        {"922337203685477.58", ".", 9'223'372'036'854'775'800},
        {"-922337203685477.58", ".", -9'223'372'036'854'775'800},
        {"922337203685477.585", ".", std::nullopt},  // rounds past the range
        {"922337203685478", ".", std::nullopt},
        {"99999999999999999999999", ".", std::nullopt},
        {"50,12", ".", std::nullopt},  // another separator
        {"50.12", ",", std::nullopt},
        {"", ".", std::nullopt},
        {" ", ".", std::nullopt},
        {".", ".", std::nullopt},
        {"-", ".", std::nullopt},
        {"5 0", ".", std::nullopt},
        {"1e2", ".", std::nullopt},
        {"50.1.2", ".", std::nullopt},
        {"--5", ".", std::nullopt},
        {"abc", ".", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<CostAmount> read = ReadCostAmount(c.text, c.separator);
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (read) {
            EXPECT_EQ(read->tenThousandths, *c.expected) << '"' << c.text << '"';
        }
    }
}

}  // namespace
}  // namespace figcalc
