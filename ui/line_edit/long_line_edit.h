// A single-line text box that stays fast on a text of any length: it holds the text once (in
// its text model) and lays out only the characters around what it shows. The toolkit's line
// edit lays out and paints its whole text on every change and every blink of the cursor.
//
// It does what a desktop's line edit does: the editing keys, the mouse, drag and drop, the
// clipboard and the X11 selection, the context menu, undo and redo, and it tells screen readers
// of every change. What a particular box takes from the keyboard is a filter's, plugged in as a
// validator is; a subclass hears of every change of the text and can make room beforehand for
// what the change will hold.
#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QPointer>
#include <QWidget>

#include "clipboard_offer.h"
#include "frame_cache.h"
#include "line_text_model.h"
#include "pending_paste.h"
#include "visible_line_layout.h"

class QMenu;
class QStyleOptionFrame;

namespace figcalc::ui {

// Decides which typed text (a key's text, an input method's commit) a line edit refuses.
// Pasted and dropped text is never filtered.
class TypedTextFilter {
  public:
    virtual ~TypedTextFilter() = default;
    virtual bool Refuses(const QString& typed) const = 0;
};

class LongLineEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

  public:
    explicit LongLineEdit(QWidget* parent = nullptr);
    ~LongLineEdit() override;

    const QString& text() const { return model_.text(); }
    void setText(const QString& text);

    int cursorPosition() const { return static_cast<int>(model_.cursor()); }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return model_.hasSelection(); }
    QString selectedText() const { return model_.selectedText(); }
    int selectionStart() const;  // -1 without a selection
    int selectionLength() const;
    // From `start`, `length` characters (negative: backwards, the cursor at the start).
    void setSelection(int start, int length);
    void selectAll();
    void deselect();
    void home(bool mark);
    void end(bool mark);

    bool isUndoAvailable() const { return model_.isUndoAvailable(); }
    bool isRedoAvailable() const { return model_.isRedoAvailable(); }
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    // Replaces the selection with `inserted`, as a paste does (unfiltered).
    void insert(const QString& inserted);
    // Whether a paste waits for another program's text. It goes in where and as it was asked
    // for once it arrives, unless the line's text changes, the line is left, Escape is pressed
    // or another paste starts first.
    bool isPasting() const;
    // The paste waiting, which shows so once it waits longer than a moment; null for none.
    const PendingPaste* pendingPaste() const { return isPasting() ? paste_.data() : nullptr; }

    // Not owned; null takes every printable character.
    void setTypedTextFilter(const TypedTextFilter* filter) { filter_ = filter; }

    // Where character `position` is drawn, in the widget's coordinates; empty where it is not
    // drawn at all. And the position nearest a point in the widget.
    QRect characterRect(qsizetype position);
    qsizetype positionAt(QPoint point);

    // The text, cursor and selection, for a screen reader's view of the line.
    const LineTextModel& model() const { return model_; }
    // See LineTextModel::revision.
    LineTextModel::Revision revision() const { return model_.revision(); }
    void restoreRevision(LineTextModel::Revision revision) { model_.restoreRevision(revision); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void textChanged(const QString& text);

  protected:
    // Called before an edit whose text will be `textSize` characters long; may throw
    // std::bad_alloc, and the line then stays as it was.
    virtual void MakeRoomFor(qsizetype textSize) { (void)textSize; }
    // Called after every change of the text, before textChanged, with what changed since the
    // last call.
    virtual void TextEdited(const LineTextModel::Edit& edit) { (void)edit; }

    // The line within the frame, where the text is drawn.
    QRect LineRect() const;
    // The size of the frame around `characters` average characters.
    QSize SizeForCharacters(int characters) const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Text dragged from another program drops in at the pointer, unfiltered, as a paste.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Takes what an input method commits, through the filter; shows no composition.
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    class KeyTarget;

    // Whether a key event types a character the filter refuses; editing keys always pass.
    bool RefusesKey(const QKeyEvent& event) const;
    bool RefusesTyped(const QString& typed) const;
    // Replaces the selection with typed text (joining the typing before it in one undo step) or
    // text from outside (a paste, a drop: a step of its own). Room for the longer text is made
    // first; when memory runs out for it, the line stays as it was.
    // Returns whether the text was replaced.
    bool Replace(const QString& inserted, LineTextModel::EditKind kind);
    void PasteFrom(QClipboard::Mode mode);
    // Replaces the selection with what a paste brought, as one step of its own.
    void InsertPasted(ClipboardText pasted);
    void CancelPaste();
    // Offers the selection to the desktop's selection clipboard, without copying it unless
    // another program asks for it.
    void OfferSelection();
    // The edit menu, made the first time it is asked for and kept: a screen reader goes on
    // reading the chosen entry after the menu has closed. Its entries are greyed anew for
    // each showing.
    QMenu* EditMenu();
    bool CanSelectAll() const;
    void DeleteSelection();

    // After every change: tells the subclass of a changed text, redraws, tells a screen
    // reader, and tells whoever listens that the text changed.
    void Sync();

    // What the line shows: the frame's inside, and the few characters of the text laid out in
    // the line, scrolled so that the cursor is in view.
    void InitStyleOption(QStyleOptionFrame* option) const;
    // The frame's inside, where the text is drawn and clipped to: the one place that asks the
    // style for it, from the frame `panel` or from the line's own.
    QRect TextArea(const QStyleOptionFrame& panel) const;
    QRect TextArea() const;
    // The line within the frame's inside `inside`.
    QRect LineRectIn(const QRect& inside) const;
    // Lays out what the line shows and scrolls it, as a paint does; LayOutView lays out alone,
    // for the questions asked between paints, which leave the view where it was drawn.
    void UpdateView();
    void LayOutView();
    QRect CursorRect();
    void RestartBlinking();
    bool ShowsCursor() const;

    LineTextModel model_;
    const TypedTextFilter* filter_ = nullptr;
    // What the last Sync saw, to tell what changed since.
    qsizetype syncedCursor_ = 0;
    qsizetype syncedAnchor_ = 0;
    // While the focus comes or goes: the caret and selection moves the line makes then (select
    // all on entry, the cursor back to the start on leaving) are not told to a screen reader,
    // which hears the focus event with the text and selection just after. Caret and selection
    // events ahead of it would make a reader take the line for focused already, and it would not
    // say which line it is.
    bool focusMoving_ = false;

    VisibleLineLayout view_;
    FrameCache frame_;
    QBasicTimer blinkTimer_;
    bool blinkOn_ = true;
    bool showsDropCursor_ = false;  // while text is dragged over the line
    QBasicTimer tripleClickTimer_;
    QPoint tripleClickAt_;
    // What this line put on the clipboards; declared after model_, whose text it reads.
    ClipboardOffer offer_;
    // The paste waiting for another program's text.
    QPointer<PendingPaste> paste_;
    QMenu* editMenu_ = nullptr;
};

}  // namespace figcalc::ui
