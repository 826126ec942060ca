// Which of the desktop's standard keys (Copy, Undo, MoveToNextWord...) a key event is, found in
// one look-up. Asking the event itself (QKeyEvent::matches) builds the platform theme's list of
// bindings afresh for every standard key asked about, and a line edit asks about dozens on every
// keystroke; the bindings are the platform theme's, which is chosen once when the program
// starts, so they are read once.
#pragma once

#include <QKeySequence>
#include <bitset>

class QKeyEvent;

namespace figcalc::ui {

class StandardKeys {
  public:
    // The standard keys `event` is bound to, as QKeyEvent::matches tells them one by one.
    static StandardKeys Of(const QKeyEvent& event);

    bool contains(QKeySequence::StandardKey key) const {
        return static_cast<std::size_t>(key) < keys_.size() &&
               keys_.test(static_cast<std::size_t>(key));
    }
    bool any() const { return keys_.any(); }

    // Room for every value of QKeySequence::StandardKey (about 70 of them).
    using Set = std::bitset<128>;
    explicit StandardKeys(Set keys) : keys_(keys) {}

  private:
    Set keys_;
};

}  // namespace figcalc::ui
