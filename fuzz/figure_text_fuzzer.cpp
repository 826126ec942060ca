// Figure texts of any bytes: reading never crashes nor trips a sanitizer; read a few bytes at a
// time, as from a pipe, a text reads as it does whole; read to be priced, each figure costs
// what its record does; and every figure it reads writes back to a text that reads as the same
// figure and writes as the same text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "figure_cost.h"
#include "figure_text.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s:\n%.2000s\n", what, text.c_str());
    std::abort();
}

// The text delivered a few bytes at a time.
class Pieces : public figcalc::FigureTextSource {
  public:
    Pieces(std::string_view text, std::size_t size) : text_(text), size_(size) {}
    std::size_t Read(std::span<char> into, std::string&) override {
        const std::size_t count = std::min({into.size(), size_, text_.size()});
        std::memcpy(into.data(), text_.data(), count);
        text_.remove_prefix(count);
        return count;
    }

  private:
    std::string_view text_;
    std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text(input);
    // Small limits let the fuzzer reach the refusals of a field, a line and a figure too long.
    const figcalc::FigureTextLimits limits{4096, 16384, 65536};
    figcalc::FigureTextReader reader(input, limits);
    Pieces pieces(input, 1 + size % 7);
    figcalc::FigureTextReader piecewise(pieces, limits);
    figcalc::FigureTextReader priced(input, limits);
    figcalc::FigureNumbersEntry numbers;
    std::size_t previousLine = 0;
    while (const auto entry = reader.Next()) {
        if (entry->firstLine < previousLine) Fail("figures out of order", text);
        previousLine = entry->firstLine;
        const auto again = piecewise.Next();
        if (!again || again->firstLine != entry->firstLine || again->result != entry->result)
            Fail("read in pieces, it reads otherwise", text);
        if (!priced.Next(numbers) || numbers.firstLine != entry->firstLine)
            Fail("read to be priced, it reads otherwise", text);
        if (const figcalc::FigureTextError* error = entry->Error()) {
            if (error->line == 0 || error->what.empty())
                Fail("an error without its place", error->Message());
            if (numbers.Error() == nullptr || !(*numbers.Error() == *error))
                Fail("read to be priced, it fails otherwise", text);
            continue;
        }
        const figcalc::FigureRecord& figure = *entry->Figure();
        if (numbers.Figure() == nullptr ||
            !(figcalc::FigureCost(
                  figcalc::FigureReading(numbers.Figure()->dial, numbers.Figure()->options)) ==
              figcalc::FigureCost(figure))) {
            Fail("read to be priced, it costs otherwise", text);
        }
        const std::string written = figcalc::WriteFigureText(figure);
        const auto readBack = figcalc::ReadFigureText(written);
        const auto* back = std::get_if<figcalc::FigureRecord>(&readBack);
        if (back == nullptr) Fail("its written text does not read", written);
        if (!(*back == figure)) Fail("its written text reads as another figure", written);
        if (figcalc::WriteFigureText(*back) != written) Fail("it writes another text", written);
    }
    if (piecewise.Next()) Fail("read in pieces, it reads on", text);
    if (priced.Next(numbers)) Fail("read to be priced, it reads on", text);
    const figcalc::FigureTextError* stop = reader.RestNotRead();
    const figcalc::FigureTextError* stopped = piecewise.RestNotRead();
    if ((stop == nullptr) != (stopped == nullptr) || (stop && !(*stop == *stopped)))
        Fail("read in pieces, it stops otherwise", text);
    return 0;
}
