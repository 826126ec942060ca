#include "long_line_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include <algorithm>
#include <memory>
#include <new>

#include "clipboard_text.h"
#include "key_bindings.h"

namespace figcalc::ui {
namespace {

// The toolkit's line edit's own margins inside the frame's contents, kept so that text stands
// where it stands in every other text field.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// What the line puts on the clipboard or offers to the desktop's selection clipboard (the
// middle button's) is read from the line itself while it lasts: another program asks for it
// now and then, the line changes the selection with every drag and Shift+arrow, and a copy of a
// pasted hundred megabytes, or a share of the text that its next edit would have to copy, is
// made for nobody. The line's edits are noted in the part instead (see CopiedText), and the
// part is made when it is asked for.
class OfferedText : public QMimeData {
  public:
    explicit OfferedText(std::shared_ptr<const LongLineEdit::OfferedPart> part)
        : part_(std::move(part)) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/plain");
    }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType != QLatin1String("text/plain")) return {};
        const QString selected = part_->Text();
        if (type.id() == QMetaType::QByteArray) return selected.toUtf8();
        return selected;
    }

  private:
    std::shared_ptr<const LongLineEdit::OfferedPart> part_;
};

// An offered part this short is made and kept apart at the first change that touches it: its
// copy costs less than the keystroke's drawing, and it then keeps nothing of the line's text
// alive, not even what a later change removes.
constexpr qsizetype kLongestPartKeptApart = 1 << 16;

// Whether Paste would insert anything: an empty text has nothing to paste. Told without making
// or fetching the text where that costs as much as the paste: a part of a line is never empty,
// and another program's text is taken for one; this program's other texts are short.
bool ClipboardHasText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) return false;
    if (dynamic_cast<const OfferedText*>(data) != nullptr ||
        ClipboardTextFromAnotherProgram(QClipboard::Clipboard)) {
        return true;
    }
    return !data->text().isEmpty();
}

}  // namespace

