#include "x11_selection.h"

#include <xcb/xcb.h>
// The answer to a request, read without waiting for it.
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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

// The forms of text an owner is asked for, best first, until it offers one: what it cannot
// convert it refuses. The tab-separated values are a spreadsheet's grid, which a figure
// pastes from where no plain text is offered.
struct TextForm {
    std::string_view target;
    TextEncoding encoding;
};
constexpr std::array kTextForms = {
    TextForm{"UTF8_STRING", TextEncoding::Utf8},
    TextForm{"text/plain;charset=utf-8", TextEncoding::Utf8},
    TextForm{"STRING", TextEncoding::Latin1},
    TextForm{"text/tab-separated-values", TextEncoding::Utf8},
};

// The atoms a transfer names, asked for in one round trip: these, then the forms' targets.
enum class Atom { Clipboard, Primary, Incr, Property, FirstForm };
constexpr std::array<std::string_view, 4> kAtomNames = {
    "CLIPBOARD", "PRIMARY", "INCR",
    // Where the owner puts the text: a property of this program's own window.
    "FIGCALC_PASTED_TEXT"};
constexpr std::size_t kAtomCount = kAtomNames.size() + kTextForms.size();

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

}  // namespace

// The transfer's steps. The owner answers the request for a form; the property it names is
// read, whole or, where it holds INCR, in pieces the owner puts there one after another as
// each is deleted. Every request for the property is answered by the server, which is asked
// without waiting too: its answer is read once it has arrived.
class X11TextTransfer::State {
  public:
    State(X11SelectionRequest request, TextSink& sink);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    X11Fetch Step(Clock::time_point now);
    X11Fetch outcome() const { return outcome_; }
    int socket() const { return xcb_get_file_descriptor(connection_); }
    Clock::time_point deadline() const {
        return std::min(lastNews_ + request_.bounds.silence, started_ + request_.bounds.whole);
    }

  private:
    // What the transfer waits for: the owner's answer, the server's answer to a request for
    // the property (its head, its whole value, the size of the pieces, a piece), or the
    // owner's next piece.
    enum class Phase { Answer, Head, Whole, Size, Piece, NextPiece };

    bool Start();
    bool InternAtoms();
    xcb_atom_t atom(Atom which) const { return atoms_[static_cast<std::size_t>(which)]; }
    xcb_atom_t FormAtom() const {
        return atoms_[static_cast<std::size_t>(Atom::FirstForm) + form_];
    }
    void AskForForm();
    // Asks the server for the property's value from its start, up to `length` bytes;
    // `remove` deletes it once read whole, which tells an owner sending in pieces to send the
    // next.
    void AskForProperty(bool remove, std::uint32_t length, Phase then);
    void AskForPiece();

    void OnEvent(const xcb_generic_event_t& event);
    void OnProperty(const xcb_get_property_reply_t& reply);
    void OnHead(const xcb_get_property_reply_t& head);
    void OnWhole(const xcb_get_property_reply_t& whole);
    void OnSize(const xcb_get_property_reply_t& size);
    void OnPiece(const xcb_get_property_reply_t& piece);
    bool HoldsText(const xcb_get_property_reply_t& reply) const {
        return reply.type == FormAtom() && reply.format == 8;
    }

    // The owner sent something: its silence starts again.
    void News() { lastNews_ = now_; }
    void End(X11Fetch outcome);
    // Ends a transfer whose connection failed: for want of memory (the library closes it when
    // a reply does not fit), or because the server went away.
    void Lost();

    X11SelectionRequest request_;
    TextSink& sink_;
    xcb_connection_t* connection_ = nullptr;
    std::array<xcb_atom_t, kAtomCount> atoms_{};
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    X11Fetch outcome_ = X11Fetch::Running;
    Phase phase_ = Phase::Answer;
    std::size_t form_ = 0;  // in kTextForms
    // The sequence number of the request for the property whose answer is awaited.
    std::optional<unsigned int> asked_;
    // A new value was put on the property since it was last deleted: the next piece is there.
    bool newValue_ = false;
    std::size_t wholeSize_ = 0;  // of a text read whole
    std::size_t received_ = 0;   // of a text in pieces, so far
    bool fits_ = true;           // every piece so far fitted in the memory left
    Clock::time_point now_;
    Clock::time_point started_;
    Clock::time_point lastNews_;
};

X11TextTransfer::State::State(X11SelectionRequest request, TextSink& sink)
    : request_(std::move(request)),
      sink_(sink),
      now_(Clock::now()),
      started_(now_),
      lastNews_(now_) {
    // Where the owner cannot be asked (it changed since the caller looked, or the server
    // refuses a connection), it is as if it had gone away.
    if (!Start()) End(X11Fetch::Silent);
}

