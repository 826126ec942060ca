#include "figure_history.h"

#include <cassert>
#include <utility>

namespace figcalc::ui {

std::string_view ReplacementName(FigureReplacement replacement) {
    switch (replacement) {
        case FigureReplacement::Clear:
            return "Clear";
        case FigureReplacement::PasteFigure:
            return "Paste Figure";
        case FigureReplacement::Open:
            return "Open";
        case FigureReplacement::ApplySuggestion:
            return "Apply Suggestion";
    }
    return {};
}

void FigureHistory::Record(FigureReplacement replacement, FigureRecord replaced) {
    undoSteps_.push_back({replacement, std::move(replaced)});
    redoSteps_.clear();
}

std::optional<FigureReplacement> FigureHistory::NextUndo() const {
    if (undoSteps_.empty()) return std::nullopt;
    return undoSteps_.back().replacement;
}

std::optional<FigureReplacement> FigureHistory::NextRedo() const {
    if (redoSteps_.empty()) return std::nullopt;
    return redoSteps_.back().replacement;
}

FigureRecord FigureHistory::Undo(FigureRecord current) {
    return Take(undoSteps_, redoSteps_, std::move(current));
}

FigureRecord FigureHistory::Redo(FigureRecord current) {
    return Take(redoSteps_, undoSteps_, std::move(current));
}

void FigureHistory::Forget() {
    undoSteps_.clear();
    redoSteps_.clear();
}

FigureRecord FigureHistory::Take(std::vector<Step>& from, std::vector<Step>& to,
                                 FigureRecord current) {
    assert(!from.empty());
    // Room for the step on the way back first: should that fail, nothing has moved yet.
    to.reserve(to.size() + 1);
    Step step = std::move(from.back());
    from.pop_back();
    FigureRecord shown = std::move(step.figure);
    // Undoing keeps the figure as it stands, edits made since the replacement included, so
    // that a redo brings back exactly what the undo took away.
    to.push_back({step.replacement, std::move(current)});
    return shown;
}

}  // namespace figcalc::ui
