#include "reading_rule.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <type_traits>

namespace figcalc {
namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
using detail::IsDigit;

constexpr std::size_t kExactDigits = detail::kExactDigits;

// Powers of ten that are exact doubles: one multiplication or division by them is correctly
// rounded, which gives the short decimal texts their value without a general conversion.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

using detail::kKeptDigits;

// A decimal exponent with more digits than this is beyond every double either way; capping it
// keeps the arithmetic in range however long the exponent text is.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// What a run of kDigitRun characters holds, read without an early exit so that the loop is
// vectorised: a long pasted number is read at the speed of memory.
struct DigitRun {
    bool allDigits;
    bool anyNonZero;
};

template <typename Char>
DigitRun ReadDigitRun(const Char* run) {
    using Unit = std::make_unsigned_t<Char>;
    // Reduced as whole numbers, which the compiler reads several at a time (flags it reads one
    // by one): the largest distance from '0' tells whether all are digits, their union whether
    // one is not zero.
    Unit largest = 0;
    Unit any = 0;
    for (std::size_t k = 0; k < detail::kDigitRun; ++k) {
        const auto offset = static_cast<Unit>(static_cast<Unit>(run[k]) - Unit{'0'});
        largest = std::max(largest, offset);
        any |= offset;
    }
    return {largest <= 9, any != 0};
}

constexpr char Narrow(char c) {
    return c;
}
// Nothing beyond ASCII is part of a number; 0x7f stands for all of it.
constexpr char Narrow(char16_t c) {
    return c < 0x80 ? static_cast<char>(c) : '\x7f';
}

double Signed(bool negative, double magnitude) {
    return negative ? -magnitude : magnitude;
}

// 0.D x 10^scale x 10^exponent with D the first `count` of `digits`, D's first digit non-zero;
// `truncatedNonZero` says a non-zero digit follows those kept.
struct Significand {
    const char* digits;
    int count;
    bool truncatedNonZero;
    std::int64_t scale;
};

std::optional<double> ToDouble(bool negative, Significand significand, std::int64_t exponent) {
    if (!significand.truncatedNonZero) {
        // Trailing zeros change nothing; without them a short text takes the exact way below.
        while (significand.count > 0 && significand.digits[significand.count - 1] == '0')
            --significand.count;
    }
    if (significand.count == 0) return Signed(negative, 0.0);

    // The value is 0.D x 10^e10 with D's first digit non-zero, so 10^(e10-1) <= value < 10^e10.
    const std::int64_t e10 = significand.scale + exponent;
    if (e10 > 309) return std::nullopt;            // at least 1e309: beyond the largest double
    if (e10 < -323) return Signed(negative, 0.0);  // below 1e-324: under half the least subnormal

    const std::int64_t power = e10 - significand.count;  // value = D x 10^power
    if (!significand.truncatedNonZero && significand.count <= static_cast<int>(kExactDigits) &&
        power >= -22 && power <= 22) {
        std::uint64_t whole = 0;
        for (int k = 0; k < significand.count; ++k)
            whole = whole * 10 + (significand.digits[k] - '0');
        const double mantissa = static_cast<double>(whole);
        const double magnitude =
            power < 0 ? mantissa / kExactPowersOfTen[-power] : mantissa * kExactPowersOfTen[power];
        return Signed(negative, magnitude);
    }

    // General case: a canonical "0.<digits>e<e10>" of bounded length, converted by the library's
    // correctly rounded, locale-independent parser.
    std::array<char, kKeptDigits + 32> canonical{};
    char* out = canonical.data();
    *out++ = '0';
    *out++ = '.';
    for (int k = 0; k < significand.count; ++k)
        *out++ = significand.digits[k];
    if (significand.truncatedNonZero) *out++ = '1';
    *out++ = 'e';
    out = std::to_chars(out, canonical.data() + canonical.size(), e10).ptr;

    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(canonical.data(), out, magnitude);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // The library says "out of range" for overflow and underflow alike; the exponent tells.
        if (e10 > 0) return std::nullopt;
        return Signed(negative, 0.0);
    }
    return Signed(negative, magnitude);
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
    double value = 0.0;
    if (!TryReadNumber(text, value)) return std::nullopt;
    return value;
}

