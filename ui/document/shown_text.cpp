#include "shown_text.h"

#include <array>

namespace figcalc::ui {
namespace {

// Whether `c` changes how the text around it is drawn or read rather than being drawn itself.
bool NeedsEscape(char16_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;       // C0, DEL, C1
    if (c == 0x2028 || c == 0x2029) return true;                 // line and paragraph separators
    if (c == 0x061c || c == 0x200e || c == 0x200f) return true;  // direction marks
    if (c >= 0x202a && c <= 0x202e) return true;                 // embeddings and overrides
    return c >= 0x2066 && c <= 0x2069;                           // isolates
}

void AppendEscape(QString& shown, char16_t c) {
    switch (c) {
        case u'\n':
            shown += QLatin1String("\\n");
            return;
        case u'\t':
            shown += QLatin1String("\\t");
            return;
        case u'\r':
            shown += QLatin1String("\\r");
            return;
        default:
            break;
    }
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    const int digits = c <= 0xff ? 2 : 4;
    shown += QLatin1String(digits == 2 ? "\\x" : "\\u");
    for (int digit = digits - 1; digit >= 0; --digit)
        shown += QLatin1Char(kHex[static_cast<std::size_t>((c >> (4 * digit)) & 0xf)]);
}

}  // namespace

QString ShownText(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && !NeedsEscape(text.at(first).unicode()))
        ++first;
    if (first == text.size()) return text;  // the usual case: shared, not copied
    QString shown = text.first(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (NeedsEscape(c)) {
            AppendEscape(shown, c);
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

QString ShownUtf8(std::string_view text) {
    return ShownText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace figcalc::ui
