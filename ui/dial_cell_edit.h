// One dial cell: a small text box that takes only digits and Backspace from the keyboard,
// selects its whole text when entered, and carries the cell's ability code as text.
#pragma once

#include <QHelpEvent>
#include <QLineEdit>
#include <string>

#include "figure_reading.h"

namespace figcalc::ui {

class DialCellEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit DialCellEdit(QWidget* parent = nullptr);

    // The ability code as decimal text, "0" for none: the cell's half of the figure record
    // besides its shown text.
    const std::string& codeText() const { return codeText_; }
    void setCodeText(std::string code);

    // The value text and code text read as numbers. Read when first asked for after a text
    // changed, and kept until the next change: a long pasted text is read once, not on every
    // keystroke in another cell.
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

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    // The focus came to the cell from elsewhere in the window: by Tab, by the mouse, by the
    // program, or while the window was in the background.
    void entered();
    // The window came back to the foreground with the focus still on this cell.
    void returned();
    void left();
    void spacePressed();

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    // Shows the whole text as a tooltip where the cell is too narrow for it.
    void ShowToolTip(const QHelpEvent& event);

    std::string codeText_ = "0";
    mutable CellNumbers numbers_;
    mutable bool numbersRead_ = false;
    // Set when a mouse press gave the cell the focus: the release then selects the whole
    // text, which the press itself would otherwise replace with a caret.
    bool selectOnRelease_ = false;
    // Set when the window went to the background while the cell had the focus, so that the
    // focus coming back with the window is told apart from the cell being entered.
    bool focusedWhenWindowLeft_ = false;
};

}  // namespace figcalc::ui
