#include "heat_table.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "heat_palette.h"

namespace figcalc::ui {
namespace {

// Logical pixels. The stripe's room is kept in every cell, marked or not, so that a text does
// not move when its cell is marked.
constexpr int kStripeWidth = 5;
constexpr int kStripeRoom = kStripeWidth + 2;
constexpr int kTextPadding = 4;
constexpr int kLinePadding = 3;  // above and below a line's text
constexpr int kCornerSize = 7;
constexpr int kBesideGap = 12;  // between the two texts of a cell that shows them side by side

}  // namespace

class HeatTable::Model : public QAbstractTableModel {
  public:
    explicit Model(HeatTable* table) : QAbstractTableModel(table), table_(table) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : table_->rows_;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : table_->columns_;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !words) return {};
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return words(index.row(), index.column()).text;
            case Qt::ToolTipRole:
            case Qt::AccessibleDescriptionRole:
                return words(index.row(), index.column()).description;
            default:
                return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid() || !table_->CellAt(index.row(), index.column()).present)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const QStringList& shown = orientation == Qt::Horizontal ? columnShown : rowShown;
        const QStringList& spoken = orientation == Qt::Horizontal ? columnSpoken : rowSpoken;
        if (section < 0) return {};
        if (role == Qt::DisplayRole && section < shown.size()) return shown[section];
        if (role == Qt::AccessibleTextRole && section < spoken.size()) return spoken[section];
        return {};
    }

    std::function<CellWords(int row, int column)> words;
    QStringList rowShown, rowSpoken, columnShown, columnSpoken;

  private:
    HeatTable* table_;
};

HeatTable::HeatTable(int rows, int columns, CellForm form, std::string decimalSeparator,
                     QWidget* parent)
    : QTableView(parent),
      rows_(rows),
      columns_(columns),
      form_(form),
      cells_(static_cast<std::size_t>(rows * columns)),
      model_(new Model(this)),
      // The widest change a full figure usually shows: the dial's columns are never narrower,
      // so that the grid keeps its width while the figure is typed.
      typicalWidest_("+88" + decimalSeparator + "88"),
      text_(std::move(decimalSeparator)),
      columnLeft_(static_cast<std::size_t>(columns + 1), 0) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as it does from a list; the arrows walk the cells.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
        header->setHighlightSections(false);
    }
    // Every pixel of the cells is drawn here; the toolkit's own filling first would be wasted.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    PrepareText();
}

