#pragma once
// Another X11 program's text, fetched from it over a connection of this program's own.
//
// The toolkit fetches a clipboard's text itself and decodes it in frames that an out-of-memory
// error passes through without freeing anything: a text too large for the memory left stays
// allocated, hundreds of megabytes, for the rest of the program's life. Fetched here, the bytes
// belong to the caller from the first piece on, the size is known before the first piece
// arrives where the owner names it, and a transfer too large for the memory left is drained
// and freed.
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
// it passes, the toolkit frees a refused text itself, and this transfer (this file,
// x11_selection.cpp and the X11 branch of clipboard_text.cpp) can be deleted.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text_sink.h"

struct xcb_connection_t;
struct _XDisplay;

namespace figcalc::ui {

// The two selections a text field pastes from: Ctrl+V's and the middle button's.
enum class X11Selection { Clipboard, Primary };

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
    // How long the owner may take to answer, and then to send each piece.
    std::chrono::milliseconds patience{5000};
    // The longest text taken; a longer one is refused as too large for the memory left.
    std::size_t largest = std::size_t{1} << 30;
};

enum class X11Fetch {
    Fetched,     // the sink holds the whole text, as the owner sent it
    NotOffered,  // another owner, or no UTF-8 text: the caller asks its toolkit
    NoAnswer,    // the owner stopped answering or went away: no text, not even an empty one
};

// Fetches the text the expected owner holds into `sink`, which holds nothing unless the
// outcome is Fetched. Throws std::bad_alloc where the text does not fit in the memory left
// (the sink is emptied, and the owner has sent the text to its end) or is longer than
// `largest` (the transfer is then left unfinished: it may never end).
X11Fetch FetchX11SelectionUtf8(const X11SelectionRequest& request, TextSink& sink);

// The window that owns `selection` as `connection` sees it; 0 where none does.
std::uint32_t X11SelectionOwner(xcb_connection_t* connection, X11Selection selection);
// Whether `window` was made through `connection`: a selection this program owns is answered
// by the toolkit, which asked over the wire would wait for itself.
bool IsX11WindowOf(xcb_connection_t* connection, std::uint32_t window);
// The name `display` was opened with; empty where there is none.
std::string X11DisplayName(_XDisplay* display);

}  // namespace figcalc::ui
