// A figure as plain text: one line per option and per dial row, fields separated by tabs, so
// that a figure can be kept in a file, posted to a forum, pasted into a spreadsheet as a grid
// and read back from one. The window's Copy and Paste Figure and the command line's pricing
// both go through this one reader and writer.
//
//   Talonreach figure
//   Faction<TAB>Amber Syndicate
//   Range<TAB>0"
//   Cavalry<TAB>No
//   Arrows<TAB>0
//   Arc<TAB>90°
//   Click<TAB>1<TAB>2 ... <TAB>12
//   Speed<TAB>(the twelve value texts, exactly as the cells hold them)
//   Attack, Defense, Damage: the same
//   Speed ability<TAB>(twelve ability names from the row's list, "None" where unmarked)
//   Attack ability, Defense ability, Damage ability: the same
//   Figure Cost<TAB>68.92
//
// A value text holding a tab, a line break, a carriage return, a double quote or a NUL is
// written in double quotes with each quote inside doubled, as spreadsheets write such a field;
// an empty value text is written as "" so that it stays a value and is not taken for a
// spreadsheet's trailing empty cell.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "figure_reading.h"
#include "figure_record.h"

namespace figcalc {

// The figure text of `figure`, its cost line included. Option positions outside their lists
// are written as an empty entry; a code text is written as the name of the ability the cost
// engine reads in it ("None" for one that names no ability).
std::string WriteFigureText(const FigureRecord& figure);
// The same, appended to `text` (which grows once, by exactly the figure text's length).
void AppendFigureText(const FigureRecord& figure, std::string& text);

// Why a figure text could not be read: where, and what was expected there.
struct FigureTextError {
    std::size_t line = 0;   // 1-based
    std::size_t field = 0;  // 1-based; 0 when the fault is the line as a whole
    std::string what;       // says what was found and what was expected

    // "field 3: ..." (or just `what` for a whole line), for a message that names the line itself.
    std::string Reason() const;
    // "line 7, field 3: ...", for a message of its own.
    std::string Message() const;

    bool operator==(const FigureTextError&) const = default;
};

// A figure read only to be priced, as the cost engine prices it: the numbers its cells' texts
// read as, and its option positions. Reading into it keeps no cell's text, which is what a
// run over many figures spends most of its time on otherwise.
struct FigureNumbers {
    DialNumbers dial{};
    std::array<int, kFigureOptionCount> options{};
};

// One figure of a text, or why it could not be read, and the line it starts on.
template <typename FigureType>
struct FigureTextEntryOf {
    std::size_t firstLine = 0;
    std::variant<FigureType, FigureTextError> result;

    const FigureType* Figure() const { return std::get_if<FigureType>(&result); }
    const FigureTextError* Error() const { return std::get_if<FigureTextError>(&result); }
};
using FigureTextEntry = FigureTextEntryOf<FigureRecord>;
using FigureNumbersEntry = FigureTextEntryOf<FigureNumbers>;

// Where a reader's text comes from when it is not in memory whole: a file or a pipe, read a
// piece at a time as the reader moves on, so that a text of any length is read in the memory
// of one figure.
class FigureTextSource {
  public:
    virtual ~FigureTextSource() = default;
    // Reads the next bytes of the text into `into` (never empty): what is at hand, at least one
    // byte unless the text has ended. 0 at the end of the text, or when it cannot be read on,
    // with `failure` then saying why.
    virtual std::size_t Read(std::span<char> into, std::string& failure) = 0;
};

inline constexpr std::size_t kGibibyte = std::size_t{1} << 30;

// What the reader accepts beyond the format itself. A figure text written by the program is
// far within each: its longest field is a cell's text, which the window caps at 1 GiB.
struct FigureTextLimits {
    // The longest value text, in bytes, the reader builds: ten times the hundred megabytes a
    // cell is known to hold, and far below what would exhaust a desktop's memory.
    std::size_t longestField = kGibibyte;
    // The longest line, and the longest figure (its lines, and for one that cannot be read the
    // lines passed over up to the next figure), as the window caps a figure file.
    std::size_t longestLine = kGibibyte;
    std::size_t longestFigure = kGibibyte;
};

// Reads the figures of a text one after another, from memory or from a source as it arrives.
//
// Forgiving where people edit by hand: the "Talonreach figure", "Click" and "Figure Cost" lines
// may be left out (the cost is never read back, it is computed); lines may come in any order;
// a missing option or row keeps its start value; trailing empty fields and empty lines are
// passed over; a carriage return before a line feed is dropped; an ability may be given by its
// code. Strict where a guess would change the price: anything else is an error naming its line
// and field, reported as soon as that line is read. A figure that cannot be read is reported
// and reading goes on with the next figure, which starts at the next "Talonreach figure" line.
//
// A figure ends where the next one starts, where the text ends, or as soon as it holds every
// line a figure can hold (all the program writes), so that a figure arriving through a pipe is
// read without waiting for the next. What follows such a whole figure must start the next one.
//
// A text that turns out not to be a figure text (a byte that is not UTF-8, or a NUL outside
// quotes: a binary file, a device), a line or a figure beyond its limit, or a text that cannot
// be read on, ends the reading there.
class FigureTextReader {
  public:
    // The text must outlive the reader: the only copy of a value text made is the figure's.
    explicit FigureTextReader(std::string_view text, FigureTextLimits limits = {});
    // Reads the source a piece at a time; it must outlive the reader.
    explicit FigureTextReader(FigureTextSource& source, FigureTextLimits limits = {});
    ~FigureTextReader();
    FigureTextReader(const FigureTextReader&) = delete;
    FigureTextReader& operator=(const FigureTextReader&) = delete;

    // The next figure of the text, or why it cannot be read; nothing once the text holds no more.
    std::optional<FigureTextEntry> Next();
    // The same into `entry`, whose figure's memory serves again: false once the text holds no
    // more figures. Into a FigureNumbers entry, for pricing, no cell's text is kept.
    bool Next(FigureTextEntry& entry);
    bool Next(FigureNumbersEntry& entry);

    // Whether anything but empty lines follows the figures read so far: reads on up to the
    // start of the next figure (past the rest of one that could not be read), no further.
    bool AnotherFigureFollows();

    // Why the reading stopped between two figures before the end of the text (it could not be
    // read on, or what was passed over after a figure that could not be read was not text or
    // went on beyond a figure's limit); null when it did not. A stop within a figure is that
    // figure's error.
    const FigureTextError* RestNotRead() const;

  private:
    class State;
    std::unique_ptr<State> state_;
};

// The one figure a text holds. A text with no figure, or with a second one, is an error: a
// paste replaces the figure with one figure, not with the last of several.
std::variant<FigureRecord, FigureTextError> ReadFigureText(std::string_view text,
                                                           FigureTextLimits limits = {});

}  // namespace figcalc
