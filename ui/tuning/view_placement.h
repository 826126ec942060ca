// Where the tuning view opens: beside the calculator, both whole on the screen. Where the
// screen has no room beside the calculator as it stands, but room for the two side by side
// (a calculator in the middle of a 1920 x 1080 screen leaves 709 pixels on each side of it,
// and the view is wider), the calculator moves aside as little as makes room; the view then
// hides none of the dial the user types into. Where the two do not fit on the screen at all,
// the view covers the least of the calculator it can, the calculator moved to make it so.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace figcalc::ui {

struct ViewPlacement {
    QPoint view;   // the view's frame's top left
    QPoint owner;  // the calculator's frame's top left: where it is, unless it must move
};

// `owner` and the result are frame geometries on a screen whose free area is `available`;
// `view` is the size of the view's frame; `gap` the pixels left between the two.
ViewPlacement PlaceViewBeside(const QRect& available, const QRect& owner, const QSize& view,
                              int gap);

}  // namespace figcalc::ui
