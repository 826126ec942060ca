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

void FigureHistory::Record(FigureReplacement replacement, FigureState replaced,
                           std::optional<FileBinding> binding) {
    undoSteps_.push_back({replacement, {std::move(replaced), std::move(binding)}});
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

FigureHistory::Moment FigureHistory::Undo(FigureState current, const FileBinding& binding) {
    return Take(undoSteps_, redoSteps_, std::move(current), binding);
}

FigureHistory::Moment FigureHistory::Redo(FigureState current, const FileBinding& binding) {
    return Take(redoSteps_, undoSteps_, std::move(current), binding);
}

void FigureHistory::Forget() {
    undoSteps_.clear();
    redoSteps_.clear();
}

FigureHistory::Moment FigureHistory::Take(std::vector<Step>& from, std::vector<Step>& to,
                                          FigureState current, const FileBinding& binding) {
    assert(!from.empty());
    // Room for the step on the way back, and the copy of the file it keeps, first: should that
    // fail, nothing has moved yet.
    to.reserve(to.size() + 1);
    std::optional<FileBinding> kept;
    if (from.back().moment.binding) kept = binding;
    Step step = std::move(from.back());
    from.pop_back();
    // Undoing keeps the figure as it stands, edits made since the replacement included, so
    // that a redo brings back exactly what the undo took away.
    to.push_back({step.replacement, {std::move(current), std::move(kept)}});
    return std::move(step.moment);
}

}  // namespace figcalc::ui
