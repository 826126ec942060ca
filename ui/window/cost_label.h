// The figure's cost in large type. It sizes itself to its text, keeping its left edge, as long
// as the text ends clear of the buttons to its right. A longer cost spreads over the whole
// yellow box behind it in a smaller font; one that does not fit even in the smallest font is
// drawn shortened with "…" and shown whole in the tooltip. Its text, which a screen reader
// reads, is always the whole cost.
#pragma once

#include <QLabel>
#include <QRect>

namespace figcalc::ui {

class CostLabel : public QLabel {
    Q_OBJECT

  public:
    explicit CostLabel(QWidget* parent);

    // Where the label may stand: `box` is the rectangle a long cost spreads over, and no text
    // may reach `clearOfX` from the label's own left edge. The label must be placed and given
    // its font first: those are what a short cost keeps.
    void SetRoom(const QRect& box, int clearOfX);

    void ShowCost(const QString& cost);

    // The text as it is drawn: the cost, or its shortened form.
    QString displayedText() const;
    bool isElided() const { return fit_ == Fit::Elided; }

  signals:
    // Every cost shown, the same one again included.
    void costShown(const QString& cost);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    enum class Fit { AtHome, InBox, Elided };

    bool FitsAtHome();
    void PlaceInBox();

    static constexpr qreal kSmallestPointSize = 7;
    static constexpr qreal kPointSizeStep = 0.5;

    QPoint home_;  // the left edge and top of a short cost
    QFont homeFont_;
    QRect box_;
    int clearOfX_ = 0;
    Fit fit_ = Fit::AtHome;
};

}  // namespace figcalc::ui
