// A row's special-ability list: it serves one target cell of its row at a time.
#pragma once

#include "selection_list.h"

namespace figcalc::ui {

class AbilityList : public SelectionList {
    Q_OBJECT

  public:
    explicit AbilityList(QWidget* parent = nullptr) : SelectionList(parent) {}

    // Index 0..11 of the cell of its row that a choice marks.
    int targetCell() const { return targetCell_; }
    void setTargetCell(int index) { targetCell_ = index; }

  signals:
    // The keyboard focus moved from the list to another widget of its window.
    void left();
    // Enter or Escape while the list is closed: the user is done with it.
    void done();

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int targetCell_ = 0;
};

}  // namespace figcalc::ui
