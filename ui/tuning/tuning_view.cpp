#include "tuning_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogues.h"
#include "figure_comparison.h"
#include "heat_palette.h"
#include "heat_table.h"
#include "reader_focus.h"
#include "tuning_keys.h"
#include "view_placement.h"

namespace figcalc::ui {
namespace {

constexpr const char* kCaption = "Tuning \u2014 TLR Figure Cost Calculator";
constexpr int kShownSuggestions = 6;  // rows the list shows at the least
constexpr int kBesideGap = 8;         // pixels between the calculator's frame and the view's

// A refresh posted behind the events already waiting.
const QEvent::Type kRefreshEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The colours of the heat map from the deepest blue to the deepest orange, with what they say.
class HeatKey : public QLabel {
  public:
    HeatKey(std::string_view decimalSeparator, QWidget* parent) : QLabel(parent) {
        setAccessibleName(QStringLiteral("Colour key"));
        setAccessibleDescription(HeatMeaning(decimalSeparator));
        setToolTip(HeatMeaning(decimalSeparator));
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics = fontMetrics();
        return {metrics.horizontalAdvance(Falls()) + metrics.horizontalAdvance(Rises()) +
                    kSwatches * Swatch().width() + 2 * kGap,
                std::max(metrics.height(), Swatch().height())};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const QRect falls(0, 0, metrics.horizontalAdvance(Falls()), height());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(falls, Qt::AlignVCenter | Qt::AlignLeft, Falls());
        int x = falls.right() + 1 + kGap;
        const QSize swatch = Swatch();
        const int top = (height() - swatch.height()) / 2;
        for (int level = -kHeatSteps; level <= kHeatSteps; ++level, x += swatch.width()) {
            const QRect box(x, top, swatch.width(), swatch.height());
            painter.fillRect(box, HeatColoursOf(level).back);
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(QRect(falls.right() + 1 + kGap, top, kSwatches * swatch.width() - 1,
                               swatch.height() - 1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x + kGap, 0, width() - x - kGap, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, Rises());
    }

  private:
    static constexpr int kSwatches = 2 * kHeatSteps + 1;
    static constexpr int kGap = 6;
    static QString Falls() { return QStringLiteral("cost falls"); }
    static QString Rises() { return QStringLiteral("cost rises"); }
    QSize Swatch() const { return {fontMetrics().height() * 3 / 2, fontMetrics().height()}; }
};

QStringList ClickNames(bool spoken) {
    QStringList names;
    for (int click = 1; click <= kClickCount; ++click) {
        names.append(spoken ? QStringLiteral("Click %1").arg(click) : QString::number(click));
    }
    return names;
}

QStringList RowNames() {
    QStringList names;
    for (StatRow row : kStatRows)
        names.append(FromUtf8(StatRowName(row)));
    return names;
}

QStringList OptionNames() {
    QStringList names;
    for (FigureOption option : kOptionsInWindowOrder)
        names.append(FromUtf8(OptionName(option)));
    return names;
}

// The list of changes nearest the target. The toolkit's list tells a screen reader that its
// current item has the focus whenever the item becomes current, even while the focus is
// elsewhere: typing a target makes a new list, and a reader would leave the target field for
// the list's first item while the keys still go to the field. It is told only while the list
// has the focus, and told of the current item when the focus comes in.
class SuggestionList : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (hasFocus()) {
            QListWidget::currentChanged(current, previous);
        } else {
            QAbstractItemView::currentChanged(current, previous);  // all but the telling
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        TellCurrentItemAfterFocus(this);
    }
};

// The target cost's field. The toolkit's line edit selects its text as the focus comes in by
// Tab or a key, and tells a screen reader of the selection before the toolkit tells it of the
// focus: the reader takes the field as the focus unannounced, and says nothing when the focus
// is told. The text is selected once the focus has been told.
class TargetField : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        const Qt::FocusReason reason = event->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            reason != Qt::ShortcutFocusReason) {
            QLineEdit::focusInEvent(event);
            return;
        }
        QFocusEvent withoutSelecting(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&withoutSelecting);
        // Posted: the toolkit tells of the focus once the focus-in has been handled, before
        // any posted event is.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus()) selectAll();
            },
            Qt::QueuedConnection);
    }
};

// A window to a screen reader, as the calculator is, not the toolkit's plain widget: a reader
// says a window's title as it comes to the front.
QAccessibleInterface* TuningViewAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(TuningView::staticMetaObject.className())) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

QLabel* Heading(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setBuddy(buddy);
    return heading;
}

}  // namespace

