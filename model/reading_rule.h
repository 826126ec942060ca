// How a cell's text (and a code text, and the Arrows entry) becomes a number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace figcalc {

// Reads the number at the start of `text`:
//   - blanks (space, tab, line feed) are skipped wherever they stand, also inside the exponent;
//   - an optional "+" or "-", then digits with at most one "." (always ".", whatever the locale);
//   - an optional exponent: "E" or "e", an optional sign and at least one digit (an "E" with no
//     digit after it is not part of the number, so "1E" and "1E+" read 1);
//   - reading stops at the first character that fits none of these; no digit read gives 0.
// The result is the correctly rounded double. A value beyond the double range is a failure
// (no value); a value too small for a double reads as its nearest double (0 or a subnormal).
// Runs in time linear in the text and never looks at the process locale.
std::optional<double> ReadNumber(std::string_view text);

// The same rule for hot loops: false on failure, else the value in `value`. Inline so that
// the usual cell text, a few plain digits, is read where it is used (a cost computation reads
// 97 texts); an optional returned from a call goes through memory and costs more than the
// digits themselves.
inline bool TryReadNumber(std::string_view text, double& value);

namespace detail {

// Up to 15 digits always fit a double's 53-bit significand exactly.
inline constexpr std::size_t kExactDigits = 15;

// A correctly rounded double never needs more than 767 significant decimal digits; digits past
// those only matter as "something non-zero follows", which one extra digit 1 stands for.
inline constexpr int kKeptDigits = 800;

// Digits that no longer change the value but by their count are read in runs of this many.
inline constexpr std::size_t kDigitRun = 64;

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every text other than 1 to 15 plain digits.
bool ReadGeneralNumber(std::string_view text, double& value);

// The reading rule as a state machine, fed the text piece by piece: after each piece it stands
// where reading the whole text up to there leaves it. The significand's digits are not part of
// it: they are only ever appended to, so it keeps their count and writes them to an array of
// its owner's, and a copy of a scan stays small.
class NumberScan {
  public:
    using Digits = std::array<char, kKeptDigits>;

    // Reads on through [begin, end) and returns where it stopped: `end`, or just past the
    // character that ended the number. A UTF-16 character beyond ASCII fits no part of a number.
    template <typename Char>
    const Char* Read(const Char* begin, const Char* end, Digits& digits);
    bool Ended() const { return part_ == Part::Done; }
    // What `ReadNumber` gives for the text read so far, whose digits are in `digits`.
    std::optional<double> Value(const Digits& digits) const;

    // The significand's digits read so far, counted to tell what a stretch of text held: all
    // of them, and all of them up to the last one that is not zero.
    struct DigitTally {
        std::int64_t read = 0;
        std::int64_t readUpToNonZero = 0;
    };
    const DigitTally& Tally() const { return tally_; }

    // Reads on over `count` significand digits known only by whether one of them is not zero,
    // where that is all that they change: past the kept digits, or zeros before the first
    // significant one. False, reading nothing, where their values matter.
    bool SkipKnownDigits(std::int64_t count, bool anyNonZero);

    // Whether this scan, standing where `old` stood in another text, reads any rest of a text
    // as `old` does, but for what `CarryOn` makes of it: the digits read so far and their scale
    // never steer the reading, a non-zero digit past the kept ones stays so, and neither does
    // the sign once read. The values of the kept digits do not count: they are written once
    // and only read for the value.
    bool InStepWith(const NumberScan& old) const;
    // Where this scan, in step with `old`, stands after a rest of a text that took `old` to
    // `oldLater`.
    NumberScan CarryOn(const NumberScan& old, const NumberScan& oldLater) const;

  private:
    // The parts of a number in reading order; a character that ends one part is read again as
    // the start of the next.
    enum class Part : std::uint8_t { Lead, Mantissa, ExponentSign, Exponent, Done };

