// The reading rule against the plain reference reader: the same value, bit for bit, or the
// same failure, for every text. The resumable reading, as a cell reads its text while it is
// typed, must agree too: read whole, and read on after a first reading of a shorter text.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "reading_rule.h"
#include "reference_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = figcalc::ReadNumber(text);
    const std::optional<double> expected = figcalc::fuzz::ReferenceRead(text);
    const auto same = [](std::optional<double> a, std::optional<double> b) {
        return a.has_value() == b.has_value() &&
               (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
    };
    if (!same(value, expected)) {
        std::fprintf(stderr, "read %a (%s), reference %a (%s), for a text of %zu bytes\n",
                     value.value_or(0), value ? "value" : "failure", expected.value_or(0),
                     expected ? "value" : "failure", size);
        std::abort();
    }

    // Bytes beyond ASCII stand for characters beyond it, which no number holds either.
    std::u16string wide(size, u'\0');
    for (std::size_t i = 0; i < size; ++i)
        wide[i] = static_cast<char16_t>(data[i] < 0x80 ? data[i] : 0x80 + data[i]);
    figcalc::ResumableReading whole;
    whole.Update(wide, 0);
    // A first text: the input's first half with its last byte changed, as if typed over.
    figcalc::ResumableReading resumed;
    std::u16string first = wide.substr(0, size / 2);
    if (!first.empty()) first.back() = u'9';
    resumed.Update(first, 0);
    resumed.Update(wide, first.empty() ? 0 : first.size() - 1);
    if (!same(whole.Value(), expected) || !same(resumed.Value(), expected)) {
        std::fprintf(stderr, "resumable reading %a / %a, reference %a, for a text of %zu bytes\n",
                     whole.Value().value_or(0), resumed.Value().value_or(0), expected.value_or(0),
                     size);
        std::abort();
    }
    return 0;
}
