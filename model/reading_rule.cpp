#include "reading_rule.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace figcalc {
namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
using detail::IsDigit;

constexpr std::size_t kExactDigits = detail::kExactDigits;

// Powers of ten that are exact doubles: one multiplication or division by them is correctly
// rounded, which gives the short decimal texts their value without a general conversion.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

using detail::kKeptDigits;

// A decimal exponent with more digits than this is beyond every double either way; capping it
// keeps the arithmetic in range however long the exponent text is.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// 0.d1d2d3... x 10^scale, built digit by digit as the text is read.
struct Significand {
    std::array<char, kKeptDigits + 1> digits{};
    int count = 0;
    bool truncatedNonZero = false;
    std::int64_t scale = 0;

    void Add(char digit, bool afterPoint) {
        if (count == 0 && digit == '0') {
            if (afterPoint) --scale;  // a leading zero after the point shifts the value down
            return;
        }
        if (!afterPoint) ++scale;
        if (count < kKeptDigits) {
            digits[count++] = digit;
        } else if (digit != '0') {
            truncatedNonZero = true;
        }
    }

    void DropTrailingZeros() {
        if (truncatedNonZero) return;  // the kept zeros stand before a non-zero digit
        while (count > 0 && digits[count - 1] == '0')
            --count;
    }
};

void SkipBlanks(std::string_view text, std::size_t& i) {
    while (i < text.size() && IsBlank(text[i]))
        ++i;
}

// Reads an exponent part at i, if one stands there; 0 when there is none.
std::int64_t ReadExponent(std::string_view text, std::size_t i) {
    SkipBlanks(text, i);
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return 0;
    ++i;
    SkipBlanks(text, i);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t exponent = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            if (exponent < kExponentCap) exponent = exponent * 10 + (c - '0');
        } else if (!IsBlank(c)) {
            break;
        }
    }
    if (!anyDigit) return 0;  // "1E" and "1E+": the letter is not part of the number
    return negative ? -exponent : exponent;
}

double Signed(bool negative, double magnitude) {
    return negative ? -magnitude : magnitude;
}

std::optional<double> ToDouble(bool negative, Significand& significand, std::int64_t exponent) {
    significand.DropTrailingZeros();
    if (significand.count == 0) return Signed(negative, 0.0);

    // The value is 0.D x 10^e10 with D's first digit non-zero, so 10^(e10-1) <= value < 10^e10.
    const std::int64_t e10 = significand.scale + exponent;
    if (e10 > 309) return std::nullopt;            // at least 1e309: beyond the largest double
    if (e10 < -323) return Signed(negative, 0.0);  // below 1e-324: under half the least subnormal

    const std::int64_t power = e10 - significand.count;  // value = D x 10^power
    if (!significand.truncatedNonZero && significand.count <= static_cast<int>(kExactDigits) &&
        power >= -22 && power <= 22) {
        std::uint64_t whole = 0;
        for (int k = 0; k < significand.count; ++k)
            whole = whole * 10 + (significand.digits[k] - '0');
        const double mantissa = static_cast<double>(whole);
        const double magnitude =
            power < 0 ? mantissa / kExactPowersOfTen[-power] : mantissa * kExactPowersOfTen[power];
        return Signed(negative, magnitude);
    }

    // General case: a canonical "0.<digits>e<e10>" of bounded length, converted by the library's
    // correctly rounded, locale-independent parser.
    std::array<char, kKeptDigits + 32> canonical{};
    char* out = canonical.data();
    *out++ = '0';
    *out++ = '.';
    for (int k = 0; k < significand.count; ++k)
        *out++ = significand.digits[k];
    if (significand.truncatedNonZero) *out++ = '1';
    *out++ = 'e';
    out = std::to_chars(out, canonical.data() + canonical.size(), e10).ptr;

    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(canonical.data(), out, magnitude);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // The library says "out of range" for overflow and underflow alike; the exponent tells.
        if (e10 > 0) return std::nullopt;
        return Signed(negative, 0.0);
    }
    return Signed(negative, magnitude);
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
    double value = 0.0;
    if (!TryReadNumber(text, value)) return std::nullopt;
    return value;
}

