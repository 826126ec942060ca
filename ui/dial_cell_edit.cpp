#include "dial_cell_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <QToolTip>
#include <algorithm>
#include <new>

#include "cell_accessible.h"

namespace figcalc::ui {
namespace {

// The line edit's own margins inside the frame's contents, which the cells keep so that their
// digits stand where they always stood.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// The selection offered to the desktop's selection clipboard (the middle button's). Another
// program asks for it now and then, the cell changes it with every drag and Shift+arrow: the
// text is shared with the cell, and the selected part is copied out only when asked for.
class OfferedSelection : public QMimeData {
  public:
    OfferedSelection(QString text, qsizetype start, qsizetype length)
        : text_(std::move(text)), start_(start), length_(length) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/plain");
    }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType != QLatin1String("text/plain")) return {};
        const QString selected = text_.mid(start_, length_);
        if (type.id() == QMetaType::QByteArray) return selected.toUtf8();
        return selected;
    }

  private:
    QString text_;
    qsizetype start_;
    qsizetype length_;
};

}  // namespace

DialCellEdit::DialCellEdit(QWidget* parent) : QWidget(parent) {
    InstallCellAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setColours(Qt::white, Qt::black);
    editor_.setText(QStringLiteral("0"));
    Sync();
}

void DialCellEdit::setText(const QString& text) {
    try {
        valueReading_.Reserve(static_cast<std::size_t>(text.size()));
        editor_.setText(text);
    } catch (const std::bad_alloc&) {
        return;  // the cell is as it was
    }
    Sync();
}

void DialCellEdit::setCursorPosition(int position) {
    editor_.moveCursor(position, false);
    Sync();
}

int DialCellEdit::selectionStart() const {
    return editor_.hasSelection() ? static_cast<int>(editor_.selectionStart()) : -1;
}

int DialCellEdit::selectionLength() const {
    return static_cast<int>(editor_.selectionEnd() - editor_.selectionStart());
}

void DialCellEdit::setSelection(int start, int length) {
    editor_.select(start, static_cast<qsizetype>(start) + length);
    Sync();
}

void DialCellEdit::selectAll() {
    editor_.selectAll();
    Sync();
}

void DialCellEdit::deselect() {
    editor_.moveCursor(editor_.cursor(), false);
    Sync();
}

void DialCellEdit::home(bool mark) {
    editor_.moveCursor(0, mark);
    Sync();
}

void DialCellEdit::end(bool mark) {
    editor_.moveCursor(editor_.size(), mark);
    Sync();
}

void DialCellEdit::undo() {
    try {
        valueReading_.Reserve(static_cast<std::size_t>(editor_.sizeAfterUndo()));
        editor_.undo();
    } catch (const std::bad_alloc&) {  // nothing undone
    }
    Sync();
}

void DialCellEdit::redo() {
    try {
        valueReading_.Reserve(static_cast<std::size_t>(editor_.sizeAfterRedo()));
        editor_.redo();
    } catch (const std::bad_alloc&) {  // nothing redone
    }
    Sync();
}

void DialCellEdit::cut() {
    if (!editor_.hasSelection()) return;
    try {
        QGuiApplication::clipboard()->setText(editor_.selectedText());
        editor_.separate();
        editor_.removeSelection();
    } catch (const std::bad_alloc&) {  // nothing cut
    }
    Sync();
}

void DialCellEdit::copy() const {
    if (!editor_.hasSelection()) return;
    try {
        QGuiApplication::clipboard()->setText(editor_.selectedText());
    } catch (const std::bad_alloc&) {  // the clipboard keeps what it held
    }
}

void DialCellEdit::paste() {
    Paste(QClipboard::Clipboard);
}

void DialCellEdit::insert(const QString& inserted) {
    Insert(inserted, CellEditor::EditKind::Whole);
    Sync();
}

