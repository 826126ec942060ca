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

#include "clipboard_offer.h"
#include "clipboard_text.h"
#include "key_commands.h"
#include "line_edit_accessible.h"
#include "pending_paste.h"

namespace figcalc::ui {
namespace {

// The toolkit's line edit's own margins inside the frame's contents, kept so that text stands
// where it stands in every other text field.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// Whether Paste would insert anything: an empty text has nothing to paste. Told without making
// or fetching the text where that costs as much as the paste: a part of a line is never empty,
// and another program's text is taken for one; this program's other texts are short. Another
// X11 program is not even asked which forms it offers: a slow one would hold the menu back.
bool ClipboardHasText() {
    if (ClipboardTextFromAnotherProgram(QClipboard::Clipboard) &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        return true;
    }
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) return false;
    if (ClipboardOffer::IsOffered(data) || ClipboardTextFromAnotherProgram(QClipboard::Clipboard)) {
        return true;
    }
    return !data->text().isEmpty();
}

}  // namespace

LongLineEdit::LongLineEdit(QWidget* parent) : QWidget(parent), offer_(model_) {
    model_.setChangeHook([this](const LineTextModel::Change& change) {
        offer_.NoteChange(change);
        // The text a paste waits for would go in where the text has changed since.
        CancelPaste();
    });
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

LongLineEdit::~LongLineEdit() = default;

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
        offer_.Offer(QClipboard::Clipboard);  // taken out of the text as the text changes
        model_.separate();
        model_.removeSelection();
    } catch (const std::bad_alloc&) {  // nothing cut
    }
    Sync();
}

void LongLineEdit::copy() {
    if (!model_.hasSelection()) return;
    try {
        offer_.Offer(QClipboard::Clipboard);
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
    CancelPaste();  // a new paste replaces the one still waiting
    const qsizetype anchor = model_.anchor();
    const qsizetype cursor = model_.cursor();
    paste_ = PendingPaste::Start(mode, this, QStringLiteral("the pasted text"),
                                 [this, anchor, cursor](ClipboardText pasted) {
                                     paste_ = nullptr;
                                     // Where it was asked for: the cursor may have moved since,
                                     // the text has not.
                                     model_.moveCursor(anchor, false);
                                     model_.moveCursor(cursor, true);
                                     InsertPasted(std::move(pasted));
                                 });
}

bool LongLineEdit::isPasting() const {
    return paste_ != nullptr && paste_->isRunning();
}

void LongLineEdit::CancelPaste() {
    if (paste_ != nullptr) paste_->Cancel();
    paste_ = nullptr;
}

void LongLineEdit::InsertPasted(ClipboardText pasted) {
    // A clipboard without text is an empty text, which replaces a selection; a text that never
    // arrived, or too large for the memory left, leaves the line as it was.
    bool pastedWhole = false;
    if (pasted.outcome == ClipboardText::Outcome::Text ||
        pasted.outcome == ClipboardText::Outcome::NoText) {
        try {
            if (pasted.text.isEmpty() && !model_.hasSelection()) {
                Sync();
                return;
            }
            QString text = std::move(pasted.text);
            // A text that the clipboard still holds (one this program put there) is taken as a
            // copy of the line's own: shared, the first keystroke after it would copy it whole.
            if (!text.isDetached()) text = QString(text.constData(), text.size());
            pastedWhole = Replace(text, LineTextModel::EditKind::Whole);
        } catch (const std::bad_alloc&) {
            // A text too large for the memory left stays on the clipboard; the line is as it was.
        }
    }
    Sync();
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
    offer_.Offer(QClipboard::Selection);
}

bool LongLineEdit::RefusesKey(const QKeyEvent& event) const {
    // Backspace passes, and so do keys that type nothing: Delete, the arrows, Home, End
    // (Qt gives Delete the text "\x7f"), and the editing keys.
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) return false;
    if (LineKeyCommands::IsEditingKey(event)) return false;
    return RefusesTyped(event.text());
}