LongLineEdit::LongLineEdit(QWidget* parent) : QWidget(parent) {
    model_.setChangeHook(
        [this](const LineTextModel::Change& change) { NoteChangeInOffers(change); });
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

LongLineEdit::~LongLineEdit() {
    // What is still offered outlives the line: it keeps the text as it is now, shared, and the
    // changes since the offer.
    for (const std::shared_ptr<OfferedPart>& part : offers_) {
        if (part != nullptr && part->line != nullptr) {
            part->held = text();
            part->line = nullptr;
        }
    }
}

void LongLineEdit::NoteChangeInOffers(const LineTextModel::Change& change) {
    for (std::shared_ptr<OfferedPart>& part : offers_) {
        if (part == nullptr) continue;
        if (part.use_count() == 1) {  // the clipboard holds something else now
            part.reset();
            continue;
        }
        if (part->line == nullptr || part->copied.Spares(change)) continue;
        try {
            part->copied.Note(change);
            if (part->copied.length() <= kLongestPartKeptApart || part->copied.IsFull())
                KeepApart(*part);
        } catch (const std::bad_alloc&) {
            // The edit is made whatever the clipboard needs: the clipboard holds nothing.
            Withdraw(*part);
        }
    }
}

void LongLineEdit::KeepApart(OfferedPart& part) {
    QString text = part.Text();
    part.held = std::move(text);
    part.copied = CopiedText(0, part.held.size());
    part.line = nullptr;
}

void LongLineEdit::Withdraw(OfferedPart& part) {
    part.line = nullptr;
    part.held = QString();
    part.copied = CopiedText();
}

void LongLineEdit::Offer(QClipboard::Mode mode) {
    auto part = std::make_shared<OfferedPart>();
    part->line = this;
    part->copied =
        CopiedText(model_.selectionStart(), model_.selectionEnd() - model_.selectionStart());
    offers_[static_cast<std::size_t>(mode)] = part;
    QGuiApplication::clipboard()->setMimeData(new OfferedText(std::move(part)), mode);
}

void LongLineEdit::setText(const QString& text) {
    try {
        MakeRoomFor(text.size());
        model_.setText(text);
    } catch (const std::bad_alloc&) {
        return;  // the line is as it was
    }
    Sync();
}

void LongLineEdit::setCursorPosition(int position) {
    model_.moveCursor(position, false);
    Sync();
}

int LongLineEdit::selectionStart() const {
    return model_.hasSelection() ? static_cast<int>(model_.selectionStart()) : -1;
}

int LongLineEdit::selectionLength() const {
    return static_cast<int>(model_.selectionEnd() - model_.selectionStart());
}

void LongLineEdit::setSelection(int start, int length) {
    model_.select(start, static_cast<qsizetype>(start) + length);
    Sync();
}

void LongLineEdit::selectAll() {
    model_.selectAll();
    Sync();
}

void LongLineEdit::deselect() {
    model_.moveCursor(model_.cursor(), false);
    Sync();
}

void LongLineEdit::home(bool mark) {
    model_.moveCursor(0, mark);
    Sync();
}

void LongLineEdit::end(bool mark) {
    model_.moveCursor(model_.size(), mark);
    Sync();
}

void LongLineEdit::undo() {
    try {
        MakeRoomFor(model_.sizeAfterUndo());
        model_.undo();
    } catch (const std::bad_alloc&) {  // nothing undone
    }
    Sync();
}

void LongLineEdit::redo() {
    try {
        MakeRoomFor(model_.sizeAfterRedo());
        model_.redo();
    } catch (const std::bad_alloc&) {  // nothing redone
    }
    Sync();
}

void LongLineEdit::cut() {
    if (!model_.hasSelection()) return;
    try {
        Offer(QClipboard::Clipboard);  // taken out of the text as the text changes
        model_.separate();
        model_.removeSelection();
    } catch (const std::bad_alloc&) {  // nothing cut
    }
    Sync();
}

void LongLineEdit::copy() {
    if (!model_.hasSelection()) return;
    try {
        Offer(QClipboard::Clipboard);
    } catch (const std::bad_alloc&) {  // the clipboard keeps what it held
    }
}

void LongLineEdit::paste() {
    PasteFrom(QClipboard::Clipboard);
}

void LongLineEdit::insert(const QString& inserted) {
    Replace(inserted, LineTextModel::EditKind::Whole);
    Sync();
}

void LongLineEdit::PasteFrom(QClipboard::Mode mode) {
    bool pastedWhole = false;
    try {
        std::optional<QString> arrived = ClipboardText(mode);
        if (!arrived || (arrived->isEmpty() && !model_.hasSelection())) return;
        QString pasted = std::move(*arrived);
        // A text that the clipboard still holds (one this program put there) is taken as a copy
        // of the line's own: shared, the first keystroke after it would copy it whole.
        if (!pasted.isDetached()) pasted = QString(pasted.constData(), pasted.size());
        pastedWhole = Replace(pasted, LineTextModel::EditKind::Whole);
        Sync();
    } catch (const std::bad_alloc&) {
        // A text too large for the memory left stays on the clipboard; the line is as it was.
    }
    if (!pastedWhole) GiveBackFreedMemory();
}

bool LongLineEdit::Replace(const QString& inserted, LineTextModel::EditKind kind) {
    try {
        MakeRoomFor(model_.size() + inserted.size());
        if (kind == LineTextModel::EditKind::Whole) model_.separate();
        model_.insert(inserted, kind);
        return true;
    } catch (const std::bad_alloc&) {  // the line is as it was
        return false;
    }
}

void LongLineEdit::OfferSelection() {
    if (!model_.hasSelection() || !QGuiApplication::clipboard()->supportsSelection()) return;
    Offer(QClipboard::Selection);
}

bool LongLineEdit::RefusesKey(const QKeyEvent& event) const {
    // Backspace passes, and so do keys that type nothing: Delete, the arrows, Home, End
    // (Qt gives Delete the text "\x7f"), and the editing keys.
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) return false;
    if (IsEditingKey(event)) return false;
    return RefusesTyped(event.text());
}

bool LongLineEdit::RefusesTyped(const QString& typed) const {
    // Control characters are never typed into a line, filter or none.
    const bool printable =
        std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    return !printable || (filter_ != nullptr && filter_->Refuses(typed));
}