X11TextTransfer::State::~State() {
    // Closing the connection destroys the window the owner writes to: a transfer still
    // running ends, and the owner hears of it.
    xcb_disconnect(connection_);
}

bool X11TextTransfer::State::InternAtoms() {
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        const std::string_view name =
            i < kAtomNames.size() ? kAtomNames[i] : kTextForms[i - kAtomNames.size()].target;
        cookies[i] =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
    }
    bool all = true;
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        all = all && reply != nullptr;
        if (reply != nullptr) atoms_[i] = reply->atom;
    }
    return all;
}

// The round trips here are the server's, which answers at once; only the owner may keep a
// transfer waiting.
bool X11TextTransfer::State::Start() {
    int screenNumber = 0;
    connection_ =
        xcb_connect(request_.display.empty() ? nullptr : request_.display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_) || !InternAtoms()) return false;
    selection_ =
        atom(request_.selection == X11Selection::Clipboard ? Atom::Clipboard : Atom::Primary);
    const xcb_window_t owner = Owner(connection_, selection_);
    if (owner == XCB_WINDOW_NONE || owner != request_.expectedOwner) return false;
    xcb_screen_t* screen = Screen(connection_, screenNumber);
    if (screen == nullptr) return false;
    // The owner's window going away ends the transfer at once, not after its silence.
    const std::uint32_t ownerEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, owner, XCB_CW_EVENT_MASK, &ownerEvents);
    window_ = xcb_generate_id(connection_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    AskForForm();
    return xcb_flush(connection_) > 0;
}

void X11TextTransfer::State::AskForForm() {
    phase_ = Phase::Answer;
    xcb_convert_selection(connection_, window_, selection_, FormAtom(), atom(Atom::Property),
                          XCB_CURRENT_TIME);
}

void X11TextTransfer::State::AskForProperty(bool remove, std::uint32_t length, Phase then) {
    const std::uint32_t words = std::min(length / 4 + (length % 4 != 0 ? 1 : 0), kMostWords);
    asked_ = xcb_get_property(connection_, remove ? 1 : 0, window_, atom(Atom::Property),
                              XCB_GET_PROPERTY_TYPE_ANY, 0, words)
                 .sequence;
    // A value read and deleted whole makes way for a new one: a notice of a new value from
    // now on is the owner's next piece.
    if (remove) newValue_ = false;
    phase_ = then;
}

void X11TextTransfer::State::AskForPiece() {
    AskForProperty(true, UINT32_MAX, Phase::Piece);
}

X11Fetch X11TextTransfer::State::Step(Clock::time_point now) {
    now_ = now;
    // Every answer and event that has arrived, in turn. Both the library's calls that look
    // for them read the socket when they find nothing; what one reads in for the other is
    // taken here too before the step ends, or it would wait in the library's buffer with the
    // socket quiet, until the deadline.
    while (outcome_ == X11Fetch::Running) {
        if (asked_) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection_, *asked_, &reply, &error) != 0) {
                asked_.reset();
                std::free(error);
                // The answer is kept alive while it is read.
                const PropertyReply property(static_cast<xcb_get_property_reply_t*>(reply));
                if (property == nullptr) {
                    Lost();
                } else {
                    OnProperty(*property);
                }
                continue;
            }
            const EventPtr event(xcb_poll_for_queued_event(connection_));
            if (event == nullptr) break;
            OnEvent(*event);
        } else {
            const EventPtr event(xcb_poll_for_event(connection_));
            if (event == nullptr) break;
            OnEvent(*event);
        }
    }
    if (outcome_ != X11Fetch::Running) return outcome_;
    if (xcb_connection_has_error(connection_)) {
        Lost();
        return outcome_;
    }
    xcb_flush(connection_);
    if (now >= started_ + request_.bounds.whole) {
        End(X11Fetch::TooSlow);
    } else if (now >= lastNews_ + request_.bounds.silence) {
        End(X11Fetch::Silent);
    }
    return outcome_;
}

void X11TextTransfer::State::OnEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_DESTROY_NOTIFY: {
            const auto& gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (gone.window == request_.expectedOwner) End(X11Fetch::Silent);
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (phase_ != Phase::Answer || notify.requestor != window_ ||
                notify.selection != selection_) {
                break;
            }
            News();
            if (notify.property != XCB_ATOM_NONE) {
                AskForProperty(false, 0, Phase::Head);
            } else if (++form_ < kTextForms.size()) {
                AskForForm();  // refused: the next form
            } else {
                End(X11Fetch::NoText);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.window != window_ || notify.atom != atom(Atom::Property) ||
                notify.state != XCB_PROPERTY_NEW_VALUE) {
                break;
            }
            newValue_ = true;
            if (phase_ == Phase::NextPiece) AskForPiece();
            break;
        }
        default:  // errors of requests that have no answer, as for an owner already gone
            break;
    }
}

