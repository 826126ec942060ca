#include "heat_table.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "heat_palette.h"
#include "reader_focus.h"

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
      columnLeft_(static_cast<std::size_t>(columns + 1), 0),
      firstWidths_(static_cast<std::size_t>(rows * columns), 0),
      secondRoom_(static_cast<std::size_t>(columns), 0) {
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
    // Every pixel of the cells is copied from the picture; the toolkit's own filling first
    // would be wasted.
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

void HeatTable::SetCells(const std::vector<HeatCell>& cells) {
    int first = -1;
    int last = -1;
    std::vector<int> widths;  // filled only when a new text needs more room
    // What changed, repainted a run of neighbouring cells at a time: the painter clips to
    // each rectangle of the region on its own (2,000 instructions), and a rectangle across a
    // whole row of the grid copies 40 KB where its changed cells hold a fifth of that.
    QRect run;
    int runEnd = -1;  // the column after the run's last
    // With the line below and right of it, which the picture holds too: the changed costs
    // of an option's entries, one above the other, then make one rectangle of the region.
    const auto repaint = [this, &run] {
        if (!run.isEmpty()) viewport()->update(run.adjusted(0, 0, 1, 1));
        run = QRect();
    };
    for (int row = 0; row < rows_; ++row) {
        repaint();
        for (int column = 0; column < columns_; ++column) {
            const auto index = static_cast<std::size_t>(Index(row, column));
            const HeatCell& now = cells[index];
            HeatCell& was = cells_[index];
            if (now == was) continue;
            if (first < 0) first = row;
            last = row;
            if (now.lines[0] != was.lines[0] || now.bold != was.bold)
                firstWidths_[index] = TextWidth(now.lines[0].text, now.bold);
            const QRect rect = CellRect(row, column);
            if (const int needed = WidthFor(now, column, firstWidths_[index]);
                needed > rect.width() + 1) {
                if (widths.empty()) {
                    for (int k = 0; k < columns_; ++k)
                        widths.push_back(columnLeft_[k + 1] - columnLeft_[k]);
                }
                int& width = widths[static_cast<std::size_t>(column)];
                width = std::max(width, needed);
            }
            // Side by side the second text's tint is the whole cell's.
            const bool sameTint =
                form_ == CellForm::Stacked || now.lines[1].level == was.lines[1].level;
            const bool sameLook = sameTint && now.stripe == was.stripe && now.bold == was.bold &&
                                  now.framed == was.framed && now.cornered == was.cornered &&
                                  now.present == was.present;
            const std::array<bool, 2> lines = {!sameLook || now.lines[0] != was.lines[0],
                                               !sameLook || now.lines[1] != was.lines[1]};
            was = now;
            if (!canvasFresh_) continue;  // the whole picture is made anew before it is shown
            ComposeCell(row, column, lines);
            if (column != runEnd) repaint();
            for (int line = 0; line < 2; ++line) {
                if (lines[static_cast<std::size_t>(line)]) run |= LineRect(row, column, line);
            }
            runEnd = column + 1;
        }
    }
    repaint();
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

int HeatTable::TextWidth(const std::string& text, bool bold) {
    return static_cast<int>(std::ceil(text_.Width(text, bold)));
}

void HeatTable::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
    // The lines that changed were repainted one by one as the cells were set; the toolkit's
    // own handling of a range repaints the whole table. A screen reader still hears that the
    // cells changed.
    (void)roles;
    if (!QAccessible::isActive()) return;
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
    event.setFirstRow(topLeft.row());
    event.setFirstColumn(topLeft.column());
    event.setLastRow(bottomRight.row());
    event.setLastColumn(bottomRight.column());
    QAccessible::updateAccessibility(&event);
}

int HeatTable::WidthFor(const HeatCell& cell, int column, int firstWidth) {
    if (!cell.present) return 0;
    const int second = TextWidth(cell.lines[1].text, cell.bold);
    int texts = std::max(firstWidth, second);
    if (form_ == CellForm::Beside) {
        int& room = secondRoom_[static_cast<std::size_t>(column)];
        room = std::max(room, second);
        texts = firstWidth + kBesideGap + room;
    }
    return texts + kStripeRoom + 2 * kTextPadding + 1;
}

void HeatTable::FitColumns() {
    std::vector<int> widths(static_cast<std::size_t>(columns_), 0);
    std::fill(secondRoom_.begin(), secondRoom_.end(), leastSecondRoom_);
    // The rooms of the second texts first: each column's widths follow from its widest.
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column)
            WidthFor(CellAt(row, column), column, 0);
    }
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const auto index = static_cast<std::size_t>(Index(row, column));
            const HeatCell& cell = cells_[index];
            firstWidths_[index] = TextWidth(cell.lines[0].text, cell.bold);
            int& width = widths[static_cast<std::size_t>(column)];
            width = std::max(width, WidthFor(cell, column, firstWidths_[index]));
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
    canvasFresh_ = false;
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
    leastSecondRoom_ = form_ == CellForm::Beside ? TextWidth(typicalWidest_, true) : 0;
    std::fill(secondRoom_.begin(), secondRoom_.end(), leastSecondRoom_);
    HeatCell typical;
    typical.lines[0].text = form_ == CellForm::Stacked ? typicalWidest_ : std::string();
    leastWidth_ = WidthFor(typical, 0, TextWidth(typical.lines[0].text, false));
    canvasFresh_ = false;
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

