// Fetching another X11 program's text, against an owner that sends it in each of the ways
// owners do, well or not, on a real X server (the test command starts one). The transfer is
// driven here as the window's event loop drives it: a step whenever its socket has something
// to read or its deadline has come.
#include "x11_selection.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "process_memory.h"
#include "x11_text_owner.h"

namespace figcalc::ui {
namespace {

using namespace std::chrono_literals;
using testing_support::AddressSpaceLimit;
using testing_support::X11TextOwner;

// The bytes as they arrived, in the encoding they were said to be in.
class ReceivedBytes final : public TextSink {
  public:
    void Start(TextEncoding encoding) override {
        Discard();
        encoding_ = encoding;
    }
    void Reserve(std::size_t bytes) override { bytes_.reserve(bytes_.size() + bytes); }
    void Append(std::string_view bytes) override { bytes_.append(bytes); }
    void Discard() override { std::string().swap(bytes_); }
    const std::string& bytes() const { return bytes_; }
    TextEncoding encoding() const { return encoding_; }

  private:
    std::string bytes_;
    TextEncoding encoding_ = TextEncoding::Utf8;
};

// Where nothing arrived before the deadline, the step at the deadline ends the transfer: one
// that went on after it had something to read all along, held in the library's buffer while
// the socket stayed quiet, and would have waited for the deadline in the window too.
X11Fetch RunToTheEnd(X11TextTransfer& transfer) {
    X11Fetch outcome = transfer.outcome();
    while (outcome == X11Fetch::Running) {
        const X11TextTransfer::Clock::time_point deadline = transfer.deadline();
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - X11TextTransfer::Clock::now());
        pollfd socket{transfer.socket(), POLLIN, 0};
        const int ready =
            poll(&socket, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000)));
        const X11TextTransfer::Clock::time_point now = X11TextTransfer::Clock::now();
        outcome = transfer.Step(now);
        if (ready == 0 && now >= deadline) {
            EXPECT_NE(outcome, X11Fetch::Running) << "the transfer stalled until its deadline";
        }
    }
    return outcome;
}

X11Fetch Fetch(const X11SelectionRequest& request, ReceivedBytes& received) {
    X11TextTransfer transfer(request, received);
    const X11Fetch outcome = RunToTheEnd(transfer);
    EXPECT_TRUE(outcome == X11Fetch::Fetched || received.bytes().capacity() < 64)
        << "a text not taken is freed";
    return outcome;
}

X11Fetch Fetch(const X11SelectionRequest& request) {
    ReceivedBytes received;
    return Fetch(request, received);
}

X11SelectionRequest RequestFrom(const X11TextOwner& owner) {
    EXPECT_NE(owner.window(), 0u) << "the owner could not reach the X server";
    X11SelectionRequest request;
    request.expectedOwner = owner.window();
    request.bounds.silence = 2s;
    return request;
}

struct FetchCase {
    const char* name;
    X11TextOwner::Offer offer;
    TextEncoding encoding = TextEncoding::Utf8;
};

class FetchedAsSent : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchedAsSent, TheWholeTextExactly) {
    X11TextOwner owner(GetParam().offer);
    ReceivedBytes received;
    ASSERT_EQ(Fetch(RequestFrom(owner), received), X11Fetch::Fetched);
    EXPECT_EQ(received.bytes().size(), owner.size());
    EXPECT_TRUE(received.bytes() == owner.Text());
    EXPECT_EQ(received.encoding(), GetParam().encoding);
}

constexpr std::uint32_t kThreeMegabytes = 3 * 1000 * 1000;