void X11TextTransfer::State::OnProperty(const xcb_get_property_reply_t& reply) {
    switch (phase_) {
        case Phase::Head:
            return OnHead(reply);
        case Phase::Whole:
            return OnWhole(reply);
        case Phase::Size:
            return OnSize(reply);
        case Phase::Piece:
            return OnPiece(reply);
        case Phase::Answer:
        case Phase::NextPiece:
            return;
    }
}

void X11TextTransfer::State::OnHead(const xcb_get_property_reply_t& head) {
    if (head.type == atom(Atom::Incr) && head.format == 32) {
        // Read whole, the size is deleted, which asks for the first piece.
        AskForProperty(true, 4, Phase::Size);
        return;
    }
    if (!HoldsText(head)) return End(X11Fetch::NotText);
    wholeSize_ = head.bytes_after;
    if (wholeSize_ > request_.largest) return End(X11Fetch::TooLarge);
    try {
        sink_.Start(kTextForms[form_].encoding);
        sink_.Reserve(wholeSize_);  // before the value is asked for: its answer is as large again
    } catch (const std::bad_alloc&) {
        return End(X11Fetch::TooLarge);
    }
    AskForProperty(true, head.bytes_after, Phase::Whole);
}

void X11TextTransfer::State::OnWhole(const xcb_get_property_reply_t& whole) {
    // Changed since its size was asked for, the value would be read cut short.
    if (!HoldsText(whole) || whole.bytes_after != 0 || Value(whole).size() != wholeSize_) {
        return End(X11Fetch::NotText);
    }
    try {
        sink_.Append(Value(whole));
    } catch (const std::bad_alloc&) {
        return End(X11Fetch::TooLarge);
    }
    End(X11Fetch::Fetched);
}

// The owner may name a size, which the text has at least: room for it is made where it fits,
// and the rest is decided by what arrives (an owner may name any size). Some owners name none.
void X11TextTransfer::State::OnSize(const xcb_get_property_reply_t& size) {
    if (size.type != atom(Atom::Incr) || size.format != 32) return End(X11Fetch::NotText);
    std::size_t named = 0;
    if (size.value_len >= 1)
        named = *static_cast<const std::uint32_t*>(xcb_get_property_value(&size));
    sink_.Start(kTextForms[form_].encoding);
    try {
        if (named > 0) sink_.Reserve(std::min(named, request_.largest));
    } catch (const std::bad_alloc&) {
    }
    phase_ = Phase::NextPiece;
    if (newValue_) AskForPiece();
}

// A text that does not fit is still read to its end, piece by piece, so that the owner is not
// left waiting; one longer than the longest taken is not, as it may never end.
void X11TextTransfer::State::OnPiece(const xcb_get_property_reply_t& piece) {
    phase_ = Phase::NextPiece;
    if (piece.type == XCB_ATOM_NONE) {
        // The notice of a value read already (the size, put there before the answer): no piece.
        if (newValue_) AskForPiece();
        return;
    }
    if (!HoldsText(piece)) return End(X11Fetch::NotText);
    const std::string_view bytes = Value(piece);
    if (bytes.empty()) return End(fits_ ? X11Fetch::Fetched : X11Fetch::TooLarge);
    News();
    received_ += bytes.size();
    if (received_ > request_.largest) return End(X11Fetch::TooLarge);
    if (fits_) {
        try {
            sink_.Append(bytes);
        } catch (const std::bad_alloc&) {
            fits_ = false;
            sink_.Discard();
        }
    }
    if (newValue_) AskForPiece();
}

void X11TextTransfer::State::End(X11Fetch outcome) {
    outcome_ = outcome;
    asked_.reset();
    if (outcome != X11Fetch::Fetched) sink_.Discard();
}

void X11TextTransfer::State::Lost() {
    End(xcb_connection_has_error(connection_) == XCB_CONN_CLOSED_MEM_INSUFFICIENT
            ? X11Fetch::TooLarge
            : X11Fetch::Silent);
}

X11TextTransfer::X11TextTransfer(X11SelectionRequest request, TextSink& sink)
    : state_(std::make_unique<State>(std::move(request), sink)) {}

X11TextTransfer::~X11TextTransfer() = default;

X11Fetch X11TextTransfer::Step(Clock::time_point now) {
    return state_->Step(now);
}

X11Fetch X11TextTransfer::outcome() const {
    return state_->outcome();
}

int X11TextTransfer::socket() const {
    return state_->socket();
}

X11TextTransfer::Clock::time_point X11TextTransfer::deadline() const {
    return state_->deadline();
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