namespace detail {

bool ReadGeneralNumber(std::string_view text, double& value) {
    NumberScan scan;
    NumberScan::Digits digits;
    scan.Read(text.data(), text.data() + text.size(), digits);
    const std::optional<double> result = scan.Value(digits);
    if (!result) return false;
    value = *result;
    return true;
}

template <typename Char>
const Char* NumberScan::Read(const Char* it, const Char* end, Digits& digits) {
    while (it != end) {
        const char c = Narrow(*it++);
        switch (part_) {
            case Part::Lead:
                if (IsBlank(c)) continue;
                part_ = Part::Mantissa;
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    continue;
                }
                [[fallthrough]];
            case Part::Mantissa:
                if (IsDigit(c)) {
                    anyDigit_ = true;
                    AddDigit(c, digits);
                    // A long run of digits is most of any long text: read it without going
                    // round the parts for each one, and by whole runs where single digits no
                    // longer matter.
                    while (it != end && IsDigit(Narrow(*it))) {
                        it = SkipIgnoredDigits(it, end);
                        if (it != end && IsDigit(Narrow(*it))) AddDigit(Narrow(*it++), digits);
                    }
                } else if (c == '.' && !seenPoint_) {
                    seenPoint_ = true;
                } else if (!IsBlank(c)) {
                    part_ = anyDigit_ && (c == 'e' || c == 'E') ? Part::ExponentSign : Part::Done;
                }
                break;
            case Part::ExponentSign:
                if (IsBlank(c)) continue;
                part_ = Part::Exponent;
                if (c == '+' || c == '-') {
                    exponentNegative_ = c == '-';
                    continue;
                }
                [[fallthrough]];
            case Part::Exponent:
                if (IsDigit(c)) {
                    exponentDigit_ = true;
                    if (exponent_ < kExponentCap) exponent_ = exponent_ * 10 + (c - '0');
                    it = SkipIgnoredExponentDigits(it, end);
                } else if (!IsBlank(c)) {
                    part_ = Part::Done;
                }
                break;
            case Part::Done:
                return it - 1;  // the character is not read
        }
        if (part_ == Part::Done) return it;
    }
    return it;
}

template <typename Char>
const Char* NumberScan::SkipIgnoredDigits(const Char* it, const Char* end) {
    // Past the kept digits a run only adds its length to the scale and says whether a digit
    // of it is not zero; before the first significant digit a run of zeros only moves the
    // scale down, after the point.
    if (digitCount_ > 0 && digitCount_ < kKeptDigits) return it;
    while (end - it >= static_cast<std::ptrdiff_t>(kDigitRun)) {
        const DigitRun run = ReadDigitRun(it);
        if (!run.allDigits) break;
        if (digitCount_ == 0) {
            if (run.anyNonZero) break;  // the first significant digit is in it
            if (seenPoint_) scale_ -= static_cast<std::int64_t>(kDigitRun);
        } else {
            if (!seenPoint_) scale_ += static_cast<std::int64_t>(kDigitRun);
            truncatedNonZero_ = truncatedNonZero_ || run.anyNonZero;
        }
        tally_.read += static_cast<std::int64_t>(kDigitRun);
        if (run.anyNonZero) tally_.readUpToNonZero = tally_.read;
        it += kDigitRun;
    }
    return it;
}

template <typename Char>
const Char* NumberScan::SkipIgnoredExponentDigits(const Char* it, const Char* end) {
    // Once capped, the exponent takes no more digits; while 0, its zeros change nothing.
    while (end - it >= static_cast<std::ptrdiff_t>(kDigitRun)) {
        const DigitRun run = ReadDigitRun(it);
        if (!run.allDigits || (exponent_ < kExponentCap && (exponent_ != 0 || run.anyNonZero)))
            break;
        it += kDigitRun;
    }
    return it;
}

template const char* NumberScan::Read(const char*, const char*, Digits&);
template const char16_t* NumberScan::Read(const char16_t*, const char16_t*, Digits&);

void NumberScan::AddDigit(char digit, Digits& digits) {
    ++tally_.read;
    if (digit != '0') tally_.readUpToNonZero = tally_.read;
    if (digitCount_ == 0 && digit == '0') {
        if (seenPoint_) --scale_;  // a leading zero after the point shifts the value down
        return;
    }
    if (!seenPoint_) ++scale_;
    if (digitCount_ < kKeptDigits) {
        digits[static_cast<std::size_t>(digitCount_++)] = digit;
    } else if (digit != '0') {
        truncatedNonZero_ = true;
    }
}

