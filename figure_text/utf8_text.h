// Well-formed UTF-8 as figure texts must be and messages are: no overlong forms, no encoded
// surrogates, nothing past U+10FFFF. One character at a time, so that a reader can check a
// text that arrives in pieces, a character split between two of them.
#pragma once

#include <cstddef>

namespace figcalc {

// What stands at the start of some bytes.
struct Utf8Start {
    enum class Kind : unsigned char {
        Character,  // a whole character of `length` bytes
        Broken,     // `length` bytes (at least one) that are no character's
        CutShort,   // the first `length` bytes of a character, which the bytes end inside
    };
    Kind kind;
    std::size_t length;
};

// Reads the character at the start of `bytes` (at least one byte is there).
constexpr Utf8Start ReadUtf8Start(const unsigned char* bytes, std::size_t available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return {Utf8Start::Kind::Character, 1};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // shorter forms of these are overlong
        if (lead == 0xED) high = 0x9F;  // past these, surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // past these, beyond U+10FFFF
    } else {
        return {Utf8Start::Kind::Broken, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= available) return {Utf8Start::Kind::CutShort, k};
        const unsigned char byte = bytes[k];
        const bool fits = k == 1 ? byte >= low && byte <= high : (byte & 0xC0) == 0x80;
        // A continuation byte out of place is shown with the bytes it was to continue.
        if (!fits) return {Utf8Start::Kind::Broken, (byte & 0xC0) == 0x80 ? k + 1 : k};
    }
    return {Utf8Start::Kind::Character, length};
}

}  // namespace figcalc
