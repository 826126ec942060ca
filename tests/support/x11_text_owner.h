// Another X11 program holding a text on the clipboard (or the middle button's selection), as
// the tests need it, well behaved or hostile: in one piece or in pieces (with or without their
// total, true or not, to the end, without end, or going away on the way), in the forms it
// chooses, labelled with the type and format it chooses, slowly, one piece only when the test
// lets it go, refusing to give it, or never answering. It answers from a thread of its own
// over a connection of its own, as another program would.
#pragma once

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace figcalc::testing_support {

class X11TextOwner {
  public:
    enum class Way { Whole, Pieces, Endless, GoesAway, Refuses, Silent };
    struct Offer {
        Way way = Way::Whole;
        // The text: `pattern` repeated `times`, so that a text of many megabytes needs only
        // the piece on its way.
        std::string pattern;
        std::size_t times = 1;
        // What the owner says the total is when it sends pieces; none where it says nothing.
        std::optional<std::uint32_t> namedSize;
        std::size_t pieceSize = 64 * 1024;
        // The forms it converts the text to, each given as the same bytes; it refuses others.
        std::vector<std::string> forms = {"UTF8_STRING"};
        // The type and format it labels the text, or each piece, with; empty: the form asked.
        std::string type{};
        int format = 8;
        // How long it takes before each answer and each piece.
        std::chrono::milliseconds pause{0};
        // Whether each piece waits until the test lets it go (LetPiecesGo).
        bool held = false;
        std::string selection = "CLIPBOARD";

        Offer InForms(std::vector<std::string> offered) const {
            Offer changed = *this;
            changed.forms = std::move(offered);
            return changed;
        }
        Offer Typed(std::string label, int bits) const {
            Offer changed = *this;
            changed.type = std::move(label);
            changed.format = bits;
            return changed;
        }
        Offer Pausing(std::chrono::milliseconds each) const {
            Offer changed = *this;
            changed.pause = each;
            return changed;
        }
        Offer InPiecesOf(std::size_t bytes) const {
            Offer changed = *this;
            changed.pieceSize = bytes;
            return changed;
        }
        Offer Held() const {
            Offer changed = *this;
            changed.held = true;
            return changed;
        }
        Offer OnSelection(std::string name) const {
            Offer changed = *this;
            changed.selection = std::move(name);
            return changed;
        }
    };
    static Offer InOnePiece(std::string pattern, std::size_t times = 1) {
        return Offer{Way::Whole, std::move(pattern), times, std::nullopt};
    }
    static Offer InPieces(std::string pattern, std::size_t times,
                          std::optional<std::uint32_t> namedSize = std::nullopt,
                          std::size_t pieceSize = 64 * 1024) {
        return Offer{Way::Pieces, std::move(pattern), times, namedSize, pieceSize};
    }
    // Pieces of `pattern` that never end, or that stop after the first as the program goes.
    static Offer InEndlessPieces(std::string pattern) {
        return Offer{Way::Endless, std::move(pattern), 1, std::nullopt};
    }
    static Offer GoingAwayAfterAPiece(std::string pattern) {
        return Offer{Way::GoesAway, std::move(pattern), 1, std::nullopt};
    }
    static Offer Refusing() { return Offer{Way::Refuses, "57", 1, std::nullopt}; }
    static Offer Silent() { return Offer{Way::Silent, "57", 1, std::nullopt}; }

    explicit X11TextOwner(Offer offer) : offer_(std::move(offer)) {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) return;
        selection_ = Intern(offer_.selection);
        incr_ = Intern("INCR");
        targets_ = Intern("TARGETS");
        for (const std::string& form : offer_.forms)
            forms_.push_back(Intern(form));
        if (selection_ == XCB_ATOM_NONE || incr_ == XCB_ATOM_NONE) return;  // window() stays 0
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        // Asked back, so that the server has made it the owner before any other program asks.
        std::free(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, selection_), nullptr));
        thread_ = std::thread([this] { Serve(); });
    }
    ~X11TextOwner() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (connection_ != nullptr) xcb_disconnect(connection_);
    }
    X11TextOwner(const X11TextOwner&) = delete;
    X11TextOwner& operator=(const X11TextOwner&) = delete;

    std::uint32_t window() const { return window_; }
    std::size_t size() const { return offer_.pattern.size() * offer_.times; }
    std::string Text() const {
        std::string text;
        for (std::size_t i = 0; i < offer_.times; ++i)
            text += offer_.pattern;
        return text;
    }
    // How many conversions it was asked for, whether it answered them or not.
    int requests() const { return requests_; }
    // Whether the last text sent in pieces was sent to its end.
    bool sentToTheEnd() const { return sentToTheEnd_; }
    // How many pieces of a held text the requestor has asked for so far, sent or waiting.
    int piecesAsked() const { return piecesAsked_; }
    // Lets `count` more held pieces go, each once it is asked for.
    void LetPiecesGo(int count = 1) { piecesLetGo_ += count; }
    // Whether the window it sent the last text to went away (its program ended the transfer).
    bool requestorGone() const { return requestorGone_; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Piecewise {
        xcb_window_t requestor = XCB_WINDOW_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        std::size_t sent = 0;
        bool done = true;
        bool asked = false;  // the requestor deleted the last piece: the next one is due
        Clock::time_point dueAt;
    };
    struct Request {
        xcb_selection_request_event_t event;
        Clock::time_point dueAt;
    };

    xcb_atom_t Intern(std::string_view name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        if (reply == nullptr) return XCB_ATOM_NONE;
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    void Serve() {
        while (!stop_) {
            pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&socket, 1, 5);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                Handle(*event);
                std::free(event);
            }
            SendWhatIsDue();
            xcb_flush(connection_);
        }
    }

    void Handle(const xcb_generic_event_t& event) {
        const int type = event.response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            ++requests_;
            if (offer_.way == Way::Silent) return;
            requestsWaiting_.push_back(
                {reinterpret_cast<const xcb_selection_request_event_t&>(event),
                 Clock::now() + offer_.pause});
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.state == XCB_PROPERTY_DELETE && notify.window == piecewise_.requestor &&
                notify.atom == piecewise_.property && !piecewise_.done) {
                piecewise_.asked = true;
                piecewise_.dueAt = Clock::now() + offer_.pause;
                ++piecesAsked_;
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto& gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (gone.window == piecewise_.requestor) requestorGone_ = true;
        }
    }

    void SendWhatIsDue() {
        const Clock::time_point now = Clock::now();
        while (!requestsWaiting_.empty() && requestsWaiting_.front().dueAt <= now) {
            Answer(requestsWaiting_.front().event);
            requestsWaiting_.pop_front();
        }
        if (piecewise_.asked && piecewise_.dueAt <= now &&
            (!offer_.held || piecesLetGo_ > piecesSent_)) {
            piecewise_.asked = false;
            ++piecesSent_;
            SendNextPiece();
        }
    }

    // The atom the text is labelled with where it was asked for as `form`.
    xcb_atom_t LabelFor(xcb_atom_t form) {
        return offer_.type.empty() ? form : Intern(offer_.type);
    }

    void Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::string_view bytes) {
        const int unit = offer_.format / 8;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, type,
                            static_cast<std::uint8_t>(offer_.format),
                            static_cast<std::uint32_t>(bytes.size() / unit), bytes.data());
    }

    void Answer(const xcb_selection_request_event_t& request) {
        xcb_atom_t property = request.property;
        const bool offered =
            std::find(forms_.begin(), forms_.end(), request.target) != forms_.end();
        if (request.target == targets_) {
            std::vector<xcb_atom_t> offeredTargets = {targets_};
            offeredTargets.insert(offeredTargets.end(), forms_.begin(), forms_.end());
            xcb_change_property(
                connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                static_cast<std::uint32_t>(offeredTargets.size()), offeredTargets.data());
        } else if (!offered || offer_.way == Way::Refuses) {
            property = XCB_ATOM_NONE;
        } else if (offer_.way == Way::Whole) {
            Put(request.requestor, property, LabelFor(request.target), Text());
        } else {
            StartPieces(request.requestor, property, LabelFor(request.target));
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
    }

    void StartPieces(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type) {
        piecewise_ = Piecewise{requestor, property, type, 0, false, false, Clock::now()};
        sentToTheEnd_ = false;
        const std::uint32_t events =
            XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &events);
        const std::uint32_t named = offer_.namedSize.value_or(0);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32,
                            offer_.namedSize ? 1 : 0, &named);
    }

    void SendNextPiece() {
        if (offer_.way == Way::GoesAway && piecewise_.sent > 0) {
            piecewise_.done = true;
            xcb_destroy_window(connection_, window_);
            return;
        }
        const std::size_t length = offer_.way == Way::Endless
                                       ? offer_.pieceSize
                                       : std::min(offer_.pieceSize, size() - piecewise_.sent);
        std::string piece(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            piece[i] = offer_.pattern[(piecewise_.sent + i) % offer_.pattern.size()];
        }
        if (length == 0) {
            piecewise_.done = true;
            sentToTheEnd_ = true;
        }
        Put(piecewise_.requestor, piecewise_.property, piecewise_.type, piece);
        piecewise_.sent += length;
    }

    Offer offer_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE, incr_ = XCB_ATOM_NONE, targets_ = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> forms_;
    std::deque<Request> requestsWaiting_;
    Piecewise piecewise_;
    int piecesSent_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> sentToTheEnd_{false};
    std::atomic<bool> requestorGone_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> piecesAsked_{0};
    std::atomic<int> piecesLetGo_{0};
    std::thread thread_;
};

}  // namespace figcalc::testing_support