void DialCellEdit::Paste(QClipboard::Mode mode) {
    try {
        const QString pasted = QGuiApplication::clipboard()->text(mode);
        if (pasted.isEmpty() && !editor_.hasSelection()) return;
        insert(pasted);
    } catch (const std::bad_alloc&) {
        // A text too large for the memory left stays on the clipboard; the cell is as it was.
    }
}

void DialCellEdit::Insert(const QString& inserted, CellEditor::EditKind kind) {
    try {
        valueReading_.Reserve(static_cast<std::size_t>(editor_.size() + inserted.size()));
        if (kind == CellEditor::EditKind::Whole) editor_.separate();
        editor_.insert(inserted, kind);
    } catch (const std::bad_alloc&) {  // the cell is as it was
    }
}

void DialCellEdit::OfferSelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!editor_.hasSelection() || !clipboard->supportsSelection()) return;
    clipboard->setMimeData(new OfferedSelection(editor_.text(), editor_.selectionStart(),
                                                editor_.selectionEnd() - editor_.selectionStart()),
                           QClipboard::Selection);
}

void DialCellEdit::setCodeText(std::string code) {
    codeText_ = std::move(code);
    numbersRead_ = false;
}

const CellNumbers& DialCellEdit::numbers() const {
    if (!numbersRead_) {
        numbers_ = ReadCell(valueReading_.Value(), codeText_);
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
    // They type the control characters the filter refuses, but the cell takes them as the
    // desktop's editing keys, as every other text field does. What Ctrl+V pastes is not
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
    // Keys reach the cell as keys: no input method composes "^" and "4" into "⁴".
    if (query == Qt::ImEnabled) return false;
    return QWidget::inputMethodQuery(query);
}

QSize DialCellEdit::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QLatin1Char('x')) * 4 + 2 * kHorizontalMargin + 4,
            metrics.height() + 2 * kVerticalMargin + 4};
}

QSize DialCellEdit::minimumSizeHint() const {
    return sizeHint();
}

// ---- events

bool DialCellEdit::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip:
            ShowToolTip(*static_cast<QHelpEvent*>(event));
            return true;
        case QEvent::ShortcutOverride:
            // Keys the cell edits with are the cell's, not the window's shortcuts.
            if (auto* key = static_cast<QKeyEvent*>(event);
                !RefusesKey(*key) && OverridesShortcut(*key)) {
                key->accept();
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

bool DialCellEdit::OverridesShortcut(const QKeyEvent& event) {
    for (QKeySequence::StandardKey key : {QKeySequence::Copy,
                                          QKeySequence::MoveToNextWord,
                                          QKeySequence::MoveToPreviousWord,
                                          QKeySequence::MoveToStartOfLine,
                                          QKeySequence::MoveToEndOfLine,
                                          QKeySequence::MoveToStartOfDocument,
                                          QKeySequence::MoveToEndOfDocument,
                                          QKeySequence::SelectNextWord,
                                          QKeySequence::SelectPreviousWord,
                                          QKeySequence::SelectStartOfLine,
                                          QKeySequence::SelectEndOfLine,
                                          QKeySequence::SelectStartOfBlock,
                                          QKeySequence::SelectEndOfBlock,
                                          QKeySequence::SelectStartOfDocument,
                                          QKeySequence::SelectAll,
                                          QKeySequence::SelectEndOfDocument,
                                          QKeySequence::Paste,
                                          QKeySequence::Cut,
                                          QKeySequence::Redo,
                                          QKeySequence::Undo,
                                          QKeySequence::DeleteCompleteLine}) {
        if (event.matches(key)) return true;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier &&
        modifiers != Qt::KeypadModifier) {
        return false;
    }
    switch (event.key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        default:
            return event.key() < Qt::Key_Escape;  // the printable keys
    }
}

void DialCellEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) emit spacePressed();
    if (RefusesKey(*event)) {
        event->accept();  // swallowed: nothing inserted, no shortcut run
        return;
    }
    if (!ProcessKey(*event)) {
        event->ignore();  // Up, Down, Enter, Escape and the like are the window's
        return;
    }
    // A key that leaves text selected offers it to the middle button, as line edits do.
    OfferSelection();
    event->accept();
    RestartBlinking();
    Sync();
}

