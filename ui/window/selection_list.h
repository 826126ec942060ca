// A drop-down list the user can only choose from. The mouse wheel turns it only while it has the
// keyboard focus: a wheel turn that merely passes over it on the way elsewhere changes nothing
// and takes the focus from nobody.
#pragma once

#include <QComboBox>

namespace figcalc::ui {

class SelectionList : public QComboBox {
    Q_OBJECT

  public:
    explicit SelectionList(QWidget* parent = nullptr);

  protected:
    void wheelEvent(QWheelEvent* event) override;
    // A list has no menu of its own: the Menu key goes on to the window, whose menu it opens.
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace figcalc::ui
