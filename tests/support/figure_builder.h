// A start figure changed in a line or two, so that each test case shows only what matters.
#pragma once

#include <string>
#include <utility>

#include "figure_record.h"

namespace figcalc::testing_support {

class FigureBuilder {
  public:
    FigureBuilder() = default;
    // A figure changed from another one.
    explicit FigureBuilder(FigureRecord figure) : figure_(std::move(figure)) {}

    FigureBuilder& Value(StatRow row, int click, std::string text) {
        figure_.Cell(row, click).valueText = std::move(text);
        return *this;
    }
    FigureBuilder& Values(StatRow row, const std::string& text) {
        for (int click = 1; click <= kClickCount; ++click)
            Value(row, click, text);
        return *this;
    }
    FigureBuilder& Code(StatRow row, int click, int code) {
        figure_.Cell(row, click).codeText = std::to_string(code);
        return *this;
    }
    FigureBuilder& Codes(StatRow row, int code) {
        for (int click = 1; click <= kClickCount; ++click)
            Code(row, click, code);
        return *this;
    }
    FigureBuilder& Option(FigureOption option, int position) {
        figure_.Option(option) = position;
        return *this;
    }
    FigureBuilder& CodeText(StatRow row, int click, std::string text) {
        figure_.Cell(row, click).codeText = std::move(text);
        return *this;
    }

    const FigureRecord& Build() const { return figure_; }
    operator const FigureRecord&() const { return figure_; }

  private:
    FigureRecord figure_ = StartFigure();
};

inline FigureBuilder Figure() {
    return {};
}
inline FigureBuilder Figure(FigureRecord from) {
    return FigureBuilder(std::move(from));
}

// Short names for the rows and options the test tables use over and over.
inline constexpr StatRow kSpeed = StatRow::Speed;
inline constexpr StatRow kAttack = StatRow::Attack;
inline constexpr StatRow kDefense = StatRow::Defense;
inline constexpr StatRow kDamage = StatRow::Damage;
inline constexpr FigureOption kFaction = FigureOption::Faction;
inline constexpr FigureOption kRange = FigureOption::Range;

}  // namespace figcalc::testing_support
