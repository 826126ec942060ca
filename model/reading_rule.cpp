#include "reading_rule.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <type_traits>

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

// What a run of kDigitRun characters holds, read without an early exit so that the loop is
// vectorised: a long pasted number is read at the speed of memory.
struct DigitRun {
    bool allDigits;
    bool anyNonZero;
};

template <typename Char>
DigitRun ReadDigitRun(const Char* run) {
    using Unit = std::make_unsigned_t<Char>;
    bool other = false;
    bool nonZero = false;
    for (std::size_t k = 0; k < detail::kDigitRun; ++k) {
        const auto offset = static_cast<Unit>(static_cast<Unit>(run[k]) - Unit{'0'});
        other |= offset > 9;
        nonZero |= offset != 0;
    }
    return {!other, nonZero};
}

constexpr char Narrow(char c) {
    return c;
}
// Nothing beyond ASCII is part of a number; 0x7f stands for all of it.
constexpr char Narrow(char16_t c) {
    return c < 0x80 ? static_cast<char>(c) : '\x7f';
}

double Signed(bool negative, double magnitude) {
    return negative ? -magnitude : magnitude;
}

// 0.D x 10^scale x 10^exponent with D the first `count` of `digits`, D's first digit non-zero;
// `truncatedNonZero` says a non-zero digit follows those kept.
struct Significand {
    const char* digits;
    int count;
    bool truncatedNonZero;
    std::int64_t scale;
};

std::optional<double> ToDouble(bool negative, Significand significand, std::int64_t exponent) {
    if (!significand.truncatedNonZero) {
        // Trailing zeros change nothing; without them a short text takes the exact way below.
        while (significand.count > 0 && significand.digits[significand.count - 1] == '0')
            --significand.count;
    }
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
    NumberScan scan;
    NumberScan::Digits digits;
    scan.Read(text.data(), text.data() + text.size(), digits);
    const std::optional<double> result = scan.Value(digits);
    if (!result) return false;
    value = *result;
    return true;
}

template <typename Char>
const Char* NumberScan::Read(const Char* it, const Char* end, Digits& digits) {
    while (it != end) {
        const char c = Narrow(*it++);
        switch (part_) {
            case Part::Lead:
                if (IsBlank(c)) continue;
                part_ = Part::Mantissa;
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    continue;
                }
                [[fallthrough]];
            case Part::Mantissa:
                if (IsDigit(c)) {
                    anyDigit_ = true;
                    AddDigit(c, digits);
                    // A long run of digits is most of any long text: read it without going
                    // round the parts for each one, and by whole runs where single digits no
                    // longer matter.
                    while (it != end && IsDigit(Narrow(*it))) {
                        it = SkipIgnoredDigits(it, end);
                        if (it != end && IsDigit(Narrow(*it))) AddDigit(Narrow(*it++), digits);
                    }
                } else if (c == '.' && !seenPoint_) {
                    seenPoint_ = true;
                } else if (!IsBlank(c)) {
                    part_ = anyDigit_ && (c == 'e' || c == 'E') ? Part::ExponentSign : Part::Done;
                }
                break;
            case Part::ExponentSign:
                if (IsBlank(c)) continue;
                part_ = Part::Exponent;
                if (c == '+' || c == '-') {
                    exponentNegative_ = c == '-';
                    continue;
                }
                [[fallthrough]];
            case Part::Exponent:
                if (IsDigit(c)) {
                    exponentDigit_ = true;
                    if (exponent_ < kExponentCap) exponent_ = exponent_ * 10 + (c - '0');
                    it = SkipIgnoredExponentDigits(it, end);
                } else if (!IsBlank(c)) {
                    part_ = Part::Done;
                }
                break;
            case Part::Done:
                return it - 1;  // the character is not read
        }
        if (part_ == Part::Done) return it;
    }
    return it;
}

template <typename Char>
const Char* NumberScan::SkipIgnoredDigits(const Char* it, const Char* end) {
    // Past the kept digits a run only adds its length to the scale and says whether a digit
    // of it is not zero; before the first significant digit a run of zeros only moves the
    // scale down, after the point.
    if (digitCount_ > 0 && digitCount_ < kKeptDigits) return it;
    while (end - it >= static_cast<std::ptrdiff_t>(kDigitRun)) {
        const DigitRun run = ReadDigitRun(it);
        if (!run.allDigits) break;
        if (digitCount_ == 0) {
            if (run.anyNonZero) break;  // the first significant digit is in it
            if (seenPoint_) scale_ -= static_cast<std::int64_t>(kDigitRun);
        } else {
            if (!seenPoint_) scale_ += static_cast<std::int64_t>(kDigitRun);
            truncatedNonZero_ = truncatedNonZero_ || run.anyNonZero;
        }
        it += kDigitRun;
    }
    return it;
}

template <typename Char>
const Char* NumberScan::SkipIgnoredExponentDigits(const Char* it, const Char* end) {
    // Once capped, the exponent takes no more digits; while 0, its zeros change nothing.
    while (end - it >= static_cast<std::ptrdiff_t>(kDigitRun)) {
        const DigitRun run = ReadDigitRun(it);
        if (!run.allDigits || (exponent_ < kExponentCap && (exponent_ != 0 || run.anyNonZero)))
            break;
        it += kDigitRun;
    }
    return it;
}

template const char* NumberScan::Read(const char*, const char*, Digits&);
template const char16_t* NumberScan::Read(const char16_t*, const char16_t*, Digits&);

void NumberScan::AddDigit(char digit, Digits& digits) {
    if (digitCount_ == 0 && digit == '0') {
        if (seenPoint_) --scale_;  // a leading zero after the point shifts the value down
        return;
    }
    if (!seenPoint_) ++scale_;
    if (digitCount_ < kKeptDigits) {
        digits[static_cast<std::size_t>(digitCount_++)] = digit;
    } else if (digit != '0') {
        truncatedNonZero_ = true;
    }
}

std::optional<double> NumberScan::Value(const Digits& digits) const {
    if (!anyDigit_) return 0.0;
    // "1E" and "1E+": the letter is not part of the number.
    const std::int64_t exponent = !exponentDigit_ ? 0 : exponentNegative_ ? -exponent_ : exponent_;
    return ToDouble(negative_, {digits.data(), digitCount_, truncatedNonZero_, scale_}, exponent);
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
    while (state_.position < text.size() && !state_.scan.Ended()) {
        // Up to the next saved state at most.
        const std::size_t stop = std::min(text.size(), (state_.position / kStride + 1) * kStride);
        const char16_t* from = text.data() + state_.position;
        state_.position +=
            static_cast<std::size_t>(state_.scan.Read(from, text.data() + stop, digits_) - from);
        if (state_.position % kStride == 0) saved_.push_back(state_);
    }
}

}  // namespace figcalc
