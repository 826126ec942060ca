#include "dial_cell_edit.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "figure_reading.h"
#include "reading_rule.h"

namespace figcalc::ui {
namespace {

// Of the typed characters only digits pass: a cell's value is a count, and a stray letter
// typed into it would make the whole figure unreadable. Pasted text is taken as it is.
class DigitsOnly final : public TypedTextFilter {
  public:
    bool Refuses(const QString& typed) const override {
        return DialCellEdit::RefusesTypedText(typed);
    }
};
const DigitsOnly kDigitsOnly;

}  // namespace

class DialCellEdit::Reading {
  public:
    ResumableReading value;
    CellNumbers numbers;
    bool numbersRead = false;
};

DialCellEdit::DialCellEdit(QWidget* parent)
    : LongLineEdit(parent), reading_(std::make_unique<Reading>()) {
    setTypedTextFilter(&kDigitsOnly);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setColours(Qt::white, Qt::black);
    setText(QStringLiteral("0"));
}

DialCellEdit::~DialCellEdit() = default;

void DialCellEdit::MakeRoomFor(qsizetype textSize) {
    reading_->value.Reserve(static_cast<std::size_t>(textSize));
}

void DialCellEdit::TextEdited(const LineTextModel::Edit& edit) {
    // Room for the reading was made before the edit; it cannot run out of memory here.
    const auto* data = reinterpret_cast<const char16_t*>(text().constData());
    reading_->value.Update({data, static_cast<std::size_t>(text().size())},
                           static_cast<std::size_t>(edit.position),
                           static_cast<std::size_t>(edit.removedLength),
                           static_cast<std::size_t>(edit.insertedLength));
    reading_->numbersRead = false;
}

void DialCellEdit::setCodeText(std::string code) {
    codeText_ = std::move(code);
    reading_->numbersRead = false;
}

const CellNumbers& DialCellEdit::numbers() const {
    if (!reading_->numbersRead) {
        reading_->numbers = ReadCell(reading_->value.Value(), codeText_);
        reading_->numbersRead = true;
    }
    return reading_->numbers;
}

std::optional<double> DialCellEdit::value() const {
    return reading_->value.Value();
}

void DialCellEdit::setColours(const QColor& back, const QColor& fore) {
    // Setting a palette re-polishes the widget; a reset sets every cell's colours, mostly to
    // what they already are.
    const QPalette& current = palette();
    if (current.isBrushSet(QPalette::Active, QPalette::Base) &&
        current.color(QPalette::Base) == back && current.color(QPalette::Text) == fore) {
        return;
    }
    QPalette colours = current;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, back);
        colours.setColor(group, QPalette::Text, fore);
    }
    setPalette(colours);
}

void DialCellEdit::setBold(bool bold) {
    QFont cellFont = font();
    if (cellFont.bold() == bold) return;
    cellFont.setBold(bold);
    setFont(cellFont);
}

bool DialCellEdit::RefusesTypedText(const QString& text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return true;
    }
    return false;
}

QVariant DialCellEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Keys reach the cell as keys: no input method composes "^" and "4" into "⁴".
    if (query == Qt::ImEnabled) return false;
    return LongLineEdit::inputMethodQuery(query);
}

QSize DialCellEdit::sizeHint() const {
    return SizeForCharacters(4);  // three digits, and room around them
}

QSize DialCellEdit::minimumSizeHint() const {
    return sizeHint();
}

bool DialCellEdit::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        ShowToolTip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    return LongLineEdit::event(event);
}

void DialCellEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) emit spacePressed();
    LongLineEdit::keyPressEvent(event);
}

void DialCellEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool returning = reason == Qt::ActiveWindowFocusReason && focusedWhenWindowLeft_;
    focusedWhenWindowLeft_ = false;
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText()) {
        selectAll();
    }
    LongLineEdit::focusInEvent(event);
    // Coming back from the cell's own context menu or from the menu bar is not entering it, and
    // neither is the window coming back to the foreground: the text, cursor and selection stay
    // as they were.
    if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) return;
    if (returning) {
        emit returned();
        return;
    }
    // The focus can also arrive with the window's activation when a click on this cell reached
    // the window before the activation did: that is an entry.
    selectOnRelease_ = reason == Qt::MouseFocusReason;
    emit entered();
}

void DialCellEdit::focusOutEvent(QFocusEvent* event) {
    // The line shows its text from the start again, so that the end of a long text does not
    // read as another number.
    LongLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Opening the cell's context menu or the menu bar, or switching to another program, is not
    // leaving it.
    if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) return;
    focusedWhenWindowLeft_ = reason == Qt::ActiveWindowFocusReason;
    if (!focusedWhenWindowLeft_) emit left();
}

void DialCellEdit::mousePressEvent(QMouseEvent* event) {
    // The press that gave the cell the focus selects the whole text, not a place in it.
    if (selectOnRelease_ && event->button() != Qt::RightButton) {
        selectAll();
        return;
    }
    LongLineEdit::mousePressEvent(event);
}

void DialCellEdit::mouseReleaseEvent(QMouseEvent* event) {
    LongLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
    }
}

void DialCellEdit::ShowToolTip(const QHelpEvent& event) {
    // A cell shows three digits or so. A text much longer than that cannot fit whatever the
    // font, and is not measured; a tooltip holds a few lines of it.
    constexpr qsizetype kNeverFits = 256;
    constexpr qsizetype kLineLength = 64;
    constexpr qsizetype kShownLines = 8;
    const QString& value = text();
    const bool fits =
        value.size() < kNeverFits && fontMetrics().horizontalAdvance(value) <= LineRect().width();
    if (fits) {
        QToolTip::hideText();
        return;
    }
    QStringList lines;
    for (qsizetype start = 0; start < value.size() && lines.size() < kShownLines;
         start += kLineLength) {
        lines.append(value.mid(start, kLineLength));
    }
    if (value.size() > kLineLength * kShownLines) {
        lines.back().append(QChar(0x2026));  // …
        lines.append(QStringLiteral("(%1 characters)").arg(value.size()));
    }
    QToolTip::showText(event.globalPos(), lines.join(QLatin1Char('\n')), this);
}

}  // namespace figcalc::ui
