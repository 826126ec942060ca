// A line edit's frame and background as the style draws them, kept as a picture. Typing, moving
// the cursor and its blinking repaint only the text line inside the frame; there the kept
// picture's pixels are copied instead of having the style stroke the whole rounded frame again
// for a region it does not reach. A repaint of the whole line edit, or one the picture cannot
// serve pixel for pixel, is drawn by the style as always.
#pragma once

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>

class QPainter;
class QRegion;
class QStyleOptionFrame;
class QWidget;

namespace figcalc::ui {

class FrameCache {
  public:
    // Draws the panel (QStyle::PE_PanelLineEdit) of `option` for a paint of `region`, within
    // which `painter` is clipped. `inside` is the part of the line edit its text is drawn in:
    // a region within it is copied from the kept picture when the picture is opaque there.
    void Draw(QPainter& painter, const QStyleOptionFrame& option, const QRegion& region,
              const QRect& inside, const QWidget& widget);

  private:
    // What the style's drawing depends on.
    struct Look {
        QRect rect;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        int lineWidth = 0;
        const QStyle* style = nullptr;
        qreal scale = 0;
        bool operator==(const Look&) const = default;
    };
    static Look LookOf(const QStyleOptionFrame& option, const QWidget& widget, qreal scale);
    // Whether a picture drawn on `painter` at the widget's top left lands on whole device
    // pixels of a 32-bit surface, so that its pixels are copied unchanged.
    static bool CopiesPixels(const QPainter& painter, const QWidget& widget);
    void Keep(const QStyleOptionFrame& option, const QRect& inside, const QWidget& widget,
              qreal scale);

    Look look_;
    QImage picture_;
    QRect opaque_;  // where the picture covers everything beneath it; empty when nowhere known
};

}  // namespace figcalc::ui
