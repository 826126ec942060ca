// The undo history of whole-figure replacements. Clear and Paste Figure each replace the whole
// figure at once, so one slip would lose a figure built cell by cell; each replacement keeps
// the figure it replaced, and undoing it keeps the figure it leaves for a redo. The cells keep
// their own typing history; this one holds only the replacements.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "figure_record.h"

namespace figcalc::ui {

// What replaced the whole figure, as the Undo and Redo entries name it.
enum class FigureReplacement { Clear, PasteFigure, Open, ApplySuggestion };

// "Clear", "Paste Figure", "Open", "Apply Suggestion": the names of the commands as the window
// shows them.
std::string_view ReplacementName(FigureReplacement replacement);

class FigureHistory {
  public:
    // Before a replacement: keeps `replaced`, the figure about to go. What could be redone is
    // forgotten, as a new edit does in every editor.
    void Record(FigureReplacement replacement, FigureRecord replaced);

    // The replacement an undo would take back, or a redo would make again; none when there
    // is nothing to undo or redo.
    std::optional<FigureReplacement> NextUndo() const;
    std::optional<FigureReplacement> NextRedo() const;

    // The figure to show in place of `current` when the last replacement is undone (or the
    // last undone one is made again); `current` is kept for the way back. Only while there is
    // a step to take.
    FigureRecord Undo(FigureRecord current);
    FigureRecord Redo(FigureRecord current);

    // Forgets every step, when there is no memory left to keep one more figure with.
    void Forget();

  private:
    struct Step {
        FigureReplacement replacement;
        FigureRecord figure;  // what undoing (or redoing) the step shows again
    };

    // Moves the last step of `from` to `to`, which keeps `current` in its place; returns the
    // step's figure.
    static FigureRecord Take(std::vector<Step>& from, std::vector<Step>& to, FigureRecord current);

    std::vector<Step> undoSteps_;
    std::vector<Step> redoSteps_;
};

}  // namespace figcalc::ui
