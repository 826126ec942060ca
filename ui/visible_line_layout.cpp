#include "visible_line_layout.h"

#include <QTextOption>
#include <algorithm>
#include <cstdlib>

#include "line_text_model.h"

namespace figcalc::ui {

void VisibleLineLayout::Update(const QString& text, qsizetype cursor, int width,
                               const QFont& font) {
    const qsizetype size = text.size();
    // Enough characters either side to fill the view however the cursor stands in it.
    const qsizetype margin = 32 + std::max(0, width);
    if (std::abs(cursor - origin_) > 4 * margin) {
        // A jump far away (Home, End, undo): the view starts at the cursor when it went back,
        // ends at it when it went on.
        originOffset_ = cursor > origin_ ? -(width - 1) : 0;
        origin_ = cursor;
        fromStart_ = false;
    }
    origin_ = std::min(origin_, size);
    // On a grid, so that the cursor moving by a few characters keeps the same layout.
    constexpr qsizetype kGrid = 64;
    qsizetype start = std::max<qsizetype>(0, (std::min(cursor, origin_) - margin) / kGrid * kGrid);
    qsizetype end =
        std::min(size, (std::max(cursor, origin_) + margin + kGrid - 1) / kGrid * kGrid);
    if (start > 0 && text.at(start).isLowSurrogate()) --start;
    if (end < size && text.at(end).isLowSurrogate()) ++end;
    if (!valid_ || start != start_ || end != end_) LayOutPart(text, start, end, font);
    ScrollToCursor(cursor, size, width);
}

void VisibleLineLayout::LayOutPart(const QString& text, qsizetype start, qsizetype end,
                                   const QFont& font) {
    QString shown(end - start, Qt::Uninitialized);
    for (qsizetype k = start; k < end; ++k)
        shown[k - start] = LineTextModel::Shown(text.at(k));
    layout_.setText(shown);
    layout_.setFont(font);
    QTextOption option = layout_.textOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    layout_.createLine();
    layout_.endLayout();
    start_ = start;
    end_ = end;
    valid_ = true;
}

void VisibleLineLayout::ScrollToCursor(qsizetype cursor, qsizetype size, int width) {
    // The toolkit's line edit scrolling, on the laid-out part: centred when the whole text
    // fits, else scrolled just enough to keep the cursor in view.
    const QTextLine textLine = line();
    const int cix = qRound(textLine.cursorToX(static_cast<int>(cursor - start_)));
    const int widthUsed = qRound(textLine.naturalTextWidth()) + 1;
    const bool whole = start_ == 0 && end_ == size;
    int h = start_ == 0 && fromStart_
                ? fromStartPixels_
                : qRound(textLine.cursorToX(static_cast<int>(origin_ - start_))) + originOffset_;
    if (whole && widthUsed <= width) {
        h = (widthUsed - width) / 2;
    } else if (cix - h >= width) {
        h = cix - width + 1;
    } else if (cix - h < 0 && h < widthUsed) {
        h = cix;
    } else if (end_ == size && widthUsed - h < width) {
        h = widthUsed - width + 1;
    } else if (start_ == 0) {
        h = std::max(0, h);
    }
    scroll_ = h;
    fromStart_ = start_ == 0;
    fromStartPixels_ = h;
    const int origin = textLine.xToCursor(std::max(0, h), QTextLine::CursorBetweenCharacters);
    origin_ = start_ + origin;
    originOffset_ = h - qRound(textLine.cursorToX(origin));
}

qreal VisibleLineLayout::LayoutX(qsizetype position) const {
    return line().cursorToX(static_cast<int>(position - start_));
}

qsizetype VisibleLineLayout::PositionAt(int x) const {
    return start_ + line().xToCursor(x + scroll_, QTextLine::CursorBetweenCharacters);
}

}  // namespace figcalc::ui
