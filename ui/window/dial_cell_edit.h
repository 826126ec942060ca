// One dial cell: a long line edit that takes only digits and Backspace from the keyboard,
// selects its whole text when entered, and carries the cell's ability code as text. Its value
// text is read as a number as it changes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "long_line_edit.h"

namespace figcalc {
struct CellNumbers;
}

namespace figcalc::ui {

class DialCellEdit : public LongLineEdit {
    Q_OBJECT

  public:
    explicit DialCellEdit(QWidget* parent = nullptr);
    ~DialCellEdit() override;

    // The ability code as decimal text, "0" for none: the cell's half of the figure record
    // besides its shown text.
    const std::string& codeText() const { return codeText_; }
    void setCodeText(std::string code);

    // The value text and code text read as numbers. The value text is read as it changes,
    // from the change on; the pair is kept until the next change.
    const CellNumbers& numbers() const;
    // The value text's reading alone: none for a number beyond the double range.
    std::optional<double> value() const;

    // Shows the cell's ability: back and text colour, fixed whatever the desktop's theme.
    void setColours(const QColor& back, const QColor& fore);
    void setBold(bool bold);
    bool isBold() const { return font().bold(); }

    // Whether a text typed in one go (a key's text, an input method's commit) holds anything
    // but digits.
    static bool RefusesTypedText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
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
    void MakeRoomFor(qsizetype textSize) override;
    void TextEdited(const LineTextModel::Edit& edit) override;

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Shows the whole text as a tooltip where the cell is too narrow for it.
    void ShowToolTip(const QHelpEvent& event);

    // The value text's reading, kept as the text changes, and the numbers last read from it.
    class Reading;
    std::unique_ptr<Reading> reading_;
    std::string codeText_ = "0";

    // Set when a mouse press gave the cell the focus: the release then selects the whole
    // text, which the press itself would otherwise replace with a caret.
    bool selectOnRelease_ = false;
    // Set when the window went to the background while the cell had the focus, so that the
    // focus coming back with the window is told apart from the cell being entered.
    bool focusedWhenWindowLeft_ = false;
};

}  // namespace figcalc::ui
