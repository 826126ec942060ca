#include "ability_colours.h"

#include <array>

namespace figcalc::ui {
namespace {

// The eight colours, as RGB.
struct Rgb {
    int red, green, blue;
};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kGreen{0, 192, 0};
constexpr Rgb kOrange{255, 128, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{39, 113, 250};

// A cell's back colour and its text colour.
struct Pair {
    Rgb back, fore;
};
constexpr Pair kWhiteCell{kWhite, kBlack};
constexpr Pair kYellowCell{kYellow, kBlack};
constexpr Pair kGreyCell{kGrey, kWhite};
constexpr Pair kGreenCell{kGreen, kBlack};
constexpr Pair kOrangeCell{kOrange, kBlack};
constexpr Pair kRedCell{kRed, kBlack};
constexpr Pair kBlueCell{kBlue, kBlack};
constexpr Pair kBlackCell{kBlack, kWhite};

// Back / fore colour by code (rows) and stat (columns): Speed, Attack, Defense, Damage.
// Text is white exactly where the back is grey or black. Damage has no code 10.
constexpr std::array<std::array<std::optional<Pair>, kStatRowCount>, 11> kColourTable = {{
    /*  0 */ {kWhiteCell, kWhiteCell, kWhiteCell, kWhiteCell},
    /*  1 */ {kYellowCell, kOrangeCell, kGreenCell, kOrangeCell},
    /*  2 */ {kGreyCell, kGreenCell, kYellowCell, kRedCell},
    /*  3 */ {kGreenCell, kBlueCell, kRedCell, kGreyCell},
    /*  4 */ {kOrangeCell, kGreyCell, kGreyCell, kYellowCell},
    /*  5 */ {kRedCell, kYellowCell, kBlackCell, kBlackCell},
    /*  6 */ {kBlueCell, kBlueCell, kBlueCell, kBlueCell},
    /*  7 */ {kBlueCell, kBlackCell, kBlueCell, kBlueCell},
    /*  8 */ {kRedCell, kBlackCell, kRedCell, kBlackCell},
    /*  9 */ {kBlackCell, kRedCell, kBlackCell, kRedCell},
    /* 10 */ {kBlackCell, kRedCell, kOrangeCell, std::nullopt},
}};

QColor ToColor(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

std::optional<CellColours> AbilityColours(StatRow row, int code) {
    if (code < 0 || code >= static_cast<int>(kColourTable.size())) return std::nullopt;
    const std::optional<Pair>& pair =
        kColourTable[static_cast<std::size_t>(code)][static_cast<std::size_t>(row)];
    if (!pair) return std::nullopt;
    return CellColours{ToColor(pair->back), ToColor(pair->fore)};
}

}  // namespace figcalc::ui
