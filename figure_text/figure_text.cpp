#include "figure_text.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <stdexcept>

#include "catalogues.h"
#include "figure_cost.h"
#include "reading_rule.h"

namespace figcalc {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kHeader = "Talonreach figure"sv;
constexpr std::string_view kClickName = "Click"sv;
constexpr std::string_view kCostName = "Figure Cost"sv;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF"sv;

// What a line of a figure text carries, by its first field.
enum class LineKind { Header, Option, Click, Values, Abilities, Cost };

struct LineName {
    std::string_view name;
    LineKind kind;
    int index;  // the option or the stat row
};

// Every line a figure text can hold, in the order they are written.
constexpr std::array<LineName, 16> kLines = {{
    {kHeader, LineKind::Header, 0},
    {"Faction"sv, LineKind::Option, static_cast<int>(FigureOption::Faction)},
    {"Range"sv, LineKind::Option, static_cast<int>(FigureOption::Range)},
    {"Cavalry"sv, LineKind::Option, static_cast<int>(FigureOption::Cavalry)},
    {"Arrows"sv, LineKind::Option, static_cast<int>(FigureOption::Arrows)},
    {"Arc"sv, LineKind::Option, static_cast<int>(FigureOption::Arc)},
    {kClickName, LineKind::Click, 0},
    {"Speed"sv, LineKind::Values, static_cast<int>(StatRow::Speed)},
    {"Attack"sv, LineKind::Values, static_cast<int>(StatRow::Attack)},
    {"Defense"sv, LineKind::Values, static_cast<int>(StatRow::Defense)},
    {"Damage"sv, LineKind::Values, static_cast<int>(StatRow::Damage)},
    {"Speed ability"sv, LineKind::Abilities, static_cast<int>(StatRow::Speed)},
    {"Attack ability"sv, LineKind::Abilities, static_cast<int>(StatRow::Attack)},
    {"Defense ability"sv, LineKind::Abilities, static_cast<int>(StatRow::Defense)},
    {"Damage ability"sv, LineKind::Abilities, static_cast<int>(StatRow::Damage)},
    {kCostName, LineKind::Cost, 0},
}};

constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);

// How many fields after the name a line of the kind takes.
constexpr std::size_t Capacity(LineKind kind) {
    switch (kind) {
        case LineKind::Header:
            return 0;
        case LineKind::Option:
            return 1;
        case LineKind::Click:
        case LineKind::Values:
        case LineKind::Abilities:
            return kClickCount;
        case LineKind::Cost:
            return kUnlimited;
    }
    return 0;
}

// ---- writing

// A value text a spreadsheet would split or unquote unless it stands in quotes. An empty one
// is quoted too, so that reading it back does not take it for a trailing empty cell.
bool NeedsQuotes(std::string_view value) {
    return value.empty() || value.find_first_of("\t\n\r\"") != std::string_view::npos;
}

std::size_t WrittenSize(std::string_view value, bool quoted) {
    if (!quoted) return value.size();
    return value.size() + 2 + static_cast<std::size_t>(std::count(value.begin(), value.end(), '"'));
}

void AppendValue(std::string_view value, bool quoted, std::string& text) {
    if (!quoted) {
        text.append(value);
        return;
    }
    text.push_back('"');
    for (std::size_t start = 0;;) {
        const std::size_t quote = value.find('"', start);
        if (quote == std::string_view::npos) {
            text.append(value.substr(start));
            break;
        }
        text.append(value.substr(start, quote + 1 - start)).push_back('"');
        start = quote + 1;
    }
    text.push_back('"');
}

// The ability the cost engine sees in a code text: its position in the row's list, or 0.
std::size_t AbilityPosition(StatRow row, std::string_view codeText) {
    const std::optional<double> code = ReadNumber(codeText);
    const std::size_t count = SpecialAbilities(row).size();
    for (std::size_t position = 1; position < count; ++position) {
        if (code && *code == static_cast<double>(position)) return position;
    }
    return 0;
}

