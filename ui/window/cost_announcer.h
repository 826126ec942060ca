// Tells a screen reader the new cost once the user pauses, and says the short confirmations
// of the window's commands ("Copied Figure Cost 4.75", "Pasted the figure, cost 56.66"),
// without taking the focus from the widget the user is in. A command's confirmation takes the
// place of the cost it changed, which is then not said again.
//
// A change of the cost label is not spoken: the label never has the focus, and the focused
// widget's name or description changes are not spoken either. What screen readers do speak is a
// notification becoming visible, so the announcer keeps a tiny notification of its own that
// draws nothing and shows itself anew, with the new text as its name, for every announcement.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

#include "announcement.h"

class QAccessibleInterface;
class QWidget;

namespace figcalc::ui {

class CostAnnouncer : public AnnouncementTarget {
    Q_OBJECT

  public:
    // The notification becomes a child of `window`. `shownCost` is the cost the window shows
    // at this moment: it is not announced, as nothing has changed yet.
    CostAnnouncer(QWidget* window, const QString& shownCost);

    // The window shows `cost` now. It is announced once the changes settle, if it differs from
    // the cost last heard.
    void NoteShownCost(const QString& cost);
    // Says `text` at once, and forgets a cost still waiting to be announced (it would repeat).
    void Announce(const QString& text) override;
    using CostInResult = ui::CostInResult;
    // Says what a command did, at once.
    void AnnounceResult(const QString& result, CostInResult cost);

    // "Figure Cost 4.75": how the cost is said.
    static QString Spoken(const QString& cost);

    // The time after the last change before the cost is said: long enough for a fast typist's
    // next key, short enough to follow the edit.
    static constexpr std::chrono::milliseconds kSettleTime{750};

    // What the notification says now (empty before the first announcement).
    QString lastAnnouncement() const;
    bool isWaiting() const { return settle_.isActive(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Settled();
    // Shows the notification anew with `text` as its name.
    void Say(const QString& text);

    QWidget* notice_;
    QTimer settle_;
    QString shownCost_;  // what the window shows now
    QString waitingCost_;
    QString heardCost_;
};

// The screen-reader view of the announcer's notification, for the window's accessibility
// factories.
QAccessibleInterface* CostNoticeAccessibleFactory(const QString& className, QObject* object);

}  // namespace figcalc::ui