TuningView::TuningView(QWidget* owner, Host host, const FigureComparison& comparison,
                       std::string decimalSeparator)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      owner_(owner),
      host_(std::move(host)),
      comparison_(comparison),
      decimalSeparator_(std::move(decimalSeparator)) {
    static const bool accessible = [] {
        QAccessible::installFactory(&TuningViewAccessibleFactory);
        return true;
    }();
    (void)accessible;
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(QString::fromUtf8(kCaption));
    // Laid out left to right, as the dial it mirrors.
    setLayoutDirection(Qt::LeftToRight);
    CreateTables();
    CreateTarget();
    comparisonNote_ = new QLabel(this);
    comparisonNote_->setWordWrap(true);
    // The dial's grid across the top; below it the options at the left and the target with
    // its suggestions at the right; what the colours and marks mean at the bottom.
    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Heading(QStringLiteral("&Cells: the cost one up / one down"), grid_, this), 0,
                      0, 1, 2);
    layout->addWidget(grid_, 1, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(Heading(QStringLiteral("&Options: the cost of each entry"), options_, this),
                      2, 0);
    layout->addWidget(options_, 3, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* target = new QVBoxLayout;
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(Heading(QStringLiteral("&Target cost:"), target_, this));
    targetRow->addWidget(target_);
    targetRow->addStretch(1);
    target->addLayout(targetRow);
    target->addWidget(note_);
    target->addWidget(Heading(QStringLiteral("&Suggestions, nearest first (Enter makes one)"),
                              suggestions_, this));
    target->addWidget(suggestions_, 1);
    layout->addLayout(target, 2, 1, 2, 1);
    layout->addWidget(CreateKey(), 4, 0, 1, 2);
    layout->addWidget(comparisonNote_, 5, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    CreateKeys();
    connect(&comparison_, &FigureComparison::changed, this, [this] {
        ShowComparison();
        if (isVisible()) Refresh();
    });
    ShowComparison();
    setTabOrder(grid_, options_);
    setTabOrder(options_, target_);
    setTabOrder(target_, suggestions_);
}

TuningView::~TuningView() = default;

void TuningView::CreateTables() {
    grid_ = new HeatTable(kStatRowCount, kClickCount, CellForm::Stacked, decimalSeparator_, this);
    grid_->setObjectName(QLatin1String(kGridName));
    grid_->SetRowHeaders(RowNames(), RowNames());
    grid_->SetColumnHeaders(ClickNames(false), ClickNames(true));
    grid_->SetWords([this](int row, int column) {
        return DialCellWords(Shown(), kStatRows[static_cast<std::size_t>(row)], column + 1);
    });
    grid_->setAccessibleName(QStringLiteral("What each cell is worth, ") + HeatGist());
    grid_->setAccessibleDescription(
        QStringLiteral("Each cell: the change of the cost if its value went one up, then one "
                       "down. ") +
        HeatMeaning(decimalSeparator_) +
        QStringLiteral(" Bold numbers and a bar of colour at the left: a special ability. A "
                       "mark in the corner: the cell differs from the kept figure."));

    options_ = new HeatTable(MostOptionEntries(), kFigureOptionCount, CellForm::Beside,
                             decimalSeparator_, this);
    options_->setObjectName(QLatin1String(kOptionsName));
    options_->SetColumnHeaders(OptionNames(), OptionNames());
    QStringList entries;
    for (int position = 1; position <= MostOptionEntries(); ++position)
        entries.append(QStringLiteral("Entry %1").arg(position));
    options_->SetRowHeaders(entries, entries);
    // The entries' names stand in the cells; numbers beside them would say nothing.
    options_->verticalHeader()->hide();
    options_->SetWords(
        [this](int row, int column) { return OptionCellWords(Shown(), column, row); });
    options_->setAccessibleName(QStringLiteral("What each option's entries cost, ") + HeatGist());
    options_->setAccessibleDescription(
        QStringLiteral("Each cell: an entry of the option and the cost of the figure with it; "
                       "the entry chosen is framed. ") +
        HeatMeaning(decimalSeparator_));
}

QWidget* TuningView::CreateKey() {
    auto* key = new QWidget(this);
    auto* row = new QHBoxLayout(key);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new HeatKey(decimalSeparator_, key));
    auto* marks = new QLabel(
        QStringLiteral("Bar at the left: special ability.  Corner mark: differs from the kept "
                       "figure.  Frame: the entry chosen."),
        key);
    row->addWidget(marks, 1);
    return key;
}

void TuningView::CreateTarget() {
    target_ = new TargetField(this);
    target_->setObjectName(QLatin1String(kTargetName));
    target_->setAccessibleName(QStringLiteral("Target cost"));
    target_->setMaximumWidth(target_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    target_->setPlaceholderText(
        QStringLiteral("e.g. 50%1").arg(FromUtf8(decimalSeparator_) + QStringLiteral("5")));
    target_->installEventFilter(this);
    connect(target_, &QLineEdit::textChanged, this, &TuningView::TargetEdited);
    connect(target_, &QLineEdit::returnPressed, this, [this] {
        if (suggestions_->count() > 0) suggestions_->setFocus(Qt::TabFocusReason);
    });
    note_ = new QLabel(this);
    note_->setObjectName(QLatin1String(kNoteName));
    note_->setWordWrap(true);
    suggestions_ = new SuggestionList(this);
    suggestions_->setObjectName(QLatin1String(kSuggestionsName));
    suggestions_->setAccessibleName(QStringLiteral("Changes nearest the target cost"));
    suggestions_->setUniformItemSizes(true);
    // Room for a long change written out; the longest scroll.
    suggestions_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral(
                                      "Defense, click 12: Magic Immunity -> None gives 123.45")) +
                                  32);
    suggestions_->setMinimumHeight(fontMetrics().height() * kShownSuggestions);
    suggestions_->installEventFilter(this);
    connect(suggestions_, &QListWidget::doubleClicked, this,
            [this](const QModelIndex& index) { ApplySuggestion(index.row()); });
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSuggestionSettle);
    connect(settle_, &QTimer::timeout, this, &TuningView::RefreshSuggestions);
    TargetEdited();
}

