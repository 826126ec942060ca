// One dial cell: a small text box that takes only digits and Backspace from the keyboard,
// selects its whole text when entered, and carries the cell's ability code as text.
//
// The cell is a widget of its own rather than the toolkit's line edit: a cell shows three
// digits, but takes a pasted text of any length, and the line edit lays out and paints its
// whole text on every change and every blink of the cursor. This one keeps the text once (in
// its editor) and lays out only the characters around what it shows.
#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QHelpEvent>
#include <QTextLayout>
#include <QWidget>
#include <string>

#include "cell_editor.h"
#include "figure_reading.h"
#include "reading_rule.h"

class QMenu;
class QStyleOptionFrame;

namespace figcalc::ui {

class DialCellEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

  public:
    explicit DialCellEdit(QWidget* parent = nullptr);

    const QString& text() const { return editor_.text(); }
    void setText(const QString& text);

    int cursorPosition() const { return static_cast<int>(editor_.cursor()); }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return editor_.hasSelection(); }
    QString selectedText() const { return editor_.selectedText(); }
    int selectionStart() const;  // -1 without a selection
    int selectionLength() const;
    // From `start`, `length` characters (negative: backwards, the cursor at the start).
    void setSelection(int start, int length);
    void selectAll();
    void deselect();
    void home(bool mark);
    void end(bool mark);

    bool isUndoAvailable() const { return editor_.isUndoAvailable(); }
    bool isRedoAvailable() const { return editor_.isRedoAvailable(); }
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();
    // Replaces the selection with `inserted`, as a paste does (unfiltered).
    void insert(const QString& inserted);

    // The ability code as decimal text, "0" for none: the cell's half of the figure record
    // besides its shown text.
    const std::string& codeText() const { return codeText_; }
    void setCodeText(std::string code);

    // The value text and code text read as numbers. The value text is read as it changes,
    // from the change on; the pair is kept until the next change.
    const CellNumbers& numbers() const;

    // Shows the cell's ability: back and text colour, fixed whatever the desktop's theme.
    void setColours(const QColor& back, const QColor& fore);
    void setBold(bool bold);
    bool isBold() const { return font().bold(); }

    // Whether a key event types a character the cell refuses.
    static bool RefusesKey(const QKeyEvent& event);
    // Select all, copy, cut, paste, undo, redo, delete a word back or forward.
    static bool IsEditingKey(const QKeyEvent& event);
    // Whether a text typed in one go (a key's text, an input method's commit) holds anything
    // but digits.
    static bool RefusesTypedText(const QString& text);

    // Where character `position` is drawn, in the cell's coordinates; empty where it is not
    // drawn at all. And the position nearest a point in the cell.
    QRect characterRect(qsizetype position);
    qsizetype positionAt(QPoint point);

    // The text, cursor and selection, for a screen reader's view of the cell.
    const CellEditor& editor() const { return editor_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    void textChanged(const QString& text);
    // The focus came to the cell from elsewhere in the window: by Tab, by the mouse, by the
    // program, or while the window was in the background.
    void entered();
    // The window came back to the foreground with the focus still on this cell.
    void returned();
    void left();
    void spacePressed();

  protected:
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
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    // The desktop's editing keys on a line of text; false for a key the cell does not handle.
    bool ProcessKey(const QKeyEvent& event);
    static bool OverridesShortcut(const QKeyEvent& event);
    static bool ArrowLeavesSelectionAtItsEnd();
    // Replaces the selection with typed text (joining the typing before it in one undo step) or
    // text from outside (a paste, a drop: a step of its own). Room for reading the longer text
    // is made first; when memory runs out for it, the cell stays as it was.
    void Insert(const QString& inserted, CellEditor::EditKind kind);
    void Paste(QClipboard::Mode mode);
    // Offers the selection to the desktop's selection clipboard, without copying it unless
    // another program asks for it.
    void OfferSelection() const;
    QMenu* CreateContextMenu();
    void DeleteSelection();

    // After every change: reads a changed text from the change on, redraws, tells a screen
    // reader, and tells whoever listens that the text changed.
    void Sync();
    void TellScreenReader(bool textChanged);

    // What the cell shows: the frame's inside, the line within it, and the few characters of
    // the text laid out there, scrolled so that the cursor is in view.
    void InitStyleOption(QStyleOptionFrame* option) const;
    QRect LineRect() const;
    void UpdateView();
    QRect CursorRect();
    void RestartBlinking();
    bool ShowsCursor() const;

    // Shows the whole text as a tooltip where the cell is too narrow for it.
    void ShowToolTip(const QHelpEvent& event);

    CellEditor editor_;
    ResumableReading valueReading_;
    std::string codeText_ = "0";
    mutable CellNumbers numbers_;
    mutable bool numbersRead_ = false;
    // What the last Sync saw, to tell what changed since.
    qsizetype syncedCursor_ = 0;
    qsizetype syncedAnchor_ = 0;

    // The laid-out part of the text, [layoutStart_, layoutEnd_), and the scroll: the view's
    // left edge stands scrollOffset_ pixels right of where character scrollOrigin_ starts.
    QTextLayout layout_;
    bool layoutValid_ = false;
    qsizetype layoutStart_ = 0;
    qsizetype layoutEnd_ = 0;
    qsizetype scrollOrigin_ = 0;
    int scrollOffset_ = 0;
    bool scrollFromStart_ = true;  // and then it stands scrollPixels_ right of the text's start
    int scrollPixels_ = 0;
    int hscroll_ = 0;  // the left edge in the layout's coordinates, as last computed

    QBasicTimer blinkTimer_;
    bool blinkOn_ = true;
    bool showsDropCursor_ = false;  // while text is dragged over the cell
    QBasicTimer tripleClickTimer_;
    QPoint tripleClickAt_;

    // Set when a mouse press gave the cell the focus: the release then selects the whole
    // text, which the press itself would otherwise replace with a caret.
    bool selectOnRelease_ = false;
    // Set when the window went to the background while the cell had the focus, so that the
    // focus coming back with the window is told apart from the cell being entered.
    bool focusedWhenWindowLeft_ = false;
};

}  // namespace figcalc::ui
