#include "dial_cell_edit.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <limits>

namespace figcalc::ui {

DialCellEdit::DialCellEdit(QWidget* parent) : QLineEdit(QStringLiteral("0"), parent) {
    setAlignment(Qt::AlignCenter);
    // No length limit of our own: the toolkit's default of 32767 characters would cut a
    // pasted text short.
    setMaxLength(std::numeric_limits<int>::max());
    // The cells are small; the style's frame margins would leave no room for two digits.
    setTextMargins(0, 0, 0, 0);
    setColours(Qt::white, Qt::black);
    // Digits pass straight from the keys: no composing of "^" and "4" into "⁴", no candidate
    // window of an input method. Whatever an input method still commits is filtered below.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Connected before anyone else can connect: whoever hears of a change after this cell
    // reads the new text. A cell the user is not in shows its text from the start, whoever
    // set it.
    connect(this, &QLineEdit::textChanged, this, [this] {
        numbersRead_ = false;
        if (!hasFocus()) setCursorPosition(0);
    });
}

void DialCellEdit::setCodeText(std::string code) {
    codeText_ = std::move(code);
    numbersRead_ = false;
}

const CellNumbers& DialCellEdit::numbers() const {
    if (!numbersRead_) {
        numbers_ = ReadCell(text().toStdString(), codeText_);
        numbersRead_ = true;
    }
    return numbers_;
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

bool DialCellEdit::RefusesKey(const QKeyEvent& event) {
    // Backspace passes, and so do keys that type nothing: Delete, the arrows, Home, End
    // (Qt gives Delete the text "\x7f"). Of the typed characters only digits pass; every other
    // one, control characters included, is refused.
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) return false;
    if (IsEditingKey(event)) return false;
    return RefusesTypedText(event.text());
}

bool DialCellEdit::IsEditingKey(const QKeyEvent& event) {
    // They type the control characters the filter refuses, but the line edit takes them as
    // the desktop's editing keys, as every other text field does. What Ctrl+V pastes is not
    // filtered, as no paste is.
    for (QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord}) {
        if (event.matches(key)) return true;
    }
    return false;
}

bool DialCellEdit::RefusesTypedText(const QString& text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return true;
    }
    return false;
}

QVariant DialCellEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The line edit would answer that it takes input methods whatever its attribute says.
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

bool DialCellEdit::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        ShowToolTip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void DialCellEdit::focusInEvent(QFocusEvent* event) {
    const bool returning = event->reason() == Qt::ActiveWindowFocusReason && focusedWhenWindowLeft_;
    focusedWhenWindowLeft_ = false;
    QLineEdit::focusInEvent(event);
    // Coming back from the cell's own context menu is not entering it, and neither is the
    // window coming back to the foreground: the text, cursor and selection stay as they were.
    if (event->reason() == Qt::PopupFocusReason) return;
    if (returning) {
        emit returned();
        return;
    }
    // The focus can also arrive with the window's activation when a click on this cell reached
    // the window before the activation did: that is an entry.
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
    emit entered();
}

void DialCellEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Opening the cell's context menu, or switching to another program, is not leaving it.
    if (event->reason() == Qt::PopupFocusReason) return;
    focusedWhenWindowLeft_ = event->reason() == Qt::ActiveWindowFocusReason;
    if (focusedWhenWindowLeft_) return;
    // A text longer than the cell would otherwise stay scrolled to where the cursor was, and
    // its end would read as another number.
    setCursorPosition(0);
    emit left();
}

void DialCellEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) emit spacePressed();
    if (RefusesKey(*event)) {
        event->accept();  // swallowed: nothing inserted, no shortcut run
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DialCellEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!RefusesTypedText(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // A composition still in progress stays on show; what it commits goes nowhere, and neither
    // does any replacement of text around the cursor that came with it.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
    event->accept();
}

void DialCellEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (selectOnRelease_) selectAll();
}

void DialCellEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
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
    bool fits = value.size() < kNeverFits;
    if (fits) {
        QStyleOptionFrame frame;
        initStyleOption(&frame);
        const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this);
        constexpr int kLineEditMargin = 2;  // the line edit's own margin on either side
        fits = fontMetrics().horizontalAdvance(value) <= inside.width() - 2 * kLineEditMargin;
    }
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