std::optional<double> NumberScan::Value(const Digits& digits) const {
    if (!anyDigit_) return 0.0;
    // "1E" and "1E+": the letter is not part of the number.
    const std::int64_t exponent = !exponentDigit_ ? 0 : exponentNegative_ ? -exponent_ : exponent_;
    return ToDouble(negative_, {digits.data(), digitCount_, truncatedNonZero_, scale_}, exponent);
}

bool NumberScan::SkipKnownDigits(std::int64_t count, bool anyNonZero) {
    if (part_ != Part::Mantissa) return false;
    if (digitCount_ == kKeptDigits) {
        if (!seenPoint_) scale_ += count;
        truncatedNonZero_ = truncatedNonZero_ || anyNonZero;
        return true;
    }
    if (digitCount_ == 0 && !anyNonZero) {
        if (seenPoint_) scale_ -= count;
        anyDigit_ = anyDigit_ || count > 0;
        return true;
    }
    return false;
}

bool NumberScan::InStepWith(const NumberScan& old) const {
    // Before the number, the sign is still to come; a truncated non-zero digit that only the
    // old scan has would have to be looked for in the rest.
    return part_ == old.part_ && anyDigit_ == old.anyDigit_ && seenPoint_ == old.seenPoint_ &&
           digitCount_ == old.digitCount_ && exponent_ == old.exponent_ &&
           exponentNegative_ == old.exponentNegative_ && exponentDigit_ == old.exponentDigit_ &&
           (part_ != Part::Lead || negative_ == old.negative_) &&
           (truncatedNonZero_ || !old.truncatedNonZero_);
}

NumberScan NumberScan::CarryOn(const NumberScan& old, const NumberScan& oldLater) const {
    NumberScan later = oldLater;
    later.scale_ += scale_ - old.scale_;
    later.truncatedNonZero_ = truncatedNonZero_ || oldLater.truncatedNonZero_;
    if (part_ != Part::Lead) later.negative_ = negative_;
    return later;
}

}  // namespace detail

namespace {

std::size_t Shifted(std::size_t position, std::size_t removedLength, std::size_t insertedLength) {
    return position - removedLength + insertedLength;
}

}  // namespace

ResumableReading::ResumableReading() {
    Reserve(0);
    saved_.push_back(State{});
}

void ResumableReading::Reserve(std::size_t textSize) {
    // Neighbours never closer than a stride: two saved states a stride at most, and a few more
    // where an edit joins new ones to kept ones, before they are thinned out.
    saved_.reserve(2 * (textSize / kStride) + 8);
}

void ResumableReading::Update(std::u16string_view text, std::size_t position,
                              std::size_t removedLength, std::size_t insertedLength) {
    const std::size_t oldSize = textSize_;
    textSize_ = text.size();
    const bool fits = position <= oldSize && position <= text.size() &&
                      removedLength <= oldSize - position &&
                      insertedLength <= text.size() - position &&
                      oldSize - removedLength == text.size() - insertedLength;
    if (!fits) {  // taken as a change of everything from there on
        position = std::min({position, oldSize, text.size()});
        removedLength = oldSize - position;
        insertedLength = text.size() - position;
    }
    // Nothing past the character that ended the number counts.
    if (state_.scan.Ended() && position >= state_.position) return;

    const auto firstChanged =
        std::upper_bound(saved_.begin(), saved_.end(), position,
                         [](std::size_t at, const State& state) { return at < state.position; });
    const auto firstKept =
        std::lower_bound(firstChanged, saved_.end(), position + removedLength,
                         [](const State& state, std::size_t at) { return state.position < at; });
    const auto first = static_cast<std::size_t>(firstChanged - saved_.begin());
    const auto kept = static_cast<std::size_t>(firstKept - saved_.begin());

    // New saved states a stride apart from the last one before the change up to the first
    // kept one (or the end), in the place of those in between.
    const State start = saved_[first - 1];
    const std::size_t target = kept < saved_.size()
                                   ? Shifted(saved_[kept].position, removedLength, insertedLength)
                                   : text.size();
    const std::size_t fresh = target > start.position ? (target - start.position - 1) / kStride : 0;
    const auto at = [this](std::size_t index) {
        return saved_.begin() + static_cast<std::ptrdiff_t>(index);
    };
    if (fresh < kept - first) {
        saved_.erase(at(first + fresh), at(kept));
    } else {
        saved_.insert(at(kept), fresh - (kept - first), State{});
    }
    const std::size_t join = first + fresh;

    const State oldFinal = state_;
    state_ = start;
    ReadAgain(text, first, join, {removedLength, insertedLength}, oldFinal);
    ThinOutAround(join);
}

