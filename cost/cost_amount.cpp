#include "cost_amount.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>

namespace figcalc {
namespace {

// The largest whole number of cents inside the amount's range, in both directions:
// 922,337,203,685,477.58 (one more cent is past .5807 and, negated, past -.5808).
constexpr std::uint64_t kMaxCents = 92'233'720'368'547'758;

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

constexpr std::uint64_t PowerOfTen(int exponent) {
    return kPowersOfTen[static_cast<std::size_t>(exponent)];
}

// The total as 15 significant digits: value = digits x 10^(exponent - 14).
struct FifteenDigits {
    bool negative = false;
    std::uint64_t digits = 0;  // below 10^15
    int exponent = 0;
};

// The total written by to_chars as "%.14e" would write it: "-d.dddddddddddddde+dd",
// correctly rounded with ties to even, whatever the locale.
FifteenDigits WriteWithToChars(double value) {
    std::array<char, 32> text{};
    const char* end = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::scientific, 14)
                          .ptr;
    FifteenDigits result;
    const char* p = text.data();
    if (*p == '-') {
        result.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') result.digits = result.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    ++p;  // 'e'
    const bool negativeExponent = *p == '-';
    ++p;  // the exponent's sign is always written
    int exponent = 0;
    for (; p != end; ++p)
        exponent = exponent * 10 + (*p - '0');
    result.exponent = negativeExponent ? -exponent : exponent;
    return result;
}

__extension__ using UInt128 = unsigned __int128;

// floor(M x 10^power / 2^shift), rounded to nearest with ties to even when `round` is set.
std::uint64_t ScaledSignificand(std::uint64_t significand, int power, int shift, bool round) {
    const UInt128 scaled = static_cast<UInt128>(significand) * PowerOfTen(power);
    auto quotient = static_cast<std::uint64_t>(scaled >> shift);
    if (round) {
        const UInt128 remainder = scaled & ((static_cast<UInt128>(1) << shift) - 1);
        const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
    }
    return quotient;
}

// The same 15 digits, exactly, in integer arithmetic: a cost total is M x 2^-shift with a
// 53-bit M, and M x 10^power fits 128 bits for every power a total between 10^-4 and 10^14
// needs. The library's fixed-precision writer takes several times as long, and a cost
// computation is otherwise a few hundred nanoseconds.
FifteenDigits WriteFifteenDigits(double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e14)) return WriteWithToChars(value);

    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t significand =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);  // magnitude = significand x 2^-shift

    // The decimal exponent is floor(log10(magnitude)). Estimated from the binary exponent
    // (78913 / 2^18 is close to log10 2) it may be one off, which the truncated digits
    // reveal: with the right exponent they have exactly 15 digits.
    const int binaryExponent = 52 - shift;  // 2^binaryExponent <= magnitude < 2^(binaryExponent+1)
    int exponent = (binaryExponent * 78913) >> 18;
    while (ScaledSignificand(significand, 14 - exponent, shift, false) >= PowerOfTen(15)) {
        ++exponent;
    }
    while (ScaledSignificand(significand, 14 - exponent, shift, false) < PowerOfTen(14)) {
        --exponent;
    }
    FifteenDigits result{value < 0, ScaledSignificand(significand, 14 - exponent, shift, true),
                         exponent};
    if (result.digits == PowerOfTen(15)) {  // 9.99...95 rounds up to 1.00...0 x 10^(exponent+1)
        result.digits = PowerOfTen(14);
        ++result.exponent;
    }
    return result;
}

}  // namespace

std::optional<CostAmount> RoundToCents(double rawTotal) {
    if (!std::isfinite(rawTotal)) return std::nullopt;
    // Below 10^-4 even the 15-digit rounding cannot reach a cent; the zero of an empty
    // figure is the usual case.
    if (std::fabs(rawTotal) < 1e-4) return CostAmount{};
    const FifteenDigits decimal = WriteFifteenDigits(rawTotal);

    // In cents the value is digits x 10^shift; round that to a whole number on the digits
    // themselves, so no binary rounding can move a halfway case.
    const int shift = decimal.exponent - 12;
    std::uint64_t cents = 0;
    if (shift > 4) {
        return std::nullopt;  // at least 10^14 x 10^5 cents: far beyond the range
    } else if (shift >= 0) {
        cents = decimal.digits * PowerOfTen(shift);
    } else if (shift >= -18) {
        const std::uint64_t unit = PowerOfTen(-shift);
        const std::uint64_t remainder = decimal.digits % unit;
        cents = decimal.digits / unit + (remainder >= unit - remainder ? 1 : 0);
    }  // else: less than 10^-4 of a cent, which rounds to 0 cents
    if (cents > kMaxCents) return std::nullopt;

    const auto magnitude = static_cast<std::int64_t>(cents * 100);
    return CostAmount{decimal.negative ? -magnitude : magnitude};
}

std::string AmountText(CostAmount amount, std::string_view decimalSeparator) {
    const bool negative = amount.tenThousandths < 0;
    // Unsigned negation keeps the most negative amount well defined.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount.tenThousandths)
                                             : static_cast<std::uint64_t>(amount.tenThousandths);
    std::string text = AmountMagnitudeText(magnitude, decimalSeparator);
    if (negative) text.insert(text.begin(), '-');
    return text;
}

std::string AmountMagnitudeText(std::uint64_t magnitude, std::string_view decimalSeparator) {
    std::array<char, 24> whole{};
    const char* wholeEnd =
        std::to_chars(whole.data(), whole.data() + whole.size(), magnitude / 10000).ptr;

    std::string text(whole.data(), static_cast<std::size_t>(wholeEnd - whole.data()));
    std::uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        std::array<char, 4> digits{};
        for (int i = 3; i >= 0; --i) {
            digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        std::size_t length = digits.size();
        while (digits[length - 1] == '0')
            --length;
        text += decimalSeparator;
        text.append(digits.data(), length);
    }
    return text;
}

}  // namespace figcalc