bool DialCellEdit::ProcessKey(const QKeyEvent& event) {
    CellEditor& e = editor_;
    const auto is = [&event](QKeySequence::StandardKey key) { return event.matches(key); };
    try {
        if (is(QKeySequence::Undo)) {
            undo();
        } else if (is(QKeySequence::Redo)) {
            redo();
        } else if (is(QKeySequence::SelectAll)) {
            e.selectAll();
        } else if (is(QKeySequence::Copy)) {
            copy();
        } else if (is(QKeySequence::Paste)) {
            // Ctrl+Shift+Insert pastes the selection clipboard, as on every X11 desktop.
            const bool selection = event.key() == Qt::Key_Insert &&
                                   event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
        } else if (is(QKeySequence::Cut)) {
            cut();
        } else if (is(QKeySequence::MoveToStartOfLine) || is(QKeySequence::MoveToStartOfBlock)) {
            e.moveCursor(0, false);
        } else if (is(QKeySequence::MoveToEndOfLine) || is(QKeySequence::MoveToEndOfBlock)) {
            e.moveCursor(e.size(), false);
        } else if (is(QKeySequence::SelectStartOfLine) || is(QKeySequence::SelectStartOfBlock)) {
            e.moveCursor(0, true);
        } else if (is(QKeySequence::SelectEndOfLine) || is(QKeySequence::SelectEndOfBlock)) {
            e.moveCursor(e.size(), true);
        } else if (is(QKeySequence::MoveToNextChar)) {
            e.moveCursor(e.hasSelection() && ArrowLeavesSelectionAtItsEnd()
                             ? e.selectionEnd()
                             : e.nextCharacter(e.cursor()),
                         false);
        } else if (is(QKeySequence::SelectNextChar)) {
            e.moveCursor(e.nextCharacter(e.cursor()), true);
        } else if (is(QKeySequence::MoveToPreviousChar)) {
            e.moveCursor(e.hasSelection() && ArrowLeavesSelectionAtItsEnd()
                             ? e.selectionStart()
                             : e.previousCharacter(e.cursor()),
                         false);
        } else if (is(QKeySequence::SelectPreviousChar)) {
            e.moveCursor(e.previousCharacter(e.cursor()), true);
        } else if (is(QKeySequence::MoveToNextWord)) {
            e.moveCursor(e.nextWord(e.cursor()), false);
        } else if (is(QKeySequence::MoveToPreviousWord)) {
            e.moveCursor(e.previousWord(e.cursor()), false);
        } else if (is(QKeySequence::SelectNextWord)) {
            e.moveCursor(e.nextWord(e.cursor()), true);
        } else if (is(QKeySequence::SelectPreviousWord)) {
            e.moveCursor(e.previousWord(e.cursor()), true);
        } else if (is(QKeySequence::Delete)) {
            e.del();
        } else if (is(QKeySequence::DeleteEndOfWord)) {
            // From the cursor to the next word's start, selected or not.
            e.moveCursor(e.nextWord(e.cursor()), true);
            e.del();
        } else if (is(QKeySequence::DeleteStartOfWord)) {
            // Back to the word's start; at the text's start, nothing.
            e.moveCursor(e.previousWord(e.cursor()), true);
            if (e.hasSelection()) e.del();
        } else if (event.key() == Qt::Key_Backspace) {
            if (event.modifiers() & Qt::ControlModifier) {
                e.moveCursor(e.previousWord(e.cursor()), true);
                e.del();
            } else {
                e.backspace();
            }
        } else if ((event.modifiers() & Qt::ControlModifier) &&
                   (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down)) {
            // Taken, as line edits take them for their completion; there is none here.
        } else if (!event.text().isEmpty() && !RefusesTypedText(event.text())) {
            Insert(event.text(), CellEditor::EditKind::Typing);
        } else {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the edit: the cell stays as it was.
    }
    return true;
}

bool DialCellEdit::ArrowLeavesSelectionAtItsEnd() {
    // On X11 desktops an arrow key ends a selection at its own end; with Windows' keys (which
    // the toolkit uses where no desktop says otherwise) it moves on from the cursor. The two
    // are told apart by a key only X11 desktops bind: Ctrl+U, deleting the whole line.
    return !QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine).isEmpty();
}

