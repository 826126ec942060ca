#include "view_placement.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace figcalc::ui {
namespace {

// `rect` moved the least that puts it on `available`, as far as it fits there.
QRect KeptOn(const QRect& available, QRect rect) {
    rect.moveLeft(std::clamp(rect.left(), available.left(),
                             std::max(available.left(), available.right() + 1 - rect.width())));
    rect.moveTop(std::clamp(rect.top(), available.top(),
                            std::max(available.top(), available.bottom() + 1 - rect.height())));
    return rect;
}

std::int64_t Overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : std::int64_t{both.width()} * both.height();
}

// One place for the view, with the calculator's place beside it.
struct Candidate {
    QRect view;
    QPoint owner;
};

// The four places beside `owner` as it stands: right, left, below, above, each moved along
// its side to stay on the screen, never across it, which would cover the calculator.
std::vector<Candidate> Beside(const QRect& available, const QRect& owner, const QSize& view,
                              int gap) {
    const auto along = [&](QPoint at, bool horizontal) {
        QRect place(at, view);
        const QRect kept = KeptOn(available, place);
        if (horizontal) {
            place.moveTop(kept.top());
        } else {
            place.moveLeft(kept.left());
        }
        return Candidate{place, owner.topLeft()};
    };
    return {along({owner.right() + 1 + gap, owner.top()}, true),
            along({owner.left() - gap - view.width(), owner.top()}, true),
            along({owner.left(), owner.bottom() + 1 + gap}, false),
            along({owner.left(), owner.top() - gap - view.height()}, false)};
}

// The view at each edge of the screen, right, left, bottom, top, with the calculator moved
// the least that stands it clear of the view, as far as the screen allows.
std::vector<Candidate> AtTheEdges(const QRect& available, const QRect& owner, const QSize& view,
                                  int gap) {
    const QRect kept = KeptOn(available, owner);
    const QRect across = KeptOn(available, QRect(owner.topLeft(), view));
    const int right = available.right() + 1 - view.width();
    const int bottom = available.bottom() + 1 - view.height();
    const auto pair = [&](QPoint viewAt, QPoint ownerAt) {
        return Candidate{QRect(viewAt, view),
                         KeptOn(available, QRect(ownerAt, owner.size())).topLeft()};
    };
    return {pair({right, across.top()},
                 {std::min(kept.left(), right - gap - owner.width()), kept.top()}),
            pair({available.left(), across.top()},
                 {std::max(kept.left(), available.left() + view.width() + gap), kept.top()}),
            pair({across.left(), bottom},
                 {kept.left(), std::min(kept.top(), bottom - gap - owner.height())}),
            pair({across.left(), available.top()},
                 {kept.left(), std::max(kept.top(), available.top() + view.height() + gap)})};
}

// The screen's corners, the calculator where it stands.
std::vector<Candidate> InTheCorners(const QRect& available, const QRect& owner, const QSize& view) {
    const int right = available.right() + 1 - view.width();
    const int bottom = available.bottom() + 1 - view.height();
    std::vector<Candidate> corners;
    for (QPoint at : {available.topLeft(), QPoint(right, available.top()),
                      QPoint(available.left(), bottom), QPoint(right, bottom)})
        corners.push_back({QRect(at, view), owner.topLeft()});
    return corners;
}

}  // namespace

ViewPlacement PlaceViewBeside(const QRect& available, const QRect& owner, const QSize& view,
                              int gap) {
    const std::vector<Candidate> beside = Beside(available, owner, view, gap);
    for (const Candidate& place : beside) {
        if (available.contains(place.view)) return {place.view.topLeft(), place.owner};
    }
    // Otherwise the place that hides the least of the calculator, and of two as good the one
    // that moves it the least, and of those the earlier.
    std::vector<Candidate> candidates = beside;
    for (const auto& more :
         {InTheCorners(available, owner, view), AtTheEdges(available, owner, view, gap)})
        candidates.insert(candidates.end(), more.begin(), more.end());
    std::optional<ViewPlacement> best;
    std::pair<std::int64_t, int> bestCost;
    for (const Candidate& candidate : candidates) {
        const QRect shown = KeptOn(available, candidate.view);
        const std::pair<std::int64_t, int> cost = {
            Overlap(shown, QRect(candidate.owner, owner.size())),
            (candidate.owner - owner.topLeft()).manhattanLength()};
        if (!best || cost < bestCost) {
            best = ViewPlacement{shown.topLeft(), candidate.owner};
            bestCost = cost;
        }
    }
    return *best;
}

}  // namespace figcalc::ui
