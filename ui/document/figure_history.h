// The undo history of whole-figure replacements. Clear, Paste Figure and Open each replace the
// whole figure at once, so one slip would lose a figure built cell by cell; each replacement
// keeps the figure it replaced, and undoing it keeps the figure it leaves for a redo. An Open
// also keeps the file the figure belonged to before, which its undo brings back with the
// figure. The cells keep their own typing history; this one holds only the replacements. The
// figure document is its one owner.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "figure_state.h"

namespace figcalc::ui {

// What replaced the whole figure, as the Undo and Redo entries name it.
enum class FigureReplacement { Clear, PasteFigure, Open, ApplySuggestion };

// "Clear", "Paste Figure", "Open", "Apply Suggestion": the names of the commands as the window
// shows them.
std::string_view ReplacementName(FigureReplacement replacement);

class FigureHistory {
  public:
    // What an undo or a redo brings back: the figure, and for an Open the file it belonged to.
    struct Moment {
        FigureState state;
        std::optional<FileBinding> binding;
    };

    // Before a replacement: keeps `replaced`, the figure about to go, and for a replacement
    // that changes the file (an Open) the file it belongs to, `binding`. What could be redone
    // is forgotten, as a new edit does in every editor.
    void Record(FigureReplacement replacement, FigureState replaced,
                std::optional<FileBinding> binding = std::nullopt);

    // The replacement an undo would take back, or a redo would make again; none when there
    // is nothing to undo or redo.
    std::optional<FigureReplacement> NextUndo() const;
    std::optional<FigureReplacement> NextRedo() const;

    // What to show in place of `current` when the last replacement is undone (or the last
    // undone one is made again); `current`, and for an Open `binding` too, is kept for the way
    // back. Only while there is a step to take.
    Moment Undo(FigureState current, const FileBinding& binding);
    Moment Redo(FigureState current, const FileBinding& binding);

    // Forgets every step, when there is no memory left to keep one more figure with.
    void Forget();

  private:
    struct Step {
        FigureReplacement replacement;
        Moment moment;  // what undoing (or redoing) the step shows again
    };

    // Moves the last step of `from` to `to`, which keeps `current` (and `binding`) in its
    // place; returns the step's moment.
    static Moment Take(std::vector<Step>& from, std::vector<Step>& to, FigureState current,
                       const FileBinding& binding);

    std::vector<Step> undoSteps_;
    std::vector<Step> redoSteps_;
};

}  // namespace figcalc::ui
