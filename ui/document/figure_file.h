// A figure kept in a file of its own: the file holds the figure as figure text. Reading refuses
// what is not a plain file of a size the program can hold before it reads a byte, so that a
// folder, a named pipe that never ends or a huge file never reaches the reader; saving writes
// the whole file or leaves the old one as it was. Files are reached by their names' bytes
// (FileName), and what fails is said as a person reads it: the system's own cause (a loop of
// symbolic links, a read-only file system), sizes in KiB, MiB and GiB.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "figure_record.h"
#include "file_name.h"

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

// Told how many of the file's bytes are read so far, of how many; false stops the reading.
using ReadProgress = std::function<bool(std::int64_t read, std::int64_t size)>;

// The file is read in pieces of this size, so that a large one shows its progress and can be
// stopped between two of them.
inline constexpr std::int64_t kFigureFileReadPiece = std::int64_t{4} << 20;

// The figure of the file `name`, or why it cannot be opened (the line and field of a fault in
// its text, or that the reading was stopped).
std::variant<FigureFile, QString> ReadFigureFile(const FileName& name,
                                                 const ReadProgress& progress = {});
inline std::variant<FigureFile, QString> ReadFigureFile(const QString& path,
                                                        const ReadProgress& progress = {}) {
    return ReadFigureFile(FileName::FromPath(path), progress);
}

// Writes `figure` to the file `name` as figure text, all of it or nothing: what failed, when it
// did. In a folder the user may not write in, a file the user may write is written in place,
// as editors do, once there is room on its disk for the new text.
std::optional<QString> SaveFigureFile(const FileName& name, const FigureRecord& figure);

// A size as a person reads it: "512 bytes", "1.5 KiB", "2 GiB" (powers of 1024, one decimal
// below ten).
QString SizeText(std::int64_t bytes);

}  // namespace figcalc::ui
