// One dial cell: a small text box that takes only digits and Backspace from the keyboard,
// selects its whole text when entered, and carries the cell's ability code as text.
#pragma once

#include <QLineEdit>
#include <string>

namespace figcalc::ui {

class DialCellEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit DialCellEdit(QWidget* parent = nullptr);

    // The ability code as decimal text, "0" for none: the cell's half of the figure record
    // besides its shown text.
    const std::string& codeText() const { return codeText_; }
    void setCodeText(std::string code) { codeText_ = std::move(code); }

    // Shows the cell's ability: back and text colour, fixed whatever the desktop's theme.
    void setColours(const QColor& back, const QColor& fore);
    void setBold(bool bold);
    bool isBold() const { return font().bold(); }

    // Whether a key event types a character the cell refuses.
    static bool RefusesKey(const QKeyEvent& event);

  signals:
    void entered();
    void left();
    void spacePressed();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::string codeText_ = "0";
    // Set when a mouse press gave the cell the focus: the release then selects the whole
    // text, which the press itself would otherwise replace with a caret.
    bool selectOnRelease_ = false;
};

}  // namespace figcalc::ui
