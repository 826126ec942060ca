#include "x11_selection.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

// Last: its macros (None, Bool, Status) would stand in for names in the headers above.
#include <X11/Xlib.h>

namespace figcalc::ui {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;
using EventPtr = ReplyPtr<xcb_generic_event_t>;
using PropertyReply = ReplyPtr<xcb_get_property_reply_t>;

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

// A transfer's end that leaves the text unread: the owner stopped answering or went away.
struct NoAnswer {};

// The server counts a property's length in 4-byte words and multiplies by four in 32 bits.
constexpr std::uint32_t kMostWords = UINT32_MAX / 4;

std::string_view Value(const xcb_get_property_reply_t& reply) {
    const std::size_t length = std::size_t{reply.value_len} * (reply.format / 8);
    return {static_cast<const char*>(xcb_get_property_value(&reply)), length};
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

class Transfer {
  public:
    Transfer(xcb_connection_t* connection, const X11SelectionRequest& request, TextSink& sink)
        : connection_(connection), request_(request), sink_(sink) {}

    bool Start(int screen);
    X11Fetch Fetch();

  private:
    xcb_atom_t atom(Atom which) const { return atoms_[static_cast<std::size_t>(which)]; }
    bool InternAtoms();
    // Ends a transfer whose connection failed: for want of memory (the library closes it when
    // a reply does not fit), or because the server went away.
    [[noreturn]] void Lost() const;
    EventPtr WaitFor(std::uint8_t type);
    PropertyReply Property(bool remove, std::uint32_t length);
    void ReadWhole(std::uint32_t size);
    void ReadInPieces(std::uint32_t sizeAtLeast);

    xcb_connection_t* connection_;
    const X11SelectionRequest& request_;
    TextSink& sink_;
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

bool Transfer::Start(int screenNumber) {
    if (!InternAtoms()) return false;
    selection_ =
        atom(request_.selection == X11Selection::Clipboard ? Atom::Clipboard : Atom::Primary);
    const xcb_window_t owner = Owner(connection_, selection_);
    if (owner == XCB_WINDOW_NONE || owner != request_.expectedOwner) return false;
    xcb_screen_t* screen = Screen(connection_, screenNumber);
    if (screen == nullptr) return false;
    // The owner's window going away ends the transfer at once, not after the patience.
    const std::uint32_t ownerEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, owner, XCB_CW_EVENT_MASK, &ownerEvents);
    window_ = xcb_generate_id(connection_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(connection_, window_, selection_, atom(Atom::Utf8String),
                          atom(Atom::Property), XCB_CURRENT_TIME);
    return xcb_flush(connection_) > 0;
}

void Transfer::Lost() const {
    if (xcb_connection_has_error(connection_) == XCB_CONN_CLOSED_MEM_INSUFFICIENT) {
        throw std::bad_alloc();
    }
    throw NoAnswer{};
}

// The next event of `type` for this transfer's window; the owner's silence for longer than
// the patience, or its window's end, ends the transfer.
EventPtr Transfer::WaitFor(std::uint8_t type) {
    const auto deadline = std::chrono::steady_clock::now() + request_.patience;
    for (;;) {
        while (EventPtr event{xcb_poll_for_event(connection_)}) {
            const std::uint8_t got = event->response_type & 0x7f;
            if (got == XCB_DESTROY_NOTIFY) {
                const auto* gone = reinterpret_cast<xcb_destroy_notify_event_t*>(event.get());
                if (gone->window == request_.expectedOwner) throw NoAnswer{};
            } else if (got == type && type == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if (notify->requestor == window_ && notify->selection == selection_) return event;
            } else if (got == type && type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                if (notify->window == window_ && notify->atom == atom(Atom::Property) &&
                    notify->state == XCB_PROPERTY_NEW_VALUE) {
                    return event;
                }
            }
        }
        if (xcb_connection_has_error(connection_)) Lost();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw NoAnswer{};
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()));
    }
}

// The property's value from its start, up to `length` bytes; `remove` deletes it once read
// whole, which tells an owner sending in pieces to send the next.
PropertyReply Transfer::Property(bool remove, std::uint32_t length) {
    const std::uint32_t words = std::min(length / 4 + (length % 4 != 0 ? 1 : 0), kMostWords);
    PropertyReply reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, remove ? 1 : 0, window_, atom(Atom::Property),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
    if (reply == nullptr) Lost();
    return reply;
}

void Transfer::ReadWhole(std::uint32_t size) {
    if (size > request_.largest) throw std::bad_alloc();
    sink_.Reserve(size);  // before the value is asked for: its reply is as large again
    const PropertyReply reply = Property(true, size);
    // Changed since its size was asked for, the value would be read cut short.
    if (reply->type != atom(Atom::Utf8String) || reply->format != 8 || reply->bytes_after != 0 ||
        Value(*reply).size() != size) {
        throw NoAnswer{};
    }
    sink_.Append(Value(*reply));
}

// The owner sends the text in pieces, each put on the property once the last one is deleted,
// and ends with an empty one. It may name a size the text has at least. A text that does not
// fit is still read to its end, piece by piece, so that the owner is not left waiting.
void Transfer::ReadInPieces(std::uint32_t sizeAtLeast) {
    bool fits = sizeAtLeast <= request_.largest;
    try {
        if (fits) sink_.Reserve(sizeAtLeast);
    } catch (const std::bad_alloc&) {
        fits = false;
    }
    std::size_t received = 0;
    for (;;) {
        WaitFor(XCB_PROPERTY_NOTIFY);
        const PropertyReply piece = Property(true, UINT32_MAX);
        // The owner's own notice of the size may come after its answer, when the size is gone
        // already: no piece. The end is a piece of no bytes, of the text's type.
        if (piece->type == XCB_ATOM_NONE || piece->type == atom(Atom::Incr)) continue;
        const std::string_view bytes = Value(*piece);
        if (bytes.empty()) break;
        received += bytes.size();
        if (received > request_.largest) throw std::bad_alloc();  // it may never end
        if (!fits) continue;
        try {
            sink_.Append(bytes);
        } catch (const std::bad_alloc&) {
            fits = false;
            sink_.Discard();
        }
    }
    if (!fits) throw std::bad_alloc();
}

X11Fetch Transfer::Fetch() {
    try {
        const EventPtr answer = WaitFor(XCB_SELECTION_NOTIFY);
        const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get());
        if (notify.property == XCB_ATOM_NONE) return X11Fetch::NotOffered;
        const PropertyReply head = Property(false, 0);
        if (head->type == atom(Atom::Incr)) {
            // Read whole, the size is deleted, which asks for the first piece. Some owners
            // name no size.
            const PropertyReply size = Property(true, 4);
            std::uint32_t sizeAtLeast = 0;
            if (size->format == 32 && size->value_len >= 1) {
                sizeAtLeast =
                    *static_cast<const std::uint32_t*>(xcb_get_property_value(size.get()));
            }
            ReadInPieces(sizeAtLeast);
            return X11Fetch::Fetched;
        }
        if (head->type != atom(Atom::Utf8String) || head->format != 8) return X11Fetch::NotOffered;
        ReadWhole(head->bytes_after);
        return X11Fetch::Fetched;
    } catch (const NoAnswer&) {
        sink_.Discard();
        return X11Fetch::NoAnswer;
    } catch (const std::bad_alloc&) {
        sink_.Discard();
        throw;
    }
}

}  // namespace

X11Fetch FetchX11SelectionUtf8(const X11SelectionRequest& request, TextSink& sink) {
    int screen = 0;
    ConnectionPtr connection(
        xcb_connect(request.display.empty() ? nullptr : request.display.c_str(), &screen));
    if (xcb_connection_has_error(connection.get())) return X11Fetch::NotOffered;
    Transfer transfer(connection.get(), request, sink);
    if (!transfer.Start(screen)) return X11Fetch::NotOffered;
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

bool IsX11WindowOf(xcb_connection_t* connection, std::uint32_t window) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

std::string X11DisplayName(_XDisplay* display) {
    if (display == nullptr) return {};
    const char* name = XDisplayString(display);
    return name != nullptr ? name : "";
}

}  // namespace figcalc::ui
