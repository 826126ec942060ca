#include "copied_text.h"

#include <algorithm>

namespace figcalc::ui {
namespace {

// Two changes joined take a copy of what both removed; past this many characters they stay two
// changes, so that a joined change never costs more than a keystroke's worth of copying.
constexpr qsizetype kLongestJoinedRemoval = 4096;

// A text made of pieces of other texts, in order: the text as it is now, and the pieces that
// the changes removed, put back one change at a time.
class Pieces {
  public:
    explicit Pieces(QStringView whole) {
        if (!whole.isEmpty()) pieces_.push_back(whole);
    }

    // Puts `with` where the characters [from, from + length) are.
    void Replace(qsizetype from, qsizetype length, QStringView with) {
        const std::size_t first = SplitAt(from);
        const std::size_t last = SplitAt(from + length);
        const auto begin = pieces_.begin();
        pieces_.erase(begin + static_cast<std::ptrdiff_t>(first),
                      begin + static_cast<std::ptrdiff_t>(last));
        if (!with.isEmpty())
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), with);
    }

    QString Text(qsizetype from, qsizetype length) {
        const std::size_t first = SplitAt(from);
        const std::size_t last = SplitAt(from + length);
        QString text;
        text.reserve(length);
        for (std::size_t k = first; k < last; ++k)
            text.append(pieces_[k]);
        return text;
    }

  private:
    // The index of the piece that starts at `position`, splitting the piece it falls within;
    // the number of pieces at the end.
    std::size_t SplitAt(qsizetype position) {
        qsizetype start = 0;
        for (std::size_t k = 0; k < pieces_.size(); ++k) {
            const QStringView piece = pieces_[k];
            if (position == start) return k;
            if (position < start + piece.size()) {
                const qsizetype within = position - start;
                pieces_[k] = piece.first(within);
                pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                               piece.sliced(within));
                return k + 1;
            }
            start += piece.size();
        }
        return pieces_.size();
    }

    std::vector<QStringView> pieces_;
};

}  // namespace

void CopiedText::Note(const Change& change) {
    if (change.removed.isEmpty() && change.insertedLength == 0) return;
    if (JoinsLast(change)) return;
    changes_.push_back(change);
}

bool CopiedText::JoinsLast(const Change& change) {
    if (changes_.empty()) return false;
    Change& last = changes_.back();
    const qsizetype lastEnd = last.position + last.insertedLength;
    const qsizetype changeEnd = change.position + change.removed.size();
    if (change.position >= last.position && changeEnd <= lastEnd) {
        // Within what the last change inserted (typing on, or erasing what was typed): the two
        // replaced what the last one removed.
        last.insertedLength += change.insertedLength - change.removed.size();
        return true;
    }
    if (change.position <= last.position && changeEnd >= lastEnd) {
        // Over all that the last change inserted (erasing on past it, either way): the two
        // replaced what this one removed around it and what the last one removed.
        const QStringView before =
            QStringView(change.removed).first(last.position - change.position);
        const QStringView after = QStringView(change.removed).sliced(lastEnd - change.position);
        if (before.isEmpty() && after.isEmpty()) {
            last.insertedLength = change.insertedLength;
            return true;
        }
        const qsizetype joinedLength = before.size() + last.removed.size() + after.size();
        if (joinedLength > kLongestJoinedRemoval) return false;
        QString joined;
        joined.reserve(joinedLength);
        joined.append(before).append(last.removed).append(after);
        last.removed = std::move(joined);
        last.position = change.position;
        last.insertedLength = change.insertedLength;
        return true;
    }
    return false;
}

QString CopiedText::Text(const QString& now) const {
    // From the latest change back, each puts back what it removed where it inserted.
    Pieces pieces(now);
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change)
        pieces.Replace(change->position, change->insertedLength, change->removed);
    return pieces.Text(start_, length_);
}

}  // namespace figcalc::ui
