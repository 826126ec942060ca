// A table of small cells tinted as a heat map: the dial's grid of what each cell is worth, and
// the options' entries with what each would cost. It is the toolkit's table view for the
// keyboard (arrows, Home, End), the mouse, tooltips and screen readers (a table with row and
// column headers, each cell's words as its text), and draws its cells itself: the toolkit's
// item drawing takes 5 us a cell, and a keystroke in the dial changes forty of them.
//
// The table keeps a picture of its cells, in the device's pixels: a change of the cells writes
// only the lines whose text or colour changed into it, with plain pixel copies, and repaints
// them by copying them from it (the painter's own filling and drawing of each took four times
// the instructions).
#pragma once

#include <QColor>
#include <QImage>
#include <QRgb>
#include <QStringList>
#include <QTableView>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cell_text_painter.h"

namespace figcalc::ui {

struct HeatLine {
    std::string text;          // UTF-8; empty for nothing to show
    std::optional<int> level;  // the heat step (HeatLevel); none for a line not tinted

    bool operator==(const HeatLine&) const = default;
};

struct HeatCell {
    std::array<HeatLine, 2> lines;
    std::optional<QRgb> stripe;  // a special ability's colour down the left edge
    bool bold = false;           // the texts in bold, as a marked dial cell is
    bool framed = false;         // a frame around the cell: an option's chosen entry
    bool cornered = false;       // a mark in the top right corner: it differs from the kept figure
    bool present = true;         // false where a column has no cell (beyond an option's entries)

    bool operator==(const HeatCell&) const = default;
};

// How a cell shows its two texts.
enum class CellForm {
    // One over the other, each centred and tinted on its own; every column as wide.
    Stacked,
    // On one line, the first against the left edge and the second against the right, the cell
    // tinted as the second; each column as wide as its own texts need.
    Beside,
};

// What a screen reader and a tooltip say of a cell: its text (the values, in words where a
// colour or a mark shows something) and a longer description.
struct CellWords {
    QString text;
    QString description;
};

class HeatTable : public QTableView {
    Q_OBJECT

  public:
    HeatTable(int rows, int columns, CellForm form, std::string decimalSeparator,
              QWidget* parent = nullptr);

    // The headers as shown, and as a screen reader says them ("1", "Click 1").
    void SetRowHeaders(const QStringList& shown, const QStringList& spoken);
    void SetColumnHeaders(const QStringList& shown, const QStringList& spoken);
    // Asked for a cell's words only when a screen reader or a tooltip asks.
    void SetWords(std::function<CellWords(int row, int column)> words);

    // The cells row by row; repaints what changed, and widens a column a new text needs.
    void SetCells(const std::vector<HeatCell>& cells);
    const HeatCell& CellAt(int row, int column) const;

    // Fits the columns to their texts, narrower ones included, as when the table is shown.
    void FitColumns();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override;

  private:
    class Model;

    int Index(int row, int column) const { return row * columns_ + column; }
    QRect CellRect(int row, int column) const;
    // The part of the cell that shows `line`.
    QRect LineRect(int row, int column, int line) const;
    int ColumnAt(int x) const;
    // The width `column` needs for `cell`, whose first text takes `firstWidth`; side by side
    // the column's room for the second texts grows to `cell`'s.
    int WidthFor(const HeatCell& cell, int column, int firstWidth);
    int TextWidth(const std::string& text, bool bold);
    // Gives the columns the widths in `widths`, each at least the least a column takes.
    void SetColumnWidths(std::vector<int> widths);
    void PrepareText();

    // The picture: a logical rectangle in its pixels, and what is written there.
    QRect Device(const QRect& rect) const;
    void Fill(const QRect& logical, QRgb colour);
    void Frame(const QRect& logical, int width, QRgb colour);
    // A line's background and text colours as pixels.
    struct LinePixels {
        QRgb back;
        QRgb fore;
    };
    static LinePixels HeatPixels(int level);
    // The cell that has the focus frame: the current one while the table has the focus.
    int FocusedCell() const;
    void ComposeAll();
    // Writes the lines of a cell marked in `lines`, and the cell's marks over them.
    void ComposeCell(int row, int column, std::array<bool, 2> lines);
    void ComposeMarks(int row, int column, const HeatCell& cell, const QRect& rect);
    // The cell at `index` became current or stopped being, or the focus came or went.
    void RecomposeCurrent(const QModelIndex& index);

    int rows_;
    int columns_;
    CellForm form_;
    std::vector<HeatCell> cells_;
    Model* model_;
    std::string typicalWidest_;
    CellTextPainter text_;
    // Where each column starts in the table's cells, and where the last ends.
    std::vector<int> columnLeft_;
    // The width of each cell's first text, and side by side each column's room for the
    // second texts, at the least what a cost of two figures and two decimals takes.
    std::vector<int> firstWidths_;
    std::vector<int> secondRoom_;
    int leastSecondRoom_ = 0;
    int leastWidth_ = 0;
    int rowHeight_ = 0;
    QImage canvas_;
    qreal canvasRatio_ = 0;
    struct Colours {
        QRgb base;  // an untinted line
        QRgb text;
        QRgb window;  // where a column has no cell
        QRgb highlight;
    };
    Colours colours_{};
    int focusedCell_ = -1;
    bool canvasFresh_ = false;  // the picture shows the cells as they are
};

}  // namespace figcalc::ui
