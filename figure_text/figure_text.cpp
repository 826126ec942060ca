// The figure text's writer and reader, each helper beside what uses it: the lines a figure text
// holds; bytes looked at eight at a time; writing, one pass over the lines run twice (to count
// the text's size, then to write it); reading, a window onto the text as it arrives, the fields
// of a line, where a figure's cells go, and the scanner that reads one figure after another.
// Last, the header's functions, which hand on to these.
#include "figure_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "catalogues.h"
#include "figure_cost.h"
#include "message_text.h"
#include "reading_rule.h"
#include "utf8_text.h"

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

// The Click line's numbers, as written and as expected when read.
std::string_view ClickNumber(int click) {
    static constexpr std::array<std::string_view, kClickCount> kNumbers = {
        "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv, "8"sv, "9"sv, "10"sv, "11"sv, "12"sv};
    return kNumbers[static_cast<std::size_t>(click - 1)];
}

// ---- bytes, eight at a time where texts are long

const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}
const char* Chars(const unsigned char* bytes) {
    return reinterpret_cast<const char*>(bytes);
}
std::string_view Between(const unsigned char* begin, const unsigned char* end) {
    return {Chars(begin), static_cast<std::size_t>(end - begin)};
}

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes a character takes, from its first byte (a byte no character starts with counts 1).
std::size_t CharacterLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Eight bytes at a time, for the long runs of plain text a pasted cell may hold: whether a word
// holds a byte of a kind.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
std::uint64_t Word(const unsigned char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
constexpr std::uint64_t HasZeroByte(std::uint64_t word) {
    return (word - kOnes) & ~word & kHighBits;
}
// How many bytes of the word are line feeds (exactly, unlike HasZeroByte).
int LineFeedsIn(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t x = word ^ (kOnes * '\n');
    return std::popcount(~(((x & kLow7) + kLow7) | x | kLow7));
}

// ---- writing

// Bytes a value text cannot hold outside quotes: a tab, a line break, a carriage return, a
// double quote (which would be taken for an opening one) and a NUL (which outside quotes marks
// a text that is not a figure text).
constexpr std::array<bool, 256> kQuotedBytes = [] {
    std::array<bool, 256> quoted{};
    for (const unsigned char byte : {'\t', '\n', '\r', '"', '\0'})
        quoted[byte] = true;
    return quoted;
}();

// A value text a spreadsheet would split or unquote unless it stands in quotes. An empty one
// is quoted too, so that reading it back does not take it for a trailing empty cell. Looks
// eight bytes at a time (a pasted cell may hold 100 MB): at words with a byte below 0x0E or a
// quote, byte by byte.
bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return true;
    const unsigned char* bytes = Bytes(value.data());
    const unsigned char* end = bytes + value.size();
    const auto any = [](const unsigned char* from, const unsigned char* to) {
        return std::any_of(from, to, [](unsigned char byte) { return kQuotedBytes[byte]; });
    };
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    for (; end - bytes >= 8; bytes += 8) {
        const std::uint64_t word = Word(bytes);
        const std::uint64_t low = ~((word & kLow7) + kOnes * (0x80 - 0x0E)) & ~word & kHighBits;
        if ((low | HasZeroByte(word ^ (kOnes * '"'))) != 0 && any(bytes, bytes + 8)) return true;
    }
    return any(bytes, end);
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

// What writing a figure decides once, for both of its passes: the cost's text, which value
// texts stand in quotes (found by looking through each, however long) and the ability each
// code text names.
struct WritePlan {
    explicit WritePlan(const FigureRecord& figure) : cost(FigureCostText(figure, ".")) {
        for (StatRow row : kStatRows) {
            const auto index = static_cast<std::size_t>(row);
            for (int click = 1; click <= kClickCount; ++click) {
                const DialCell& cell = figure.Cell(row, click);
                quoted[index][click - 1] = NeedsQuotes(cell.valueText);
                abilities[index][click - 1] = AbilityPosition(row, cell.codeText);
            }
        }
    }

    std::string cost;
    std::array<std::array<bool, kClickCount>, kStatRowCount> quoted{};
    std::array<std::array<std::size_t, kClickCount>, kStatRowCount> abilities{};
};

// Every piece of the figure's text in order, handed to `out`: once to count the text's size,
// so that it grows once, then to write it. `out` takes Piece(text) and Value(text, quoted).
template <typename Out>
void WriteLines(const FigureRecord& figure, const WritePlan& plan, Out& out) {
    for (const LineName& line : kLines) {
        out.Piece(line.name);
        const auto index = static_cast<std::size_t>(line.index);
        const auto row = static_cast<StatRow>(line.index);
        switch (line.kind) {
            case LineKind::Header:
                break;
            case LineKind::Option:
                out.Piece("\t");
                out.Piece(
                    OptionEntryText(static_cast<FigureOption>(line.index), figure.options[index]));
                break;
            case LineKind::Cost:
                out.Piece("\t");
                out.Piece(plan.cost);
                break;
            case LineKind::Click:
            case LineKind::Values:
            case LineKind::Abilities:
                for (int click = 1; click <= kClickCount; ++click) {
                    out.Piece("\t");
                    if (line.kind == LineKind::Click) {
                        out.Piece(ClickNumber(click));
                    } else if (line.kind == LineKind::Values) {
                        out.Value(figure.Cell(row, click).valueText, plan.quoted[index][click - 1]);
                    } else {
                        out.Piece(SpecialAbilities(row)[plan.abilities[index][click - 1]]);
                    }
                }
                break;
        }
        out.Piece("\n");
    }
}

// The two passes' ends: the size of the text, and the text.
struct TextSize {
    void Piece(std::string_view piece) { size += piece.size(); }
    void Value(std::string_view value, bool quoted) { size += WrittenSize(value, quoted); }
    std::size_t size = 0;
};
struct TextAppender {
    void Piece(std::string_view piece) { text.append(piece); }
    void Value(std::string_view value, bool quoted) { AppendValue(value, quoted, text); }
    std::string& text;
};

// ---- reading

// A name or entry of a list is short: a longer field is no entry and is not unquoted whole.
constexpr std::size_t kLongestEntry = 64;
// The first bytes kept of a field that runs past the window, enough to match it against the
// names and entries and to show it in a message.
constexpr std::size_t kHeadBytes = 80;
static_assert(kLongestEntry <= kHeadBytes);
// A message shows this much of a field's text.
constexpr std::size_t kShownBytes = 40;
static_assert(kShownBytes * 2 <= kHeadBytes);

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
constexpr std::uint64_t kNoOffset = std::numeric_limits<std::uint64_t>::max();

// The offset `limit` bytes past `offset`, or the largest offset where that is past it.
constexpr std::uint64_t Beyond(std::uint64_t offset, std::size_t limit) {
    return limit > kNoOffset - offset ? kNoOffset : offset + limit;
}

// Where a field without quotes may end or has a byte to look at closer: a tab, a line feed, a
// NUL, and every byte past ASCII.
constexpr std::array<bool, 256> kPlainStops = [] {
    std::array<bool, 256> stops{};
    stops['\t'] = stops['\n'] = stops[0] = true;
    for (std::size_t byte = 0x80; byte < stops.size(); ++byte)
        stops[byte] = true;
    return stops;
}();

// The high bit of each byte of the word that is below 0x0B (a NUL, a tab, a line feed, or a
// control byte that is no stop) or past ASCII, exactly: adding 0x75 to a byte's low seven bits
// sets its high bit where they are 0x0B or more, and carries into no other byte.
constexpr std::uint64_t PlainStops(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    return (~((word & kLow7) + kOnes * (0x80 - 0x0B)) | word) & kHighBits;
}

// Which byte of the word, in memory order, is the first with its high bit set.
std::size_t FirstMarkedByte(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}

// The first byte of [bytes, end) that is a plain stop, or end. A field is most often a few
// digits: a byte at a time first, then eight at a time for a long one.
const unsigned char* SkipPlain(const unsigned char* bytes, const unsigned char* end) {
    for (int i = 0; i < 16; ++i, ++bytes) {
        if (bytes == end || kPlainStops[*bytes]) return bytes;
    }
    while (end - bytes >= 8) {
        if (PlainStops(Word(bytes)) != 0) break;  // maybe a byte that is no stop: looked at below
        bytes += 8;
    }
    while (bytes != end && !kPlainStops[*bytes])
        ++bytes;
    return bytes;
}

// The first character of [bytes, end) that is not well-formed UTF-8, with what stands there;
// end when there is none.
struct Utf8Fault {
    const unsigned char* at;
    Utf8Start start;
};
Utf8Fault FindNotUtf8(const unsigned char* bytes, const unsigned char* end) {
    while (bytes != end) {
        if (end - bytes >= 8 && (Word(bytes) & kHighBits) == 0) {
            bytes += 8;
            continue;
        }
        const Utf8Start start = ReadUtf8Start(bytes, static_cast<std::size_t>(end - bytes));
        if (start.kind != Utf8Start::Kind::Character) return {bytes, start};
        bytes += start.length;
    }
    return {end, {Utf8Start::Kind::Character, 0}};
}

std::size_t CountLineFeeds(const unsigned char* bytes, const unsigned char* end) {
    std::size_t count = 0;
    for (; end - bytes >= 8; bytes += 8)
        count += static_cast<std::size_t>(LineFeedsIn(Word(bytes)));
    for (; bytes != end; ++bytes)
        count += *bytes == '\n' ? 1 : 0;
    return count;
}

// Names and entries are a few bytes long: compared a word at a time here (the first and the
// last eight bytes, which overlap), rather than byte by byte or by a call to the library, which
// wins only on long texts (either took a tenth of the time a figure takes to read).
bool SameText(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    const auto* x = Bytes(a.data());
    const auto* y = Bytes(b.data());
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (Word(x + at) != Word(y + at)) return false;
        }
        return Word(x + size - 8) == Word(y + size - 8);
    }
    if (size >= 4) {
        std::uint32_t first = 0, second = 0, third = 0, fourth = 0;
        std::memcpy(&first, x, 4);
        std::memcpy(&second, y, 4);
        std::memcpy(&third, x + size - 4, 4);
        std::memcpy(&fourth, y + size - 4, 4);
        return first == second && third == fourth;
    }
    for (std::size_t at = 0; at < size; ++at) {
        if (x[at] != y[at]) return false;
    }
    return true;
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

