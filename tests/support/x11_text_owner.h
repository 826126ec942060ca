// Another X11 program holding a text on the clipboard, as the tests need it: in one piece, in
// pieces (with or without their total, to the end, without end, or going away on the way),
// refusing to give it, or never answering. It answers
// from a thread of its own over a connection of its own, as another program would.
#pragma once

#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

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
        for (auto& [name, atom] :
             {std::pair{"CLIPBOARD", &clipboard_}, std::pair{"UTF8_STRING", &utf8_},
              std::pair{"INCR", &incr_}, std::pair{"TARGETS", &targets_}}) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection_,
                xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)),
                                name),
                nullptr);
            if (reply == nullptr) return;  // window() stays 0, which the tests report
            *atom = reply->atom;
            std::free(reply);
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        // Asked back, so that the server has made it the owner before any other program asks.
        std::free(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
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
    int requests() const { return requests_; }
    // Whether the last text sent in pieces was sent to its end.
    bool sentToTheEnd() const { return sentToTheEnd_; }

  private:
    struct Piecewise {
        xcb_window_t requestor = XCB_WINDOW_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        std::size_t sent = 0;
        bool done = false;
    };

    void Serve() {
        while (!stop_) {
            pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&socket, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                Handle(*event);
                std::free(event);
            }
            xcb_flush(connection_);
        }
    }

    void Handle(const xcb_generic_event_t& event) {
        const int type = event.response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            Answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.state == XCB_PROPERTY_DELETE && notify.window == piecewise_.requestor &&
                notify.atom == piecewise_.property && !piecewise_.done) {
                SendNextPiece();
            }
        }
    }

    void Answer(const xcb_selection_request_event_t& request) {
        ++requests_;
        if (offer_.way == Way::Silent) return;
        xcb_atom_t property = request.property;
        if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, utf8_};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request.target != utf8_ || offer_.way == Way::Refuses) {
            property = XCB_ATOM_NONE;
        } else if (offer_.way == Way::Whole) {
            const std::string text = Text();
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                utf8_, 8, static_cast<std::uint32_t>(text.size()), text.data());
        } else {
            StartPieces(request.requestor, property);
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

    void StartPieces(xcb_window_t requestor, xcb_atom_t property) {
        piecewise_ = Piecewise{requestor, property};
        sentToTheEnd_ = false;
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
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
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, piecewise_.requestor,
                            piecewise_.property, utf8_, 8, static_cast<std::uint32_t>(length),
                            piece.data());
        piecewise_.sent += length;
    }

    Offer offer_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE, utf8_ = XCB_ATOM_NONE, incr_ = XCB_ATOM_NONE,
               targets_ = XCB_ATOM_NONE;
    Piecewise piecewise_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> sentToTheEnd_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace figcalc::testing_support
