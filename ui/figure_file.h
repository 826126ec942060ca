// A figure kept in a file of its own: the file holds the figure as figure text. Reading refuses
// what is not a plain file of a size the program can hold before it reads a byte, so that a
// folder, a named pipe that never ends or a huge file never reaches the reader; saving writes
// the whole file or leaves the old one as it was.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "figure_record.h"

namespace figcalc::ui {

// What the file dialogs offer and what a new file is called.
inline constexpr const char* kFigureFileSuffix = "tlrfig";
inline constexpr const char* kFigureFileFilter = "Talonreach figures (*.tlrfig)";
inline constexpr const char* kAllFilesFilter = "All files (*)";
inline constexpr const char* kNewFigureFileName = "figure.tlrfig";

// The largest figure file read: the longest field the figure text reader builds. A figure
// text of one figure is hardly ever more than a few kilobytes; a larger one holds huge cells.
inline constexpr std::int64_t kLargestFigureFile = std::int64_t{1} << 30;

struct FigureFile {
    FigureRecord figure;       // the file's first figure
    bool moreFigures = false;  // the file holds more figures after it
};

// The figure of the file at `path`, or why it cannot be opened (the line and field of a fault
// in its text).
std::variant<FigureFile, QString> ReadFigureFile(const QString& path);

// Writes `figure` to `path` as figure text, all of it or nothing: what failed, when it did.
std::optional<QString> SaveFigureFile(const QString& path, const FigureRecord& figure);

}  // namespace figcalc::ui
