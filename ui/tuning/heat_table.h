// A table of small cells tinted as a heat map: the dial's grid of what each cell is worth, and
// the options' entries with what each would cost. It is the toolkit's table view for the
// keyboard (arrows, Home, End), the mouse, tooltips and screen readers (a table with row and
// column headers, each cell's words as its text), and draws its cells itself: the toolkit's
// item drawing takes 5 us a cell, and a keystroke in the dial changes forty of them.
//
// A change of the cells repaints only the lines whose text or colour changed.
#pragma once

#include <QColor>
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
    QColor stripe;          // a special ability's colour down the left edge; invalid for none
    bool bold = false;      // the texts in bold, as a marked dial cell is
    bool framed = false;    // a frame around the cell: an option's chosen entry
    bool cornered = false;  // a mark in the top right corner: it differs from the kept figure
    bool present = true;    // false where a column has no cell (beyond an option's entries)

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
    void SetCells(std::vector<HeatCell> cells);
    const HeatCell& CellAt(int row, int column) const;

    // Fits the columns to their texts, narrower ones included, as when the table is shown.
    void FitColumns();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override;

  private:
    class Model;

    int Index(int row, int column) const { return row * columns_ + column; }
    QRect CellRect(int row, int column) const;
    // The cell's part that shows `line`: all of it where the texts stand beside each other.
    QRect LineRect(const QRect& cell, int line) const;
    int ColumnAt(int x) const;
    void PaintCell(QPainter& painter, int row, int column, const QRect& area);
    void PaintStacked(QPainter& painter, const HeatCell& cell, const QRect& rect,
                      const QRect& area);
    void PaintBeside(QPainter& painter, const HeatCell& cell, const QRect& rect);
    void PaintMarks(QPainter& painter, const HeatCell& cell, const QRect& rect, bool current);
    // The width `cell`'s texts need.
    int WidthFor(const HeatCell& cell);
    // Gives the columns the widths in `widths`, each at least the least a column takes.
    void SetColumnWidths(std::vector<int> widths);
    void PrepareText();

    int rows_;
    int columns_;
    CellForm form_;
    std::vector<HeatCell> cells_;
    Model* model_;
    std::string typicalWidest_;
    CellTextPainter text_;
    // Where each column starts in the table's cells, and where the last ends.
    std::vector<int> columnLeft_;
    int leastWidth_ = 0;
    int rowHeight_ = 0;
};

}  // namespace figcalc::ui