void DialCellEdit::inputMethodEvent(QInputMethodEvent* event) {
    // What an input method still commits goes through the keys' filter: a commit with any
    // non-digit inserts nothing and replaces nothing.
    const QString committed = event->commitString();
    event->accept();
    if (committed.isEmpty() || RefusesTypedText(committed)) return;
    Insert(committed, CellEditor::EditKind::Typing);
    Sync();
}

void DialCellEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    const bool returning = reason == Qt::ActiveWindowFocusReason && focusedWhenWindowLeft_;
    focusedWhenWindowLeft_ = false;
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !editor_.hasSelection()) {
        editor_.selectAll();
    }
    RestartBlinking();
    Sync();
    update();
    // Coming back from the cell's own context menu is not entering it, and neither is the
    // window coming back to the foreground: the text, cursor and selection stay as they were.
    if (reason == Qt::PopupFocusReason) return;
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
    const Qt::FocusReason reason = event->reason();
    blinkTimer_.stop();
    update();
    // Opening the cell's context menu, or switching to another program, is not leaving it.
    if (reason == Qt::PopupFocusReason) return;
    focusedWhenWindowLeft_ = reason == Qt::ActiveWindowFocusReason;
    if (focusedWhenWindowLeft_) return;
    // A text longer than the cell would otherwise stay scrolled to where the cursor was, and
    // its end would read as another number.
    editor_.moveCursor(0, false);
    Sync();
    emit left();
}

void DialCellEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) return;  // the context menu's
    const QPoint at = event->position().toPoint();
    if (tripleClickTimer_.isActive() &&
        (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        editor_.selectAll();  // the third click of a triple click
    } else {
        editor_.moveCursor(positionAt(at), event->modifiers() & Qt::ShiftModifier);
    }
    if (selectOnRelease_) editor_.selectAll();
    RestartBlinking();
    Sync();
}

void DialCellEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Dragging past an edge moves the cursor to the last character shown there; the view then
    // scrolls on, and the next move goes further.
    editor_.moveCursor(positionAt(event->position().toPoint()), true);
    Sync();
}

void DialCellEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OfferSelection();
    } else if (event->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection() &&
               rect().contains(event->position().toPoint())) {
        editor_.moveCursor(editor_.cursor(), false);
        Paste(QClipboard::Selection);
    }
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        editor_.selectAll();
    }
    Sync();
}

void DialCellEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    editor_.selectWordAt(positionAt(event->position().toPoint()));
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
    tripleClickAt_ = event->position().toPoint();
    Sync();
}

void DialCellEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void DialCellEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void DialCellEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // The cursor shows where the text would go.
    editor_.moveCursor(positionAt(event->position().toPoint()), false);
    showsDropCursor_ = true;
    event->acceptProposedAction();
    Sync();
    update();
}

void DialCellEdit::dragLeaveEvent(QDragLeaveEvent*) {
    showsDropCursor_ = false;
    update();
}

void DialCellEdit::dropEvent(QDropEvent* event) {
    showsDropCursor_ = false;
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull()) {
        event->ignore();
        update();
        return;
    }
    editor_.moveCursor(positionAt(event->position().toPoint()), false);
    insert(dropped);
    event->acceptProposedAction();
}