std::string_view ClickNumber(int click) {
    static constexpr std::array<std::string_view, kClickCount> kNumbers = {
        "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv, "8"sv, "9"sv, "10"sv, "11"sv, "12"sv};
    return kNumbers[static_cast<std::size_t>(click - 1)];
}

// ---- reading

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The offset of the first byte that is not part of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF), or npos.
std::size_t FirstInvalidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (i + 1 >= size || bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (i + k >= size || !IsContinuationByte(bytes[i + k])) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

std::string Joined(std::span<const std::string_view> entries) {
    std::string text;
    for (std::string_view entry : entries) {
        if (!text.empty()) text.append(", ");
        text.append(entry);
    }
    return text;
}

std::string LineNames() {
    std::array<std::string_view, kLines.size()> names;
    std::transform(kLines.begin(), kLines.end(), names.begin(),
                   [](const LineName& line) { return line.name; });
    return Joined(names);
}

const LineName* FindLine(std::string_view name) {
    for (const LineName& line : kLines) {
        if (line.name == name) return &line;
    }
    return nullptr;
}

}  // namespace

// ---- writing

void AppendFigureText(const FigureRecord& figure, std::string& text) {
    const std::string cost = FigureCostText(figure, ".");
    std::array<std::array<bool, kClickCount>, kStatRowCount> quoted{};
    std::array<std::array<std::size_t, kClickCount>, kStatRowCount> abilities{};

    std::size_t size = 0;
    for (const LineName& line : kLines) {
        size += line.name.size() + 1;  // the name and the line feed
        switch (line.kind) {
            case LineKind::Header:
                break;
            case LineKind::Option:
                size += 1 + OptionEntryText(static_cast<FigureOption>(line.index),
                                            figure.options[static_cast<std::size_t>(line.index)])
                                .size();
                break;
            case LineKind::Click:
                for (int click = 1; click <= kClickCount; ++click)
                    size += 1 + ClickNumber(click).size();
                break;
            case LineKind::Values:
                for (int click = 1; click <= kClickCount; ++click) {
                    const std::string& value =
                        figure.Cell(static_cast<StatRow>(line.index), click).valueText;
                    bool& isQuoted = quoted[line.index][click - 1];
                    isQuoted = NeedsQuotes(value);
                    size += 1 + WrittenSize(value, isQuoted);
                }
                break;
            case LineKind::Abilities: {
                const auto row = static_cast<StatRow>(line.index);
                for (int click = 1; click <= kClickCount; ++click) {
                    std::size_t& position = abilities[line.index][click - 1];
                    position = AbilityPosition(row, figure.Cell(row, click).codeText);
                    size += 1 + SpecialAbilities(row)[position].size();
                }
                break;
            }
            case LineKind::Cost:
                size += 1 + cost.size();
                break;
        }
    }

    text.reserve(text.size() + size);
    for (const LineName& line : kLines) {
        text.append(line.name);
        switch (line.kind) {
            case LineKind::Header:
                break;
            case LineKind::Option:
                text.append("\t").append(
                    OptionEntryText(static_cast<FigureOption>(line.index),
                                    figure.options[static_cast<std::size_t>(line.index)]));
                break;
            case LineKind::Click:
                for (int click = 1; click <= kClickCount; ++click)
                    text.append("\t").append(ClickNumber(click));
                break;
            case LineKind::Values:
                for (int click = 1; click <= kClickCount; ++click) {
                    text.push_back('\t');
                    AppendValue(figure.Cell(static_cast<StatRow>(line.index), click).valueText,
                                quoted[line.index][click - 1], text);
                }
                break;
            case LineKind::Abilities: {
                const auto row = static_cast<StatRow>(line.index);
                for (int click = 1; click <= kClickCount; ++click)
                    text.append("\t").append(
                        SpecialAbilities(row)[abilities[line.index][click - 1]]);
                break;
            }
            case LineKind::Cost:
                text.append("\t").append(cost);
                break;
        }
        text.push_back('\n');
    }
}

