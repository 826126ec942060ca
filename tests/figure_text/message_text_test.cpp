// How bytes from outside and sizes stand in messages: escapes for what a terminal would act on
// or could not show, and sizes in the units people read.
#include <gtest/gtest.h>

#include <string>

#include "message_text.h"

namespace figcalc {
namespace {

TEST(ShownBytes, EscapesControlCharactersAndBytesThatAreNotUtf8) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"Veilkin 90\u00B0 \u20AC \U0001F600", "Veilkin 90\u00B0 \u20AC \U0001F600"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\tline\nreturn\r", "tab\\x09line\\x0Areturn\\x0D"},
        {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
        {"\u0085\u009B\u00A0", "\\xC2\\x85\\xC2\\x9B\u00A0"},  // C1 controls; a no-break space
        {"bad\xFF\xFEname", "bad\\xFF\\xFEname"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // an encoded surrogate
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong form
        {"cut \xE2\x82", "cut \\xE2\\x82"},   // a character the text ends inside
        {"\xE2\x82"
         "x",
         "\\xE2\\x82x"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownBytes(c.bytes), c.shown) << c.shown;
}

TEST(SizeText, IsInTheUnitsPeopleRead) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1 KiB"},
        {1536, "1.5 KiB"},
        {1024 * 1024 - 1, "1023.9 KiB"},
        {std::uint64_t{1} << 30, "1 GiB"},
        {(std::uint64_t{1} << 30) + 1, "1 GiB"},  // cut, not rounded up: "more than 1 GiB"
        {std::uint64_t{2} << 30, "2 GiB"},
        {std::uint64_t{3} << 29, "1.5 GiB"},
        {std::uint64_t{5} << 40, "5 TiB"},
        {~std::uint64_t{0}, "15.9 EiB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace figcalc
