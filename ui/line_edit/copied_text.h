// A part of a line's text put on a clipboard, kept as the changes made to the line since, not as
// a copy. The clipboard's text is asked for now and then, by another program or a paste; the
// line is edited with every keystroke. A copy of a hundred megabytes held beside the line, or a
// share of its text that the next edit in place would have to copy first, costs every such
// copy its time and memory for a text that nobody may ask for. So the line is edited in place,
// and the copied text is made from the line's text as it is then, with the changes undone.
//
// A change keeps the text it removed (the undo history holds it already: shared, not copied)
// and how many characters it inserted. Runs of typing and erasing join one change, as they join
// one undo step; the log is bounded, and the owner keeps a text of its own once it is full.
#pragma once

#include <QString>
#include <vector>

#include "line_text_model.h"

namespace figcalc::ui {

class CopiedText {
  public:
    using Change = LineTextModel::Change;

    // The changes kept at most: a text made from the log undoes every one of them.
    static constexpr std::size_t kMostChanges = 4096;

    CopiedText() = default;
    // Characters [start, start + length) of the text as it is now.
    CopiedText(qsizetype start, qsizetype length) : start_(start), length_(length) {}

    qsizetype length() const { return length_; }
    bool IsFull() const { return changes_.size() >= kMostChanges; }

    // Whether `change`, made to the text as the copy found it, leaves the copied part as it
    // was: a change past the part's end before any other change.
    bool Spares(const Change& change) const {
        return changes_.empty() && change.position >= start_ + length_;
    }

    // Notes a change just made to the text. May throw std::bad_alloc, and the log is then as
    // it was: the change is missing from it.
    void Note(const Change& change);

    // The copied part, from the text as it is now (`now`, after every noted change).
    QString Text(const QString& now) const;

  private:
    // Joins `change` to the last change noted when the two make one change; false when they
    // do not, or joining them would take a copy of more than a few characters.
    bool JoinsLast(const Change& change);

    qsizetype start_ = 0;
    qsizetype length_ = 0;
    std::vector<Change> changes_;  // the oldest first
};

}  // namespace figcalc::ui