bool LongLineEdit::IsEditingKey(const QKeyEvent& event) {
    // They type the control characters the filter refuses, but the line takes them as the
    // desktop's editing keys, as every other text field does. What Ctrl+V pastes is not
    // filtered, as no paste is.
    const StandardKeys bound = StandardKeys::Of(event);
    if (!bound.any()) return false;  // a digit, a letter: no editing key
    for (QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord}) {
        if (bound.contains(key)) return true;
    }
    return false;
}

QSize LongLineEdit::SizeForCharacters(int characters) const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QLatin1Char('x')) * characters + 2 * kHorizontalMargin + 4,
            metrics.height() + 2 * kVerticalMargin + 4};
}

QSize LongLineEdit::sizeHint() const {
    return SizeForCharacters(17);  // as the toolkit's line edit
}

QSize LongLineEdit::minimumSizeHint() const {
    return SizeForCharacters(1);
}

// ---- events

bool LongLineEdit::event(QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const QScopedValueRollback moving(focusMoving_, true);
        return QWidget::event(event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the line edits with are the line's, not the window's shortcuts.
        if (auto* key = static_cast<QKeyEvent*>(event);
            !RefusesKey(*key) && OverridesShortcut(*key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool LongLineEdit::OverridesShortcut(const QKeyEvent& event) {
    const StandardKeys bound = StandardKeys::Of(event);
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
        if (bound.contains(key)) return true;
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

void LongLineEdit::keyPressEvent(QKeyEvent* event) {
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

bool LongLineEdit::ProcessKey(const QKeyEvent& event) {
    LineTextModel& e = model_;
    const StandardKeys bound = StandardKeys::Of(event);
    const auto is = [&bound](QKeySequence::StandardKey key) { return bound.contains(key); };
    // The arrows go by the text's order, which runs the other way on a line read right to
    // left: there Right goes back a character or a word, and Left on.
    const bool rightToLeft = e.direction() == Qt::RightToLeft;
    const auto rightOf = [&e, rightToLeft](qsizetype at) {
        return rightToLeft ? e.previousCharacter(at) : e.nextCharacter(at);
    };
    const auto leftOf = [&e, rightToLeft](qsizetype at) {
        return rightToLeft ? e.nextCharacter(at) : e.previousCharacter(at);
    };
    const auto wordRightOf = [&e, rightToLeft](qsizetype at) {
        return rightToLeft ? e.previousWord(at) : e.nextWord(at);
    };
    const auto wordLeftOf = [&e, rightToLeft](qsizetype at) {
        return rightToLeft ? e.nextWord(at) : e.previousWord(at);
    };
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
            PasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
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
            e.moveCursor(e.hasSelection() && ArrowLeavesSelectionAtItsEnd() ? e.selectionEnd()
                                                                            : rightOf(e.cursor()),
                         false);
        } else if (is(QKeySequence::SelectNextChar)) {
            e.moveCursor(rightOf(e.cursor()), true);
        } else if (is(QKeySequence::MoveToPreviousChar)) {
            e.moveCursor(e.hasSelection() && ArrowLeavesSelectionAtItsEnd() ? e.selectionStart()
                                                                            : leftOf(e.cursor()),
                         false);
        } else if (is(QKeySequence::SelectPreviousChar)) {
            e.moveCursor(leftOf(e.cursor()), true);
        } else if (is(QKeySequence::MoveToNextWord)) {
            e.moveCursor(wordRightOf(e.cursor()), false);
        } else if (is(QKeySequence::MoveToPreviousWord)) {
            e.moveCursor(wordLeftOf(e.cursor()), false);
        } else if (is(QKeySequence::SelectNextWord)) {
            e.moveCursor(wordRightOf(e.cursor()), true);
        } else if (is(QKeySequence::SelectPreviousWord)) {
            e.moveCursor(wordLeftOf(e.cursor()), true);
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
        } else if (!event.text().isEmpty() && !RefusesTyped(event.text())) {
            Replace(event.text(), LineTextModel::EditKind::Typing);
        } else {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the edit: the line stays as it was.
    }
    return true;
}

bool LongLineEdit::ArrowLeavesSelectionAtItsEnd() {
    // On X11 desktops an arrow key ends a selection at its own end; with Windows' keys (which
    // the toolkit uses where no desktop says otherwise) it moves on from the cursor. The two
    // are told apart by a key only X11 desktops bind: Ctrl+U, deleting the whole line.
    return !QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine).isEmpty();
}

void LongLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    // A commit goes through the keys' filter: one the filter refuses inserts nothing and
    // replaces nothing.
    const QString committed = event->commitString();
    event->accept();
    if (committed.isEmpty() || RefusesTyped(committed)) return;
    Replace(committed, LineTextModel::EditKind::Typing);
    Sync();
}

void LongLineEdit::focusInEvent(QFocusEvent*) {
    RestartBlinking();
    Sync();
    update();
}

void LongLineEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    blinkTimer_.stop();
    update();
    // Opening the context menu or the menu bar, or switching to another program, is not
    // leaving the line.
    if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
        reason == Qt::ActiveWindowFocusReason) {
        return;
    }
    // A text longer than the line would otherwise stay scrolled to where the cursor was.
    model_.moveCursor(0, false);
    Sync();
}

void LongLineEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) return;  // the context menu's
    const QPoint at = event->position().toPoint();
    if (tripleClickTimer_.isActive() &&
        (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        model_.selectAll();  // the third click of a triple click
    } else {
        model_.moveCursor(positionAt(at), event->modifiers() & Qt::ShiftModifier);
    }
    RestartBlinking();
    Sync();
}

void LongLineEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Dragging past an edge moves the cursor to the last character shown there; the view then
    // scrolls on, and the next move goes further.
    model_.moveCursor(positionAt(event->position().toPoint()), true);
    Sync();
}

void LongLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OfferSelection();
    } else if (event->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection()) {
        // Wherever the button comes up: the press chose the place, as in every line edit.
        model_.moveCursor(model_.cursor(), false);
        PasteFrom(QClipboard::Selection);
    }
    Sync();
}

void LongLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    model_.selectWordAt(positionAt(event->position().toPoint()));
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
    tripleClickAt_ = event->position().toPoint();
    Sync();
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    EditMenu()->popup(event->globalPos());
}

void LongLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void LongLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // The cursor shows where the text would go.
    model_.moveCursor(positionAt(event->position().toPoint()), false);
    showsDropCursor_ = true;
    event->acceptProposedAction();
    Sync();
    update();
}

void LongLineEdit::dragLeaveEvent(QDragLeaveEvent*) {
    showsDropCursor_ = false;
    update();
}

void LongLineEdit::dropEvent(QDropEvent* event) {
    showsDropCursor_ = false;
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull()) {
        event->ignore();
        update();
        return;
    }
    model_.moveCursor(positionAt(event->position().toPoint()), false);
    insert(dropped);
    event->acceptProposedAction();
}

QMenu* LongLineEdit::EditMenu() {
    // The entries in order, each with what tells whether it can act; a null text is a separator.
    struct Entry {
        const char* text;
        QKeySequence::StandardKey key;
        const char* name;
        bool (*canAct)(const LongLineEdit&);
        void (LongLineEdit::*run)();
    };
    static constexpr Entry kEntries[] = {
        {"&Undo", QKeySequence::Undo, "edit-undo",
         [](const LongLineEdit& e) { return e.isUndoAvailable(); }, &LongLineEdit::undo},
        {"&Redo", QKeySequence::Redo, "edit-redo",
         [](const LongLineEdit& e) { return e.isRedoAvailable(); }, &LongLineEdit::redo},
        {nullptr, QKeySequence::UnknownKey, nullptr, nullptr, nullptr},
        {"Cu&t", QKeySequence::Cut, "edit-cut",
         [](const LongLineEdit& e) { return e.hasSelectedText(); }, &LongLineEdit::cut},
        {"&Copy", QKeySequence::Copy, "edit-copy",
         [](const LongLineEdit& e) { return e.hasSelectedText(); }, &LongLineEdit::copy},
        {"&Paste", QKeySequence::Paste, "edit-paste",
         [](const LongLineEdit&) { return ClipboardHasText(); }, &LongLineEdit::paste},
        {"Delete", QKeySequence::UnknownKey, "edit-delete",
         [](const LongLineEdit& e) { return e.hasSelectedText(); }, &LongLineEdit::DeleteSelection},
        {nullptr, QKeySequence::UnknownKey, nullptr, nullptr, nullptr},
        {"Select All", QKeySequence::SelectAll, "select-all",
         [](const LongLineEdit& e) { return e.CanSelectAll(); }, &LongLineEdit::selectAll},
    };
    if (editMenu_ == nullptr) {
        // The desktop's own edit menu, in its own words and translations.
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("QLineEdit", text);
        };
        const auto withKey = [](QString text, QKeySequence::StandardKey key) {
            const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
            return keys.isEmpty() ? text : text + QLatin1Char('\t') + keys;
        };
        editMenu_ = new QMenu(this);
        editMenu_->setObjectName(QStringLiteral("qt_edit_menu"));
        for (const Entry& entry : kEntries) {
            if (entry.text == nullptr) {
                editMenu_->addSeparator();
                continue;
            }
            QAction* action = editMenu_->addAction(withKey(tr(entry.text), entry.key));
            action->setObjectName(QLatin1String(entry.name));
            connect(action, &QAction::triggered, this, entry.run);
        }
    }
    const QList<QAction*> actions = editMenu_->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (kEntries[i].canAct != nullptr) actions[i]->setEnabled(kEntries[i].canAct(*this));
    }
    return editMenu_;
}

