#include "scale_setting.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "message_text.h"
#include "window_layout.h"

namespace figcalc {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The factor `text` sets, as the toolkit reads it; none where it reads none.
std::optional<double> Factor(std::string_view text) {
    text = Trimmed(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    double factor = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return factor;
}

bool IsUsable(std::optional<double> scale) {
    return scale && *scale >= ui::kSmallestScaleFactor && *scale <= ui::kLargestScaleFactor;
}

// A number as the shortest text that reads back as it, in every locale.
std::string NumberText(double value) {
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(std::begin(text), written.ptr);
}

std::string NotAScale() {
    return "is not a scale from " + NumberText(ui::kSmallestScaleFactor) + " to " +
           NumberText(ui::kLargestScaleFactor);
}

}  // namespace

std::string UnusableScale(const char* globalFactor, const char* screenFactors) {
    // Unset or empty, a factor is the toolkit's own: 1.
    std::optional<double> global;
    if (globalFactor != nullptr && !Trimmed(globalFactor).empty()) {
        global = Factor(globalFactor);
        if (!IsUsable(global)) {
            return "QT_SCALE_FACTOR '" + ShownBytes(globalFactor) + "' " + NotAScale();
        }
    }
    if (screenFactors == nullptr) return {};
    const std::string_view screens = screenFactors;
    for (std::size_t start = 0; start <= screens.size();) {
        const std::size_t end = std::min(screens.find(';', start), screens.size());
        const std::string_view entry = screens.substr(start, end - start);
        start = end + 1;
        if (Trimmed(entry).empty()) continue;  // as after a last ';', which the toolkit passes over
        // A name, if any, is everything up to the last '='.
        const std::size_t equals = entry.rfind('=');
        const std::optional<double> factor =
            Factor(equals == std::string_view::npos ? entry : entry.substr(equals + 1));
        if (!IsUsable(factor)) {
            return "QT_SCREEN_SCALE_FACTORS '" + ShownBytes(screenFactors) + "' holds '" +
                   ShownBytes(entry) + "', which " + NotAScale();
        }
        const double scale = global.value_or(1) * *factor;
        if (!IsUsable(scale)) {
            return "QT_SCALE_FACTOR '" + ShownBytes(globalFactor) +
                   "' and QT_SCREEN_SCALE_FACTORS '" + ShownBytes(screenFactors) +
                   "' scale the window by " + NumberText(scale) + ", which " + NotAScale();
        }
    }
    return {};
}

}  // namespace figcalc
