#include "frame_cache.h"

#include <QBackingStore>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionFrame>
#include <QWidget>
#include <cmath>

namespace figcalc::ui {
namespace {

bool IsWhole(qreal value) {
    return value == std::round(value);
}

// Whether every pixel of `image` in `rect` (in device pixels) is opaque.
bool IsOpaque(const QImage& image, const QRect& rect) {
    if (!image.rect().contains(rect)) return false;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qAlpha(line[x]) != 255) return false;
        }
    }
    return true;
}

}  // namespace

void FrameCache::Draw(QPainter& painter, const QStyleOptionFrame& option, const QRegion& region,
                      const QRect& inside, const QWidget& widget) {
    QStyle* style = widget.style();
    const QRect bounds = region.boundingRect();
    if (!inside.contains(bounds) || !CopiesPixels(painter, widget)) {
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &widget);
        return;
    }
    const qreal scale = painter.deviceTransform().m11();
    if (!(LookOf(option, widget, scale) == look_)) Keep(option, inside, widget, scale);
    if (!opaque_.contains(bounds)) {
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &widget);
        return;
    }
    painter.drawImage(QPoint(0, 0), picture_);
}

FrameCache::Look FrameCache::LookOf(const QStyleOptionFrame& option, const QWidget& widget,
                                    qreal scale) {
    return {
        option.rect,    option.state, option.direction, option.palette.cacheKey(), option.lineWidth,
        widget.style(), scale};
}

bool FrameCache::CopiesPixels(const QPainter& painter, const QWidget& widget) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() ||
        !IsWhole(device.m11()) || !IsWhole(device.dx()) || !IsWhole(device.dy())) {
        return false;
    }
    // Drawn straight on a surface of fewer bits, the style's strokes would be rounded to them
    // one by one; the picture's pixels would be rounded once.
    QBackingStore* store = widget.backingStore();
    const QPaintDevice* surface = store != nullptr ? store->paintDevice() : nullptr;
    return surface != nullptr && surface->depth() == 32;
}

void FrameCache::Keep(const QStyleOptionFrame& option, const QRect& inside, const QWidget& widget,
                      qreal scale) {
    look_ = LookOf(option, widget, scale);
    const QSize size = widget.size() * scale;
    picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(scale);
    picture_.fill(Qt::transparent);
    {
        QPainter painter(&picture_);
        widget.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &widget);
    }
    const QRect insidePixels(inside.topLeft() * scale, inside.size() * scale);
    opaque_ = IsOpaque(picture_, insidePixels) ? inside : QRect();
}

}  // namespace figcalc::ui