std::string WriteFigureText(const FigureRecord& figure) {
    std::string text;
    AppendFigureText(figure, text);
    return text;
}

// ---- errors

std::string FigureTextError::Reason() const {
    if (field == 0) return what;
    return "field " + std::to_string(field) + ": " + what;
}

std::string FigureTextError::Message() const {
    return "line " + std::to_string(line) + (field == 0 ? ": " : ", ") + Reason();
}

// ---- reading

// One field as it stands in the text.
struct FigureTextReader::Field {
    std::string_view content;  // inside the quotes when quoted, each inner quote still doubled
    bool quoted = false;
    bool doubledQuotes = false;
    bool lastOfLine = false;  // ended by a line feed or the end of the text
    std::size_t line = 0;     // where it starts
    std::size_t number = 0;   // 1 for a line's name

    bool Empty() const { return !quoted && content.empty(); }

    // The field's text, its quotes undone.
    void Unquote(std::string& text) const {
        if (!doubledQuotes) {
            text.assign(content);
            return;
        }
        text.clear();
        text.reserve(content.size());
        for (std::size_t start = 0;;) {
            const std::size_t quote = content.find('"', start);
            if (quote == std::string_view::npos) {
                text.append(content.substr(start));
                return;
            }
            text.append(content.substr(start, quote + 1 - start));
            // Past the quote that doubles it; a part of the field cut short for a message may
            // end between the two.
            start = quote + 2;
            if (start >= content.size()) return;
        }
    }

    // The field's text for a message: short, and cut only between characters.
    std::string Shown() const {
        constexpr std::size_t kShownBytes = 40;
        std::string text;
        Field head = *this;
        bool cut = false;
        if (head.content.size() > kShownBytes * 2) {
            head.content = head.content.substr(0, kShownBytes * 2);
            cut = true;
        }
        head.Unquote(text);
        if (text.size() > kShownBytes) {
            std::size_t end = kShownBytes;
            while (end > 0 && IsContinuationByte(static_cast<unsigned char>(text[end])))
                --end;
            text.resize(end);
            cut = true;
        }
        return "\"" + text + (cut ? "...\"" : "\"");
    }
};

enum class FigureTextReader::Scan { Field, Error };

FigureTextReader::FigureTextReader(std::string_view text, FigureTextLimits limits)
    : text_(text), limits_(limits) {
    // Spreadsheets on some desktops start their UTF-8 text with a byte order mark.
    if (text_.starts_with(kByteOrderMark)) position_ = kByteOrderMark.size();
}

