#include "cost_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace figcalc::ui {

CostLabel::CostLabel(QWidget* parent) : QLabel(parent) {}

void CostLabel::SetRoom(const QRect& box, int clearOfX) {
    home_ = pos();
    homeFont_ = font();
    box_ = box;
    clearOfX_ = clearOfX;
}

void CostLabel::ShowCost(const QString& cost) {
    if (fit_ != Fit::AtHome) {
        fit_ = Fit::AtHome;
        setFont(homeFont_);
        setToolTip(QString());
    }
    setText(cost);
    if (!FitsAtHome()) PlaceInBox();
    emit costShown(cost);
}

bool CostLabel::FitsAtHome() {
    move(home_);
    adjustSize();  // grows and shrinks to the right; the left edge stays
    return geometry().right() < clearOfX_;
}

void CostLabel::PlaceInBox() {
    // One pixel of the box's own colour on either side.
    const QRect room = box_.adjusted(1, 0, -1, 0);
    QFont smaller = homeFont_;
    for (qreal size = homeFont_.pointSizeF() - kPointSizeStep;; size -= kPointSizeStep) {
        smaller.setPointSizeF(size);
        if (QFontMetrics(smaller).horizontalAdvance(text()) <= room.width()) {
            fit_ = Fit::InBox;
            break;
        }
        if (size <= kSmallestPointSize) {
            fit_ = Fit::Elided;
            setToolTip(text());
            break;
        }
    }
    setFont(smaller);
    // On the line the large cost stands on, centred in the box.
    const int height = QFontMetrics(smaller).height();
    const int middle = home_.y() + QFontMetrics(homeFont_).height() / 2;
    setGeometry(room.left(), middle - height / 2, room.width(), height);
}

QString CostLabel::displayedText() const {
    if (fit_ != Fit::Elided) return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void CostLabel::paintEvent(QPaintEvent* event) {
    if (fit_ != Fit::Elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), displayedText(), foregroundRole());
}

}  // namespace figcalc::ui
