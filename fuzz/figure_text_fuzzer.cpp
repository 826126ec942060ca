// Figure texts of any bytes: reading never crashes nor trips a sanitizer, and every figure it
// reads writes back to a text that reads as the same figure and writes as the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "figure_text.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s:\n%.2000s\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A small limit lets the fuzzer reach the refusal of a field too long to hold.
    figcalc::FigureTextReader reader(input, figcalc::FigureTextLimits{4096});
    std::size_t previousLine = 0;
    while (const auto entry = reader.Next()) {
        if (entry->firstLine < previousLine) Fail("figures out of order", std::string(input));
        previousLine = entry->firstLine;
        if (const figcalc::FigureTextError* error = entry->Error()) {
            if (error->line == 0 || error->what.empty())
                Fail("an error without its place", error->Message());
            continue;
        }
        const figcalc::FigureRecord& figure = *entry->Figure();
        const std::string written = figcalc::WriteFigureText(figure);
        const auto readBack = figcalc::ReadFigureText(written);
        const auto* again = std::get_if<figcalc::FigureRecord>(&readBack);
        if (again == nullptr) Fail("its written text does not read", written);
        if (!(*again == figure)) Fail("its written text reads as another figure", written);
        if (figcalc::WriteFigureText(*again) != written) Fail("it writes another text", written);
    }
    return 0;
}