QRect HeatTable::LineRect(int row, int column, int line) const {
    const QRect rect = CellRect(row, column);
    if (form_ == CellForm::Stacked) {
        const int half = rect.height() / 2;
        return line == 0 ? QRect(rect.x(), rect.y(), rect.width(), half)
                         : QRect(rect.x(), rect.y() + half, rect.width(), rect.height() - half);
    }
    // Side by side the second text has its column's room at the right, the first the rest,
    // from the middle of the gap between them: one part of each cell of a column, one above
    // the other, which the region of a repaint makes one rectangle.
    const int room = secondRoom_[static_cast<std::size_t>(column)] + kTextPadding + kBesideGap / 2;
    const int split = std::max(0, rect.width() - room);
    return line == 0 ? QRect(rect.x(), rect.y(), split, rect.height())
                     : QRect(rect.x() + split, rect.y(), rect.width() - split, rect.height());
}

int HeatTable::ColumnAt(int x) const {
    const auto after = std::upper_bound(columnLeft_.begin(), columnLeft_.end(), x);
    return static_cast<int>(after - columnLeft_.begin()) - 1;
}

QRect HeatTable::Device(const QRect& rect) const {
    if (canvasRatio_ == 1) return rect;  // the common case, without rounding
    const auto at = [this](int logical) {
        return static_cast<int>(std::lround(logical * canvasRatio_));
    };
    return QRect(QPoint(at(rect.left()), at(rect.top())),
                 QPoint(at(rect.left() + rect.width()) - 1, at(rect.top() + rect.height()) - 1));
}

void HeatTable::Fill(const QRect& logical, QRgb colour) {
    const QRect area = Device(logical).intersected(canvas_.rect());
    if (area.isEmpty()) return;
    // The first row pixel by pixel, the others copied from it: a line's fill took 2,400
    // instructions pixel by pixel, 400 so.
    const qsizetype stride = canvas_.bytesPerLine();
    uchar* first = canvas_.bits() + area.top() * stride + area.left() * 4;
    auto* pixels = reinterpret_cast<QRgb*>(first);
    std::fill(pixels, pixels + area.width(), colour);
    const auto bytes = static_cast<std::size_t>(area.width()) * 4;
    uchar* row = first + stride;
    for (int y = 1; y < area.height(); ++y, row += stride)
        std::memcpy(row, first, bytes);
}

void HeatTable::Frame(const QRect& logical, int width, QRgb colour) {
    Fill(QRect(logical.left(), logical.top(), logical.width(), width), colour);
    Fill(QRect(logical.left(), logical.bottom() - width + 1, logical.width(), width), colour);
    Fill(QRect(logical.left(), logical.top(), width, logical.height()), colour);
    Fill(QRect(logical.right() - width + 1, logical.top(), width, logical.height()), colour);
}

void HeatTable::ComposeAll() {
    canvasRatio_ = viewport()->devicePixelRatioF();
    text_.Prepare(font(), canvasRatio_);
    const QRect cells(0, 0, columnLeft_.back(), rows_ * rowHeight_);
    canvas_ = QImage(Device(cells).size(), QImage::Format_RGB32);
    canvas_.setDevicePixelRatio(canvasRatio_);
    // The desktop's colours, read once: asking the widget for its palette takes 330
    // instructions, and a cell asks three times.
    const QPalette& palette = this->palette();
    colours_ = {palette.color(QPalette::Base).rgb(), palette.color(QPalette::Text).rgb(),
                palette.color(QPalette::Window).rgb(), palette.color(QPalette::Highlight).rgb()};
    focusedCell_ = FocusedCell();
    Fill(cells, palette.color(QPalette::Mid).rgb());  // the lines between the cells
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column)
            ComposeCell(row, column, {true, true});
    }
    canvasFresh_ = true;
}