namespace detail {

bool ReadGeneralNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    SkipBlanks(text, i);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    Significand significand;
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            significand.Add(c, seenPoint);
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (!IsBlank(c)) {
            break;
        }
    }
    if (!anyDigit) {
        value = 0.0;
        return true;
    }
    const std::optional<double> result = ToDouble(negative, significand, ReadExponent(text, i));
    if (!result) return false;
    value = *result;
    return true;
}

}  // namespace detail

ResumableReading::ResumableReading() {
    Update({}, 0);
}

void ResumableReading::Update(std::u16string_view text, std::size_t unchangedBefore) {
    unchangedBefore = std::min(unchangedBefore, text.size());
    if (unchangedBefore < state_.position) {
        const std::size_t kept = std::min(unchangedBefore / kStride, saved_.size());
        saved_.resize(kept);
        state_ = kept > 0 ? saved_.back() : State{};
    }
    Read(text);
}

void ResumableReading::Read(std::u16string_view text) {
    while (state_.position < text.size() && state_.part != Part::Done) {
        const char16_t c = text[state_.position];
        // Nothing beyond ASCII is part of a number; 0x7f stands for all of it.
        Step(c < 0x80 ? static_cast<char>(c) : '\x7f');
        ++state_.position;
        if (state_.position % kStride == 0) saved_.push_back(state_);
    }
}

void ResumableReading::Step(char c) {
    // The parts of the number in the order `ReadGeneralNumber` and `ReadExponent` read them:
    // a character that ends one part is read again as the start of the next.
    switch (state_.part) {
        case Part::Lead:
            if (IsBlank(c)) return;
            state_.part = Part::Mantissa;
            if (c == '+' || c == '-') {
                state_.negative = c == '-';
                return;
            }
            [[fallthrough]];
        case Part::Mantissa:
            if (IsDigit(c)) {
                state_.anyDigit = true;
                AddDigit(c);
            } else if (c == '.' && !state_.seenPoint) {
                state_.seenPoint = true;
            } else if (!IsBlank(c)) {
                state_.part =
                    state_.anyDigit && (c == 'e' || c == 'E') ? Part::ExponentSign : Part::Done;
            }
            return;
        case Part::ExponentSign:
            if (IsBlank(c)) return;
            state_.part = Part::Exponent;
            if (c == '+' || c == '-') {
                state_.exponentNegative = c == '-';
                return;
            }
            [[fallthrough]];
        case Part::Exponent:
            if (IsDigit(c)) {
                state_.exponentDigit = true;
                if (state_.exponent < kExponentCap)
                    state_.exponent = state_.exponent * 10 + (c - '0');
            } else if (!IsBlank(c)) {
                state_.part = Part::Done;
            }
            return;
        case Part::Done:
            return;
    }
}

void ResumableReading::AddDigit(char digit) {
    // As Significand::Add, with the digits kept in this reading's own array.
    const bool afterPoint = state_.seenPoint;
    if (state_.digitCount == 0 && digit == '0') {
        if (afterPoint) --state_.scale;
        return;
    }
    if (!afterPoint) ++state_.scale;
    if (state_.digitCount < kKeptDigits) {
        digits_[static_cast<std::size_t>(state_.digitCount++)] = digit;
    } else if (digit != '0') {
        state_.truncatedNonZero = true;
    }
}

std::optional<double> ResumableReading::Value() const {
    if (!state_.anyDigit) return 0.0;
    Significand significand;
    std::copy_n(digits_.begin(), state_.digitCount, significand.digits.begin());
    significand.count = state_.digitCount;
    significand.truncatedNonZero = state_.truncatedNonZero;
    significand.scale = state_.scale;
    const std::int64_t exponent = !state_.exponentDigit     ? 0
                                  : state_.exponentNegative ? -state_.exponent
                                                            : state_.exponent;
    return ToDouble(state_.negative, significand, exponent);
}

}  // namespace figcalc
