// The reading rule against the plain reference reader: the same value, bit for bit, or the
// same failure, for every text.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "reading_rule.h"
#include "reference_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = figcalc::ReadNumber(text);
    const std::optional<double> expected = figcalc::fuzz::ReferenceRead(text);
    const bool same =
        value.has_value() == expected.has_value() &&
        (!value || std::bit_cast<std::uint64_t>(*value) == std::bit_cast<std::uint64_t>(*expected));
    if (!same) {
        std::fprintf(stderr, "read %a (%s), reference %a (%s), for a text of %zu bytes\n",
                     value.value_or(0), value ? "value" : "failure", expected.value_or(0),
                     expected ? "value" : "failure", size);
        std::abort();
    }
    return 0;
}
