// Where every control of the calculator window stands, in twips, as one table.
#pragma once

#include <QRect>
#include <QString>
#include <span>

class QLabel;
class QWidget;

namespace figcalc::ui {

// 15 twips to one device-independent pixel; Qt scales pixels for high-DPI screens itself.
inline constexpr int kTwipsPerPixel = 15;

int TwipsToPixels(int twips);

// The client area of the window.
inline constexpr int kClientWidthTwips = 7515;
inline constexpr int kClientHeightTwips = 2760;

// The scale factors the window can be drawn at (QT_SCALE_FACTOR, which the toolkit multiplies
// into the screen's own scale). The window is 501 pixels wide, and no screen in use is wider
// than 8K UHD's 7680 pixels, so beyond 15 the window fits on none. Below 0.05 the dial's
// cells, 21 pixels wide, shrink under one pixel: nothing of the dial is drawn, and a little
// lower there is no window at all.
inline constexpr double kSmallestScaleFactor = 0.05;
inline constexpr double kLargestScaleFactor = 15;
inline constexpr int kWidestScreenPixels = 7680;
static_assert(kLargestScaleFactor * kClientWidthTwips / kTwipsPerPixel <= kWidestScreenPixels);

// One control, or a row of `count` controls `step` twips apart named "name(0)".."name(count-1)".
struct Placement {
    const char* name;
    int left;
    int top;
    int width;
    int height;
    const char* caption =
        nullptr;  // for labels and buttons; null where the content is set elsewhere
    int count = 1;
    int step = 0;
    bool sizedToText = false;  // a label that grows or shrinks to its text, keeping its corner
};

// The same placement, for a label that sizes itself to its text.
constexpr Placement SizedToText(Placement placement) {
    placement.sizedToText = true;
    return placement;
}

// The object name of element `index` of a control array: "txtSpeed(0)".
QString ArrayElementName(const char* name, int index);

std::span<const Placement> MainWindowLayout();
std::span<const Placement> AboutPanelLayout();

// A label for a layout table to place: a child of `parent` named `name` (one of
// object_names.h), showing `text` until a caption in the table replaces it.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = QString());

// Places (and captions) every control of `layout` among the children of `parent`, and sizes
// the labels marked so to their text; their fonts must be set first. A name in the layout that
// no child bears stops the program: the table and the widgets have drifted apart.
void ApplyLayout(QWidget* parent, std::span<const Placement> layout);

}  // namespace figcalc::ui