void TuningView::CreateKeys() {
    // Escape closes the view wherever its focus is; no control of it uses the key.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, [this] {
        hide();
        owner_->activateWindow();
    });
    // An applied suggestion is undone from here as from the window; in the target field the
    // keys are its own typing's.
    auto* undo = new QShortcut(this);
    undo->setKeys(QKeySequence::Undo);
    connect(undo, &QShortcut::activated, this, [this] { host_.undo(); });
    auto* redo = new QShortcut(this);
    redo->setKeys(QKeySequence::Redo);
    connect(redo, &QShortcut::activated, this, [this] { host_.redo(); });
}

WorthShown TuningView::Shown() const {
    const KeptFigure* kept = comparison_.kept();
    return {figure_, worth_, kept ? &kept->cells : nullptr, decimalSeparator_};
}

void TuningView::FigureChanged() {
    if (!isVisible() || refreshWaiting_) return;
    refreshWaiting_ = true;
    // Behind the window's painting of the new cost, which is posted already: posted events of
    // one priority are handled in the order they were posted.
    QCoreApplication::postEvent(this, new QEvent(kRefreshEvent), Qt::LowEventPriority);
}

bool TuningView::event(QEvent* event) {
    if (event->type() == kRefreshEvent) {
        CatchUp();
        return true;
    }
    return QWidget::event(event);
}

void TuningView::CatchUp() {
    if (!refreshWaiting_) return;
    refreshWaiting_ = false;
    if (isVisible()) Refresh();
}

void TuningView::Refresh() {
    ++refreshes_;
    figure_ = host_.figure();
    FigureWorth worth = WorthOf(figure_);
    const KeptFigure* kept = comparison_.kept();
    const WorthShown shown{figure_, worth, kept ? &kept->cells : nullptr, decimalSeparator_};
    const FigureWorth* before = refreshes_ > 1 ? &worth_ : nullptr;
    SetDialCells(shown, before, host_.markColour, gridCells_);
    grid_->SetCells(gridCells_);
    SetOptionCells(shown, before, optionCells_);
    options_->SetCells(optionCells_);
    worth_ = std::move(worth);
    if (Target()) {
        suggestionsBehind_ = true;
        settle_->start();
    }
}

void TuningView::ShowComparison() {
    const KeptFigure* kept = comparison_.kept();
    if (kept == nullptr) {
        comparisonNote_->setText(
            QStringLiteral("No figure is kept to compare with: Keep for Comparison (%1) keeps "
                           "this one, and the cells changed after it get a corner mark.")
                .arg(QKeySequence(QLatin1String(kKeepForComparisonKeys))
                         .toString(QKeySequence::NativeText)));
        return;
    }
    comparisonNote_->setText(
        QStringLiteral("Compared with %1, which costs %2: a corner mark shows what differs.")
            .arg(kept->origin,
                 QString::fromStdString(AmountText(kept->breakdown.cost, decimalSeparator_))));
}

std::optional<CostAmount> TuningView::Target() const {
    return ReadCostAmount(target_->text().toStdString(), decimalSeparator_);
}

void TuningView::TargetEdited() {
    if (target_->text().trimmed().isEmpty()) {
        note_->setText(QStringLiteral("Type a cost to aim for."));
    } else if (!Target()) {
        note_->setText(QStringLiteral("Not a cost: digits with at most one \u201C%1\u201D.")
                           .arg(FromUtf8(decimalSeparator_)));
    }
    RefreshSuggestions();
    // A new target's list is read from the nearest.
    if (suggestions_->count() > 0) suggestions_->setCurrentRow(0);
}