bool LongLineEdit::CanSelectAll() const {
    return !model_.text().isEmpty() &&
           model_.selectionEnd() - model_.selectionStart() < model_.size();
}

void LongLineEdit::DeleteSelection() {
    model_.separate();
    try {
        model_.removeSelection();
    } catch (const std::bad_alloc&) {  // nothing deleted
    }
    Sync();
}

// ---- after every change

void LongLineEdit::Sync() {
    const std::optional<LineTextModel::Edit> edit = model_.takeEdit();
    const bool changed = edit.has_value();
    if (changed) {
        TextEdited(*edit);
        view_.Invalidate();
        // A line the user is not in shows its text from the start, whoever set it.
        if (!hasFocus()) model_.moveCursor(0, false);
    }
    const bool moved = model_.cursor() != syncedCursor_ || model_.anchor() != syncedAnchor_;
    // The text, the selection and the cursor are drawn within the frame, never on it.
    if (changed || moved) update(TextArea());
    if (QAccessible::isActive()) TellScreenReader(changed);
    syncedCursor_ = model_.cursor();
    syncedAnchor_ = model_.anchor();
    if (changed) emit textChanged(model_.text());
}

QString LongLineEdit::ScreenReaderExcerpt(const QString& text, qsizetype from, qsizetype length) {
    // A screen reader speaks a change, it does not keep the text: a hundred megabytes sent to
    // it take seconds to send and more to refuse. A long change is told by its start and its
    // length, as the tooltip shows a long text.
    constexpr qsizetype kSpokenLength = 200;
    if (length <= kSpokenLength) return text.mid(from, length);
    return text.mid(from, kSpokenLength) + QChar(0x2026) +
           QStringLiteral(" (%1 characters)").arg(length);
}

void LongLineEdit::TellScreenReader(bool textChanged) {
    try {
        if (textChanged) {
            const LineTextModel::Change& change = model_.lastChange();
            if (!change.removed.isEmpty()) {
                QAccessibleTextRemoveEvent removal(
                    this, static_cast<int>(change.position),
                    ScreenReaderExcerpt(change.removed, 0, change.removed.size()));
                QAccessible::updateAccessibility(&removal);
            }
            if (change.insertedLength > 0) {
                QAccessibleTextInsertEvent insertion(
                    this, static_cast<int>(change.position),
                    ScreenReaderExcerpt(model_.text(), change.position, change.insertedLength));
                QAccessible::updateAccessibility(&insertion);
            }
        }
        // A selection that changed is told as such, and a cursor that moved as a caret move,
        // which a screen reader answers by speaking the character or the position there; but
        // not while the focus moves (see focusMoving_).
        if (focusMoving_) return;
        const auto [syncedStart, syncedEnd] = std::minmax(syncedCursor_, syncedAnchor_);
        const bool selectionChanged =
            (model_.hasSelection() || syncedStart != syncedEnd) &&
            (model_.selectionStart() != syncedStart || model_.selectionEnd() != syncedEnd);
        if (selectionChanged) {
            QAccessibleTextSelectionEvent selection(this, static_cast<int>(model_.selectionStart()),
                                                    static_cast<int>(model_.selectionEnd()));
            selection.setCursorPosition(static_cast<int>(model_.cursor()));
            QAccessible::updateAccessibility(&selection);
        }
        if (model_.cursor() != syncedCursor_) {
            QAccessibleTextCursorEvent cursor(this, static_cast<int>(model_.cursor()));
            QAccessible::updateAccessibility(&cursor);
        }
    } catch (const std::bad_alloc&) {
        // A screen reader misses one change of a huge text rather than the program stopping.
    }
}

