// How a cell's text (and a code text, and the Arrows entry) becomes a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace figcalc {

// Reads the number at the start of `text`:
//   - blanks (space, tab, line feed) are skipped wherever they stand, also inside the exponent;
//   - an optional "+" or "-", then digits with at most one "." (always ".", whatever the locale);
//   - an optional exponent: "E" or "e", an optional sign and at least one digit (an "E" with no
//     digit after it is not part of the number, so "1E" and "1E+" read 1);
//   - reading stops at the first character that fits none of these; no digit read gives 0.
// The result is the correctly rounded double. A value beyond the double range is a failure
// (no value); a value too small for a double reads as its nearest double (0 or a subnormal).
// Runs in time linear in the text and never looks at the process locale.
std::optional<double> ReadNumber(std::string_view text);

// The same rule for hot loops: false on failure, else the value in `value`. Inline so that
// the usual cell text, a few plain digits, is read where it is used (a cost computation reads
// 97 texts); an optional returned from a call goes through memory and costs more than the
// digits themselves.
inline bool TryReadNumber(std::string_view text, double& value);

namespace detail {

// Up to 15 digits always fit a double's 53-bit significand exactly.
inline constexpr std::size_t kExactDigits = 15;

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every text other than 1 to 15 plain digits.
bool ReadGeneralNumber(std::string_view text, double& value);

}  // namespace detail

bool TryReadNumber(std::string_view text, double& value) {
    if (text.empty() || text.size() > detail::kExactDigits) {
        return detail::ReadGeneralNumber(text, value);
    }
    std::uint64_t whole = 0;
    for (char c : text) {
        if (!detail::IsDigit(c)) return detail::ReadGeneralNumber(text, value);
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    }
    value = static_cast<double>(whole);
    return true;
}

}  // namespace figcalc