void HeatTable::ComposeCell(int row, int column, std::array<bool, 2> lines) {
    const HeatCell& cell = CellAt(row, column);
    const QRect rect = CellRect(row, column);
    if (!cell.present) {
        Fill(rect, colours_.window);
        return;
    }
    const auto coloursOf = [this](const std::optional<int>& level) {
        return level ? HeatPixels(*level) : LinePixels{colours_.base, colours_.text};
    };
    for (int line = 0; line < 2; ++line) {
        if (!lines[static_cast<std::size_t>(line)]) continue;
        const HeatLine& shown = cell.lines[static_cast<std::size_t>(line)];
        // Side by side the cell is tinted as its second text.
        const LinePixels colours =
            coloursOf(form_ == CellForm::Stacked ? shown.level : cell.lines[1].level);
        const QRect lineRect = LineRect(row, column, line);
        Fill(lineRect, colours.back);
        QRect room = lineRect;
        Qt::Alignment align = Qt::AlignHCenter;
        if (form_ == CellForm::Stacked) {
            room.setLeft(rect.left() + kStripeRoom);
        } else if (line == 0) {
            room.setLeft(rect.left() + kStripeRoom);
            align = Qt::AlignLeft;
        } else {
            room.setRight(rect.right() - kTextPadding);
            align = Qt::AlignRight;
        }
        text_.Write(canvas_, Device(room), shown.text, colours.fore, colours.back, cell.bold,
                    align);
    }
    ComposeMarks(row, column, cell, rect);
}

void HeatTable::ComposeMarks(int row, int column, const HeatCell& cell, const QRect& rect) {
    const QRgb text = colours_.text;
    if (cell.stripe) {
        // Outlined, so that a yellow stripe stands apart on a pale orange cell.
        const QRect stripe(rect.x() + 1, rect.y() + 1, kStripeWidth, rect.height() - 2);
        Fill(stripe, text);
        Fill(stripe.adjusted(1, 1, -1, -1), *cell.stripe);
    }
    if (cell.cornered) {
        // A triangle in the top right corner, a row at a time.
        for (int y = 0; y < kCornerSize; ++y)
            Fill(QRect(rect.right() + 1 - (kCornerSize - y), rect.top() + y, kCornerSize - y, 1),
                 text);
    }
    if (cell.framed) Frame(rect, 2, text);
    // The cell the arrows move from, in the desktop's highlight.
    if (Index(row, column) == focusedCell_)
        Frame(rect.adjusted(1, 1, -1, -1), 2, colours_.highlight);
}

int HeatTable::FocusedCell() const {
    const QModelIndex current = currentIndex();
    return hasFocus() && current.isValid() ? Index(current.row(), current.column()) : -1;
}

HeatTable::LinePixels HeatTable::HeatPixels(int level) {
    // The palette's colours as pixels, made once: a colour made and turned into a pixel for
    // every line took a tenth of a line's writing.
    static const std::array<LinePixels, 2 * kHeatSteps + 1> pixels = [] {
        std::array<LinePixels, 2 * kHeatSteps + 1> made{};
        for (int step = -kHeatSteps; step <= kHeatSteps; ++step) {
            const HeatColours colours = HeatColoursOf(step);
            made[static_cast<std::size_t>(step + kHeatSteps)] = {colours.back.rgb(),
                                                                 colours.fore.rgb()};
        }
        return made;
    }();
    return pixels[static_cast<std::size_t>(std::clamp(level, -kHeatSteps, kHeatSteps) +
                                           kHeatSteps)];
}

void HeatTable::RecomposeCurrent(const QModelIndex& index) {
    focusedCell_ = FocusedCell();
    if (!index.isValid() || !canvasFresh_) return;
    ComposeCell(index.row(), index.column(), {true, true});
    viewport()->update(CellRect(index.row(), index.column()));
}

void HeatTable::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (!canvasFresh_ || canvasRatio_ != viewport()->devicePixelRatioF()) ComposeAll();
    const QRect cells(0, 0, columnLeft_.back(), rows_ * rowHeight_);
    const QRegion& region = event->region();
    // Each rectangle of the region on its own: clipped to one rectangle the painter copies
    // pixels straight, clipped to a region of many it goes through each scan line's spans
    // (the forty lines of a keystroke took 2.5 times as long).
    const bool several = region.rectCount() > 1;
    for (const QRect& area : region) {
        if (several) painter.setClipRect(area);
        if (!cells.contains(area)) painter.fillRect(area, palette().color(QPalette::Window));
        const QRect shown = area.intersected(cells);
        if (!shown.isEmpty()) painter.drawImage(QRectF(shown), canvas_, QRectF(Device(shown)));
    }
}

void HeatTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    RecomposeCurrent(previous);
    RecomposeCurrent(current);
}

void HeatTable::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            PrepareText();
            updateGeometry();
            break;
        case QEvent::PaletteChange:
            canvasFresh_ = false;
            viewport()->update();
            break;
        default:
            break;
    }
}

void HeatTable::focusInEvent(QFocusEvent* event) {
    // The first cell is current from the start, so that the first arrow moves from there and
    // a screen reader has a cell to read.
    if (!currentIndex().isValid()) setCurrentIndex(model_->index(0, 0));
    QTableView::focusInEvent(event);
    RecomposeCurrent(currentIndex());
    // A reader is told of the table after this; the cell is told after that, or the reader
    // would read the table and never the cell.
    TellCurrentItemAfterFocus(this);
}

void HeatTable::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    RecomposeCurrent(currentIndex());
}

}  // namespace figcalc::ui