// The names of a list by a hash of their length and three of their bytes: a name is found with
// one comparison rather than one per entry (with a comparison per entry, finding names took a
// sixth of the time a figure takes to read).
class NameTable {
  public:
    explicit NameTable(std::span<const std::string_view> names) : names_(names) {
        for (std::size_t index = 0; index < names.size(); ++index) {
            std::size_t slot = Hash(names[index]);
            while (slots_[slot] != kEmpty)
                slot = (slot + 1) % kSlots;
            slots_[slot] = static_cast<std::uint8_t>(index);
        }
    }
    // The position of `name` in the list, or nothing.
    std::optional<std::size_t> Find(std::string_view name) const {
        for (std::size_t slot = Hash(name); slots_[slot] != kEmpty; slot = (slot + 1) % kSlots) {
            if (SameText(names_[slots_[slot]], name)) return slots_[slot];
        }
        return std::nullopt;
    }

  private:
    static constexpr std::size_t kSlots = 64;  // four times the longest list, at least
    static constexpr std::uint8_t kEmpty = 0xFF;

    static std::size_t Hash(std::string_view name) {
        if (name.empty()) return 0;
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(name[at]); };
        return (name.size() * 7 + byte(0) * 3 + byte(name.size() / 2) * 5 + byte(name.size() - 1)) %
               kSlots;
    }

    std::span<const std::string_view> names_;
    std::array<std::uint8_t, kSlots> slots_ = [] {
        std::array<std::uint8_t, kSlots> empty{};
        empty.fill(kEmpty);
        return empty;
    }();
};

const LineName* FindLine(std::string_view name) {
    static const std::array<std::string_view, kLines.size()> kNames = [] {
        std::array<std::string_view, kLines.size()> names;
        std::transform(kLines.begin(), kLines.end(), names.begin(),
                       [](const LineName& line) { return line.name; });
        return names;
    }();
    static const NameTable kTable(kNames);
    const std::optional<std::size_t> index = kTable.Find(name);
    return index ? &kLines[*index] : nullptr;
}

// The entries of the option lists and the rows' ability lists, each as a table.
const NameTable& OptionTable(FigureOption option) {
    static const std::array<NameTable, kFigureOptionCount> kTables = {
        NameTable(OptionEntries(FigureOption::Faction)),
        NameTable(OptionEntries(FigureOption::Cavalry)),
        NameTable(OptionEntries(FigureOption::Arrows)), NameTable(OptionEntries(FigureOption::Arc)),
        NameTable(OptionEntries(FigureOption::Range))};
    return kTables[static_cast<std::size_t>(option)];
}
const NameTable& AbilityTable(StatRow row) {
    static const std::array<NameTable, kStatRowCount> kTables = {
        NameTable(SpecialAbilities(StatRow::Speed)), NameTable(SpecialAbilities(StatRow::Attack)),
        NameTable(SpecialAbilities(StatRow::Defense)),
        NameTable(SpecialAbilities(StatRow::Damage))};
    return kTables[static_cast<std::size_t>(row)];
}

