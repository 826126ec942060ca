#include "shape_widget.h"

#include <QPainter>
#include <QPen>

namespace figcalc::ui {

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

ShapeWidget* ShapeWidget::Filled(QWidget* parent, const QColor& fill) {
    auto* shape = new ShapeWidget(parent);
    shape->fill_ = fill;
    return shape;
}

ShapeWidget* ShapeWidget::Outline(QWidget* parent, const QColor& border, Qt::PenStyle style,
                                  int borderWidth) {
    auto* shape = new ShapeWidget(parent);
    shape->border_ = border;
    shape->borderStyle_ = style;
    shape->borderWidth_ = borderWidth;
    return shape;
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (fill_.isValid()) {
        painter.fillRect(rect(), fill_);
        return;
    }
    // The border lies inside the rectangle, as wide as asked.
    QPen pen(border_, borderWidth_, borderStyle_);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const qreal inset = borderWidth_ / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

}  // namespace figcalc::ui