bool LongLineEdit::RefusesTyped(const QString& typed) const {
    // Control characters are never typed into a line, filter or none.
    const bool printable =
        std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    return !printable || (filter_ != nullptr && filter_->Refuses(typed));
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
            !RefusesKey(*key) && LineKeyCommands::OverridesShortcut(*key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// What a key asks of the line beyond its text model: the line's own undo, clipboard and
// typing, which make room for a longer text first.
class LongLineEdit::KeyTarget final : public LineKeyTarget {
  public:
    explicit KeyTarget(LongLineEdit& line) : line_(line) {}
    void Undo() override { line_.undo(); }
    void Redo() override { line_.redo(); }
    void Copy() override { line_.copy(); }
    void Cut() override { line_.cut(); }
    void Paste(QClipboard::Mode mode) override { line_.PasteFrom(mode); }
    bool RefusesTyped(const QString& typed) const override { return line_.RefusesTyped(typed); }
    void Type(const QString& typed) override {
        line_.Replace(typed, LineTextModel::EditKind::Typing);
    }

  private:
    LongLineEdit& line_;
};

void LongLineEdit::keyPressEvent(QKeyEvent* event) {
    if (RefusesKey(*event)) {
        event->accept();  // swallowed: nothing inserted, no shortcut run
        return;
    }
    KeyTarget target(*this);
    if (!LineKeyCommands(model_, target).Process(*event)) {
        event->ignore();  // Up, Down, Enter, Escape and the like are the window's
        return;
    }
    // A key that leaves text selected offers it to the middle button, as line edits do.
    OfferSelection();
    event->accept();
    RestartBlinking();
    Sync();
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
    CancelPaste();  // what it brings is for a line the user is in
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
    if (QAccessible::isActive())
        TellScreenReader(this, model_, changed, syncedCursor_, syncedAnchor_, focusMoving_);
    syncedCursor_ = model_.cursor();
    syncedAnchor_ = model_.anchor();
    if (changed) emit textChanged(model_.text());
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

QRect LongLineEdit::TextArea(const QStyleOptionFrame& panel) const {
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

QRect LongLineEdit::TextArea() const {
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    return TextArea(panel);
}

QRect LongLineEdit::LineRect() const {
    return LineRectIn(TextArea());
}

QRect LongLineEdit::LineRectIn(const QRect& inside) const {
    const int height = std::max(fontMetrics().height(), view_.inkHeight());
    const int top = inside.y() + (inside.height() - height + 1) / 2;
    return {inside.x() + kHorizontalMargin, top, inside.width() - 2 * kHorizontalMargin, height};
}

void LongLineEdit::UpdateView() {
    view_.Update(model_.text(), model_.cursor(), LineRect().width(), font(), model_.direction(),
                 model_.hasRightToLeft());
}

void LongLineEdit::LayOutView() {
    view_.LayOut(model_.text(), model_.cursor(), LineRect().width(), font(), model_.direction(),
                 model_.hasRightToLeft());
}

void LongLineEdit::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    const QRect inside = TextArea(panel);
    frame_.Draw(painter, panel, event->region(), inside, *this);
    painter.setClipRect(inside);

    UpdateView();
    const QRect line = LineRectIn(inside);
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
    view_.textLayout().draw(&painter, topLeft, selections, inside);
    if (ShowsCursor() && blinkOn_) {
        view_.textLayout().drawCursor(
            &painter, topLeft, static_cast<int>(model_.cursor() - view_.start()),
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
    LayOutView();
    const QRect line = LineRect();
    const QTextLine textLine = view_.line();
    const int x = qRound(view_.LayoutX(model_.cursor()));
    // The toolkit's line edit's: 5 pixels left of the cursor, 4 beyond its width. Where the
    // paint the blink asks for scrolls the view on (see VisibleLineLayout::Update), just this
    // much is drawn anew, as the line edit draws it.
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    return {line.x() + x - view_.scroll() - 5, line.y(), cursorWidth + 9,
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
    LayOutView();
    if (position < view_.start() || position >= view_.end()) return {};
    const QRect line = LineRect();
    const QTextLine textLine = view_.line();
    const qreal x = view_.LayoutX(position);
    const qreal next = view_.LayoutX(model_.nextCharacter(position));
    return QRect(line.x() + qRound(x) - view_.scroll(), line.y(), qRound(next - x),
                 qRound(textLine.height()));
}

qsizetype LongLineEdit::positionAt(QPoint point) {
    LayOutView();
    return view_.NearestPosition(model_.text(), point.x() - LineRect().x());
}

}  // namespace figcalc::ui