// ---- what the line shows

void LongLineEdit::InitStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect LongLineEdit::TextArea() const {
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

QRect LongLineEdit::LineRect() const {
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const int height = std::max(fontMetrics().height(), view_.inkHeight());
    const int top = inside.y() + (inside.height() - height + 1) / 2;
    return {inside.x() + kHorizontalMargin, top, inside.width() - 2 * kHorizontalMargin, height};
}

void LongLineEdit::UpdateView() {
    view_.Update(model_.text(), model_.cursor(), LineRect().width(), font(), model_.direction(),
                 model_.hasRightToLeft());
}

void LongLineEdit::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    panel_.Draw(painter, panel, event->region(), inside, *this);
    painter.setClipRect(inside);

    UpdateView();
    const QRect line = LineRect();
    const QTextLine textLine = view_.line();
    const QPointF topLeft(line.x() - view_.scroll(),
                          line.y() - (qRound(textLine.ascent()) - fontMetrics().ascent()));
    QList<QTextLayout::FormatRange> selections;
    const qsizetype selectedFrom = std::max(model_.selectionStart(), view_.start());
    const qsizetype selectedTo = std::min(model_.selectionEnd(), view_.end());
    if (selectedFrom < selectedTo) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(selectedFrom - view_.start());
        range.length = static_cast<int>(selectedTo - selectedFrom);
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(range);
    }
    painter.setPen(palette().text().color());
    view_.layout().draw(&painter, topLeft, selections, inside);
    if (ShowsCursor() && blinkOn_) {
        view_.layout().drawCursor(&painter, topLeft,
                                  static_cast<int>(model_.cursor() - view_.start()),
                                  style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    }
}

bool LongLineEdit::ShowsCursor() const {
    if (showsDropCursor_) return true;
    if (!hasFocus()) return false;
    if (!model_.hasSelection()) return true;
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    return style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this) != 0;
}

QRect LongLineEdit::CursorRect() {
    UpdateView();
    const QRect line = LineRect();
    const QTextLine textLine = view_.line();
    const int x = qRound(view_.LayoutX(model_.cursor()));
    constexpr int kAround = 5;  // room for the cursor's width and the glyphs' overhang
    return {line.x() + x - view_.scroll() - kAround, line.y(), 2 * kAround + 4,
            qRound(textLine.height()) + 1};
}

void LongLineEdit::RestartBlinking() {
    blinkOn_ = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flashTime >= 2) {
        blinkTimer_.start(flashTime / 2, this);
    } else {
        blinkTimer_.stop();
    }
}

void LongLineEdit::timerEvent(QTimerEvent* event) {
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

void LongLineEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        view_.Invalidate();
        update();
    }
    QWidget::changeEvent(event);
}

void LongLineEdit::resizeEvent(QResizeEvent* event) {
    view_.Invalidate();
    QWidget::resizeEvent(event);
}

QRect LongLineEdit::characterRect(qsizetype position) {
    UpdateView();
    if (position < view_.start() || position >= view_.end()) return {};
    const QRect line = LineRect();
    const QTextLine textLine = view_.line();
    const qreal x = view_.LayoutX(position);
    const qreal next = view_.LayoutX(model_.nextCharacter(position));
    return QRect(line.x() + qRound(x) - view_.scroll(), line.y(), qRound(next - x),
                 qRound(textLine.height()));
}

qsizetype LongLineEdit::positionAt(QPoint point) {
    UpdateView();
    return view_.PositionAt(model_.text(), point.x() - LineRect().x());
}

}  // namespace figcalc::ui
