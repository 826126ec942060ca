#include "breakdown_view.h"

#include <new>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QToolTip>
#include <QWidget>

namespace figcalc::ui {
namespace {

// What a screen reader says of the cost display while no breakdown is shown.
constexpr const char* kCostDescription = "Figure Cost";

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

BreakdownView::BreakdownView(QWidget* box, QLabel* cost, std::function<FigureRecord()> figure,
                             std::string decimalSeparator)
    : QObject(box),
      box_(box),
      cost_(cost),
      figure_(std::move(figure)),
      decimalSeparator_(std::move(decimalSeparator)) {
    cost_->setAccessibleDescription(QLatin1String(kCostDescription));
    QWidget* window = box_->window();
    // Window-wide: they work from whichever widget has the focus, the cells included, whose
    // key filter never sees a key that a shortcut takes.
    auto* show = new QShortcut(QKeySequence(QLatin1String(kShowKeys)), window);
    connect(show, &QShortcut::activated, this, &BreakdownView::ShowFromKeyboard);
    auto* copy = new QShortcut(QKeySequence(QLatin1String(kCopyCostKeys)), window);
    connect(copy, &QShortcut::activated, this, &BreakdownView::CopyCost);
}

std::vector<BreakdownRow> BreakdownView::Rows() const {
    // The figure's texts are copied for it: a cell may hold a hundred megabytes of pasted text,
    // and without the memory for a copy there is no breakdown to show, rather than no program.
    try {
        return BreakdownRows(BreakDown(figure_()), decimalSeparator_);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QString BreakdownView::PlainText(const std::vector<BreakdownRow>& rows) {
    return FromUtf8(BreakdownText(rows));
}

QString BreakdownView::RichText(const std::vector<BreakdownRow>& rows) {
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The cost, as the display shows it, in bold.
        const bool last = i + 1 == rows.size();
        const QString name = FromUtf8(rows[i].first).toHtmlEscaped();
        const QString value = FromUtf8(rows[i].second).toHtmlEscaped();
        const QString row =
            last ? QStringLiteral("<tr><td><b>%1</b></td><td align=\"right\"><b>%2</b></td></tr>")
                 : QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>");
        html += row.arg(name, value);
    }
    html += QStringLiteral(
                "</table><p><small>%1 shows this from anywhere, %2 copies the cost; "
                "the right button copies either.</small></p>")
                .arg(QLatin1String(kShowKeys), QLatin1String(kCopyCostKeys));
    return html;
}

void BreakdownView::ShowAt(const QPoint& globalPos) {
    shownAt_ = globalPos;
    const std::vector<BreakdownRow> rows = Rows();
    if (rows.empty()) return;
    QToolTip::showText(globalPos, RichText(rows), box_, box_->rect());
    // The tooltip is a window of the toolkit's own; its hiding ends the breakdown's show.
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible()) {
            tip = widget;
        }
    }
    if (tip != shownTip_) {
        if (shownTip_) shownTip_->removeEventFilter(this);
        shownTip_ = tip;
        if (tip) tip->installEventFilter(this);
    }
    // A screen reader reads the breakdown as the cost's description while it is shown.
    if (shownTip_) cost_->setAccessibleDescription(PlainText(rows));
}

void BreakdownView::ShowFromKeyboard() {
    ShowAt(box_->mapToGlobal(QPoint(0, box_->height())));
}

void BreakdownView::Refresh() {
    if (shownTip_ && shownTip_->isVisible()) ShowAt(shownAt_);
}

bool BreakdownView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shownTip_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        Hidden();
    }
    return QObject::eventFilter(watched, event);
}

void BreakdownView::Hidden() {
    if (shownTip_) shownTip_->removeEventFilter(this);
    shownTip_ = nullptr;
    cost_->setAccessibleDescription(QLatin1String(kCostDescription));
}

void BreakdownView::ShowMenu(const QPoint& globalPos) {
    QMenu menu(box_->window());
    menu.addAction(QStringLiteral("Copy Cost"), this, &BreakdownView::CopyCost);
    menu.addAction(QStringLiteral("Copy Breakdown"), this, &BreakdownView::CopyBreakdown);
    menu.exec(globalPos);
}

void BreakdownView::CopyCost() const {
    QGuiApplication::clipboard()->setText(cost_->text());
}

void BreakdownView::CopyBreakdown() const {
    const std::vector<BreakdownRow> rows = Rows();
    if (!rows.empty()) QGuiApplication::clipboard()->setText(PlainText(rows));
}

}  // namespace figcalc::ui
