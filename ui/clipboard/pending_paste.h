#pragma once
// A paste whose text is on its way from another program, read beside the window (see
// clipboard_text.h). Once it has waited longer than a moment it shows so where it was asked
// for: the pointer turns busy (the arrow with the hourglass: the window still answers), a note
// under the widget says what waits and that Escape cancels it, and a screen reader hears the
// same. The note is drawn as a tooltip is but stays while the paste waits: a tooltip goes at
// the first key, and the window is still being used. It ends when the text arrives, or unheard when
// cancelled: by Escape in its window, by a paste after it, by its widget hidden (the window closed)
// or gone, or by whoever asked.

#include <QClipboard>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

#include "clipboard_text.h"

class QLabel;
class QWidget;

namespace figcalc::ui {

class PendingPaste : public QObject {
    Q_OBJECT

  public:
    using Arrived = std::function<void(ClipboardText)>;

    // Pastes the text of `mode` for `widget`; `waitingFor` names it ("the pasted text").
    // `arrived` gets what came of it: before this returns where the text was at hand (null is
    // returned then), or once it arrives, from the paste returned. That belongs to `widget`
    // and deletes itself once it has ended.
    static PendingPaste* Start(QClipboard::Mode mode, QWidget* widget, const QString& waitingFor,
                               Arrived arrived);
    ~PendingPaste() override;

    // Ends it unheard: nothing of it arrives.
    void Cancel();
    bool isRunning() const { return running_; }
    bool showsWaiting() const { return shown_; }
    // What the note says while it shows, and what a screen reader hears.
    QString note() const;
    QString spoken() const;
    static constexpr const char* kNoteName = "pasteWaitingNote";

    // A paste from another program mostly arrives within a few milliseconds, and a busy
    // pointer flashing at every paste would only distract; one that takes longer than this is
    // waited for noticeably.
    static constexpr std::chrono::milliseconds kMoment{300};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    PendingPaste(QWidget* widget, QString waitingFor, std::unique_ptr<ClipboardRead> read,
                 Arrived arrived);
    void ShowWaiting();
    void PlaceNote();
    void Arrive();
    // Stops showing and listening, and goes once control is back in the event loop.
    void End();
    void Stop();

    QPointer<QWidget> widget_;
    QString waitingFor_;
    ClipboardRead* read_;  // a child
    Arrived arrived_;
    QTimer moment_;
    QPointer<QLabel> note_;  // a child of the widget's window while it shows
    bool running_ = true;
    bool shown_ = false;
};

}  // namespace figcalc::ui
