// A figure kept to compare the current one with: its breakdown, which the cost's breakdown
// shows beside the current one's, and its cells as the engine reads them, which the tuning
// view marks where the current figure differs. It is kept as read, not as text, so that a cell
// holding a hundred megabytes is not copied to be kept, and nothing of it is looked at again
// until someone asks to see the comparison.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "cost_breakdown.h"
#include "tuning_figure.h"

namespace figcalc::ui {

struct KeptFigure {
    TuningFigure cells;
    CostBreakdown breakdown;
    QString origin;  // where it came from, as the view says it: "the figure kept at 14:05"
};

class FigureComparison : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Keeps `figure` in place of any kept before.
    void Keep(KeptFigure figure);
    void Clear();

    // None while no figure is kept.
    const KeptFigure* kept() const { return kept_ ? &*kept_ : nullptr; }

    // Whether a cell of the current figure differs from the kept figure's: it reads as another
    // value, or bears another of the row's abilities. Texts that read alike ("7" and "007")
    // price alike, and are the same cell here.
    static bool Differs(StatRow row, const TuningCell& kept, const TuningCell& current);

  signals:
    // A figure was kept, or the comparison ended.
    void changed();

  private:
    std::optional<KeptFigure> kept_;
};

}  // namespace figcalc::ui