INSTANTIATE_TEST_SUITE_P(
    Owners, FetchedAsSent,
    ::testing::Values(
        FetchCase{"InOnePiece", X11TextOwner::InOnePiece("57")},
        FetchCase{"NotAsciiInOnePiece", X11TextOwner::InOnePiece("5\xc3\xa9\xe2\x82\xac", 3)},
        FetchCase{"EndingInANul", X11TextOwner::InOnePiece(std::string("12\0", 3))},
        FetchCase{"InPiecesWithTheirTotal",
                  X11TextOwner::InPieces("0123456789", kThreeMegabytes / 10, kThreeMegabytes)},
        FetchCase{"InPiecesWithoutATotal",
                  X11TextOwner::InPieces("0123456789", kThreeMegabytes / 10)},
        // The total is a size the text has at least, and may be any size.
        FetchCase{"InPiecesLargerThanTheirTotal", X11TextOwner::InPieces("98", 500000, 10, 4096)},
        FetchCase{"InPiecesSmallerThanTheirTotal",
                  X11TextOwner::InPieces("12345", 1, 0x60000000u /* 1.5 GiB */)},
        FetchCase{"OfNoPiecesAtAll", X11TextOwner::InPieces("7", 0)},
        // Where it offers no UTF8_STRING: the desktop's name for UTF-8, then Latin-1, then a
        // spreadsheet's grid.
        FetchCase{"InTheNamedEncoding",
                  X11TextOwner::InOnePiece("5\xc3\xa9").InForms({"text/plain;charset=utf-8"})},
        FetchCase{"InLatin1", X11TextOwner::InOnePiece("5\xe9").InForms({"STRING"}),
                  TextEncoding::Latin1},
        FetchCase{"InLatin1Pieces", X11TextOwner::InPieces("\xe9", 3, 3, 1).InForms({"STRING"}),
                  TextEncoding::Latin1},
        FetchCase{"AsTabSeparatedValues",
                  X11TextOwner::InOnePiece("Speed\t5\n").InForms({"text/tab-separated-values"})}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

TEST(FetchX11Selection, ThePrimarySelectionIsAskedForItsText) {
    X11TextOwner owner(X11TextOwner::InOnePiece("42").OnSelection("PRIMARY"));
    X11SelectionRequest request = RequestFrom(owner);
    request.selection = X11Selection::Primary;
    EXPECT_EQ(Fetch(request), X11Fetch::Fetched);
}

// Asked for a form, the owner labels what it sends with that form's type, 8 bits a unit: a
// piece of anything else ends the transfer, whatever came before.
struct NotTextCase {
    const char* name;
    X11TextOwner::Offer offer;
};

class NotTextIsRefused : public ::testing::TestWithParam<NotTextCase> {};

TEST_P(NotTextIsRefused, WhateverCameBefore) {
    X11TextOwner owner(GetParam().offer);
    EXPECT_EQ(Fetch(RequestFrom(owner)), X11Fetch::NotText);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, NotTextIsRefused,
    ::testing::Values(
        NotTextCase{"Latin1AskedForAsUtf8", X11TextOwner::InOnePiece("\xe9").Typed("STRING", 8)},
        NotTextCase{"Latin1PiecesAskedForAsUtf8",
                    X11TextOwner::InPieces("\xe9", 4, 4, 2).Typed("STRING", 8)},
        NotTextCase{"AtomsInOnePiece", X11TextOwner::InOnePiece("ABCD").Typed("ATOM", 32)},
        NotTextCase{"AtomPieces", X11TextOwner::InPieces("ABCD", 4, 16, 4).Typed("ATOM", 32)},
        NotTextCase{"TextOfSixteenBits",
                    X11TextOwner::InPieces("12", 4, 8, 4).Typed("UTF8_STRING", 16)}),
    [](const ::testing::TestParamInfo<NotTextCase>& info) { return std::string(info.param.name); });

TEST(FetchX11Selection, AnOwnerThatOffersNoTextIsAskedForEachForm) {
    X11TextOwner owner(X11TextOwner::Refusing());
    EXPECT_EQ(Fetch(RequestFrom(owner)), X11Fetch::NoText);
    EXPECT_EQ(owner.requests(), 4);
}

TEST(FetchX11Selection, AnotherOwnerThanTheExpectedOneIsNotAsked) {
    X11TextOwner owner(X11TextOwner::InOnePiece("57"));
    X11SelectionRequest request = RequestFrom(owner);
    request.expectedOwner = owner.window() + 1;
    EXPECT_EQ(Fetch(request), X11Fetch::Silent);
    EXPECT_EQ(owner.requests(), 0);
}

TEST(FetchX11Selection, AnOwnerThatNeverAnswersGivesNoText) {
    X11TextOwner owner(X11TextOwner::Silent());
    X11SelectionRequest request = RequestFrom(owner);
    request.bounds.silence = 200ms;
    EXPECT_EQ(Fetch(request), X11Fetch::Silent);
}

// Not after the silence: the owner's window going away says it will never answer.
TEST(FetchX11Selection, AnOwnerThatGoesAwayOnTheWayGivesNoText) {
    X11TextOwner owner(X11TextOwner::GoingAwayAfterAPiece("57"));
    X11SelectionRequest request = RequestFrom(owner);
    request.bounds = {2min, 2min};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(request), X11Fetch::Silent);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1min);
}

