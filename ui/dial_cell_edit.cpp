#include "dial_cell_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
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
    const QString text = event.text();
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return true;
    }
    return false;
}

void DialCellEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from the cell's own context menu is not entering it. Coming back from
    // another program arms the list again, which changes nothing when it was already armed
    // for this cell, and is right whenever the activation and the click that moved the focus
    // here arrive in another order.
    if (event->reason() == Qt::PopupFocusReason) return;
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
    emit entered();
}

void DialCellEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Opening the cell's context menu, or switching to another program, is not leaving it.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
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

}  // namespace figcalc::ui
