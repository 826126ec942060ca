#include "x11_selection.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

namespace figcalc::ui {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;
using EventPtr = ReplyPtr<xcb_generic_event_t>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using ConnectionPtr = std::unique_ptr<xcb_connection_t, Disconnect>;

// The atoms a transfer names, asked for in one round trip.
enum class Atom { Clipboard, Primary, Utf8String, Incr, Property, Count };
constexpr std::array<std::string_view, static_cast<std::size_t>(Atom::Count)> kAtomNames = {
    "CLIPBOARD", "PRIMARY", "UTF8_STRING", "INCR",
    // Where the owner puts the text: a property of this program's own window.
    "FIGCALC_PASTED_TEXT"};

// A transfer's end that leaves the text unread; the caller gets an empty text.
struct NoAnswer {};

class Transfer {
  public:
    Transfer(xcb_connection_t* connection, std::chrono::milliseconds patience)
        : connection_(connection), patience_(patience) {}

    bool Start(const X11SelectionRequest& request, int screen);
    std::optional<std::string> Fetch();

  private:
    xcb_atom_t atom(Atom which) const { return atoms_[static_cast<std::size_t>(which)]; }
    bool InternAtoms();
    EventPtr WaitFor(std::uint8_t type);
    ReplyPtr<xcb_get_property_reply_t> Property(bool remove, std::uint32_t length);
    std::string ReadWhole(std::uint32_t size);
    std::string ReadInPieces(std::uint32_t sizeAtLeast);

    xcb_connection_t* connection_;
    std::chrono::milliseconds patience_;
    std::array<xcb_atom_t, static_cast<std::size_t>(Atom::Count)> atoms_{};
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
};

bool Transfer::InternAtoms() {
    std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> cookies{};
    for (std::size_t i = 0; i < kAtomNames.size(); ++i) {
        cookies[i] = xcb_intern_atom(
            connection_, 0, static_cast<std::uint16_t>(kAtomNames[i].size()), kAtomNames[i].data());
    }
    bool all = true;
    for (std::size_t i = 0; i < kAtomNames.size(); ++i) {
        ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        all = all && reply != nullptr;
        if (reply != nullptr) atoms_[i] = reply->atom;
    }
    return all;
}

xcb_window_t Owner(xcb_connection_t* connection, xcb_atom_t selection) {
    ReplyPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner != nullptr ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_screen_t* Screen(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == number) return it.data;
    }
    return nullptr;
}

bool Transfer::Start(const X11SelectionRequest& request, int screenNumber) {
    if (!InternAtoms()) return false;
    selection_ =
        atom(request.selection == X11Selection::Clipboard ? Atom::Clipboard : Atom::Primary);
    const xcb_window_t owner = Owner(connection_, selection_);
    if (owner == XCB_WINDOW_NONE || owner != request.expectedOwner) return false;
    xcb_screen_t* screen = Screen(connection_, screenNumber);
    if (screen == nullptr) return false;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(connection_, window_, selection_, atom(Atom::Utf8String),
                          atom(Atom::Property), XCB_CURRENT_TIME);
    return xcb_flush(connection_) > 0;
}

// The next event of `type` for this transfer's window; the owner's silence for longer than
// the patience ends the transfer.
EventPtr Transfer::WaitFor(std::uint8_t type) {
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        while (EventPtr event{xcb_poll_for_event(connection_)}) {
            if ((event->response_type & 0x7f) != type) continue;
            if (type == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if (notify->requestor == window_ && notify->selection == selection_) return event;
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                if (notify->window == window_ && notify->atom == atom(Atom::Property) &&
                    notify->state == XCB_PROPERTY_NEW_VALUE) {
                    return event;
                }
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection_)) throw NoAnswer{};
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()));
    }
}

constexpr std::uint32_t kMostWords = UINT32_MAX / 4;

// The property's value from its start, up to `length` bytes; `remove` deletes it once read,
// which tells an owner sending in pieces to send the next.
ReplyPtr<xcb_get_property_reply_t> Transfer::Property(bool remove, std::uint32_t length) {
    // The server counts in 4-byte words and multiplies by four in 32 bits.
    const std::uint32_t words = std::min(length / 4 + (length % 4 != 0 ? 1 : 0), kMostWords);
    return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, remove ? 1 : 0, window_, atom(Atom::Property),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
}