FigureTextReader::Scan FigureTextReader::ReadField(Field& field, FigureTextError& error) {
    field.line = line_;
    field.lastOfLine = false;
    field.doubledQuotes = false;
    const auto fail = [&](std::size_t line, std::string what) {
        error = {line, field.number, std::move(what)};
        return Scan::Error;
    };

    if (AtEnd()) {  // after a tab that ends the text
        field.content = {};
        field.quoted = false;
        field.lastOfLine = true;
        return Scan::Field;
    }
    std::size_t end = 0;  // where the field's own characters end
    if (text_[position_] == '"') {
        field.quoted = true;
        const std::size_t start = position_ + 1;
        std::size_t quote = start;
        for (;; quote += 2) {
            quote = text_.find('"', quote);
            if (quote == std::string_view::npos) {
                return fail(field.line,
                            "the quote that opens the field is never closed; expected a \" "
                            "after the field's text");
            }
            if (quote + 1 >= text_.size() || text_[quote + 1] != '"') break;
            field.doubledQuotes = true;
        }
        field.content = text_.substr(start, quote - start);
        end = quote + 1;
    } else {
        field.quoted = false;
        end = position_;
        while (end < text_.size() && text_[end] != '\t' && text_[end] != '\n')
            ++end;
        field.content = text_.substr(position_, end - position_);
    }

    const std::size_t invalid = FirstInvalidUtf8(field.content);
    if (invalid != std::string_view::npos) {
        const std::string_view before = field.content.substr(0, invalid);
        const std::size_t line =
            field.line + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        return fail(line, "the text is not UTF-8; expected UTF-8 text");
    }

    if (field.quoted) {
        line_ +=
            static_cast<std::size_t>(std::count(field.content.begin(), field.content.end(), '\n'));
    }

    // What follows the field: a tab, a line end (a carriage return before the line feed is
    // dropped) or the end of the text.
    std::size_t next = end;
    if (!field.quoted && field.content.ends_with('\r') &&
        (next == text_.size() || text_[next] == '\n')) {
        field.content.remove_suffix(1);
    } else if (field.quoted && next < text_.size() && text_[next] == '\r' &&
               next + 1 < text_.size() && text_[next + 1] == '\n') {
        ++next;
    } else if (field.quoted && next + 1 == text_.size() && text_[next] == '\r') {
        ++next;
    }
    if (next == text_.size()) {
        field.lastOfLine = true;
        position_ = next;
    } else if (text_[next] == '\t') {
        position_ = next + 1;
    } else if (text_[next] == '\n') {
        field.lastOfLine = true;
        position_ = next + 1;
        ++line_;
    } else {
        position_ = next;
        return fail(line_, "text after the closing quote; expected a tab or the end of the line");
    }
    return Scan::Field;
}

namespace {

// What a line does with each of its fields after the name, into the figure being read.
class LineReader {
  public:
    LineReader(const LineName& line, FigureRecord& figure, const FigureTextLimits& limits)
        : line_(line), figure_(figure), limits_(limits) {}

    // The field at `position` (0-based after the name); false with `what` set on an error.
    template <typename Field>
    bool Take(std::size_t position, const Field* field, std::string& what) {
        switch (line_.kind) {
            case LineKind::Header:
            case LineKind::Cost:
                return true;
            case LineKind::Option:
                return TakeOption(field, what);
            case LineKind::Click:
                return TakeClick(static_cast<int>(position) + 1, field, what);
            case LineKind::Values:
                return TakeValue(static_cast<int>(position) + 1, field, what);
            case LineKind::Abilities:
                return TakeAbility(static_cast<int>(position) + 1, field, what);
        }
        return true;
    }

  private:
    // A name or entry of a list is short: a longer field is no entry and is not unquoted whole.
    static constexpr std::size_t kLongestEntry = 64;

    template <typename Field>
    static std::string ShortText(const Field* field) {
        std::string text;
        if (field != nullptr && field->content.size() <= kLongestEntry) field->Unquote(text);
        return text;
    }

    template <typename Field>
    bool TakeOption(const Field* field, std::string& what) {
        const auto option = static_cast<FigureOption>(line_.index);
        const auto entries = OptionEntries(option);
        if (field == nullptr) {
            what = "an empty entry; expected one of: " + Joined(entries);
            return false;
        }
        const std::string text = ShortText(field);
        for (std::size_t position = 0; position < entries.size(); ++position) {
            if (field->content.size() <= kLongestEntry && entries[position] == text) {
                figure_.Option(option) = static_cast<int>(position);
                return true;
            }
        }
        what = field->Shown() + " is not in the " + std::string(line_.name) +
               " list; expected one of: " + Joined(entries);
        return false;
    }

    template <typename Field>
    bool TakeClick(int click, const Field* field, std::string& what) {
        if (field != nullptr && ShortText(field) == ClickNumber(click)) return true;
        what = (field == nullptr ? std::string("an empty field") : field->Shown()) +
               "; expected the click number " + std::string(ClickNumber(click)) +
               " (the columns are clicks 1 to 12 in order)";
        return false;
    }