void HeatTable::SetRowHeaders(const QStringList& shown, const QStringList& spoken) {
    model_->rowShown = shown;
    model_->rowSpoken = spoken;
    emit model_->headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

void HeatTable::SetColumnHeaders(const QStringList& shown, const QStringList& spoken) {
    model_->columnShown = shown;
    model_->columnSpoken = spoken;
    emit model_->headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void HeatTable::SetWords(std::function<CellWords(int row, int column)> words) {
    model_->words = std::move(words);
}

const HeatCell& HeatTable::CellAt(int row, int column) const {
    return cells_[static_cast<std::size_t>(Index(row, column))];
}

void HeatTable::SetCells(std::vector<HeatCell> cells) {
    int first = -1;
    int last = -1;
    std::vector<int> widths;  // filled only when a new text needs more room
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const auto index = static_cast<std::size_t>(Index(row, column));
            const HeatCell& now = cells[index];
            const HeatCell& was = cells_[index];
            if (now == was) continue;
            if (first < 0) first = row;
            last = row;
            const QRect cell = CellRect(row, column);
            if (const int needed = WidthFor(now); needed > cell.width() + 1) {
                if (widths.empty()) {
                    for (int k = 0; k < columns_; ++k)
                        widths.push_back(columnLeft_[k + 1] - columnLeft_[k]);
                }
                int& width = widths[static_cast<std::size_t>(column)];
                width = std::max(width, needed);
            }
            const bool sameLook = now.stripe == was.stripe && now.bold == was.bold &&
                                  now.framed == was.framed && now.cornered == was.cornered &&
                                  now.present == was.present;
            if (!sameLook) {
                viewport()->update(cell);
                continue;
            }
            for (int line = 0; line < 2; ++line) {
                if (now.lines[line] != was.lines[line]) viewport()->update(LineRect(cell, line));
            }
        }
    }
    cells_.swap(cells);
    if (!widths.empty()) {
        if (form_ == CellForm::Stacked) {
            const int widest = *std::max_element(widths.begin(), widths.end());
            std::fill(widths.begin(), widths.end(), widest);
        }
        SetColumnWidths(std::move(widths));
    }
    if (first >= 0) {
        emit model_->dataChanged(model_->index(first, 0), model_->index(last, columns_ - 1),
                                 {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

void HeatTable::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
    // The lines that changed were repainted one by one as the cells were set; the toolkit's
    // own handling of a range repaints the whole table, which with the other lines drawn
    // again took three times as long. A screen reader still hears that the cells changed.
    (void)roles;
    if (!QAccessible::isActive()) return;
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
    event.setFirstRow(topLeft.row());
    event.setFirstColumn(topLeft.column());
    event.setLastRow(bottomRight.row());
    event.setLastColumn(bottomRight.column());
    QAccessible::updateAccessibility(&event);
}

int HeatTable::WidthFor(const HeatCell& cell) {
    if (!cell.present) return 0;
    const qreal first = text_.Width(cell.lines[0].text, cell.bold);
    const qreal second = text_.Width(cell.lines[1].text, cell.bold);
    const qreal texts =
        form_ == CellForm::Stacked ? std::max(first, second) : first + kBesideGap + second;
    return static_cast<int>(std::ceil(texts)) + kStripeRoom + 2 * kTextPadding + 1;
}

void HeatTable::FitColumns() {
    std::vector<int> widths(static_cast<std::size_t>(columns_), 0);
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            int& width = widths[static_cast<std::size_t>(column)];
            width = std::max(width, WidthFor(CellAt(row, column)));
        }
    }
    if (form_ == CellForm::Stacked) {
        const int widest = *std::max_element(widths.begin(), widths.end());
        std::fill(widths.begin(), widths.end(), widest);
    }
    SetColumnWidths(std::move(widths));
}

void HeatTable::SetColumnWidths(std::vector<int> widths) {
    bool changed = false;
    for (int column = 0; column < columns_; ++column) {
        const int width = std::max(widths[static_cast<std::size_t>(column)], leastWidth_);
        const int left = columnLeft_[static_cast<std::size_t>(column)];
        int& right = columnLeft_[static_cast<std::size_t>(column) + 1];
        changed = changed || right != left + width;
        right = left + width;
        horizontalHeader()->resizeSection(column, width);
    }
    if (!changed) return;
    updateGeometry();
    viewport()->update();
}

void HeatTable::PrepareText() {
    text_.Prepare(font(), devicePixelRatioF());
    const int lines = form_ == CellForm::Stacked ? 2 : 1;
    rowHeight_ = lines * (fontMetrics().height() + 2 * kLinePadding) + 1;
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    for (int row = 0; row < rows_; ++row)
        verticalHeader()->resizeSection(row, rowHeight_);
    HeatCell typical;
    typical.lines[0].text = form_ == CellForm::Stacked ? typicalWidest_ : std::string();
    leastWidth_ = WidthFor(typical);
    FitColumns();
}

QSize HeatTable::sizeHint() const {
    const int frame = 2 * frameWidth();
    const int rowHeaders = verticalHeader()->isHidden() ? 0 : verticalHeader()->sizeHint().width();
    const int columnHeaders =
        horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    return {frame + rowHeaders + columnLeft_.back(), frame + columnHeaders + rows_ * rowHeight_};
}

QRect HeatTable::CellRect(int row, int column) const {
    // The table never scrolls; the last pixel of each section is the line between the cells.
    const int left = columnLeft_[static_cast<std::size_t>(column)];
    const int right = columnLeft_[static_cast<std::size_t>(column) + 1];
    return {left, row * rowHeight_, right - left - 1, rowHeight_ - 1};
}

QRect HeatTable::LineRect(const QRect& cell, int line) const {
    if (form_ == CellForm::Beside) return cell;
    const int half = cell.height() / 2;
    return line == 0 ? QRect(cell.x(), cell.y(), cell.width(), half)
                     : QRect(cell.x(), cell.y() + half, cell.width(), cell.height() - half);
}

int HeatTable::ColumnAt(int x) const {
    const auto after = std::upper_bound(columnLeft_.begin(), columnLeft_.end(), x);
    return static_cast<int>(after - columnLeft_.begin()) - 1;
}

void HeatTable::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Drawn at the device's own pixels, which moving to another screen may change.
    text_.Prepare(font(), viewport()->devicePixelRatioF());
    const QColor lines = palette().color(QPalette::Mid);
    const QColor beyond = palette().color(QPalette::Window);
    // Each rectangle of the region on its own: clipped to one rectangle the painter copies
    // pixels straight, clipped to a region of many it goes through each scan line's spans
    // (a keystroke's forty lines took 2.5 times as long).
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        const int firstRow = std::max(0, area.top() / rowHeight_);
        const int lastRow = std::min(rows_ - 1, area.bottom() / rowHeight_);
        const int firstColumn = std::max(0, ColumnAt(area.left()));
        const int lastColumn = std::min(columns_ - 1, ColumnAt(area.right()));
        // Only an area reaching past one cell shows the lines between the cells, and what
        // lies beyond the last.
        if (firstRow != lastRow || firstColumn != lastColumn ||
            !CellRect(firstRow, firstColumn).contains(area)) {
            painter.fillRect(area, beyond);
            painter.fillRect(QRect(0, 0, columnLeft_.back(), rows_ * rowHeight_).intersected(area),
                             lines);
        }
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column)
                PaintCell(painter, row, column, area);
        }
    }
}