std::string_view Value(const xcb_get_property_reply_t& reply) {
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(&reply));
    return {static_cast<const char*>(xcb_get_property_value(&reply)), length};
}

std::string Transfer::ReadWhole(std::uint32_t size) {
    std::string text;
    text.reserve(size);  // before the value is asked for: its reply is as large again
    ReplyPtr<xcb_get_property_reply_t> reply = Property(true, size);
    if (reply == nullptr) throw NoAnswer{};
    text.append(Value(*reply));
    return text;
}

// The owner sends the text in pieces, each put on the property once the last one is deleted,
// and ends with an empty one. It names a size the text has at least; a text that does not fit
// is still read to its end, piece by piece, so that the owner is not left waiting.
std::string Transfer::ReadInPieces(std::uint32_t sizeAtLeast) {
    std::string text;
    bool fits = true;
    try {
        text.reserve(sizeAtLeast);
    } catch (const std::bad_alloc&) {
        fits = false;
    }
    for (;;) {
        WaitFor(XCB_PROPERTY_NOTIFY);
        ReplyPtr<xcb_get_property_reply_t> piece = Property(true, UINT32_MAX);
        if (piece == nullptr) throw NoAnswer{};
        // The owner's own notice of the size may come after its answer, when the size is gone
        // already: no piece. The end is a piece of no bytes, of the text's type.
        if (piece->type == XCB_ATOM_NONE || piece->type == atom(Atom::Incr)) continue;
        const std::string_view bytes = Value(*piece);
        if (bytes.empty()) break;
        if (!fits) continue;
        try {
            text.append(bytes);
        } catch (const std::bad_alloc&) {
            fits = false;
            std::string().swap(text);
        }
    }
    if (!fits) throw std::bad_alloc();
    return text;
}

std::optional<std::string> Transfer::Fetch() {
    try {
        const EventPtr answer = WaitFor(XCB_SELECTION_NOTIFY);
        const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get());
        if (notify.property == XCB_ATOM_NONE) return std::nullopt;  // no UTF-8 text offered
        ReplyPtr<xcb_get_property_reply_t> head = Property(false, 0);
        if (head == nullptr) throw NoAnswer{};
        if (head->type == atom(Atom::Incr)) {
            // Read whole, the size is deleted, which asks for the first piece. Some owners
            // name no size.
            ReplyPtr<xcb_get_property_reply_t> size = Property(true, 4);
            if (size == nullptr) throw NoAnswer{};
            std::uint32_t sizeAtLeast = 0;
            if (xcb_get_property_value_length(size.get()) >= 4) {
                sizeAtLeast =
                    *static_cast<const std::uint32_t*>(xcb_get_property_value(size.get()));
            }
            return ReadInPieces(sizeAtLeast);
        }
        if (head->type != atom(Atom::Utf8String) || head->format != 8) return std::nullopt;
        return ReadWhole(head->bytes_after);
    } catch (const NoAnswer&) {
        return std::string();
    }
}

}  // namespace

std::optional<std::string> FetchX11SelectionUtf8(const X11SelectionRequest& request) {
    int screen = 0;
    ConnectionPtr connection(xcb_connect(request.display, &screen));
    if (xcb_connection_has_error(connection.get())) return std::nullopt;
    Transfer transfer(connection.get(), request.patience);
    if (!transfer.Start(request, screen)) return std::nullopt;
    return transfer.Fetch();
}

std::uint32_t X11SelectionOwner(xcb_connection_t* connection, X11Selection selection) {
    xcb_atom_t atom = XCB_ATOM_PRIMARY;
    if (selection == X11Selection::Clipboard) {
        constexpr std::string_view kName = kAtomNames[static_cast<std::size_t>(Atom::Clipboard)];
        ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, kName.size(), kName.data()), nullptr));
        if (reply == nullptr || reply->atom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
        atom = reply->atom;
    }
    return Owner(connection, atom);
}

}  // namespace figcalc::ui