QMenu* DialCellEdit::CreateContextMenu() {
    // The desktop's own edit menu, in its own words and translations.
    const auto tr = [](const char* text) { return QCoreApplication::translate("QLineEdit", text); };
    const auto withKey = [](QString text, QKeySequence::StandardKey key) {
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        return keys.isEmpty() ? text : text + QLatin1Char('\t') + keys;
    };
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool selection = editor_.hasSelection();
    struct Entry {
        const char* text;
        QKeySequence::StandardKey key;
        const char* name;
        bool enabled;
        void (DialCellEdit::*run)();
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const Entry entries[] = {
        {"&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), &DialCellEdit::undo},
        {"&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), &DialCellEdit::redo},
        {nullptr, QKeySequence::UnknownKey, nullptr, false, nullptr},
        {"Cu&t", QKeySequence::Cut, "edit-cut", selection, &DialCellEdit::cut},
        {"&Copy", QKeySequence::Copy, "edit-copy", selection, nullptr},
        {"&Paste", QKeySequence::Paste, "edit-paste", clipboard != nullptr && clipboard->hasText(),
         &DialCellEdit::paste},
        {"Delete", QKeySequence::UnknownKey, "edit-delete", selection,
         &DialCellEdit::DeleteSelection},
        {nullptr, QKeySequence::UnknownKey, nullptr, false, nullptr},
        {"Select All", QKeySequence::SelectAll, "select-all",
         !editor_.text().isEmpty() &&
             editor_.selectionEnd() - editor_.selectionStart() < editor_.size(),
         &DialCellEdit::selectAll},
    };
    for (const Entry& entry : entries) {
        if (entry.text == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(withKey(tr(entry.text), entry.key));
        action->setObjectName(QLatin1String(entry.name));
        action->setEnabled(entry.enabled);
        if (entry.run != nullptr) {
            connect(action, &QAction::triggered, this, entry.run);
        } else {
            connect(action, &QAction::triggered, this, [this] { copy(); });
        }
    }
    return menu;
}

void DialCellEdit::DeleteSelection() {
    editor_.separate();
    try {
        editor_.removeSelection();
    } catch (const std::bad_alloc&) {  // nothing deleted
    }
    Sync();
}

// ---- after every change

void DialCellEdit::Sync() {
    const qsizetype changedFrom = editor_.takeChangedFrom();
    const bool changed = changedFrom <= editor_.size();
    if (changed) {
        // Room for the reading was made before the edit; it cannot run out of memory here.
        const auto* data = reinterpret_cast<const char16_t*>(editor_.text().constData());
        valueReading_.Update({data, static_cast<std::size_t>(editor_.size())},
                             static_cast<std::size_t>(changedFrom));
        numbersRead_ = false;
        layoutValid_ = false;
        // A cell the user is not in shows its text from the start, whoever set it.
        if (!hasFocus()) editor_.moveCursor(0, false);
    }
    const bool moved = editor_.cursor() != syncedCursor_ || editor_.anchor() != syncedAnchor_;
    if (changed || moved) update();
    if (QAccessible::isActive()) TellScreenReader(changed);
    syncedCursor_ = editor_.cursor();
    syncedAnchor_ = editor_.anchor();
    if (changed) emit textChanged(editor_.text());
}

void DialCellEdit::TellScreenReader(bool textChanged) {
    try {
        if (textChanged) {
            const CellEditor::Change& change = editor_.lastChange();
            if (!change.removed.isEmpty()) {
                QAccessibleTextRemoveEvent removal(this, static_cast<int>(change.position),
                                                   change.removed);
                QAccessible::updateAccessibility(&removal);
            }
            if (change.insertedLength > 0) {
                QAccessibleTextInsertEvent insertion(
                    this, static_cast<int>(change.position),
                    editor_.text().mid(change.position, change.insertedLength));
                QAccessible::updateAccessibility(&insertion);
            }
        }
        if (editor_.anchor() != syncedAnchor_ ||
            (editor_.hasSelection() && editor_.cursor() != syncedCursor_)) {
            QAccessibleTextSelectionEvent selection(this,
                                                    static_cast<int>(editor_.selectionStart()),
                                                    static_cast<int>(editor_.selectionEnd()));
            selection.setCursorPosition(static_cast<int>(editor_.cursor()));
            QAccessible::updateAccessibility(&selection);
        } else if (editor_.cursor() != syncedCursor_) {
            QAccessibleTextCursorEvent cursor(this, static_cast<int>(editor_.cursor()));
            QAccessible::updateAccessibility(&cursor);
        }
    } catch (const std::bad_alloc&) {
        // A screen reader misses one change of a huge text rather than the program stopping.
    }
}

// ---- what the cell shows

void DialCellEdit::InitStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect DialCellEdit::LineRect() const {
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const int height = fontMetrics().height();
    const int top = inside.y() + (inside.height() - height + 1) / 2;
    return {inside.x() + kHorizontalMargin, top, inside.width() - 2 * kHorizontalMargin, height};
}

void DialCellEdit::UpdateView() {
    const QRect line = LineRect();
    const int width = line.width();
    const qsizetype size = editor_.size();
    const qsizetype cursor = editor_.cursor();

    // Enough characters either side to fill the view however the cursor stands in it.
    const qsizetype margin = 32 + std::max(0, width);
    if (std::abs(cursor - scrollOrigin_) > 4 * margin) {
        // A jump far away (Home, End, undo): the view starts at the cursor when it went back,
        // ends at it when it went on.
        scrollOffset_ = cursor > scrollOrigin_ ? -(width - 1) : 0;
        scrollOrigin_ = cursor;
        scrollFromStart_ = false;
    }
    scrollOrigin_ = std::min(scrollOrigin_, size);
    // On a grid, so that the cursor moving by a few characters keeps the same layout.
    constexpr qsizetype kGrid = 64;
    qsizetype start =
        std::max<qsizetype>(0, (std::min(cursor, scrollOrigin_) - margin) / kGrid * kGrid);
    qsizetype end =
        std::min(size, (std::max(cursor, scrollOrigin_) + margin + kGrid - 1) / kGrid * kGrid);
    const QString& text = editor_.text();
    if (start > 0 && text[start].isLowSurrogate()) --start;
    if (end < size && text[end].isLowSurrogate()) ++end;

    if (!layoutValid_ || start != layoutStart_ || end != layoutEnd_) {
        QString shown(end - start, Qt::Uninitialized);
        for (qsizetype k = start; k < end; ++k)
            shown[k - start] = CellEditor::Shown(text[k]);
        layout_.setText(shown);
        layout_.setFont(font());
        QTextOption option = layout_.textOption();
        option.setTextDirection(Qt::LeftToRight);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout_.setTextOption(option);
        layout_.setCacheEnabled(true);
        layout_.beginLayout();
        layout_.createLine();
        layout_.endLayout();
        layoutStart_ = start;
        layoutEnd_ = end;
        layoutValid_ = true;
    }

    // The line edit's scrolling, on the laid-out part: centred when the whole text fits, else
    // scrolled just enough to keep the cursor in view.
    const QTextLine textLine = layout_.lineAt(0);
    const int cix = qRound(textLine.cursorToX(static_cast<int>(cursor - start)));
    const int widthUsed = qRound(textLine.naturalTextWidth()) + 1;
    const bool whole = start == 0 && end == size;
    int h =
        start == 0 && scrollFromStart_
            ? scrollPixels_
            : qRound(textLine.cursorToX(static_cast<int>(scrollOrigin_ - start))) + scrollOffset_;
    if (whole && widthUsed <= width) {
        h = (widthUsed - width) / 2;
    } else if (cix - h >= width) {
        h = cix - width + 1;
    } else if (cix - h < 0 && h < widthUsed) {
        h = cix;
    } else if (end == size && widthUsed - h < width) {
        h = widthUsed - width + 1;
    } else if (start == 0) {
        h = std::max(0, h);
    }
    hscroll_ = h;
    // Kept in pixels from the text's start, as the line edit keeps it, while the laid-out part
    // starts there; and always as a character and an offset from it, which outlives a layout
    // of another part of a long text.
    scrollFromStart_ = start == 0;
    scrollPixels_ = h;
    const int origin = textLine.xToCursor(std::max(0, h), QTextLine::CursorBetweenCharacters);
    scrollOrigin_ = start + origin;
    scrollOffset_ = h - qRound(textLine.cursorToX(origin));
}

void DialCellEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(inside);

    UpdateView();
    const QRect line = LineRect();
    const QTextLine textLine = layout_.lineAt(0);
    const QPointF topLeft(line.x() - hscroll_,
                          line.y() - (qRound(textLine.ascent()) - fontMetrics().ascent()));
    QList<QTextLayout::FormatRange> selections;
    const qsizetype selectedFrom = std::max(editor_.selectionStart(), layoutStart_);
    const qsizetype selectedTo = std::min(editor_.selectionEnd(), layoutEnd_);
    if (selectedFrom < selectedTo) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(selectedFrom - layoutStart_);
        range.length = static_cast<int>(selectedTo - selectedFrom);
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(range);
    }
    painter.setPen(palette().text().color());
    layout_.draw(&painter, topLeft, selections, inside);
    if (ShowsCursor() && blinkOn_) {
        layout_.drawCursor(&painter, topLeft, static_cast<int>(editor_.cursor() - layoutStart_),
                           style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    }
}

bool DialCellEdit::ShowsCursor() const {
    if (showsDropCursor_) return true;
    if (!hasFocus()) return false;
    if (!editor_.hasSelection()) return true;
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this) != 0;
}

QRect DialCellEdit::CursorRect() {
    UpdateView();
    const QRect line = LineRect();
    const QTextLine textLine = layout_.lineAt(0);
    const int x = qRound(textLine.cursorToX(static_cast<int>(editor_.cursor() - layoutStart_)));
    constexpr int kAround = 5;  // room for the cursor's width and the glyphs' overhang
    return {line.x() + x - hscroll_ - kAround, line.y(), 2 * kAround + 4,
            qRound(textLine.height()) + 1};
}

void DialCellEdit::RestartBlinking() {
    blinkOn_ = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flashTime >= 2) {
        blinkTimer_.start(flashTime / 2, this);
    } else {
        blinkTimer_.stop();
    }
}

void DialCellEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        blinkOn_ = !blinkOn_;
        // Only the cursor is drawn again, from the few characters already laid out.
        if (ShowsCursor()) update(CursorRect());
    } else if (event->timerId() == tripleClickTimer_.timerId()) {
        tripleClickTimer_.stop();
    } else {
        QWidget::timerEvent(event);
    }
}

void DialCellEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        layoutValid_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

void DialCellEdit::resizeEvent(QResizeEvent* event) {
    layoutValid_ = false;
    QWidget::resizeEvent(event);
}

QRect DialCellEdit::characterRect(qsizetype position) {
    UpdateView();
    if (position < layoutStart_ || position >= layoutEnd_) return {};
    const QRect line = LineRect();
    const QTextLine textLine = layout_.lineAt(0);
    const qreal x = textLine.cursorToX(static_cast<int>(position - layoutStart_));
    const qreal next =
        textLine.cursorToX(static_cast<int>(editor_.nextCharacter(position) - layoutStart_));
    return QRect(line.x() + qRound(x) - hscroll_, line.y(), qRound(next - x),
                 qRound(textLine.height()));
}

qsizetype DialCellEdit::positionAt(QPoint point) {
    UpdateView();
    const QTextLine textLine = layout_.lineAt(0);
    const int x = point.x() - LineRect().x() + hscroll_;
    return layoutStart_ + textLine.xToCursor(x, QTextLine::CursorBetweenCharacters);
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