// The silence starts again with every piece: an owner slower in all than the silence, but
// never silent that long, sends its text.
TEST(FetchX11Selection, ASlowOwnerSendsItsTextWithinTheSilence) {
    X11TextOwner owner(X11TextOwner::InPieces("123456", 1, 6, 1).Pausing(150ms));
    X11SelectionRequest request = RequestFrom(owner);
    request.bounds = {1s, 1min};
    ReceivedBytes received;
    EXPECT_EQ(Fetch(request, received), X11Fetch::Fetched);
    EXPECT_EQ(received.bytes(), "123456");
}

// An owner that sends a byte now and then, for ever, ends at the bound of the whole transfer.
TEST(FetchX11Selection, AnOwnerThatNeverEndsEndsAtTheWholeBound) {
    X11TextOwner owner(X11TextOwner::InEndlessPieces("7").InPiecesOf(1).Pausing(20ms));
    X11SelectionRequest request = RequestFrom(owner);
    request.bounds = {1min, 300ms};
    EXPECT_EQ(Fetch(request), X11Fetch::TooSlow);
    EXPECT_GT(owner.piecesAsked(), 1);
}

// A text longer than the longest taken is refused, also when its owner would never end it.
TEST(FetchX11Selection, ATextLongerThanTheLongestTakenIsRefused) {
    for (X11TextOwner::Offer offer :
         {X11TextOwner::InEndlessPieces("12"), X11TextOwner::InPieces("7", 1 << 20, 1 << 20),
          X11TextOwner::InPieces("7", 1 << 20), X11TextOwner::InOnePiece("7", 1 << 17)}) {
        X11TextOwner owner(offer);
        X11SelectionRequest request = RequestFrom(owner);
        request.largest = 1 << 16;
        EXPECT_EQ(Fetch(request), X11Fetch::TooLarge);
    }
}

TEST(FetchX11Selection, TheOwnerAsAnotherConnectionSeesIt) {
    X11TextOwner owner(X11TextOwner::InOnePiece("57"));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    EXPECT_EQ(X11SelectionOwner(connection, X11Selection::Clipboard), owner.window());
    EXPECT_NE(X11SelectionOwner(connection, X11Selection::Primary), owner.window());
    xcb_disconnect(connection);
}

// A size named that does not fit in the memory left is not a refusal: what arrives decides.
TEST(FetchX11Selection, ANamedSizeBeyondTheMemoryLeftIsNoRefusal) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    X11TextOwner owner(X11TextOwner::InPieces("0123456789", 100000, 0xfff00000u, 256 * 1024));
    const X11SelectionRequest request = RequestFrom(owner);
    ReceivedBytes received;
    X11Fetch outcome = X11Fetch::Running;
    {
        AddressSpaceLimit limit(48 << 20);
        outcome = Fetch(request, received);
    }
    EXPECT_EQ(outcome, X11Fetch::Fetched);
    EXPECT_TRUE(received.bytes() == owner.Text());
}

struct TooLargeCase {
    const char* name;
    X11TextOwner::Offer offer;
};

class TooLargeForTheMemoryLeft : public ::testing::TestWithParam<TooLargeCase> {};

// The owner is not left waiting halfway: it sends its text to the end, which is dropped.
TEST_P(TooLargeForTheMemoryLeft, IsDrainedAndRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    X11TextOwner owner(GetParam().offer);
    const X11SelectionRequest request = RequestFrom(owner);
    ReceivedBytes received;
    X11Fetch outcome = X11Fetch::Running;
    {
        AddressSpaceLimit limit(48 << 20);
        outcome = Fetch(request, received);
    }
    EXPECT_EQ(outcome, X11Fetch::TooLarge);
    EXPECT_TRUE(owner.sentToTheEnd());
    EXPECT_LT(received.bytes().capacity(), 64u);  // what it received is freed
}

INSTANTIATE_TEST_SUITE_P(
    Owners, TooLargeForTheMemoryLeft,
    ::testing::Values(
        // Its true total named, which does not fit.
        TooLargeCase{"WithItsTotal", X11TextOwner::InPieces("0123456789", 10 * 1000 * 1000,
                                                            100 * 1000 * 1000, 256 * 1024)},
        // Refused on the way, as the text outgrows the memory left.
        TooLargeCase{"OnTheWay", X11TextOwner::InPieces("0123456789", 10 * 1000 * 1000,
                                                        std::nullopt, 256 * 1024)}),
    [](const ::testing::TestParamInfo<TooLargeCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace figcalc::ui