    template <typename Field>
    bool TakeValue(int click, const Field* field, std::string& what) {
        std::string& value = figure_.Cell(static_cast<StatRow>(line_.index), click).valueText;
        if (field == nullptr) {
            value.clear();
            return true;
        }
        if (field->content.size() > limits_.longestField) {
            what = "a value of " + std::to_string(field->content.size()) +
                   " bytes is too long to hold; expected at most " +
                   std::to_string(limits_.longestField) + " bytes";
            return false;
        }
        try {
            field->Unquote(value);
        } catch (const std::bad_alloc&) {
            what = "not enough memory to hold a value of " + std::to_string(field->content.size()) +
                   " bytes";
            return false;
        } catch (const std::length_error&) {
            what = "a value of " + std::to_string(field->content.size()) +
                   " bytes is too long to hold";
            return false;
        }
        return true;
    }

    template <typename Field>
    bool TakeAbility(int click, const Field* field, std::string& what) {
        const auto row = static_cast<StatRow>(line_.index);
        const auto names = SpecialAbilities(row);
        std::string& code = figure_.Cell(row, click).codeText;
        if (field == nullptr) {  // an emptied cell of a spreadsheet: no ability
            code = "0";
            return true;
        }
        const std::string text = ShortText(field);
        if (field->content.size() <= kLongestEntry) {
            for (std::size_t position = 0; position < names.size(); ++position) {
                if (names[position] == text) {
                    code = std::to_string(position);
                    return true;
                }
            }
            // Its code: plain digits, as the window writes it.
            if (!text.empty() && text.size() <= 3 &&
                std::all_of(text.begin(), text.end(),
                            [](char c) { return c >= '0' && c <= '9'; })) {
                const std::size_t position = static_cast<std::size_t>(std::stoi(text));
                if (position < names.size()) {
                    code = std::to_string(position);
                    return true;
                }
            }
        }
        what = field->Shown() + " is not in the " + std::string(StatRowName(row)) +
               " ability list; expected one of: " + Joined(names) + " (or its code, 0 to " +
               std::to_string(names.size() - 1) + ")";
        return false;
    }

    const LineName& line_;
    FigureRecord& figure_;
    const FigureTextLimits& limits_;
};

}  // namespace

bool FigureTextReader::ReadFigure(FigureRecord& figure, FigureTextError& error,
                                  std::size_t& firstLine) {
    figure = StartFigure();
    std::array<std::size_t, kLines.size()> seenOn{};  // 0: not yet
    bool any = false;
    firstLine = 0;
    const auto fail = [&](std::size_t line, std::size_t field, std::string what) {
        error = {line, field, std::move(what)};
        if (firstLine == 0) firstLine = line;
        return false;
    };

    while (!AtEnd()) {
        const std::size_t lineStart = position_;
        const std::size_t lineNumber = line_;
        Field field;
        field.number = 1;
        if (ReadField(field, error) == Scan::Error) {
            if (firstLine == 0) firstLine = error.line;
            return false;
        }
        if (field.Empty()) {
            // An empty line, or a spreadsheet's row of empty cells, stands between lines.
            while (!field.lastOfLine) {
                ++field.number;
                if (ReadField(field, error) == Scan::Error)
                    return fail(error.line, error.field, error.what);
                if (!field.Empty()) {
                    return fail(lineNumber, 1,
                                "an empty field; expected the line's name, one of: " + LineNames());
                }
            }
            continue;
        }
        std::string name;
        if (field.content.size() <= 64) field.Unquote(name);
        const LineName* line = FindLine(name);
        if (line == nullptr) {
            return fail(
                lineNumber, 1,
                field.Shown() + " is not a line of a figure text; expected one of: " + LineNames());
        }
        if (line->kind == LineKind::Header && any) {  // the next figure's first line
            position_ = lineStart;
            line_ = lineNumber;
            return true;
        }
        if (!any) firstLine = lineNumber;
        any = true;
        const auto lineIndex = static_cast<std::size_t>(line - kLines.data());
        if (seenOn[lineIndex] != 0) {
            return fail(lineNumber, 0,
                        "a second \"" + std::string(line->name) +
                            "\" line in this figure; expected each line once (the first is on "
                            "line " +
                            std::to_string(seenOn[lineIndex]) + ")");
        }
        seenOn[lineIndex] = lineNumber;

        // The fields after the name. Empty ones count only once a field with text follows
        // them: a spreadsheet pads its rows with empty cells.
        LineReader reader(*line, figure, limits_);
        const std::size_t capacity = Capacity(line->kind);
        std::size_t taken = 0, pendingEmpty = 0;
        std::string what;
        while (!field.lastOfLine) {
            ++field.number;
            if (ReadField(field, error) == Scan::Error)
                return fail(error.line, error.field, error.what);
            if (field.Empty()) {
                ++pendingEmpty;
                continue;
            }
            if (capacity != kUnlimited && taken + pendingEmpty >= capacity) {
                const std::string expected =
                    capacity == 0 ? std::string("nothing after the line's name")
                    : capacity == 1
                        ? std::string("one entry after the line's name")
                        : "at most " + std::to_string(capacity) + " values, one per click";
                return fail(field.line, field.number,
                            field.Shown() + " is one field too many; expected " + expected);
            }
            for (; pendingEmpty > 0; --pendingEmpty) {
                if (!reader.Take<Field>(taken++, nullptr, what)) {
                    return fail(field.line, field.number - pendingEmpty, what);
                }
            }
            if (!reader.Take(taken++, &field, what)) return fail(field.line, field.number, what);
        }
    }
    return any;
}