void HeatTable::PaintCell(QPainter& painter, int row, int column, const QRect& area) {
    const HeatCell& cell = CellAt(row, column);
    const QRect rect = CellRect(row, column);
    if (!rect.intersects(area)) return;
    if (!cell.present) {
        painter.fillRect(rect, palette().color(QPalette::Window));
        return;
    }
    if (form_ == CellForm::Stacked) {
        PaintStacked(painter, cell, rect, area);
    } else {
        PaintBeside(painter, cell, rect);
    }
    const QModelIndex current = currentIndex();
    PaintMarks(painter, cell, rect,
               hasFocus() && current.row() == row && current.column() == column);
}

void HeatTable::PaintStacked(QPainter& painter, const HeatCell& cell, const QRect& rect,
                             const QRect& area) {
    for (std::size_t line = 0; line < cell.lines.size(); ++line) {
        const QRect lineRect = LineRect(rect, static_cast<int>(line));
        if (!lineRect.intersects(area)) continue;
        const HeatLine& shown = cell.lines[line];
        const HeatColours colours = shown.level ? HeatColoursOf(*shown.level)
                                                : HeatColours{palette().color(QPalette::Base),
                                                              palette().color(QPalette::Text)};
        painter.fillRect(lineRect, colours.back);
        text_.Draw(painter, lineRect.adjusted(kStripeRoom, 0, 0, 0), shown.text, colours.fore,
                   cell.bold);
    }
}

void HeatTable::PaintBeside(QPainter& painter, const HeatCell& cell, const QRect& rect) {
    const std::optional<int>& level = cell.lines[1].level;
    const HeatColours colours =
        level ? HeatColoursOf(*level)
              : HeatColours{palette().color(QPalette::Base), palette().color(QPalette::Text)};
    painter.fillRect(rect, colours.back);
    const QRect texts = rect.adjusted(kStripeRoom, 0, -kTextPadding, 0);
    text_.Draw(painter, texts, cell.lines[0].text, colours.fore, cell.bold, Qt::AlignLeft);
    text_.Draw(painter, texts, cell.lines[1].text, colours.fore, cell.bold, Qt::AlignRight);
}

void HeatTable::PaintMarks(QPainter& painter, const HeatCell& cell, const QRect& rect,
                           bool current) {
    if (cell.stripe.isValid()) {
        // Outlined, so that a yellow stripe stands apart on a pale orange cell.
        const QRect stripe(rect.x() + 1, rect.y() + 1, kStripeWidth, rect.height() - 2);
        painter.fillRect(stripe, palette().color(QPalette::Text));
        painter.fillRect(stripe.adjusted(1, 1, -1, -1), cell.stripe);
    }
    if (cell.cornered) {
        const QPoint corner = rect.topRight();
        const QPolygon flag(
            {corner, corner - QPoint(kCornerSize, 0), corner + QPoint(0, kCornerSize)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Text));
        painter.drawPolygon(flag);
    }
    if (cell.framed) {
        painter.setPen(QPen(palette().color(QPalette::Text), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    if (current) {
        // The cell the arrows move from: the desktop's highlight, and a dotted line inside it
        // that shows on a highlight-coloured cell too.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
        painter.drawRect(rect.adjusted(2, 2, -3, -3));
    }
}

void HeatTable::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        PrepareText();
        updateGeometry();
    }
}

void HeatTable::focusInEvent(QFocusEvent* event) {
    // The first cell is current from the start, so that the first arrow moves from there and
    // a screen reader has a cell to read.
    if (!currentIndex().isValid()) setCurrentIndex(model_->index(0, 0));
    QTableView::focusInEvent(event);
}

}  // namespace figcalc::ui
