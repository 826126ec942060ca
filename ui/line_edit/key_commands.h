// The desktop's editing keys on a line of text: which edit of the text model a key event makes,
// with no widget in it. The arrows, Home and End, the word moves and deletions, Backspace and
// Delete edit the model directly; undo, the clipboard and typed text go through the line that
// owns the model, which makes room for a longer text first and tells the clipboard.
#pragma once

#include <QClipboard>

#include "line_text_model.h"

class QKeyEvent;
class QString;

namespace figcalc::ui {

// What a key asks of the line beyond its text model.
class LineKeyTarget {
  public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Copy() = 0;
    virtual void Cut() = 0;
    virtual void Paste(QClipboard::Mode mode) = 0;
    // Whether the line refuses typed text (a key's text, an input method's commit).
    virtual bool RefusesTyped(const QString& typed) const = 0;
    // Replaces the selection with typed text, joining the typing before it in one undo step.
    virtual void Type(const QString& typed) = 0;

  protected:
    ~LineKeyTarget() = default;
};

class LineKeyCommands {
  public:
    LineKeyCommands(LineTextModel& model, LineKeyTarget& target) : model_(model), target_(target) {}

    // Makes the edit `event` stands for; false for a key the line does not handle (Up, Down,
    // Enter, Escape and the like are the window's). Out of memory for the edit, the line stays
    // as it was.
    bool Process(const QKeyEvent& event);

    // Select all, copy, cut, paste, undo, redo, delete a word back or forward: keys that type
    // control characters but are the desktop's editing keys, in every text field.
    static bool IsEditingKey(const QKeyEvent& event);
    // Whether the line takes `event` before the window's shortcuts do.
    static bool OverridesShortcut(const QKeyEvent& event);

  private:
    static bool ArrowLeavesSelectionAtItsEnd();

    LineTextModel& model_;
    LineKeyTarget& target_;
};

}  // namespace figcalc::ui