void FigureTextReader::SkipToNextFigure(std::size_t faultLine) {
    const auto toNextLine = [this] {
        const std::size_t feed = text_.find('\n', position_);
        position_ = feed == std::string_view::npos ? text_.size() : feed + 1;
        ++line_;
        return !AtEnd();
    };
    const auto startsFigure = [this] {
        const std::string_view rest = text_.substr(position_);
        if (!rest.starts_with(kHeader)) return false;
        const std::string_view after = rest.substr(kHeader.size());
        return after.empty() || after[0] == '\t' || after[0] == '\n' || after[0] == '\r';
    };
    // To the start of a line past the fault's line, then on to the first line of a figure.
    if ((position_ == 0 || text_[position_ - 1] != '\n') && !toNextLine()) return;
    while (line_ <= faultLine) {
        if (!toNextLine()) return;
    }
    while (!startsFigure()) {
        if (!toNextLine()) return;
    }
}

std::optional<FigureTextEntry> FigureTextReader::Next() {
    if (AtEnd()) return std::nullopt;
    FigureTextEntry entry;
    FigureRecord figure;
    FigureTextError error;
    std::size_t firstLine = 0;
    if (ReadFigure(figure, error, firstLine)) {
        entry.firstLine = firstLine;
        entry.result = std::move(figure);
        return entry;
    }
    if (error.line == 0) return std::nullopt;  // only empty lines were left
    SkipToNextFigure(error.line);
    entry.firstLine = firstLine;
    entry.result = std::move(error);
    return entry;
}

std::variant<FigureRecord, FigureTextError> ReadFigureText(std::string_view text,
                                                           FigureTextLimits limits) {
    static constexpr std::string_view kNoFigure =
        "no figure here; expected a figure text, starting with a \"Talonreach figure\" line";
    static constexpr std::string_view kSecondFigure =
        "a second figure starts here; expected one figure only";
    FigureTextReader reader(text, limits);
    std::optional<FigureTextEntry> first = reader.Next();
    std::variant<FigureRecord, FigureTextError> result;
    if (!first) {
        result.emplace<FigureTextError>(FigureTextError{1, 0, std::string(kNoFigure)});
    } else if (first->Error()) {
        result = std::move(first->result);
    } else if (const std::optional<FigureTextEntry> second = reader.Next()) {
        result.emplace<FigureTextError>(
            FigureTextError{second->firstLine, 0, std::string(kSecondFigure)});
    } else {
        result = std::move(first->result);
    }
    return result;
}

}  // namespace figcalc
