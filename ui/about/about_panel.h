// The about panel inside the calculator window: who made the program and the formula, and
// three links. Any mouse press on it hides it again, except on a link. From the keyboard it
// behaves as a small dialog: it takes the focus when it opens, Tab keeps to it and to the
// button that opened it, and Escape closes it and gives the focus back to that button.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

namespace figcalc::ui {

// A label that opens a fixed address when clicked, or when Enter or Space is pressed on it: the
// links are reached by Tab while the panel is shown, and a screen reader meets them as links.
// A press on it is its own and never reaches the panel below, so pressing a link does not hide
// the panel.
class LinkLabel : public QLabel {
    Q_OBJECT

  public:
    LinkLabel(QWidget* parent, const char* name, const char* caption, const char* address);

    const QUrl& address() const { return address_; }
    // Hands the address to the desktop, which opens it in the browser or mail program.
    void Open() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QUrl address_;
    bool pressed_ = false;
    // When the second press of a double click came, by the events' clock. The presses of a
    // multiple click, that one and any that follows it within the double-click time, are one
    // click of the link.
    std::optional<quint64> multipleClickAt_;
};

class AboutPanel : public QWidget {
    Q_OBJECT

  public:
    explicit AboutPanel(QWidget* parent);

    // Shows the panel above every other control; showing it again changes nothing.
    void ShowOnTop();

    // The three links, in the order they stand on the panel.
    QList<LinkLabel*> Links() const;

    // While the panel is shown: where Tab (`next`) or Shift+Tab goes from the focused widget,
    // among the panel, its links and the button that opened it. Null while it is hidden, or
    // when the focus is elsewhere and the window's own order applies.
    QWidget* NextTabStop(bool next) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The pictures and the link pointer are decoded the first time the panel is shown: most
    // sessions never open it, and decoding them would lengthen every start-up.
    void LoadPictures();
    // The panel, its links and the button that opened it, in Tab order.
    QList<QWidget*> TabStops() const;

    bool picturesLoaded_ = false;
    // The widget that had the focus when the panel opened: the About button.
    QPointer<QWidget> opener_;
};

}  // namespace figcalc::ui
