#include "message_text.h"

#include <array>
#include <charconv>

#include "utf8_text.h"

namespace figcalc {
namespace {

void AppendEscaped(const unsigned char* bytes, std::size_t count, std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        text.append("\\x");
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
}

// Control characters move a terminal's cursor or change what it shows: C0, DEL, and C1
// (U+0080 to U+009F, two bytes from 0xC2).
bool IsControl(const unsigned char* character, std::size_t length) {
    if (length == 1) return character[0] < 0x20 || character[0] == 0x7F;
    return length == 2 && character[0] == 0xC2 && character[1] < 0xA0;
}

std::string NumberText(std::uint64_t number) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    return std::string(digits.data(), end);
}

}  // namespace

std::string ShownBytes(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Start start = ReadUtf8Start(data + i, bytes.size() - i);
        if (start.kind == Utf8Start::Kind::Character && !IsControl(data + i, start.length)) {
            text.append(bytes.substr(i, start.length));
        } else {
            AppendEscaped(data + i, start.length, text);
        }
        i += start.length;
    }
    return text;
}

std::string SizeText(std::uint64_t bytes) {
    static constexpr std::array<std::string_view, 6> kUnits = {"KiB", "MiB", "GiB",
                                                               "TiB", "PiB", "EiB"};
    if (bytes < 1024) return NumberText(bytes) + (bytes == 1 ? " byte" : " bytes");
    std::size_t unit = 0;
    std::uint64_t size = 1024;
    while (unit + 1 < kUnits.size() && bytes / size >= 1024) {
        size *= 1024;
        ++unit;
    }
    const std::uint64_t whole = bytes / size;
    // The rest is below `size`, at most 2^60: ten times it still fits.
    const std::uint64_t tenths = bytes % size * 10 / size;
    std::string text = NumberText(whole);
    if (tenths != 0) text.append(".").append(NumberText(tenths));
    return text.append(" ").append(kUnits[unit]);
}

}  // namespace figcalc
