#pragma once
// Another X11 program's text, fetched from it over a connection of this program's own, beside
// the window: the transfer is a state machine that reads whatever has arrived on its
// connection and never waits for the owner, so that the caller drives it from its event loop
// (its socket becoming readable, its deadline passing).
//
// The toolkit fetches a clipboard's text itself, and waits for it: a slow owner (a stuck
// clipboard manager, a program on a remote display) leaves the window unanswering, and a text
// too large for the memory left stays allocated in frames an out-of-memory error passes
// through. Fetched here, the bytes belong to the caller from the first piece on, the size is
// known before the first piece arrives where the owner names it, a transfer too large for the
// memory left is drained and freed, and what the owner sends is checked: pieces of another
// type or format than asked for end the transfer.
//
// Why it exists, and when it can go. The toolkit shows the fault in Qt 6.4.2, as Debian 12
// ships it (qt6-base-dev 6.4.2+dfsg-10): pasting another program's 200 MB text into a cell,
// with room for the text's bytes once and a half, leaves 196 MB held after the paste is
// refused; through this transfer, under 32 MB. It also hands a text that never arrives over as
// an empty one, which replaces the selection. tests/ui/clipboard/x11_paste_test shows both
// (aTextTooLargeForTheMemoryLeftLeavesNothingBehind, aTextThatNeverArrivesLeavesTheLineAsItWas)
// once the toolkit's path is put back: with the environment variable kToolkitPasteSwitch names
// set, every paste goes through the toolkit's clipboard instead, and those two cases fail:
//
//     FIGCALC_PASTE_THROUGH_TOOLKIT=1 ctest --test-dir build/release -R x11_paste_test
//
// No toolkit release is known to mend it. After an upgrade of the toolkit, run that line: where
// it passes, the toolkit frees a refused text itself. This transfer is then still what keeps a
// slow owner from freezing the window, as the toolkit's clipboard waits for the whole text
// (the same test's whatEndsAWaitingPaste cases show it with the switch set); once the toolkit
// also reads a clipboard without waiting, this file, x11_selection.cpp and the X11 branch of
// clipboard_text.cpp can be deleted.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text_sink.h"

struct xcb_connection_t;
struct _XDisplay;

namespace figcalc::ui {

// The two selections a text field pastes from: Ctrl+V's and the middle button's.
enum class X11Selection { Clipboard, Primary };

// How long an owner may take. An owner that sends nothing new for `silence` (no answer, no
// piece) has stopped; one that sends a byte now and then is still bounded by `whole`.
struct X11TransferBounds {
    std::chrono::milliseconds silence{5000};
    std::chrono::milliseconds whole{60000};
};

// The environment variable that, set to anything, leaves every paste to the toolkit's own
// transfer: how to tell whether the toolkit still needs this one (see above).
inline constexpr char kToolkitPasteSwitch[] = "FIGCALC_PASTE_THROUGH_TOOLKIT";

struct X11SelectionRequest {
    // The display's name, as the caller's own connection was opened with it; empty: the
    // DISPLAY environment variable's.
    std::string display;
    X11Selection selection = X11Selection::Clipboard;
    // The window that must own the selection, as the caller's own connection sees it: an owner
    // that changed since the caller looked is not asked.
    std::uint32_t expectedOwner = 0;
    X11TransferBounds bounds;
    // The longest text taken, counted as it arrives (a size the owner names is only the least
    // it will send); a longer one is refused as too large.
    std::size_t largest = std::size_t{1} << 30;
};

enum class X11Fetch {
    Running,   // more is to come
    Fetched,   // the sink holds the whole text, as the owner sent it
    NoText,    // the owner offers the selection in none of the forms of text
    Silent,    // the owner sent nothing new for the bounds' silence, or went away
    TooSlow,   // the transfer ran for the bounds' whole time
    NotText,   // the owner sent something of another type or format than it was asked for
    TooLarge,  // longer than the longest taken, or than the memory left
};

// One transfer of the text the expected owner holds into a sink, which holds nothing unless
// the outcome is Fetched. Made, it has connected and asked the owner already; destroyed, it
// closes its connection, which ends a transfer still running.
class X11TextTransfer {
  public:
    using Clock = std::chrono::steady_clock;

    X11TextTransfer(X11SelectionRequest request, TextSink& sink);
    ~X11TextTransfer();
    X11TextTransfer(const X11TextTransfer&) = delete;
    X11TextTransfer& operator=(const X11TextTransfer&) = delete;

    // Reads what has arrived and answers it, without waiting; where the owner stayed silent
    // past `now`, or the transfer ran past its time, the transfer ends here.
    X11Fetch Step(Clock::time_point now);
    X11Fetch outcome() const;
    // What to wait on before the next step: the connection's socket becoming readable, or the
    // time the transfer ends if nothing arrives by then.
    int socket() const;
    Clock::time_point deadline() const;

  private:
    class State;
    std::unique_ptr<State> state_;
};

// The window that owns `selection` as `connection` sees it; 0 where none does.
std::uint32_t X11SelectionOwner(xcb_connection_t* connection, X11Selection selection);
// Whether `window` was made through `connection`: a selection this program owns is answered
// by the toolkit, which keeps the text at hand.
bool IsX11WindowOf(xcb_connection_t* connection, std::uint32_t window);
// The name `display` was opened with; empty where there is none.
std::string X11DisplayName(_XDisplay* display);

}  // namespace figcalc::ui
