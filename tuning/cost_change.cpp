#include "cost_change.h"

#include <limits>

namespace figcalc {
namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The largest whole number of cents an amount holds in both directions (its range is
// -922,337,203,685,477.5808 to 922,337,203,685,477.5807).
constexpr std::uint64_t kMaxCents = 92'233'720'368'547'758;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads the whole digits at the start of `text` on into `cents`, counting them in `count`; false
// once the amount passes kMaxCents.
bool AddWholeDigits(std::string_view& text, std::uint64_t& cents, std::size_t& count) {
    while (!text.empty() && IsDigit(text.front())) {
        const auto digit = static_cast<std::uint64_t>(text.front() - '0');
        // cents * 10 + digit * 100 stays within kMaxCents (far below 2^64 / 10).
        if (cents > (kMaxCents - digit * 100) / 10) return false;
        cents = cents * 10 + digit * 100;
        text.remove_prefix(1);
        ++count;
    }
    return true;
}

}  // namespace

double CostChange::Approximately() const {
    const double size = static_cast<double>(tenThousandths) / 10000;
    return negative ? -size : size;
}

std::uint64_t Distance(CostAmount a, CostAmount b) {
    // Unsigned arithmetic wraps to the exact size: two amounts are less than 2^64 apart.
    const auto ua = static_cast<std::uint64_t>(a.tenThousandths);
    const auto ub = static_cast<std::uint64_t>(b.tenThousandths);
    return a.tenThousandths >= b.tenThousandths ? ua - ub : ub - ua;
}

CostChange ChangeBetween(CostAmount from, CostAmount to) {
    return {to.tenThousandths < from.tenThousandths, Distance(from, to)};
}

std::string CostChangeText(CostChange change, std::string_view decimalSeparator) {
    std::string text = AmountMagnitudeText(change.tenThousandths, decimalSeparator);
    if (!change.IsZero()) text.insert(text.begin(), change.negative ? '-' : '+');
    return text;
}

std::optional<CostAmount> ReadCostAmount(std::string_view text, std::string_view decimalSeparator) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The amount in cents as digits come: each whole digit shifts the cents by ten.
    std::uint64_t cents = 0;
    std::size_t digits = 0;
    if (!AddWholeDigits(text, cents, digits)) return std::nullopt;
    if (!decimalSeparator.empty() && text.starts_with(decimalSeparator)) {
        text.remove_prefix(decimalSeparator.size());
        std::uint64_t fraction = 0;  // the first two decimals, in cents
        int place = 0;
        bool roundUp = false;
        while (!text.empty() && IsDigit(text.front())) {
            const auto digit = static_cast<std::uint64_t>(text.front() - '0');
            if (place < 2) {
                fraction = fraction * 10 + digit;
            } else if (place == 2) {
                roundUp = digit >= 5;  // halves away from zero: the third decimal decides
            }
            ++place;
            ++digits;
            text.remove_prefix(1);
        }
        if (place == 1) fraction *= 10;
        cents += fraction + (roundUp ? 1 : 0);
        if (cents > kMaxCents) return std::nullopt;
    }
    if (digits == 0 || !text.empty()) return std::nullopt;
    const auto magnitude = static_cast<std::int64_t>(cents * 100);
    return CostAmount{negative ? -magnitude : magnitude};
}

}  // namespace figcalc