void ResumableReading::ReadAgain(std::u16string_view text, std::size_t first, std::size_t join,
                                 Lengths change, const State& oldFinal) {
    const auto dropFrom = [this](std::size_t index) {
        saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(index), saved_.end());
    };
    for (std::size_t k = first; k < join; ++k) {
        if (!ReadOn(text, state_.position + kStride, state_)) return dropFrom(k);
        saved_[k] = state_;
    }
    // The kept states, moved with the text after the change. The stretch before the first of
    // them held the change; those after it are as they were, and where their digits only
    // count, they are not read again. Once the reading is in step with the old one, the rest
    // follows from the old one without reading.
    std::optional<State> inStepAt;  // the old state there
    for (std::size_t k = join; k < saved_.size(); ++k) {
        const State old = saved_[k];
        const std::size_t position = Shifted(old.position, change.removed, change.inserted);
        if (inStepAt) {
            saved_[k] = {position, state_.scan.CarryOn(inStepAt->scan, old.scan), old.before};
            continue;
        }
        const Stretch* known = k > join ? &old.before : nullptr;
        if (!SkipOrReadOn(text, position, known, state_)) return dropFrom(k);
        saved_[k] = state_;
        if (state_.scan.InStepWith(old.scan)) inStepAt = old;
    }
    if (inStepAt) {
        state_ = {Shifted(oldFinal.position, change.removed, change.inserted),
                  state_.scan.CarryOn(inStepAt->scan, oldFinal.scan), oldFinal.before};
        return;
    }
    // The last stretch is the old one where the last saved state is a kept one.
    const bool lastKept = saved_.size() > join;
    SkipOrReadOn(text, text.size(), lastKept ? &oldFinal.before : nullptr, state_);
}

bool ResumableReading::SkipOrReadOn(std::u16string_view text, std::size_t to, const Stretch* known,
                                    State& state) {
    if (known != nullptr && known->digitsOnly &&
        state.scan.SkipKnownDigits(static_cast<std::int64_t>(to - state.position),
                                   known->anyNonZero)) {
        state.position = to;
        state.before = *known;
        return true;
    }
    return ReadOn(text, to, state);
}

bool ResumableReading::ReadOn(std::u16string_view text, std::size_t to, State& state) {
    const detail::NumberScan::DigitTally before = state.scan.Tally();
    const char16_t* from = text.data() + state.position;
    const auto read =
        static_cast<std::size_t>(state.scan.Read(from, text.data() + to, digits_) - from);
    state.position += read;
    const detail::NumberScan::DigitTally& after = state.scan.Tally();
    state.before = {after.read - before.read == static_cast<std::int64_t>(read),
                    after.readUpToNonZero > before.read};
    return state.position == to && !state.scan.Ended();
}

void ResumableReading::ThinOutAround(std::size_t join) {
    // Only neighbours on both sides of the join can be needless: the new states are a stride
    // apart, and so are the kept ones among themselves. A state is needless where its
    // neighbours are a stride apart or less, or where it stands where the one before stands.
    std::size_t middle = std::max<std::size_t>(join, 2) - 1;
    while (middle < saved_.size() && middle <= join) {
        const std::size_t previous = saved_[middle - 1].position;
        const bool needless =
            saved_[middle].position == previous ||
            (middle + 1 < saved_.size() && saved_[middle + 1].position - previous <= kStride);
        if (!needless) {
            ++middle;
            continue;
        }
        Stretch& next = middle + 1 < saved_.size() ? saved_[middle + 1].before : state_.before;
        const Stretch& dropped = saved_[middle].before;
        next = {dropped.digitsOnly && next.digitsOnly, dropped.anyNonZero || next.anyNonZero};
        saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(middle));
    }
}

}  // namespace figcalc
