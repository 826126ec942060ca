// What the window's parts say to a screen reader of their own accord (a paste that waits, a
// command's result), through the one voice the window has for it. The parts below the window
// (the cells, the figure's commands) know only this header; the window's announcer is what
// answers it.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace figcalc::ui {

// How a command's result stands to the cost, as the voice says it.
enum class CostInResult {
    Said,       // the command changed the figure: the cost follows ("Undid Clear, cost 4.75")
    Implied,    // the result tells the cost ("Cleared"), which is not said after it
    Unchanged,  // the figure is as it was: a cost still waiting is said in its turn
};

// The window's voice: a direct child of the window that says a text at once.
class AnnouncementTarget : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    virtual void Announce(const QString& text) = 0;
};

// Says `text` through the voice of `window`, where it has one; a window without one (a test's
// bare widget) says nothing.
void AnnounceIn(QWidget* window, const QString& text);

}  // namespace figcalc::ui
