#pragma once
// Another X11 program's text, fetched from it over a connection of this program's own.
//
// The toolkit fetches a clipboard's text itself and decodes it in frames that an out-of-memory
// error passes through without freeing anything: a text too large for the memory left stays
// allocated, hundreds of megabytes, for the rest of the program's life. Fetched here, the bytes
// belong to the caller from the first piece on, the size is known before the first piece
// arrives, and a transfer too large for the memory left is drained and freed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace figcalc::ui {

// The two selections a text field pastes from: Ctrl+V's and the middle button's.
enum class X11Selection { Clipboard, Primary };

struct X11SelectionRequest {
    const char* display = nullptr;  // null: the DISPLAY environment variable's
    X11Selection selection = X11Selection::Clipboard;
    // The window that must own the selection (as the caller's own connection sees it): a
    // display other than the caller's, or an owner that changed since the caller looked,
    // fetches nothing.
    std::uint32_t expectedOwner = 0;
    // How long the owner may take to answer, and then to send each piece.
    std::chrono::milliseconds patience{5000};
};

// The UTF-8 text the expected owner holds, as it sent it. Empty where
// the owner stopped answering: a part of a text is never taken for the text. Null where the
// owner is not the expected one or offers no UTF-8 text, so that the caller asks its toolkit.
// Throws std::bad_alloc, after the transfer has been drained and every byte of it freed, where
// the text does not fit in the memory left.
std::optional<std::string> FetchX11SelectionUtf8(const X11SelectionRequest& request);

// The window that owns `selection` as `connection` sees it; 0 where none does.
std::uint32_t X11SelectionOwner(xcb_connection_t* connection, X11Selection selection);

}  // namespace figcalc::ui
