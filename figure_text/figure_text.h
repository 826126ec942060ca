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
// A value text holding a tab, a line break, a carriage return or a double quote is written in
// double quotes with each quote inside doubled, as spreadsheets write such a field; an empty
// value text is written as "" so that it stays a value and is not taken for a spreadsheet's
// trailing empty cell.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

// One figure of a text, or why it could not be read, and the line it starts on.
struct FigureTextEntry {
    std::size_t firstLine = 0;
    std::variant<FigureRecord, FigureTextError> result;

    const FigureRecord* Figure() const { return std::get_if<FigureRecord>(&result); }
    const FigureTextError* Error() const { return std::get_if<FigureTextError>(&result); }
};

// What the reader accepts beyond the format itself.
struct FigureTextLimits {
    // The longest field, in bytes, the reader builds a value text of: ten times the hundred
    // megabytes a cell is known to hold, and far below what would exhaust a desktop's memory.
    std::size_t longestField = std::size_t{1} << 30;
};

// Reads the figures of a text one after another. The reader looks at the text in place (it
// must outlive the reader): the only copy of a value text it makes is the one in the figure.
//
// Forgiving where people edit by hand: the "Talonreach figure", "Click" and "Figure Cost" lines
// may be left out (the cost is never read back, it is computed); lines may come in any order;
// a missing option or row keeps its start value; trailing empty fields and empty lines are
// passed over; a carriage return before a line feed is dropped; an ability may be given by its
// code. Strict where a guess would change the price: anything else is an error naming its line
// and field. A figure that cannot be read is reported and reading goes on with the next figure,
// which starts at the next "Talonreach figure" line.
class FigureTextReader {
  public:
    explicit FigureTextReader(std::string_view text, FigureTextLimits limits = {});

    // The next figure of the text; nothing once the text holds no more.
    std::optional<FigureTextEntry> Next();

  private:
    struct Field;
    enum class Scan;

    // Reads the lines of one figure from `position_` on, into `figure`. False on an error, and
    // also when nothing but empty lines was left (`error` is then untouched).
    bool ReadFigure(FigureRecord& figure, FigureTextError& error, std::size_t& firstLine);
    // Moves past the rest of a figure that could not be read, to the next "Talonreach figure"
    // line or the end of the text.
    void SkipToNextFigure(std::size_t faultLine);
    // Reads the field at `position_` and moves past it and its tab.
    Scan ReadField(Field& field, FigureTextError& error);
    bool AtEnd() const { return position_ >= text_.size(); }

    std::string_view text_;
    FigureTextLimits limits_;
    std::size_t position_ = 0;
    std::size_t line_ = 1;  // of position_
};

// The one figure a text holds. A text with no figure, or with a second one, is an error: a
// paste replaces the figure with one figure, not with the last of several.
std::variant<FigureRecord, FigureTextError> ReadFigureText(std::string_view text,
                                                           FigureTextLimits limits = {});

}  // namespace figcalc
