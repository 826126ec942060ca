#include "visible_line_layout.h"

#include <QFontMetrics>
#include <QTextOption>
#include <algorithm>
#include <cstdlib>

#include "line_text_model.h"

namespace figcalc::ui {

void VisibleLineLayout::Update(const QString& text, qsizetype cursor, int width, const QFont& font,
                               Qt::LayoutDirection direction, bool bidirectional) {
    LayOut(text, cursor, width, font, direction, bidirectional);
    ScrollToCursor(cursor, text.size(), width);
}

void VisibleLineLayout::LayOut(const QString& text, qsizetype cursor, int width, const QFont& font,
                               Qt::LayoutDirection direction, bool bidirectional) {
    const qsizetype size = text.size();
    if (direction != direction_) {
        direction_ = direction;
        valid_ = false;
    }
    const bool rightToLeft = direction == Qt::RightToLeft;
    // Enough characters either side to fill the view however the cursor stands in it.
    const qsizetype margin = 32 + std::max(0, width);
    if (std::abs(cursor - origin_) > 4 * margin) {
        // A jump far away (Home, End, undo): the view starts at the cursor when it went back,
        // ends at it when it went on (the other way round on a line read right to left).
        originOffset_ = (cursor > origin_) != rightToLeft ? -(width - 1) : 0;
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
    if (bidirectional && size <= kWholeBidirectional) {
        start = 0;
        end = size;
    }
    if (!valid_ || start != start_ || end != end_) LayOutPart(text, start, end, font);
    scroll_ = KeptScroll(size);
}

int VisibleLineLayout::KeptScroll(qsizetype size) const {
    // On a line read right to left the text's start is at the layout's right end, which moves
    // as the part grows: there only the character under the edge holds the view.
    const bool keptFromStart = direction_ == Qt::LeftToRight || (start_ == 0 && end_ == size);
    if (start_ == 0 && fromStart_ && keptFromStart) return fromStartPixels_;
    return qRound(line().cursorToX(static_cast<int>(origin_ - start_))) + originOffset_;
}

void VisibleLineLayout::LayOutPart(const QString& text, qsizetype start, qsizetype end,
                                   const QFont& font) {
    QString shown(end - start, Qt::Uninitialized);
    for (qsizetype k = start; k < end; ++k)
        shown[k - start] = LineTextModel::Shown(text.at(k));
    layout_.setText(shown);
    layout_.setFont(font);
    font_ = font;
    QTextOption option = layout_.textOption();
    option.setTextDirection(direction_);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    layout_.createLine();
    layout_.endLayout();
    start_ = start;
    end_ = end;
    valid_ = true;
    // The toolkit's line edits stand their line by the ink of the text (its characters as
    // they are, not as drawn), where it is taller than the font.
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    const bool plain = std::all_of(data + start, data + end, [](char16_t c) { return c < 0x80; });
    inkHeight_ = plain ? 0 : QFontMetrics(font).boundingRect(text.mid(start, end - start)).height();
}

void VisibleLineLayout::ScrollToCursor(qsizetype cursor, qsizetype size, int width) {
    // The toolkit's line edit scrolling, on the laid-out part: centred when the whole text
    // fits, else scrolled just enough to keep the cursor in view.
    const QTextLine textLine = line();
    const int cix = qRound(textLine.cursorToX(static_cast<int>(cursor - start_)));
    const int widthUsed = qRound(textLine.naturalTextWidth()) + 1;
    const bool whole = start_ == 0 && end_ == size;
    const bool keptFromStart = direction_ == Qt::LeftToRight || whole;
    int h = KeptScroll(size);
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
    fromStart_ = start_ == 0 && keptFromStart;
    fromStartPixels_ = h;
    const int origin = textLine.xToCursor(std::max(0, h), QTextLine::CursorBetweenCharacters);
    origin_ = start_ + origin;
    originOffset_ = h - qRound(textLine.cursorToX(origin));
}

qreal VisibleLineLayout::LayoutX(qsizetype position) const {
    return line().cursorToX(static_cast<int>(position - start_));
}

qsizetype VisibleLineLayout::NearestPosition(int x) const {
    return start_ + line().xToCursor(x + scroll_, QTextLine::CursorBetweenCharacters);
}

qsizetype VisibleLineLayout::NearestPosition(const QString& text, int x) const {
    const qreal layoutX = x + scroll_;
    const qreal width = line().naturalTextWidth();
    const bool rightToLeft = direction_ == Qt::RightToLeft;
    // Past the right edge lies the text after the part (before it, right to left), past the
    // left edge the text before it.
    const bool pastRight = layoutX > width;
    const bool pastLeft = layoutX < 0;
    const bool later = pastRight != rightToLeft;
    if ((!pastRight && !pastLeft) || (later ? end_ >= text.size() : start_ <= 0))
        return NearestPosition(x);
    // The characters beyond, a chunk at a time, until the point falls in one; a pointer goes
    // no further than the screen's width, a few hundred characters.
    constexpr qsizetype kChunk = 256;
    qreal remaining = pastRight ? layoutX - width : -layoutX;
    qsizetype from = later ? end_ : start_;
    QTextLayout chunk;
    while (later ? from < text.size() : from > 0) {
        qsizetype first = later ? from : std::max<qsizetype>(0, from - kChunk);
        qsizetype last = later ? std::min(text.size(), from + kChunk) : from;
        if (last < text.size() && text.at(last).isLowSurrogate()) ++last;
        if (first > 0 && text.at(first).isLowSurrogate()) --first;
        const qreal chunkWidth = MeasuredWidth(text, first, last, &chunk);
        if (chunkWidth >= remaining) {
            // Measured from the chunk's edge that meets the part: its left one past the right.
            const qreal inChunk = pastRight ? remaining : chunkWidth - remaining;
            return first + chunk.lineAt(0).xToCursor(inChunk, QTextLine::CursorBetweenCharacters);
        }
        remaining -= chunkWidth;
        from = later ? last : first;
    }
    return later ? text.size() : 0;
}

qreal VisibleLineLayout::MeasuredWidth(const QString& text, qsizetype from, qsizetype to,
                                       QTextLayout* layout) const {
    QString shown(to - from, Qt::Uninitialized);
    for (qsizetype k = from; k < to; ++k)
        shown[k - from] = LineTextModel::Shown(text.at(k));
    layout->setText(shown);
    layout->setFont(font_);
    QTextOption option = layout_.textOption();
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout->lineAt(0).naturalTextWidth();
}

}  // namespace figcalc::ui