void TuningView::RefreshSuggestionsNow() {
    CatchUp();
    RefreshSuggestions();
}

void TuningView::RefreshSuggestions() {
    CatchUp();
    settle_->stop();
    suggestionsBehind_ = false;
    const std::optional<CostAmount> target = Target();
    listed_ = target ? SuggestChanges(figure_, *target) : std::vector<Suggestion>();
    ShowListed();
    if (!target) return;
    if (listed_.empty()) {
        note_->setText(QStringLiteral("No single change moves the cost."));
        return;
    }
    note_->setText(QStringLiteral("The %1 nearest; Ctrl+Z undoes one made.").arg(listed_.size()));
}

void TuningView::ShowListed() {
    // Written over the items there are rather than into new ones: a screen reader in the list
    // stays on an item that reads as the change listed there now, where a new list would leave
    // it on an item gone, and would make it read the new first item over what was just said
    // (an undo's confirmation, say).
    const int count = static_cast<int>(listed_.size());
    while (suggestions_->count() > count)
        delete suggestions_->takeItem(suggestions_->count() - 1);
    for (int row = 0; row < count; ++row) {
        const QString text =
            FromUtf8(SuggestionText(listed_[static_cast<std::size_t>(row)], decimalSeparator_));
        if (QListWidgetItem* item = suggestions_->item(row)) {
            if (item->text() != text) item->setText(text);
        } else {
            suggestions_->addItem(text);
        }
    }
    if (suggestions_->currentRow() < 0 && count > 0) suggestions_->setCurrentRow(0);
}

void TuningView::ApplySuggestion(int row) {
    if (row < 0 || row >= static_cast<int>(listed_.size())) return;
    FigureChange change = listed_[static_cast<std::size_t>(row)].change;
    CatchUp();
    if (suggestionsBehind_) {
        // The figure changed since the list was made: the change is made only if it is still
        // one of the nearest, from the figure as it is.
        RefreshSuggestions();
        const auto still =
            std::find_if(listed_.begin(), listed_.end(),
                         [&change](const Suggestion& s) { return s.change == change; });
        if (still == listed_.end()) {
            note_->setText(QStringLiteral("The figure changed: the list is new."));
            return;
        }
        change = still->change;
    }
    const bool made = host_.apply(change);
    // The next choice is made from the figure with the change, from the nearest.
    CatchUp();
    RefreshSuggestions();
    suggestions_->setFocus(Qt::OtherFocusReason);
    if (suggestions_->count() > 0) suggestions_->setCurrentRow(0);
    // Said last, so that a reader's reading of the list's new first item does not cut it off.
    if (made) emit changeMade(QStringLiteral("Applied %1").arg(FromUtf8(ChangeText(change))));
}

bool TuningView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == suggestions_ && enter) {
        ApplySuggestion(suggestions_->currentRow());
        return true;
    }
    if (watched == target_ && key->key() == Qt::Key_Down && suggestions_->count() > 0) {
        suggestions_->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TuningView::showEvent(QShowEvent* event) {
    refreshWaiting_ = false;
    Refresh();
    grid_->FitColumns();
    options_->FitColumns();
    if (Target()) RefreshSuggestions();
    if (!placed_) {
        PlaceBesideOwner();
        placed_ = true;
    }
    QWidget::showEvent(event);
}

void TuningView::hideEvent(QHideEvent* event) {
    // Hidden, it costs nothing: no refresh waits, no list is made.
    settle_->stop();
    refreshWaiting_ = false;
    QWidget::hideEvent(event);
}

void TuningView::PlaceBesideOwner() {
    adjustSize();
    const QScreen* screen = owner_->screen();
    if (screen == nullptr) return;
    const QRect owner = owner_->frameGeometry();
    // The frame the window manager adds is not known before the window is shown; the owner's
    // is the best guess of it.
    const QSize frame = size() + (owner.size() - owner_->size());
    const QPoint frameTopLeft = owner_->geometry().topLeft() - owner.topLeft();
    const ViewPlacement place =
        PlaceViewBeside(screen->availableGeometry(), owner, frame, kBesideGap);
    if (place.owner != owner.topLeft()) owner_->move(place.owner);
    // By the view's own geometry, without its frame: before the view is first shown the
    // toolkit does not know its frame either, and took a frame's place as the view's own, so
    // that its title bar covered the calculator's lower edge (openbox on X11).
    setGeometry(QRect(place.view + frameTopLeft, size()));
}

}  // namespace figcalc::ui
