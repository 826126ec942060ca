// The reading rule against the plain reference reader: the same value, bit for bit, or the
// same failure, for every text. The resumable reading, as a cell reads its text while it is
// edited, must agree too: read whole, read on after a first reading of a shorter text, and
// after every edit of a script of edits that the input also stands for.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "reading_rule.h"
#include "reference_reader.h"

namespace {

bool Same(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() &&
           (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
}

// Bytes beyond ASCII stand for characters beyond it, which no number holds either.
char16_t Wide(char byte) {
    const auto unit = static_cast<std::uint8_t>(byte);
    return static_cast<char16_t>(unit < 0x80 ? unit : 0x80 + unit);
}

std::u16string Wide(std::string_view text) {
    std::u16string wide(text.size(), u'\0');
    std::transform(text.begin(), text.end(), wide.begin(), [](char c) { return Wide(c); });
    return wide;
}

// The input read as edits, each from a few bytes: a key typed, characters removed (up to
// many thousands), a few replaced, or a long run pasted (digits, or zeros ending in one
// character), at a place given as a fraction of the text. Long enough texts for many saved
// states and for more digits than are kept; after every edit the reading must agree with
// the reference over the whole text.
void CheckEdits(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kLongest = 1 << 16;
    std::size_t next = 0;
    const auto take = [&]() -> std::uint8_t { return next < size ? data[next++] : 0; };
    // Mostly digits, but any byte.
    const auto character = [](std::uint8_t byte) {
        return static_cast<char>(byte < 0xc0 ? '0' + byte % 10 : byte);
    };
    std::string text;
    std::u16string wide;
    figcalc::ResumableReading reading;
    for (int step = 0; step < 48 && next < size; ++step) {
        const std::uint8_t kind = take();
        const std::size_t at = text.size() * take() / 255;
        std::size_t removed = 0;
        std::string inserted;
        switch (kind % 4) {
            case 0:
                inserted.assign(1, static_cast<char>(take()));
                break;
            case 1:
                removed = std::min(text.size() - at, std::size_t{1} << (take() % 17));
                break;
            case 2:
                removed = std::min<std::size_t>(text.size() - at, take() % 8);
                inserted.assign(take() % 4, character(take()));
                break;
            default: {
                const char ending = character(take());
                const std::size_t length = (take() % 24 + 1) * 512;
                inserted = kind & 0x10 ? std::string(length - 1, '0') + ending
                                       : std::string(length, ending);
                break;
            }
        }
        if (text.size() - removed + inserted.size() > kLongest) continue;
        text.replace(at, removed, inserted);
        wide.replace(at, removed, Wide(inserted));
        reading.Update(wide, at, removed, inserted.size());
        const std::optional<double> expected = figcalc::fuzz::ReferenceRead(text);
        if (!Same(reading.Value(), expected)) {
            std::fprintf(stderr,
                         "after edit %d (%zu removed, %zu inserted at %zu) of a text of %zu: "
                         "read %a, reference %a (%s)\n",
                         step, removed, inserted.size(), at, text.size(),
                         reading.Value().value_or(0), expected.value_or(0),
                         expected ? "value" : "failure");
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = figcalc::ReadNumber(text);
    const std::optional<double> expected = figcalc::fuzz::ReferenceRead(text);
    if (!Same(value, expected)) {
        std::fprintf(stderr, "read %a (%s), reference %a (%s), for a text of %zu bytes\n",
                     value.value_or(0), value ? "value" : "failure", expected.value_or(0),
                     expected ? "value" : "failure", size);
        std::abort();
    }

    const std::u16string wide = Wide(text);
    figcalc::ResumableReading whole;
    whole.Update(wide, 0, 0, size);
    // A first text: the input's first half with its last byte changed, as if typed over.
    figcalc::ResumableReading resumed;
    std::u16string first = wide.substr(0, size / 2);
    if (!first.empty()) first.back() = u'9';
    resumed.Update(first, 0, 0, first.size());
    if (first.empty()) {
        resumed.Update(wide, 0, 0, size);
    } else {
        resumed.Update(wide, first.size() - 1, 1, size - first.size() + 1);
    }
    if (!Same(whole.Value(), expected) || !Same(resumed.Value(), expected)) {
        std::fprintf(stderr, "resumable reading %a / %a, reference %a, for a text of %zu bytes\n",
                     whole.Value().value_or(0), resumed.Value().value_or(0), expected.value_or(0),
                     size);
        std::abort();
    }

    CheckEdits(data, size);
    return 0;
}
