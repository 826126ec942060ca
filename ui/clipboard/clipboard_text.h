#pragma once
// What a paste takes from the clipboard or the selection: the text, read so that neither a
// slow program holding it nor one too large for the memory left stops the window. The toolkit
// has the text at hand where this program put it there, or on a platform whose clipboard it
// keeps itself; another X11 program's text is fetched beside the window (see x11_selection.h),
// driven by the window's own event loop, and arrives later.
//
// The cells' paste and Paste Figure read through here alike, so that what one can fetch the
// other can.

#include <QClipboard>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "x11_selection.h"

class QSocketNotifier;
class QTimer;

namespace figcalc::ui {

// Spreadsheets take a grid from this type, and offer one in it: where a clipboard offers no
// plain text, its text is read from this.
inline constexpr const char* kTabSeparatedType = "text/tab-separated-values";

// What came of reading the clipboard's text.
struct ClipboardText {
    enum class Outcome {
        Text,      // `text` holds it (an empty text is a text, and replaces a selection)
        NoText,    // the clipboard holds no text, or nothing at all
        Silent,    // the program holding it stopped sending it, or went away
        TooSlow,   // it took longer than a transfer may in all
        NotText,   // it sent something of another type or format than was asked for
        TooLarge,  // it does not fit in the memory left; every byte of it is freed
    };
    Outcome outcome = Outcome::NoText;
    QString text;
};

// How long another program may take to send a pasted text: the bounds of every transfer
// started from now on. Tests shorten them.
X11TransferBounds& ClipboardTransferBounds();

// One read of the text of the clipboard `mode`. One runs at a time: a read made while another
// runs ends that one, as a new paste replaces the one still waiting.
class ClipboardRead : public QObject {
    Q_OBJECT

  public:
    explicit ClipboardRead(QClipboard::Mode mode, QObject* parent = nullptr);
    // A transfer still running ends: nothing of it is kept.
    ~ClipboardRead() override;

    // Where the text was at hand, the read is over as it is made; otherwise once finished()
    // is emitted.
    bool isOver() const { return result_.has_value(); }
    bool isRunning() const { return transfer_ != nullptr; }
    // What came of it, once over; the text is moved out.
    ClipboardText TakeResult();

  signals:
    void finished();
    // Another read started, which ended this one with nothing.
    void superseded();

  private:
    void StartTransfer(const X11SelectionRequest& request);
    void Step();
    void ArmDeadline();
    // Ends a running transfer; `outcome` is what came of it, none where it was given up.
    void EndTransfer(std::optional<X11Fetch> outcome);

    class Arriving;
    std::unique_ptr<Arriving> arriving_;
    std::unique_ptr<X11TextTransfer> transfer_;
    QSocketNotifier* socket_ = nullptr;
    QTimer* deadline_ = nullptr;
    std::optional<ClipboardText> result_;
    static ClipboardRead* running_;
};

// Whether the text of the clipboard `mode` comes from another program over the display's
// connection, where only its whole transfer would tell it empty. Headless platforms keep every
// text in this program.
bool ClipboardTextFromAnotherProgram(QClipboard::Mode mode);

// Gives the memory that a refused paste freed back to the system. A transfer arrives in
// pieces, which the C library keeps for later use whatever their total; given back, the
// program is as large as before the paste.
void GiveBackFreedMemory();

}  // namespace figcalc::ui