    void AddDigit(char digit, Digits& digits);
    // Reads on over whole runs of digits that change the reading only by their count and
    // whether one is not zero; returns where such runs end.
    template <typename Char>
    const Char* SkipIgnoredDigits(const Char* it, const Char* end);
    template <typename Char>
    const Char* SkipIgnoredExponentDigits(const Char* it, const Char* end);

    Part part_ = Part::Lead;
    bool negative_ = false;
    bool anyDigit_ = false;
    bool seenPoint_ = false;
    bool truncatedNonZero_ = false;  // a non-zero digit past the kept ones
    bool exponentNegative_ = false;
    bool exponentDigit_ = false;
    int digitCount_ = 0;
    std::int64_t scale_ = 0;  // the significand is 0.d1d2d3... x 10^scale_
    std::int64_t exponent_ = 0;
    DigitTally tally_;
};

}  // namespace detail

// The same rule over a text that keeps changing, as a cell's text does while someone types or
// edits it: after a change only the text near it is read again, wherever it is. The text is
// UTF-16; a character beyond ASCII fits no part of a number, as in `ReadNumber`.
class ResumableReading {
  public:
    ResumableReading();

    // The text now held: of the text at the last update, the `removedLength` characters from
    // `position` became the `insertedLength` characters from there; the rest is as it was.
    // Reads again from the last saved state before the change, up to where the reading falls
    // in step with the last one or the text's digits are known from the last reading.
    void Update(std::u16string_view text, std::size_t position, std::size_t removedLength,
                std::size_t insertedLength);
    // Makes room beforehand for reading a text of `textSize` characters, so that an update of
    // up to that size cannot run out of memory.
    void Reserve(std::size_t textSize);
    // What `ReadNumber` gives for the text of the last update.
    std::optional<double> Value() const { return state_.scan.Value(digits_); }

  private:
    // What the text from the previous saved state on held, known from reading it: enough to
    // read it again without looking at it where it is digits that only count.
    struct Stretch {
        bool digitsOnly = true;  // an empty stretch is
        bool anyNonZero = false;
    };
    // Where the reading stands after `position` characters, and what it read since the
    // previous saved state.
    struct State {
        std::size_t position = 0;
        detail::NumberScan scan;
        Stretch before;
    };
    // A saved state at most every this many characters, and none that its neighbours make
    // needless (they are no further apart than this): an edit reads at most about this many
    // characters before it and one stretch after it, and the saved states (64 bytes each, two
    // a stride at most) take under a hundredth of the text's own memory however it was edited.
    static constexpr std::size_t kStride = 8192;

    struct Lengths {
        std::size_t removed;
        std::size_t inserted;
    };
    // Reads again from `state_`, the saved state before saved_[first]: new saved states up to
    // saved_[join], then the kept ones from there, moved by `change`, up to the end.
    void ReadAgain(std::u16string_view text, std::size_t first, std::size_t join, Lengths change,
                   const State& oldFinal);
    // Reads `state` on through text[state.position, to); false where the number ended before
    // `to` or there.
    bool ReadOn(std::u16string_view text, std::size_t to, State& state);
    // The same, but skips a stretch `known` from the last reading where its digits only count.
    bool SkipOrReadOn(std::u16string_view text, std::size_t to, const Stretch* known, State& state);
    // Drops the saved states around `join` that their neighbours make needless.
    void ThinOutAround(std::size_t join);

    State state_;
    std::size_t textSize_ = 0;
    detail::NumberScan::Digits digits_{};
    // Ascending positions, the first at 0; none past where the reading stopped.
    std::vector<State> saved_;
};

bool TryReadNumber(std::string_view text, double& value) {
    if (text.empty() || text.size() > detail::kExactDigits) {
        return detail::ReadGeneralNumber(text, value);
    }
    std::uint64_t whole = 0;
    for (char c : text) {
        if (!detail::IsDigit(c)) return detail::ReadGeneralNumber(text, value);
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    }
    value = static_cast<double>(whole);
    return true;
}

}  // namespace figcalc
