// A drawn rectangle: filled, or an outline with a solid or dotted border. It takes no input,
// so a press on it goes to whatever lies below.
#pragma once

#include <QColor>
#include <QWidget>

namespace figcalc::ui {

class ShapeWidget : public QWidget {
  public:
    static ShapeWidget* Filled(QWidget* parent, const QColor& fill);
    static ShapeWidget* Outline(QWidget* parent, const QColor& border, Qt::PenStyle style,
                                int borderWidth);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit ShapeWidget(QWidget* parent);

    QColor fill_;  // invalid for an outline
    QColor border_;
    Qt::PenStyle borderStyle_ = Qt::NoPen;
    int borderWidth_ = 0;
};

}  // namespace figcalc::ui
