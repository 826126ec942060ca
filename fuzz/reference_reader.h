// A deliberately plain reader of cell texts, to check the real one against: it copies the
// characters the reading rule accepts into a canonical string and converts that with the C
// library's correctly rounded strtod in the "C" locale. Slow (it copies everything) and
// simple enough to check by eye.
#pragma once

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace figcalc::fuzz {

inline std::optional<double> ReferenceRead(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && blank(text[i]))
            ++i;
    };

    std::string canonical;
    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) canonical += text[i++];
    bool anyDigit = false;
    bool point = false;
    for (;;) {
        skipBlanks();
        if (i >= text.size()) break;
        if (digit(text[i])) {
            canonical += text[i++];
            anyDigit = true;
        } else if (text[i] == '.' && !point) {
            canonical += text[i++];
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return 0.0;

    skipBlanks();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::string exponent = "e";
        ++i;
        skipBlanks();
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        bool exponentDigit = false;
        for (;;) {
            skipBlanks();
            if (i < text.size() && digit(text[i])) {
                exponent += text[i++];
                exponentDigit = true;
            } else {
                break;
            }
        }
        if (exponentDigit) canonical += exponent;
    }

    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    errno = 0;
    const double value = strtod_l(canonical.c_str(), nullptr, cLocale);
    // ERANGE comes with overflow (infinity) and with underflow (0 or a subnormal); only the
    // first is a failure.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

}  // namespace figcalc::fuzz
