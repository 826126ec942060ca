// The part of a long line that a view shows, laid out, and where the view stands on it.
//
// Only the characters around the cursor are laid out, on a grid so that a cursor moving by a
// few characters keeps the same layout: a line of millions of characters then costs what its
// few visible ones cost, on every change and every blink of the cursor.
#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextLine>

namespace figcalc::ui {

class VisibleLineLayout {
  public:
    // Lays out the part of `text` around `cursor` again if it moved or was invalidated, and
    // scrolls a view `width` pixels wide so that the cursor is in it. The line reads in
    // `direction`; with `bidirectional` (a character in it may go right to left) a text of up
    // to kWholeBidirectional characters is laid out whole, since a part of it may stand
    // elsewhere on the line than it does in the part alone.
    //
    // The toolkit's line edit scrolls only as it paints, and each scroll starts from the last
    // one: after some edits (a right-to-left paste into a narrow line) a second scroll moves
    // the view again, by a pixel or two. So Update is for painting; what asks where things
    // stand between paints (a click, a screen reader, the cursor's blink) calls LayOut, which
    // lays out the same part but leaves the view where the last paint put it.
    void Update(const QString& text, qsizetype cursor, int width, const QFont& font,
                Qt::LayoutDirection direction = Qt::LeftToRight, bool bidirectional = false);
    void LayOut(const QString& text, qsizetype cursor, int width, const QFont& font,
                Qt::LayoutDirection direction = Qt::LeftToRight, bool bidirectional = false);
    static constexpr qsizetype kWholeBidirectional = 4096;
    // The text, font or width changed: the next update lays out afresh.
    void Invalidate() { valid_ = false; }

    // The laid-out characters, [start(), end()) of the text.
    qsizetype start() const { return start_; }
    qsizetype end() const { return end_; }
    QTextLayout& textLayout() { return layout_; }
    QTextLine line() const { return layout_.lineAt(0); }
    // The view's left edge in the layout's coordinates.
    int scroll() const { return scroll_; }

    // Where the cursor at text position `position` (within the laid-out part) stands, in the
    // layout's coordinates, and the text position nearest a point `x` pixels from the view's
    // left edge.
    qreal LayoutX(qsizetype position) const;
    qsizetype NearestPosition(int x) const;
    // The same for a point beyond the laid-out part (a pointer dragged far past the view's
    // edge): the characters beyond are measured as far as the point.
    qsizetype NearestPosition(const QString& text, int x) const;

    // The height of the ink of the laid-out characters (accents stacked high, emoji, scripts
    // of fonts taller than the line's own); 0 for a part of plain ASCII, which fits the font.
    int inkHeight() const { return inkHeight_; }

  private:
    void LayOutPart(const QString& text, qsizetype start, qsizetype end, const QFont& font);
    // The width of characters [from, to) of `text` laid out on their own.
    qreal MeasuredWidth(const QString& text, qsizetype from, qsizetype to,
                        QTextLayout* layout) const;
    void ScrollToCursor(qsizetype cursor, qsizetype size, int width);
    // The view's left edge as the last scroll left it, in the current layout's coordinates.
    int KeptScroll(qsizetype size) const;

    QTextLayout layout_;
    bool valid_ = false;
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
    QFont font_;
    int inkHeight_ = 0;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
    // The view's left edge stands originOffset_ pixels right of where character origin_ starts:
    // that outlives a layout of another part of a long text.
    qsizetype origin_ = 0;
    int originOffset_ = 0;
    // While the laid-out part starts at the text's start, the edge is also kept in pixels from
    // there (fromStartPixels_), as the toolkit's line edit keeps it.
    bool fromStart_ = true;
    int fromStartPixels_ = 0;
    int scroll_ = 0;  // the kept edge in the current layout's coordinates
};

}  // namespace figcalc::ui
