// The figure at one moment, as the figure document keeps it: the figure itself, and a stamp that
// tells two moments of it apart without reading its texts; and the file it belongs to.
//
// Whether the figure has changed since it was saved is asked on every keystroke, and a cell may
// hold a hundred megabytes: comparing texts then would cost what they hold. The stamp holds the
// options, the ability codes and each cell's text revision (which every edit renews and the
// cell's own undo gives back, see LineTextModel::revision): equal stamps are equal figures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "figure_record.h"
#include "file_name.h"

namespace figcalc::ui {

inline constexpr std::size_t kDialCellCount = std::size_t{kStatRowCount} * kClickCount;

// The cell of `row` and `click` (1 to 12) in a stamp's arrays: row by row.
constexpr std::size_t StampIndex(StatRow row, int click) {
    return static_cast<std::size_t>(row) * kClickCount + static_cast<std::size_t>(click - 1);
}

struct FigureStamp {
    std::array<int, kFigureOptionCount> options{};
    std::array<std::string, kDialCellCount> codes;          // each cell's ability code text
    std::array<std::uint64_t, kDialCellCount> revisions{};  // each cell's value text revision

    bool operator==(const FigureStamp&) const = default;
};

// A figure as an undo brings it back: its texts and the revisions they had.
struct FigureState {
    FigureRecord figure;
    FigureStamp stamp;
};

// The file a figure belongs to, and what the figure was when it was last opened from it or
// saved to it. No file for a figure never saved.
struct FileBinding {
    FileName file;
    FigureStamp saved;  // only with a file
};

}  // namespace figcalc::ui
