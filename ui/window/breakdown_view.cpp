#include "breakdown_view.h"

#include <new>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

#include "figure_comparison.h"
#include "window_menus.h"

namespace figcalc::ui {
namespace {

// What a screen reader says of the cost display while no breakdown is shown.
constexpr const char* kCostDescription = "Figure Cost";

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KeysNote() {
    return QStringLiteral(
               "<p><small>%1 shows this from anywhere, %2 copies the cost; "
               "the right button or %3 copies either.</small></p>")
        .arg(QLatin1String(BreakdownView::kShowKeys), QLatin1String(BreakdownView::kCopyCostKeys),
             QLatin1String(WindowMenus::kContextMenuKeys));
}

}  // namespace

BreakdownView::BreakdownView(QWidget* box, QLabel* cost, std::function<CostBreakdown()> breakDown,
                             std::string decimalSeparator)
    : QObject(box),
      box_(box),
      cost_(cost),
      breakDown_(std::move(breakDown)),
      decimalSeparator_(std::move(decimalSeparator)) {
    cost_->setAccessibleDescription(QLatin1String(kCostDescription));
    show_ = NewAction("&Breakdown", kShowKeys);
    connect(show_, &QAction::triggered, this, &BreakdownView::ShowFromKeyboard);
    copyCost_ = NewAction("Copy &Cost", kCopyCostKeys);
    connect(copyCost_, &QAction::triggered, this, &BreakdownView::CopyCost);
    copyBreakdown_ = NewAction("Copy &Breakdown", nullptr);
    connect(copyBreakdown_, &QAction::triggered, this, &BreakdownView::CopyBreakdown);
}

QAction* BreakdownView::NewAction(const char* text, const char* keys) {
    // Window-wide: the keys work from whichever widget has the focus, the cells included,
    // whose key filter never sees a key that a shortcut takes.
    QWidget* window = box_->window();
    auto* action = new QAction(QString::fromLatin1(text), window);
    if (keys != nullptr) action->setShortcut(QKeySequence(QLatin1String(keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

std::vector<BreakdownRow> BreakdownView::Rows() const {
    // Made from the numbers the cells keep, not from their texts, which may be a hundred
    // megabytes each; without the memory for a few rows there is no breakdown to show, rather
    // than no program.
    try {
        return BreakdownRows(breakDown_(), decimalSeparator_);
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
    return html + QStringLiteral("</table>") + KeysNote();
}

QString BreakdownView::PlainText(const std::vector<ComparisonRow>& rows) {
    return QStringLiteral("\tKept\tNow\tChange\n") + FromUtf8(ComparisonText(rows));
}

QString BreakdownView::RichText(const std::vector<ComparisonRow>& rows, const QString& against) {
    // Each value apart from the one before it, and no name broken over two lines: the totals
    // are written exactly, seventeen digits side by side.
    const QString value = QStringLiteral("<td align=\"right\" style=\"padding-left:8px\">%1</td>");
    QString html =
        QStringLiteral("<p><b>%1</b></p><table cellspacing=\"0\" cellpadding=\"1\"><tr><td></td>")
            .arg(against.toHtmlEscaped());
    for (const char* heading : {"Kept", "Now", "Change"})
        html += value.arg(QStringLiteral("<i>%1</i>").arg(QLatin1String(heading)));
    html += QStringLiteral("</tr>");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool last = i + 1 == rows.size();  // the cost, in bold
        QString row = QStringLiteral("<tr><td style=\"white-space:nowrap\">%1</td>")
                          .arg(FromUtf8(rows[i].name).toHtmlEscaped());
        for (const std::string* shown : {&rows[i].kept, &rows[i].current, &rows[i].difference}) {
            const QString text = FromUtf8(*shown).toHtmlEscaped();
            row += value.arg(last ? QStringLiteral("<b>%1</b>").arg(text) : text);
        }
        html += row + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>") + KeysNote();
}

QString BreakdownView::SpokenText(const std::vector<BreakdownRow>& rows) {
    QStringList terms;
    for (const auto& [name, value] : rows)
        terms.append(FromUtf8(name) + QLatin1Char(' ') + FromUtf8(value));
    return terms.join(QLatin1String(", "));
}

QString BreakdownView::SpokenText(const std::vector<ComparisonRow>& rows, const QString& against) {
    QStringList terms;
    for (const ComparisonRow& row : rows) {
        QString term = FromUtf8(row.name);
        if (!row.kept.empty()) term += QStringLiteral(", kept ") + FromUtf8(row.kept);
        if (!row.current.empty()) term += QStringLiteral(", now ") + FromUtf8(row.current);
        if (!row.difference.empty()) term += QStringLiteral(", change ") + FromUtf8(row.difference);
        terms.append(term);
    }
    return against + QStringLiteral(". ") + terms.join(QLatin1String("; "));
}

std::optional<BreakdownView::Shown> BreakdownView::Present() const {
    // Made from the numbers the cells keep; without the memory for a few rows there is nothing
    // to show, rather than no program.
    try {
        const KeptFigure* kept = comparison_ != nullptr ? comparison_->kept() : nullptr;
        if (kept == nullptr) {
            const std::vector<BreakdownRow> rows = Rows();
            if (rows.empty()) return std::nullopt;
            return Shown{RichText(rows), PlainText(rows), SpokenText(rows)};
        }
        const CostComparison compared = CompareCosts(kept->breakdown, breakDown_());
        const std::vector<ComparisonRow> rows = ComparisonRows(compared, decimalSeparator_);
        const QString against = FromUtf8(AgainstKeptText(compared.costChange, decimalSeparator_));
        return Shown{RichText(rows, against), PlainText(rows), SpokenText(rows, against)};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void BreakdownView::ShowAt(const QPoint& globalPos) {
    shownAt_ = globalPos;
    const std::optional<Shown> shown = Present();
    if (!shown) return;
    QToolTip::showText(globalPos, shown->rich, box_, box_->rect());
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
        if (tip) QCoreApplication::instance()->installEventFilter(this);
    }
    // A screen reader reads the breakdown as the cost's description while it is shown.
    if (shownTip_) cost_->setAccessibleDescription(shown->plain);
}

void BreakdownView::ShowFromKeyboard() {
    ShowAt(box_->mapToGlobal(QPoint(0, box_->height())));
    if (const std::optional<Shown> shown = Present()) emit heard(shown->spoken);
}

void BreakdownView::Refresh() {
    if (shownTip_ && shownTip_->isVisible()) ShowAt(shownAt_);
}

bool BreakdownView::eventFilter(QObject* watched, QEvent* event) {
    // Escape takes the breakdown away, wherever the focus is, before any widget sees the key.
    if (event->type() == QEvent::KeyPress && isShown()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            QToolTip::hideText();
            Hidden();
            return true;
        }
    }
    if (watched == shownTip_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        Hidden();
    }
    // The toolkit hides its tooltip as the pointer leaves the window, which it does when the
    // tooltip itself appears under a pointer resting there: shown from the keyboard below the
    // cost display (or, on a small or scaled screen, moved over the dial to fit) with the
    // pointer over the ability lists, it was gone before it was seen. Only that leave is kept
    // from the toolkit; moving the pointer off the tooltip still hides it.
    if (IsLeaveForTheTip(*event)) return true;
    return QObject::eventFilter(watched, event);
}

bool BreakdownView::IsLeaveForTheTip(const QEvent& event) const {
    return event.type() == QEvent::Leave && shownTip_ && shownTip_->isVisible() &&
           shownTip_->geometry().contains(QCursor::pos(shownTip_->screen()));
}

void BreakdownView::Hidden() {
    QCoreApplication::instance()->removeEventFilter(this);
    if (shownTip_) shownTip_->removeEventFilter(this);
    shownTip_ = nullptr;
    cost_->setAccessibleDescription(QLatin1String(kCostDescription));
}

void BreakdownView::CopyCost() {
    QGuiApplication::clipboard()->setText(cost_->text());
    emit heard(QStringLiteral("Copied Figure Cost %1").arg(cost_->text()));
}

void BreakdownView::CopyBreakdown() {
    const std::optional<Shown> shown = Present();
    if (!shown) return;
    QGuiApplication::clipboard()->setText(shown->plain);
    emit heard(QStringLiteral("Copied the breakdown"));
}

}  // namespace figcalc::ui
