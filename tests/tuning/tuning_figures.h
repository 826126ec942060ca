// The figures the tuning is checked on: worked figures that each exercise one part of the
// formula or one kind of cell text, and random figures from a fixed seed.
#pragma once

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogues.h"
#include "figure_builder.h"
#include "figure_record.h"

namespace figcalc::testing_support {

struct NamedFigure {
    std::string what;
    FigureRecord figure;
};

// The figure the README prices at 56.66.
inline FigureRecord ReadmeFigure() {
    FigureBuilder figure = Figure().Option(kFaction, 10).Option(kRange, 3);
    const char* rows[kStatRowCount][5] = {{"8", "8", "7", "7", "6"},
                                          {"10", "10", "9", "9", "8"},
                                          {"17", "17", "16", "16", "15"},
                                          {"3", "3", "2", "2", "2"}};
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= 5; ++click)
            figure.Value(row, click, rows[static_cast<int>(row)][click - 1]);
    }
    figure.Value(kSpeed, 6, "6").Value(kSpeed, 7, "5");
    figure.Code(kSpeed, 1, 3).Code(kSpeed, 2, 3).Code(kSpeed, 3, 3).Code(kDamage, 2, 1);
    return figure.Build();
}

inline std::vector<NamedFigure> WorkedFigures() {
    return {
        {"start figure", Figure()},
        {"Speed 10", Figure().Values(kSpeed, "10")},
        {"Speed 10, Veilkin", Figure().Values(kSpeed, "10").Option(kFaction, 10)},
        {"Speed 10, Maw Brood", Figure().Values(kSpeed, "10").Option(kFaction, 6)},
        {"Defense 17", Figure().Values(kDefense, "17")},
        {"Attack 9, Damage 3, 14 inches",
         Figure().Value(kAttack, 1, "9").Value(kDamage, 1, "3").Option(kRange, 6)},
        {"Battle Fury on click 2",
         Figure().Value(kAttack, 2, "10").Value(kDamage, 2, "5").Code(kDamage, 2, 1)},
        {"Berserk on click 2",
         Figure().Value(kAttack, 2, "10").Value(kDamage, 2, "5").Code(kDamage, 2, 2)},
        {"Charge on click 1", Figure().Code(kSpeed, 1, 3).Value(kDamage, 1, "3")},
        {"Magic Blast on click 2", Figure().Code(kAttack, 2, 3).Value(kAttack, 2, "4")},
        {"Dodge on click 1", Figure().Code(kDefense, 1, 3).Value(kDefense, 1, "17")},
        {"Flame/Lightning with arrows",
         Figure().Code(kAttack, 1, 1).Code(kAttack, 4, 1).Option(FigureOption::Arrows, 3)},
        {"Demoralized, Maw Brood", Figure().Code(kDamage, 1, 4).Option(kFaction, 6)},
        {"270 degrees with cavalry",
         Figure().Option(FigureOption::Arc, 2).Option(FigureOption::Cavalry, 1)},
        {"the README's figure", ReadmeFigure()},
        {"texts that are not plain numbers", Figure()
                                                 .Values(kSpeed, "6")
                                                 .Value(kSpeed, 2, "7.5")
                                                 .Value(kSpeed, 3, "")
                                                 .Value(kSpeed, 4, "1e1")
                                                 .Value(kSpeed, 5, " 6")
                                                 .Value(kSpeed, 6, "+6")
                                                 .Value(kSpeed, 7, "6x")
                                                 .Value(kSpeed, 8, std::string(16, '1'))
                                                 .Value(kAttack, 1, "007")
                                                 .Value(kDamage, 1, "2")},
        {"values beyond 99", Figure().Value(kSpeed, 1, "150").Value(kDefense, 2, "90")},
        {"the largest plain number", Figure().Value(kDefense, 1, "999999999999999")},
        {"codes that name no ability",
         Figure().Values(kSpeed, "5").CodeText(kSpeed, 1, "2.5").CodeText(kDamage, 2, "10")},
        {"a value beyond the double range",
         Figure().Values(kSpeed, "10").Value(kAttack, 7, "1e309")},
        {"a code text beyond the double range",
         Figure().Values(kSpeed, "10").CodeText(kDefense, 3, std::string(400, '9'))},
        {"no Range selected", Figure().Values(kSpeed, "10").Option(kRange, -1)},
        {"no Faction selected", Figure().Values(kSpeed, "10").Option(kFaction, -1)},
    };
}

inline FigureRecord WorkedFigure(const std::string& what) {
    for (NamedFigure& named : WorkedFigures()) {
        if (named.what == what) return named.figure;
    }
    throw std::invalid_argument("no worked figure \"" + what + "\"");
}

// A figure as a player might fill it: mostly small whole values, a few marks, now and then a
// pasted text that is not a plain number or a value past 99, any options.
inline FigureRecord RandomFigure(std::mt19937& random) {
    auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const char* const kOddTexts[] = {"", "7.5", "1e1", " 4", "+3", "12abc", "-2", "0.25"};
    FigureRecord figure = StartFigure();
    const int lastClick = 1 + below(kClickCount);  // the dial ends with zeros past here
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            DialCell& cell = figure.Cell(row, click);
            const int kind = below(20);
            if (kind == 0) {
                cell.valueText = kOddTexts[below(std::size(kOddTexts))];
            } else if (kind == 1) {
                cell.valueText = std::to_string(80 + below(100));
            } else if (click <= lastClick) {
                cell.valueText = std::to_string(below(20));
            }
            if (below(6) == 0)
                cell.codeText =
                    std::to_string(below(static_cast<int>(SpecialAbilities(row).size())));
        }
    }
    for (int option = 0; option < kFigureOptionCount; ++option) {
        const auto entries =
            static_cast<int>(OptionEntries(static_cast<FigureOption>(option)).size());
        figure.options[static_cast<std::size_t>(option)] = below(entries);
    }
    return figure;
}

inline std::vector<NamedFigure> RandomFigures(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::vector<NamedFigure> figures;
    for (int k = 0; k < count; ++k)
        figures.push_back(
            {"random figure " + std::to_string(k) + " of seed " + std::to_string(seed),
             RandomFigure(random)});
    return figures;
}

}  // namespace figcalc::testing_support
