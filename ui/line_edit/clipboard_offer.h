// What a line puts on the clipboard and offers to the desktop's selection clipboard (the middle
// button's): a part of its text, read from the line itself while the line lasts and made only
// when another program asks for it. Another program asks now and then, the line changes the
// selection with every drag and Shift+arrow, and a copy of a pasted hundred megabytes, or a
// share of the text that the line's next edit would have to copy, is made for nobody. The
// line's edits are noted in the part instead (see CopiedText).
#pragma once

#include <QClipboard>
#include <array>
#include <memory>

#include "line_text_model.h"

class QMimeData;

namespace figcalc::ui {

class ClipboardOffer {
  public:
    // `model` holds the line's text and outlives this offer.
    explicit ClipboardOffer(const LineTextModel& model) : model_(model) {}
    // What is still offered outlives the line: it keeps the text as it is now, shared, and the
    // changes since the offer.
    ~ClipboardOffer();
    ClipboardOffer(const ClipboardOffer&) = delete;
    ClipboardOffer& operator=(const ClipboardOffer&) = delete;

    // Puts the model's selection on the clipboard `mode`, as a part of its text.
    void Offer(QClipboard::Mode mode);
    // The text just changed: what is offered notes the change, or keeps a text of its own.
    void NoteChange(const LineTextModel::Change& change);
    // Whether `data` is a part a line offered, which is never empty.
    static bool IsOffered(const QMimeData* data);

  private:
    struct Part;
    class OfferedText;
    // A part made once and kept apart from the line.
    static void KeepApart(Part& part);
    // Empties a part; what the clipboard then holds is an empty text.
    static void Withdraw(Part& part);

    const LineTextModel& model_;
    // What this line last put on the clipboard and the selection clipboard, by mode.
    std::array<std::shared_ptr<Part>, 2> parts_;
};

}  // namespace figcalc::ui