// The code texts the reader writes, by position in a row's list.
constexpr std::array<std::string_view, kHighestAbilityCode + 1> kCodeTexts = {
    "0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv, "8"sv, "9"sv, "10"sv};

// A text set in a record that serves again for the next figure: the memory of a long text is
// given back, not kept for the few digits that follow.
constexpr std::size_t kKeptCapacity = 4096;
void SetText(std::string& text, std::string_view value) {
    if (text.capacity() > kKeptCapacity && value.size() <= kKeptCapacity) {
        std::string(value).swap(text);
    } else {
        text.assign(value);
    }
}

// The bytes of the text at hand, from where the reader stands: all of a text in memory, or
// what a source has delivered and the reader has not yet moved past. What it moved past is
// dropped when more is read, so that no more than a piece is held whatever the text's length.
class TextWindow {
  public:
    explicit TextWindow(std::string_view text)
        : data_(text.data()), size_(text.size()), ended_(true) {}
    explicit TextWindow(FigureTextSource& source) : source_(&source) {}

    const unsigned char* Begin() const { return Bytes(data_) + position_; }
    const unsigned char* End() const { return Bytes(data_) + size_; }
    std::size_t Available() const { return size_ - position_; }
    void Advance(std::size_t count) { position_ += count; }
    void AdvanceTo(const unsigned char* at) {
        position_ = static_cast<std::size_t>(Chars(at) - data_);
    }
    // The bytes of the text before the reading position, and before the window's end.
    std::uint64_t Offset() const { return dropped_ + position_; }
    std::uint64_t EndOffset() const { return dropped_ + size_; }
    // Whether what is at hand is all that is left of the text.
    bool Ended() const { return ended_; }
    // Why the source could not be read on; empty when it did not fail.
    const std::string& Failure() const { return failure_; }

    // Makes `count` bytes available, reading on as needed; false when the text ends sooner.
    bool Require(std::size_t count) {
        while (Available() < count) {
            if (!ReadMore(count)) return false;
        }
        return true;
    }
    // Reads on until a line feed is at hand, `room` bytes are, or the text ends, so that a line
    // that is not long lies whole in the window. Reads no further: a line that has arrived is
    // read without waiting for more.
    void RequireLine(std::size_t room) {
        std::size_t searched = 0;
        while (!ended_ && Available() < room) {
            if (Available() > searched &&
                std::memchr(Begin() + searched, '\n', Available() - searched) != nullptr) {
                return;
            }
            searched = Available();
            if (!ReadMore(Available() + 1)) return;
        }
    }
    // Goes on with `rest`, the text having ended, as the bytes from `offset` on: a value whose
    // quote was never closed gives its lines back to be read as lines.
    void Replay(std::string rest, std::uint64_t offset) {
        replayed_ = std::move(rest);
        data_ = replayed_.data();
        size_ = replayed_.size();
        position_ = 0;
        dropped_ = offset;
    }

  private:
    // Reads at least one more byte, at least `wanted` bytes being held; false at the end.
    bool ReadMore(std::size_t wanted) {
        if (ended_) return false;
        const std::size_t kept = Available();
        if (position_ > 0) {  // what was moved past is dropped
            if (kept > 0) std::memmove(buffer_.get(), data_ + position_, kept);
            dropped_ += position_;
            position_ = 0;
            size_ = kept;
        }
        const std::size_t needed = std::max(kPiece, wanted);
        if (capacity_ < needed) {
            auto larger = std::make_unique_for_overwrite<char[]>(needed);
            if (size_ > 0) std::memcpy(larger.get(), buffer_.get(), size_);
            buffer_ = std::move(larger);
            capacity_ = needed;
        }
        data_ = buffer_.get();
        const std::size_t read =
            source_->Read(std::span<char>(buffer_.get() + size_, capacity_ - size_), failure_);
        if (read == 0) {
            ended_ = true;
            return false;
        }
        size_ += read;
        return true;
    }

    // A read of this size costs little more than a small one, and a pipe delivers at most
    // 64 KiB at a time.
    static constexpr std::size_t kPiece = 128 * 1024;

    FigureTextSource* source_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::string replayed_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    std::uint64_t dropped_ = 0;
    bool ended_ = false;
    std::string failure_;
};

// One field of a line, as the text holds it.
struct TextField {
    // The field's content: inside the quotes when quoted, each inner quote still doubled. All of
    // it where it lay whole in the window, else its first kHeadBytes bytes.
    std::string_view head;
    std::size_t size = 0;    // of the whole content
    std::size_t line = 0;    // where it starts
    std::size_t number = 0;  // 1 for a line's name
    bool quoted = false;
    bool doubledQuotes = false;
    bool lastOfLine = false;  // ended by a line feed or the end of the text
    bool collected = false;   // its text, unquoted, was built in the reader's collected value

    bool Empty() const { return !quoted && size == 0; }
    // Short enough to be a name or an entry (its head is then all of it).
    bool Short() const { return size <= kLongestEntry; }

    // The head's text, its quotes undone: the head itself, or `scratch` holding it.
    std::string_view Text(std::string& scratch) const {
        if (!doubledQuotes) return head;
        Unquote(scratch);
        return scratch;
    }

    // The head's text, its quotes undone, into `text`.
    void Unquote(std::string& text) const {
        if (!doubledQuotes) {
            text.assign(head);
            return;
        }
        text.clear();
        text.reserve(head.size());
        for (std::size_t start = 0;;) {
            const std::size_t quote = head.find('"', start);
            if (quote == std::string_view::npos) {
                text.append(head.substr(start));
                return;
            }
            text.append(head.substr(start, quote + 1 - start));
            // Past the quote that doubles it; a head cut short may end between the two.
            start = quote + 2;
            if (start >= head.size()) return;
        }
    }

    // The field's text for a message: short, cut only between characters, and with what a
    // terminal would act on shown as escapes.
    std::string Shown() const {
        TextField first = *this;
        bool cut = head.size() < size;
        if (first.head.size() > kShownBytes * 2) {
            first.head = first.head.substr(0, kShownBytes * 2);
            cut = true;
        }
        std::string text;
        first.Unquote(text);
        if (text.size() > kShownBytes) {
            std::size_t end = kShownBytes;
            while (end > 0 && IsContinuationByte(static_cast<unsigned char>(text[end])))
                --end;
            text.resize(end);
            cut = true;
        }
        return "\"" + ShownBytes(text) + (cut ? "...\"" : "\"");
    }
};

// A field's text as it grows a window at a time: its first bytes kept as its head, and a
// value's whole text in `collect`.
class FieldPieces {
  public:
    FieldPieces(TextField& field, std::array<char, kHeadBytes>& head, std::string* collect)
        : field_(field), head_(head), collect_(collect) {
        field_.size = 0;
        if (collect_ != nullptr) SetText(*collect_, {});
    }

    // False when there is not enough memory for a value this long.
    bool Add(std::string_view piece) {
        const std::size_t room = kHeadBytes - std::min(kHeadBytes, field_.size);
        std::memcpy(head_.data() + std::min(kHeadBytes, field_.size), piece.data(),
                    std::min(room, piece.size()));
        field_.size += piece.size();
        if (collect_ == nullptr) return true;
        try {
            collect_->append(piece);
        } catch (const std::bad_alloc&) {
            SetText(*collect_, {});
            return false;
        } catch (const std::length_error&) {
            SetText(*collect_, {});
            return false;
        }
        return true;
    }
    // A carriage return that ended the content stands before the line feed: not the field's.
    void DropLast() {
        --field_.size;
        if (collect_ != nullptr) collect_->pop_back();
    }
    void Finish() {
        field_.head = std::string_view(head_.data(), std::min(kHeadBytes, field_.size));
        field_.collected = collect_ != nullptr;
    }

  private:
    TextField& field_;
    std::array<char, kHeadBytes>& head_;
    std::string* collect_;
};

// Where the reader writes the figure a text describes (a sink: RecordSink, NumbersSink, the
// reader's code is made for each): every option and cell once, those the text leaves out at
// their start values when the figure is finished, so that a figure serves again for the next
// one without being cleared first (clearing took a tenth of a figure's reading). The cells of a
// row are written in click order. A sink has:
//   SetOption(option, position);
//   SetValue(row, click, field, collected, what): the cell's value text is the field's (an
//     empty one where `field` is null), its unquoted text the field's own or, where the field
//     was built a piece at a time, `collected`; false with `what` set where there is not
//     enough memory to hold it;
//   SetCode(row, click, position);
//   Finish(): everything not written gets its start value.
//
// What a sink has written, so that it can give the rest their start values.
class WrittenParts {
  public:
    void Option(FigureOption option) { options_[static_cast<std::size_t>(option)] = true; }
    void Value(StatRow row, int click) { values_[static_cast<std::size_t>(row)] = click; }
    void Code(StatRow row, int click) { codes_[static_cast<std::size_t>(row)] = click; }

    // Calls `option(option)`, `value(row, click)` and `code(row, click)` for each part of the
    // figure not written.
    template <typename Option, typename Value, typename Code>
    void ForTheRest(Option&& option, Value&& value, Code&& code) const {
        for (std::size_t index = 0; index < options_.size(); ++index) {
            if (!options_[index]) option(static_cast<FigureOption>(index));
        }
        for (StatRow row : kStatRows) {
            const auto index = static_cast<std::size_t>(row);
            for (int click = values_[index] + 1; click <= kClickCount; ++click)
                value(row, click);
            for (int click = codes_[index] + 1; click <= kClickCount; ++click)
                code(row, click);
        }
    }

  private:
    std::array<bool, kFigureOptionCount> options_{};
    std::array<int, kStatRowCount> values_{};  // cells 1 to this of each row are written
    std::array<int, kStatRowCount> codes_{};
};

// A figure as the window holds it, its cells' texts as the text gives them.
class RecordSink {
  public:
    explicit RecordSink(FigureRecord& figure) : figure_(figure) {}

    void SetOption(FigureOption option, int position) {
        figure_.Option(option) = position;
        written_.Option(option);
    }
    bool SetValue(StatRow row, int click, const TextField* field, std::string& collected,
                  std::string& what) {
        written_.Value(row, click);
        std::string& value = figure_.Cell(row, click).valueText;
        if (field == nullptr) {
            SetText(value, {});
            return true;
        }
        if (field->collected) {  // built a piece at a time: it moves into the cell
            value.swap(collected);
            return true;
        }
        try {
            if (!field->doubledQuotes) {
                SetText(value, field->head);
            } else {
                if (value.capacity() > kKeptCapacity) std::string().swap(value);
                field->Unquote(value);
            }
        } catch (const std::bad_alloc&) {
            what = "not enough memory to hold a value of " + SizeText(field->size);
            return false;
        } catch (const std::length_error&) {
            what = "a value of " + SizeText(field->size) + " is too long to hold";
            return false;
        }
        return true;
    }
    void SetCode(StatRow row, int click, std::size_t position) {
        written_.Code(row, click);
        SetText(figure_.Cell(row, click).codeText, kCodeTexts[position]);
    }
    void Finish() {
        written_.ForTheRest(
            [&](FigureOption option) { figure_.Option(option) = 0; },
            [&](StatRow row, int click) { SetStart(figure_.Cell(row, click).valueText); },
            [&](StatRow row, int click) { SetStart(figure_.Cell(row, click).codeText); });
    }

  private:
    static void SetStart(std::string& text) {
        if (text.size() != 1 || text[0] != '0') SetText(text, "0"sv);
    }

    FigureRecord& figure_;
    WrittenParts written_;
};

// A figure as the cost engine prices it: each value text read as a number where it stands.
class NumbersSink {
  public:
    NumbersSink(FigureNumbers& figure, std::string& scratch) : figure_(figure), scratch_(scratch) {}

    void SetOption(FigureOption option, int position) {
        figure_.options[static_cast<std::size_t>(option)] = position;
        written_.Option(option);
    }
    bool SetValue(StatRow row, int click, const TextField* field, std::string& collected,
                  std::string& what) {
        written_.Value(row, click);
        CellNumbers& cell = Cell(row, click);
        std::string_view text;
        if (field != nullptr && field->collected) {
            text = collected;
        } else if (field != nullptr && field->doubledQuotes) {
            if (!Unquoted(*field, what)) return false;
            text = scratch_;
        } else if (field != nullptr) {
            text = field->head;
        }
        // The code texts the reader writes always read, so the cell reads as its value does.
        cell.readable = TryReadNumber(text, cell.value);
        return true;
    }
    void SetCode(StatRow row, int click, std::size_t position) {
        written_.Code(row, click);
        Cell(row, click).code = static_cast<double>(position);
    }
    void Finish() {
        written_.ForTheRest(
            [&](FigureOption option) { figure_.options[static_cast<std::size_t>(option)] = 0; },
            [&](StatRow row, int click) {
                Cell(row, click).value = 0;
                Cell(row, click).readable = true;
            },
            [&](StatRow row, int click) { Cell(row, click).code = 0; });
    }

  private:
    bool Unquoted(const TextField& field, std::string& what) {
        try {
            field.Unquote(scratch_);
        } catch (const std::bad_alloc&) {
            what = "not enough memory to hold a value of " + SizeText(field.size);
            return false;
        }
        return true;
    }
    CellNumbers& Cell(StatRow row, int click) {
        return figure_.dial[static_cast<std::size_t>(row)][static_cast<std::size_t>(click - 1)];
    }

    FigureNumbers& figure_;
    std::string& scratch_;
    WrittenParts written_;
};

// What a line does with each of its fields after the name, into the figure being read.
template <typename Sink>
class LineTaker {
  public:
    LineTaker(const LineName& line, Sink& sink, std::string& collected, std::string& scratch)
        : line_(line),
          sink_(sink),
          collected_(collected),
          scratch_(scratch),
          abilities_(line.kind == LineKind::Abilities
                         ? &AbilityTable(static_cast<StatRow>(line.index))
                         : nullptr) {}

    // The field at `position` (0-based after the name), or an empty one where `field` is null;
    // false with `what` set on an error.
    bool Take(std::size_t position, const TextField* field, std::string& what) {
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
    // The field's text where it is short enough to be an entry, else nothing.
    std::optional<std::string_view> ShortText(const TextField& field) const {
        if (!field.Short()) return std::nullopt;
        return field.Text(scratch_);
    }

    bool TakeOption(const TextField* field, std::string& what) {
        const auto option = static_cast<FigureOption>(line_.index);
        const auto entries = OptionEntries(option);
        if (field == nullptr) {
            what = "an empty entry; expected one of: " + Joined(entries);
            return false;
        }
        if (const std::optional<std::string_view> text = ShortText(*field)) {
            if (const std::optional<std::size_t> position = OptionTable(option).Find(*text)) {
                sink_.SetOption(option, static_cast<int>(*position));
                return true;
            }
        }
        what = field->Shown() + " is not in the " + std::string(line_.name) +
               " list; expected one of: " + Joined(entries);
        return false;
    }

    bool TakeClick(int click, const TextField* field, std::string& what) {
        if (field != nullptr) {
            const std::optional<std::string_view> text = ShortText(*field);
            if (text && SameText(*text, ClickNumber(click))) return true;
        }
        what = (field == nullptr ? std::string("an empty field") : field->Shown()) +
               "; expected the click number " + std::string(ClickNumber(click)) +
               " (the columns are clicks 1 to 12 in order)";
        return false;
    }

    bool TakeValue(int click, const TextField* field, std::string& what) {
        return sink_.SetValue(static_cast<StatRow>(line_.index), click, field, collected_, what);
    }

    bool TakeAbility(int click, const TextField* field, std::string& what) {
        const auto row = static_cast<StatRow>(line_.index);
        if (field == nullptr) {  // an emptied cell of a spreadsheet: no ability
            sink_.SetCode(row, click, 0);
            return true;
        }
        const std::optional<std::string_view> text = ShortText(*field);
        if (text) {
            if (const std::optional<std::size_t> position = abilities_->Find(*text)) {
                sink_.SetCode(row, click, *position);
                return true;
            }
        }
        const auto names = SpecialAbilities(row);
        if (text) {
            // Its code: plain digits, as the window writes it.
            if (!text->empty() && text->size() <= 3 &&
                std::all_of(text->begin(), text->end(),
                            [](char c) { return c >= '0' && c <= '9'; })) {
                std::size_t position = 0;
                std::from_chars(text->data(), text->data() + text->size(), position);
                if (position < names.size()) {
                    sink_.SetCode(row, click, position);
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
    Sink& sink_;
    std::string& collected_;
    std::string& scratch_;
    const NameTable* abilities_;  // of an ability line's row
};

// What the reader makes of the text from where it stands, up to the next figure.
enum class Outcome { Figure, Error, Nothing };

// The reader itself: where it stands in the text, and what it knows of the figures around.
class FigureScanner {
  public:
    FigureScanner(std::string_view text, FigureTextLimits limits)
        : window_(text), limits_(limits) {}
    FigureScanner(FigureTextSource& source, FigureTextLimits limits)
        : window_(source), limits_(limits) {}

    bool Next(FigureTextEntry& entry) { return NextInto<RecordSink>(entry); }
    bool Next(FigureNumbersEntry& entry) { return NextInto<NumbersSink>(entry); }

    bool AnotherFigureFollows() {
        if (!Resume()) return false;
        if (header_.pending) return true;
        // Whole empty lines are passed over; a line with anything else in it is a figure's.
        for (;;) {
            window_.RequireLine(kLineRoom);
            if (!window_.Require(1)) {
                EndedBetweenFigures();
                return false;
            }
            const unsigned char* bytes = window_.Begin();
            const unsigned char* end = window_.End();
            while (bytes != end && *bytes == '\t')
                ++bytes;
            if (bytes != end && *bytes == '\r') ++bytes;
            if (bytes == end) {
                if (!window_.Ended()) return true;  // a line of tabs longer than the room
                window_.AdvanceTo(end);
                return false;
            }
            if (*bytes != '\n') return true;
            window_.AdvanceTo(bytes + 1);
            ++line_;
            atLineStart_ = true;
        }
    }

    const FigureTextError* RestNotRead() const { return restNotRead_ ? &*restNotRead_ : nullptr; }

  private:
    // Where a line with fewer bytes than this is at hand is read on until it lies whole in the
    // window (most lines of a figure text are a few dozen bytes).
    static constexpr std::size_t kLineRoom = 4096;

    // The next figure's first line, whose name has been read.
    struct PendingHeader {
        bool pending = false;
        std::size_t line = 0;
        bool lastOfLine = false;
        std::uint64_t offset = 0;
    };

    template <typename Sink, typename Entry>
    bool NextInto(Entry& entry) {
        if (!Resume()) return false;
        using FigureType = std::variant_alternative_t<0, decltype(entry.result)>;
        auto* figure = std::get_if<FigureType>(&entry.result);
        if (figure == nullptr) figure = &entry.result.template emplace<FigureType>();
        FigureTextError error;
        std::size_t firstLine = 0;
        Outcome outcome = Outcome::Nothing;
        if constexpr (std::is_same_v<Sink, NumbersSink>) {
            Sink sink(*figure, scratch_);
            outcome = ReadFigure(sink, error, firstLine);
        } else {
            Sink sink(*figure);
            outcome = ReadFigure(sink, error, firstLine);
        }
        switch (outcome) {
            case Outcome::Nothing:
                return false;
            case Outcome::Figure:
                entry.firstLine = firstLine;
                return true;
            case Outcome::Error:
                break;
        }
        entry.firstLine = firstLine;
        faultLine_ = error.line;
        entry.result = std::move(error);
        skipping_ = !ended_;
        return true;
    }

    // Gets to where the next figure starts; false when the reading has ended.
    bool Resume() {
        if (!started_) {
            started_ = true;
            // Spreadsheets on some desktops start their UTF-8 text with a byte order mark.
            if (window_.Require(1) && Chars(window_.Begin())[0] == kByteOrderMark[0] &&
                window_.Require(kByteOrderMark.size()) &&
                Between(window_.Begin(), window_.Begin() + kByteOrderMark.size()) ==
                    kByteOrderMark) {
                window_.Advance(kByteOrderMark.size());
            }
        }
        if (skipping_) {
            skipping_ = false;
            SkipToNextFigure();
        }
        return !ended_;
    }

    // The text ended before any figure: whether it ended because it could not be read on.
    bool EndedBetweenFigures() {
        ended_ = true;
        if (window_.Failure().empty()) return false;
        restNotRead_ = FigureTextError{line_, 0, "it cannot be read on: " + window_.Failure()};
        return true;
    }

    // The offset past which the line or the figure being read goes beyond its limit.
    std::uint64_t LimitOffset() const { return std::min(lineEnd_, figureEnd_); }

    // How far from the reading position a scan may look: to the end of the window, or to the
    // first byte past a limit (of the line, the figure, or `fieldRoom` bytes more of a field).
    struct ScanBound {
        const unsigned char* end;
        bool atLimit;  // `end` is a limit's, not the window's (or the text's) end
        bool fieldLimit;
    };
    ScanBound Bound(std::size_t fieldRoom) const {
        const std::uint64_t offset = window_.Offset();
        const std::uint64_t limit = LimitOffset();
        const std::uint64_t lineRoom = limit > offset ? limit - offset : 0;
        const std::uint64_t room = std::min<std::uint64_t>(lineRoom, fieldRoom);
        const std::size_t available = window_.Available();
        if (room >= available) {
            // At the very end of the text a limit reached there is not passed.
            const bool atLimit = room == available && !window_.Ended();
            return {window_.End(), atLimit, atLimit && fieldRoom < lineRoom};
        }
        return {window_.Begin() + room, true, fieldRoom < lineRoom};
    }

    // A line or a figure beyond its limit: the rest of the text is not read.
    bool LimitPassed(FigureTextError& error) {
        ended_ = true;
        const bool figure = figureEnd_ < lineEnd_;  // the line's where both end together
        const std::string limit = SizeText(figure ? limits_.longestFigure : limits_.longestLine);
        error = {lineNumber_, 0,
                 std::string(figure ? "a figure" : "a line") + " of more than " + limit +
                     "; expected at most " + limit + (figure ? " in one figure" : " in one line") +
                     " (the rest is not read)"};
        return false;
    }
    bool FieldTooLong(const TextField& field, FigureTextError& error) const {
        const std::string limit = SizeText(limits_.longestField);
        error = {
            field.line, field.number,
            "a value of more than " + limit + " is too long to hold; expected at most " + limit};
        return false;
    }
    bool NoMemory(const TextField& field, FigureTextError& error) const {
        error = {field.line, field.number,
                 "not enough memory to hold a value of more than " + SizeText(field.size)};
        return false;
    }
    // Bytes that show this is not a figure text: the rest of it is not read. A NUL where
    // `broken` is nothing, else what the bytes that are not UTF-8 hold.
    bool NotText(const TextField& field, std::size_t line, const unsigned char* bytes,
                 std::optional<Utf8Start> broken, FigureTextError& error) {
        ended_ = true;
        error = {line, field.number, NotTextReason(bytes, broken)};
        return false;
    }
    static std::string NotTextReason(const unsigned char* bytes, std::optional<Utf8Start> broken) {
        if (!broken) {
            return "a NUL byte (\\x00), which no text holds; expected a figure text (the rest is "
                   "not read)";
        }
        const Utf8Start start = *broken;
        const std::string shown = ShownBytes(std::string_view(Chars(bytes), start.length));
        if (start.kind == Utf8Start::Kind::CutShort) {
            return "a character cut short by the end of the text (" + shown +
                   "); expected UTF-8 text";
        }
        return std::string(start.length > 1 ? "bytes" : "a byte") + " that " +
               (start.length > 1 ? "are" : "is") + " not UTF-8 (" + shown +
               "); expected UTF-8 text (the rest is not read)";
    }

    void EndLine(TextField& field) {
        field.lastOfLine = true;
        ++line_;
        atLineStart_ = true;
    }

    // Reads the field at the reading position and moves past it and the tab or line end after
    // it. A value's text (`collect` given) is built there when the field runs past the window.
    // False on an error.
    bool ReadField(TextField& field, std::string* collect, FigureTextError& error) {
        field.line = line_;
        field.quoted = field.doubledQuotes = field.lastOfLine = field.collected = false;
        atLineStart_ = false;
        return ReadShortField(field, collect) || ReadAnyField(field, collect, error);
    }

    // The field of nearly every line: up to 15 bytes of ASCII, not in quotes, whole in the
    // window and far from any limit. Read here, eight bytes at a time, in a few instructions;
    // false, reading nothing, for any other.
    bool ReadShortField(TextField& field, const std::string* collect) {
        constexpr std::size_t kWord = 8;
        const std::size_t available = window_.Available();
        if (available < 2 * kWord || LimitOffset() <= window_.EndOffset() ||
            (collect != nullptr && limits_.longestField < 2 * kWord)) {
            return false;
        }
        const unsigned char* begin = window_.Begin();
        if (*begin == '"') return false;
        std::size_t length = 0;
        if (const std::uint64_t stops = PlainStops(Word(begin)); stops != 0) {
            length = FirstMarkedByte(stops);
        } else if (const std::uint64_t more = PlainStops(Word(begin + kWord)); more != 0) {
            length = kWord + FirstMarkedByte(more);
        } else {
            return false;
        }
        const unsigned char stop = begin[length];
        if (stop != '\t' && stop != '\n') return false;
        std::string_view content = Between(begin, begin + length);
        window_.Advance(length + 1);
        if (stop == '\n') {
            if (content.ends_with('\r')) content.remove_suffix(1);
            EndLine(field);
        }
        field.head = content;
        field.size = content.size();
        return true;
    }

    [[gnu::noinline]] bool ReadAnyField(TextField& field, std::string* collect,
                                        FigureTextError& error) {
        if (!window_.Require(1)) {  // after a tab that ends the text
            field.head = {};
            field.size = 0;
            field.lastOfLine = true;
            return true;
        }
        const bool read = *window_.Begin() == '"' ? ReadQuotedField(field, collect, error)
                                                  : ReadPlainField(field, collect, error);
        if (read && window_.Offset() > LimitOffset()) return LimitPassed(error);
        return read;
    }

    // How many more bytes a field may be scanned for: a value's content up to its limit, and
    // what must follow it to end it there (a tab or line end; a closing quote and what follows).
    std::size_t FieldRoom(const std::string* collect, std::size_t size, std::size_t after) const {
        if (collect == nullptr) return kNoLimit;
        return limits_.longestField - std::min(limits_.longestField, size) + after;
    }

    // Where a scan of a field's plain bytes and whole characters stopped: at the bound, at an
    // ASCII stop byte (a tab, a line feed, a NUL), at bytes that are no character (`broken`),
    // or at a character the window ends inside (`cutCharacter`, its length), which more of
    // the text may complete.
    struct PlainScan {
        const unsigned char* at;
        std::optional<Utf8Start> broken;
        std::size_t cutCharacter = 0;
    };
    PlainScan ScanPlain(const unsigned char* at, const ScanBound& bound) const {
        for (;;) {
            at = SkipPlain(at, bound.end);
            if (at == bound.end || *at < 0x80) return {at, std::nullopt};
            const Utf8Start start = ReadUtf8Start(at, static_cast<std::size_t>(bound.end - at));
            if (start.kind == Utf8Start::Kind::Character) {
                at += start.length;
                continue;
            }
            // Cut short by the text's end, or by a limit, a character is as broken.
            if (start.kind == Utf8Start::Kind::Broken || (window_.Ended() && !bound.atLimit))
                return {at, start};
            return {at, std::nullopt, CharacterLength(*at)};
        }
    }

    bool ReadPlainField(TextField& field, std::string* collect, FigureTextError& error) {
        const ScanBound bound = Bound(FieldRoom(collect, 0, 1));
        const unsigned char* begin = window_.Begin();
        const PlainScan scan = ScanPlain(begin, bound);
        const unsigned char* at = scan.at;
        if (scan.broken) return NotText(field, field.line, at, scan.broken, error);
        // A character, or the field, runs past the window.
        if (scan.cutCharacter != 0 || (at == bound.end && (bound.atLimit || !window_.Ended())))
            return ReadLongPlainField(field, collect, error);
        if (at != bound.end && *at == 0) return NotText(field, field.line, at, std::nullopt, error);
        // The field lies whole in the window, which is the rule.
        std::string_view content = Between(begin, at);
        const bool endsLine = at == bound.end || *at == '\n';
        if (endsLine && content.ends_with('\r')) content.remove_suffix(1);
        field.head = content;
        field.size = content.size();
        window_.AdvanceTo(at == bound.end ? at : at + 1);
        if (endsLine) {
            if (at == bound.end) {
                field.lastOfLine = true;
            } else {
                EndLine(field);
            }
        }
        return true;
    }

    // A field without quotes that runs past the window, read a window at a time.
    bool ReadLongPlainField(TextField& field, std::string* collect, FigureTextError& error) {
        FieldPieces pieces(field, head_, collect);
        unsigned char last = 0;
        for (;;) {
            const ScanBound bound = Bound(FieldRoom(collect, field.size, 1));
            const unsigned char* begin = window_.Begin();
            const PlainScan scan = ScanPlain(begin, bound);
            const unsigned char* at = scan.at;
            const std::size_t cutCharacter = scan.cutCharacter;
            if (scan.broken) return NotText(field, field.line, at, scan.broken, error);
            if (at != begin) {
                if (!pieces.Add(Between(begin, at))) return NoMemory(field, error);
                last = at[-1];
                window_.AdvanceTo(at);
            }
            if (cutCharacter == 0 && at != bound.end) {  // a tab, a line feed or a NUL
                if (*at == 0) return NotText(field, field.line, at, std::nullopt, error);
                window_.Advance(1);
                if (*at == '\n') {
                    if (last == '\r') pieces.DropLast();
                    EndLine(field);
                }
                pieces.Finish();
                return true;
            }
            if (bound.atLimit) {
                return bound.fieldLimit ? FieldTooLong(field, error) : LimitPassed(error);
            }
            if (!window_.Require(cutCharacter == 0 ? 1 : cutCharacter)) {
                if (cutCharacter != 0) continue;  // read again: the text ends inside it
                if (last == '\r') pieces.DropLast();
                field.lastOfLine = true;
                pieces.Finish();
                return true;
            }
        }
    }

    // The first quote in [bytes, end) that is not doubled, or nothing: with `doubled` set when
    // doubled ones came before it. A quote just before `end` closes the field only where what
    // stands at `end` is known not to be a quote (`endDecides`).
    static const unsigned char* FindClosingQuote(const unsigned char* bytes,
                                                 const unsigned char* end, bool endDecides,
                                                 bool& doubled) {
        for (;;) {
            const auto* quote = static_cast<const unsigned char*>(
                std::memchr(bytes, '"', static_cast<std::size_t>(end - bytes)));
            if (quote == nullptr) return nullptr;
            if (quote + 1 == end) return endDecides ? quote : nullptr;
            if (quote[1] != '"') return quote;
            doubled = true;
            bytes = quote + 2;
            if (bytes == end) return nullptr;
        }
    }

    // What stands at a fault FindNotUtf8 found before `end`, read with all the window holds.
    Utf8Start FaultAt(const unsigned char* at) const {
        return ReadUtf8Start(at, static_cast<std::size_t>(window_.End() - at));
    }

    // A field in quotes: a value may hold line breaks; any other field's quote is closed on
    // its line. Read where it lies when the window holds what decides it, else a window at a
    // time.
    bool ReadQuotedField(TextField& field, std::string* collect, FigureTextError& error) {
        field.quoted = true;
        window_.Advance(1);
        const ScanBound bound = Bound(FieldRoom(collect, 0, 2));
        const unsigned char* begin = window_.Begin();
        const unsigned char* stop = bound.end;  // where the content may end at the latest
        if (collect == nullptr) {
            const auto* feed = static_cast<const unsigned char*>(
                std::memchr(begin, '\n', static_cast<std::size_t>(bound.end - begin)));
            if (feed != nullptr) stop = feed;
        }
        // Known at `stop`: a line feed, or the end of the text.
        const bool textEnds = bound.end == window_.End() && window_.Ended() && !bound.atLimit;
        const bool stopDecides = stop != bound.end || textEnds;
        bool doubled = false;
        const unsigned char* quote = FindClosingQuote(begin, stop, stopDecides, doubled);
        if (quote == nullptr && !stopDecides) return ReadLongQuotedField(field, collect, error);
        const unsigned char* end = quote != nullptr ? quote : stop;
        const Utf8Fault fault = FindNotUtf8(begin, end);
        if (fault.at != end) {
            return NotText(field, line_ + CountLineFeeds(begin, fault.at), fault.at,
                           FaultAt(fault.at), error);
        }
        if (quote == nullptr) {
            if (stop != bound.end) {  // a line feed, in a field that is no value
                window_.AdvanceTo(stop);
                return QuoteOpenAtLineEnd(field, error);
            }
            // The text ends inside the quotes: the lines after the field's first are read
            // again as lines.
            const auto* feed = static_cast<const unsigned char*>(
                std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
            window_.AdvanceTo(feed == nullptr ? end : feed + 1);
            return QuoteNeverClosed(field, feed != nullptr, error);
        }
        field.head = Between(begin, quote);
        field.size = field.head.size();
        field.doubledQuotes = doubled;
        if (collect != nullptr) line_ += CountLineFeeds(begin, quote);
        window_.AdvanceTo(quote + 1);
        return EndQuotedField(field, error);
    }

    // A field in quotes that runs past the window, read a window at a time.
    bool ReadLongQuotedField(TextField& field, std::string* collect, FigureTextError& error) {
        FieldPieces pieces(field, head_, collect);
        const std::uint64_t contentOffset = window_.Offset();
        bool anyLineFeed = false;
        for (;;) {
            const ScanBound bound = Bound(FieldRoom(collect, field.size, 2));
            const unsigned char* begin = window_.Begin();
            const auto* quote = static_cast<const unsigned char*>(
                std::memchr(begin, '"', static_cast<std::size_t>(bound.end - begin)));
            const unsigned char* stop = quote != nullptr ? quote : bound.end;
            const unsigned char* feed = nullptr;
            if (collect == nullptr) {
                feed = static_cast<const unsigned char*>(
                    std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin)));
                if (feed != nullptr) stop = feed;
            }
            const Utf8Fault fault = FindNotUtf8(begin, stop);
            std::size_t cutCharacter = 0;
            if (fault.at != stop) {
                // A character the window (or a limit) ends inside is read again with the next
                // window; one a quote or a line feed cuts short is not UTF-8.
                const Utf8Start start = FaultAt(fault.at);
                const bool runsPast = start.kind == Utf8Start::Kind::Character ||
                                      (start.kind == Utf8Start::Kind::CutShort &&
                                       (!window_.Ended() || bound.atLimit));
                if (!runsPast) {
                    return NotText(field, line_ + CountLineFeeds(begin, fault.at), fault.at, start,
                                   error);
                }
                cutCharacter = CharacterLength(*fault.at);
                stop = fault.at;
                quote = nullptr;
            }
            if (stop != begin) {
                if (collect != nullptr) {
                    const std::size_t feeds = CountLineFeeds(begin, stop);
                    line_ += feeds;
                    anyLineFeed = anyLineFeed || feeds > 0;
                }
                if (!pieces.Add(Between(begin, stop))) return NoMemory(field, error);
                window_.AdvanceTo(stop);
            }
            if (feed != nullptr) return QuoteOpenAtLineEnd(field, error);
            if (quote != nullptr && cutCharacter == 0) {
                // Doubled, or the closing quote: the byte after it tells.
                if (quote + 1 == bound.end && bound.atLimit) {
                    return bound.fieldLimit ? FieldTooLong(field, error) : LimitPassed(error);
                }
                if (window_.Require(2) && window_.Begin()[1] == '"') {
                    if (!pieces.Add("\"\""sv)) return NoMemory(field, error);
                    field.doubledQuotes = true;
                    window_.Advance(2);
                    continue;
                }
                window_.Advance(1);
                if (collect != nullptr && field.doubledQuotes) UnquoteInPlace(*collect);
                pieces.Finish();
                return EndQuotedField(field, error);
            }
            if (bound.atLimit) {
                return bound.fieldLimit ? FieldTooLong(field, error) : LimitPassed(error);
            }
            if (!window_.Require(cutCharacter == 0 ? 1 : cutCharacter)) {
                if (cutCharacter != 0) continue;  // read again: the text ends inside it
                // The text ends inside the quotes: its lines are read again as lines.
                if (anyLineFeed) {
                    const std::size_t feed = collect->find('\n');
                    window_.Replay(collect->substr(feed + 1), contentOffset + feed + 1);
                }
                return QuoteNeverClosed(field, anyLineFeed, error);
            }
        }
    }

    static void UnquoteInPlace(std::string& text) {
        std::size_t to = 0;
        for (std::size_t from = 0; from < text.size(); ++from, ++to) {
            text[to] = text[from];
            if (text[from] == '"') ++from;  // the quote that doubles it
        }
        text.resize(to);
    }

    bool QuoteNeverClosed(const TextField& field, bool linesAfter, FigureTextError& error) {
        if (!window_.Failure().empty()) {
            ended_ = true;
            error = {line_, 0, "the rest of the text cannot be read: " + window_.Failure()};
            return false;
        }
        if (linesAfter) {  // the line after the field's first is read next
            line_ = field.line + 1;
            atLineStart_ = true;
        }
        error = {field.line, field.number,
                 "the quote that opens the field is never closed; expected a \" after the "
                 "field's text"};
        return false;
    }
    static bool QuoteOpenAtLineEnd(const TextField& field, FigureTextError& error) {
        error = {field.line, field.number,
                 "the quote that opens the field is still open at the end of the line; expected "
                 "a \" before it (only a value may hold a line break)"};
        return false;
    }

    // What follows a closing quote: a tab, a line end (a carriage return before the line feed
    // is dropped) or the end of the text.
    bool EndQuotedField(TextField& field, FigureTextError& error) {
        if (!window_.Require(1)) {
            field.lastOfLine = true;
            return true;
        }
        const unsigned char next = *window_.Begin();
        if (next == '\t') {
            window_.Advance(1);
            return true;
        }
        if (next == '\n') {
            window_.Advance(1);
            EndLine(field);
            return true;
        }
        if (next == '\r') {
            if (!window_.Require(2)) {
                window_.Advance(1);
                field.lastOfLine = true;
                return true;
            }
            if (window_.Begin()[1] == '\n') {
                window_.Advance(2);
                EndLine(field);
                return true;
            }
        }
        error = {line_, field.number,
                 "text after the closing quote; expected a tab or the end of the line"};
        return false;
    }

    // Gets ready to read a line; false when the text has ended.
    bool StartLine() {
        window_.RequireLine(kLineRoom);
        if (!window_.Require(1)) return false;
        lineNumber_ = line_;
        lineEnd_ = Beyond(window_.Offset(), limits_.longestLine);
        return true;
    }

    // Reads the lines of one figure from the reading position on, into `figure`.
    template <typename Sink>
    Outcome ReadFigure(Sink& sink, FigureTextError& error, std::size_t& firstLine) {
        std::array<std::size_t, kLines.size()> seenOn{};  // 0: not yet
        std::size_t linesSeen = 0;                        // but the header
        bool any = false;
        const bool afterWholeFigure = afterWholeFigure_;
        afterWholeFigure_ = false;
        firstLine = 0;
        figureEnd_ =
            Beyond(header_.pending ? header_.offset : window_.Offset(), limits_.longestFigure);
        const auto fail = [&](std::size_t line, std::size_t field, std::string what) {
            error = {line, field, std::move(what)};
            if (firstLine == 0) firstLine = line;
            return Outcome::Error;
        };
        const auto failed = [&] {
            if (firstLine == 0) firstLine = error.line;
            return Outcome::Error;
        };

        for (;;) {
            TextField field;
            field.number = 1;
            std::uint64_t lineOffset = 0;
            if (header_.pending) {  // read by the figure before, or by the skip
                header_.pending = false;
                lineNumber_ = header_.line;
                lineOffset = header_.offset;
                lineEnd_ = Beyond(lineOffset, limits_.longestLine);
                field.head = kHeader;
                field.size = kHeader.size();
                field.line = header_.line;
                field.lastOfLine = header_.lastOfLine;
            } else {
                if (!StartLine()) break;
                lineOffset = window_.Offset();
                if (!ReadField(field, nullptr, error)) return failed();
                if (field.Empty()) {
                    // An empty line, or a spreadsheet's row of empty cells, stands between lines.
                    while (!field.lastOfLine) {
                        ++field.number;
                        if (!ReadField(field, nullptr, error)) return failed();
                        if (!field.Empty()) {
                            return fail(
                                lineNumber_, 1,
                                "an empty field; expected the line's name, one of: " + LineNames());
                        }
                    }
                    continue;
                }
            }
            const std::size_t lineNumber = lineNumber_;
            const LineName* line = field.Short() ? FindLine(field.Text(scratch_)) : nullptr;
            if (line == nullptr) {
                return fail(lineNumber, 1,
                            field.Shown() +
                                " is not a line of a figure text; expected one of: " + LineNames());
            }
            if (line->kind == LineKind::Header && any) {  // the next figure's first line
                header_ = {true, lineNumber, field.lastOfLine, lineOffset};
                sink.Finish();
                return Outcome::Figure;
            }
            const auto lineIndex = static_cast<std::size_t>(line - kLines.data());
            if (afterWholeFigure && !any && line->kind != LineKind::Header) {
                return fail(lineNumber, 0,
                            "a second \"" + std::string(line->name) +
                                "\" line after a whole figure (the first is on line " +
                                std::to_string(previousSeenOn_[lineIndex]) + "); expected a \"" +
                                std::string(kHeader) + "\" line to start the next figure");
            }
            if (!any) firstLine = lineNumber;
            any = true;
            if (seenOn[lineIndex] != 0) {
                return fail(lineNumber, 0,
                            "a second \"" + std::string(line->name) +
                                "\" line in this figure; expected each line once (the first is "
                                "on line " +
                                std::to_string(seenOn[lineIndex]) + ")");
            }
            seenOn[lineIndex] = lineNumber;
            if (line->kind != LineKind::Header) ++linesSeen;

            // The fields after the name. Empty ones count only once a field with text follows
            // them: a spreadsheet pads its rows with empty cells.
            LineTaker<Sink> taker(*line, sink, collected_, scratch_);
            const std::size_t capacity = Capacity(line->kind);
            std::size_t taken = 0, pendingEmpty = 0;
            std::string what;
            while (!field.lastOfLine) {
                ++field.number;
                // A value's text is built as it is read, where the field runs past the window.
                std::string* collect =
                    line->kind == LineKind::Values && taken + pendingEmpty < capacity ? &collected_
                                                                                      : nullptr;
                if (!ReadField(field, collect, error)) return failed();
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
                    if (!taker.Take(taken++, nullptr, what)) {
                        return fail(field.line, field.number - pendingEmpty, what);
                    }
                }
                if (!taker.Take(taken++, &field, what)) return fail(field.line, field.number, what);
            }
            if (linesSeen == kLines.size() - 1) {  // a whole figure: what follows is the next
                afterWholeFigure_ = true;
                previousSeenOn_ = seenOn;
                sink.Finish();
                return Outcome::Figure;
            }
        }
        // The text has ended.
        if (!window_.Failure().empty()) {
            ended_ = true;
            if (!any) {
                EndedBetweenFigures();
                return Outcome::Nothing;
            }
            return fail(line_, 0, "the rest of the text cannot be read: " + window_.Failure());
        }
        if (!any) return Outcome::Nothing;
        sink.Finish();
        return Outcome::Figure;
    }

    // ---- passing over the rest of a figure that could not be read

    // Whether the line at the reading position is a figure's first line; if so, moves past its
    // name and the tab or line end after it, for the figure to read on from there.
    bool TakeHeaderLine() {
        window_.Require(kHeader.size() + 1);
        const unsigned char* bytes = window_.Begin();
        std::size_t available = window_.Available();
        if (available < kHeader.size() || Between(bytes, bytes + kHeader.size()) != kHeader)
            return false;
        std::size_t taken = kHeader.size();
        bool lastOfLine = true, endsLine = false;
        if (available > kHeader.size()) {
            const unsigned char next = bytes[kHeader.size()];
            if (next == '\t') {
                lastOfLine = false;
                taken += 1;
            } else if (next == '\n') {
                taken += 1;
                endsLine = true;
            } else if (next == '\r') {
                window_.Require(kHeader.size() + 2);
                bytes = window_.Begin();
                available = window_.Available();
                if (available == kHeader.size() + 1) {  // the text ends with it
                    taken += 1;
                } else if (bytes[kHeader.size() + 1] == '\n') {
                    taken += 2;
                    endsLine = true;
                } else {
                    return false;
                }
            } else {
                return false;
            }
        }
        header_ = {true, line_, lastOfLine, window_.Offset()};
        window_.Advance(taken);
        atLineStart_ = endsLine;
        if (endsLine) ++line_;
        return true;
    }

    // Moves past the bytes at hand up to `end`, counting their lines. False where a byte shows
    // the text is not a figure text (the rest is then not read); stops short of a character
    // the window ends inside.
    bool PassOver(const unsigned char* end) {
        const unsigned char* at = window_.Begin();
        while (at != end) {
            if (end - at >= 8) {
                const std::uint64_t word = Word(at);
                if (((word & kHighBits) | HasZeroByte(word)) == 0) {
                    line_ += static_cast<std::size_t>(LineFeedsIn(word));
                    at += 8;
                    continue;
                }
            }
            if (*at == 0) return PassedOverNotText(at, std::nullopt);
            if (*at >= 0x80) {
                const Utf8Start start = FaultAt(at);
                if (start.kind == Utf8Start::Kind::CutShort && !window_.Ended()) break;
                if (start.kind != Utf8Start::Kind::Character) return PassedOverNotText(at, start);
                at += std::min<std::size_t>(start.length, static_cast<std::size_t>(end - at));
                continue;
            }
            line_ += *at == '\n' ? 1 : 0;
            ++at;
        }
        if (at != window_.Begin()) atLineStart_ = at[-1] == '\n';
        window_.AdvanceTo(at);
        return true;
    }
    bool PassedOverNotText(const unsigned char* at, std::optional<Utf8Start> broken) {
        ended_ = true;
        restNotRead_ = FigureTextError{line_, 0, NotTextReason(at, broken)};
        return false;
    }

    // Moves past the rest of a figure that could not be read, to the next "Talonreach figure"
    // line or the end of the text: past the fault's line, each line that starts with the
    // header's first letter is looked at. Counts towards the figure's limit, so that an endless
    // text of lines that are no figure's ends the reading.
    void SkipToNextFigure() {
        bool looked = false;  // at the line starting at the reading position
        for (;;) {
            if (window_.Available() == 0 && !window_.Require(1)) {
                EndedBetweenFigures();
                return;
            }
            if (window_.Offset() > figureEnd_) {
                ended_ = true;
                restNotRead_ = FigureTextError{
                    line_, 0,
                    "a figure that cannot be read goes on for more than " +
                        SizeText(limits_.longestFigure) +
                        " without another figure's first line; the rest is not read"};
                return;
            }
            const bool pastFault = line_ > faultLine_;
            if (pastFault && atLineStart_ && !looked) {
                if (TakeHeaderLine()) return;
                looked = true;
                continue;
            }
            const unsigned char* begin = window_.Begin();
            const std::uint64_t room = figureEnd_ + 1 - window_.Offset();
            const unsigned char* end = begin + std::min<std::uint64_t>(window_.Available(), room);
            // The next line start to move to: past a line feed, and for a line past the fault's
            // one that starts with the header's first letter.
            const unsigned char* next = nullptr;
            if (!pastFault) {
                const auto* feed = static_cast<const unsigned char*>(
                    std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
                if (feed != nullptr) next = feed + 1;
            } else {
                for (const unsigned char* at = begin + 1; at < end;) {
                    const auto* letter = static_cast<const unsigned char*>(
                        std::memchr(at, kHeader[0], static_cast<std::size_t>(end - at)));
                    if (letter == nullptr) break;
                    if (letter[-1] == '\n') {
                        next = letter;
                        break;
                    }
                    at = letter + 1;
                }
            }
            if (!PassOver(next != nullptr ? next : end)) return;
            if (window_.Begin() != begin) {
                looked = false;
            } else if (!window_.Require(window_.Available() + 1)) {
                // Nothing moved: a character runs past the window, and the text ends inside it.
                PassOver(window_.End());
                if (!ended_) EndedBetweenFigures();
                return;
            }
        }
    }

    TextWindow window_;
    FigureTextLimits limits_;
    bool started_ = false;
    bool ended_ = false;    // nothing more is read
    std::size_t line_ = 1;  // of the reading position
    bool atLineStart_ = true;
    std::size_t lineNumber_ = 1;  // of the line being read
    std::uint64_t lineEnd_ = kNoOffset;
    std::uint64_t figureEnd_ = kNoOffset;
    PendingHeader header_;
    bool afterWholeFigure_ = false;
    std::array<std::size_t, kLines.size()> previousSeenOn_{};
    bool skipping_ = false;
    std::size_t faultLine_ = 0;
    std::optional<FigureTextError> restNotRead_;
    std::array<char, kHeadBytes> head_{};
    std::string collected_;
    std::string scratch_;
};

}  // namespace

// ---- the header's functions

void AppendFigureText(const FigureRecord& figure, std::string& text) {
    const WritePlan plan(figure);
    TextSize size;
    WriteLines(figure, plan, size);
    text.reserve(text.size() + size.size);
    TextAppender append{text};
    WriteLines(figure, plan, append);
}

std::string WriteFigureText(const FigureRecord& figure) {
    std::string text;
    AppendFigureText(figure, text);
    return text;
}

std::string FigureTextError::Reason() const {
    if (field == 0) return what;
    return "field " + std::to_string(field) + ": " + what;
}

std::string FigureTextError::Message() const {
    return "line " + std::to_string(line) + (field == 0 ? ": " : ", ") + Reason();
}

class FigureTextReader::State : public FigureScanner {
  public:
    using FigureScanner::FigureScanner;
};

FigureTextReader::FigureTextReader(std::string_view text, FigureTextLimits limits)
    : state_(std::make_unique<State>(text, limits)) {}

FigureTextReader::FigureTextReader(FigureTextSource& source, FigureTextLimits limits)
    : state_(std::make_unique<State>(source, limits)) {}

FigureTextReader::~FigureTextReader() = default;

std::optional<FigureTextEntry> FigureTextReader::Next() {
    FigureTextEntry entry;
    if (!state_->Next(entry)) return std::nullopt;
    return entry;
}

bool FigureTextReader::Next(FigureTextEntry& entry) {
    return state_->Next(entry);
}

bool FigureTextReader::Next(FigureNumbersEntry& entry) {
    return state_->Next(entry);
}

bool FigureTextReader::AnotherFigureFollows() {
    return state_->AnotherFigureFollows();
}

const FigureTextError* FigureTextReader::RestNotRead() const {
    return state_->RestNotRead();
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
        const FigureTextError* stop = reader.RestNotRead();
        result.emplace<FigureTextError>(
            stop != nullptr ? *stop : FigureTextError{1, 0, std::string(kNoFigure)});
    } else if (first->Error()) {
        result = std::move(first->result);
    } else if (const std::optional<FigureTextEntry> second = reader.Next()) {
        // What follows a whole figure and is at fault on its first line is said as it is.
        const FigureTextError* error = second->Error();
        if (error != nullptr && error->line == second->firstLine && error->field <= 1) {
            result.emplace<FigureTextError>(*error);
        } else {
            result.emplace<FigureTextError>(
                FigureTextError{second->firstLine, 0, std::string(kSecondFigure)});
        }
    } else {
        result = std::move(first->result);
    }
    return result;
}

}  // namespace figcalc
