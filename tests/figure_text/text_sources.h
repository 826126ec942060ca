// Figure texts as a reader gets them from a file or a pipe, for the figure text's tests: in
// pieces of a chosen size, endlessly, or failing part of the way, and every entry a reader
// makes of one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "figure_text.h"

namespace figcalc::testing_support {

// A text delivered `pieceSize` bytes at a time (as a pipe delivers what was written), and then
// the end, or a failure where `failure` is set.
class PieceSource : public FigureTextSource {
  public:
    PieceSource(std::string text, std::size_t pieceSize, std::string failure = {})
        : text_(std::move(text)), pieceSize_(pieceSize), failure_(std::move(failure)) {}

    std::size_t Read(std::span<char> into, std::string& failure) override {
        ++reads_;
        const std::size_t count = std::min({into.size(), pieceSize_, text_.size() - delivered_});
        if (count == 0 && !failure_.empty()) failure = failure_;
        std::memcpy(into.data(), text_.data() + delivered_, count);
        delivered_ += count;
        return count;
    }
    std::size_t Delivered() const { return delivered_; }
    std::size_t Reads() const { return reads_; }

  private:
    std::string text_;
    std::size_t pieceSize_;
    std::string failure_;
    std::size_t delivered_ = 0;
    std::size_t reads_ = 0;
};

// A start, then a pattern over and over, never ending (as `yes` writes).
class EndlessSource : public FigureTextSource {
  public:
    EndlessSource(std::string start, std::string pattern)
        : start_(std::move(start)), pattern_(std::move(pattern)) {}

    std::size_t Read(std::span<char> into, std::string&) override {
        for (std::size_t i = 0; i < into.size(); ++i) {
            const std::size_t at = delivered_ + i;
            into[i] =
                at < start_.size() ? start_[at] : pattern_[(at - start_.size()) % pattern_.size()];
        }
        delivered_ += into.size();
        return into.size();
    }
    std::size_t Delivered() const { return delivered_; }

  private:
    std::string start_;
    std::string pattern_;
    std::size_t delivered_ = 0;
};

// Every entry the reader makes of its text, and why it stopped early if it did.
struct ReadEntries {
    std::vector<FigureTextEntry> entries;
    std::optional<FigureTextError> restNotRead;

    bool operator==(const ReadEntries& other) const {
        if (entries.size() != other.entries.size() || restNotRead != other.restNotRead) {
            return false;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].firstLine != other.entries[i].firstLine ||
                entries[i].result != other.entries[i].result) {
                return false;
            }
        }
        return true;
    }
};

inline ReadEntries ReadAll(FigureTextReader& reader) {
    ReadEntries read;
    while (auto entry = reader.Next())
        read.entries.push_back(std::move(*entry));
    if (const FigureTextError* stop = reader.RestNotRead()) read.restNotRead = *stop;
    return read;
}

// What the reader makes of the text whole, and of it in pieces of `pieceSize` bytes.
inline ReadEntries ReadWhole(const std::string& text, FigureTextLimits limits = {}) {
    FigureTextReader reader(text, limits);
    return ReadAll(reader);
}
inline ReadEntries ReadInPieces(const std::string& text, std::size_t pieceSize,
                                FigureTextLimits limits = {}) {
    PieceSource source(text, pieceSize);
    FigureTextReader reader(source, limits);
    return ReadAll(reader);
}

// A readable account of the entries, for a failure's message.
inline std::string Described(const ReadEntries& read) {
    std::string text;
    for (const FigureTextEntry& entry : read.entries) {
        text += "from line " + std::to_string(entry.firstLine) + ": " +
                (entry.Error() ? entry.Error()->Message() : std::string("a figure")) + "\n";
    }
    if (read.restNotRead) text += "rest not read: " + read.restNotRead->Message() + "\n";
    return text;
}

}  // namespace figcalc::testing_support
