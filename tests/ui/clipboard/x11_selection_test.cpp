// Fetching another X11 program's text, against an owner that sends it in each of the ways
// owners do, on a real X server (the test command starts one).
#include "x11_selection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>

#include "process_memory.h"
#include "x11_text_owner.h"

namespace figcalc::ui {
namespace {

using testing_support::AddressSpaceLimit;
using testing_support::X11TextOwner;

// The bytes as they arrived, and whether the fetch emptied it.
class ReceivedBytes final : public TextSink {
  public:
    void Reserve(std::size_t bytes) override { bytes_.reserve(bytes_.size() + bytes); }
    void Append(std::string_view bytes) override { bytes_.append(bytes); }
    void Discard() override { std::string().swap(bytes_); }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

X11Fetch Fetch(const X11SelectionRequest& request) {
    ReceivedBytes received;
    const X11Fetch outcome = FetchX11SelectionUtf8(request, received);
    EXPECT_TRUE(outcome == X11Fetch::Fetched || received.bytes().empty());
    return outcome;
}

X11SelectionRequest RequestFrom(const X11TextOwner& owner) {
    EXPECT_NE(owner.window(), 0u) << "the owner could not reach the X server";
    X11SelectionRequest request;
    request.expectedOwner = owner.window();
    request.patience = std::chrono::milliseconds(2000);
    return request;
}

struct FetchCase {
    const char* name;
    X11TextOwner::Offer offer;
};

class FetchedAsSent : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchedAsSent, TheWholeTextExactly) {
    X11TextOwner owner(GetParam().offer);
    ReceivedBytes received;
    ASSERT_EQ(FetchX11SelectionUtf8(RequestFrom(owner), received), X11Fetch::Fetched);
    EXPECT_EQ(received.bytes().size(), owner.size());
    EXPECT_TRUE(received.bytes() == owner.Text());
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
        // The total is a size the text has at least.
        FetchCase{"InPiecesLargerThanTheirTotal", X11TextOwner::InPieces("98", 500000, 10, 4096)},
        FetchCase{"OfNoPiecesAtAll", X11TextOwner::InPieces("7", 0)}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

TEST(FetchX11Selection, AnOwnerThatOffersNoUtf8TextLeavesItToTheToolkit) {
    X11TextOwner owner(X11TextOwner::Refusing());
    EXPECT_EQ(Fetch(RequestFrom(owner)), X11Fetch::NotOffered);
    EXPECT_EQ(owner.requests(), 1);
}

TEST(FetchX11Selection, AnotherOwnerThanTheExpectedOneIsNotAsked) {
    X11TextOwner owner(X11TextOwner::InOnePiece("57"));
    X11SelectionRequest request = RequestFrom(owner);
    request.expectedOwner = owner.window() + 1;
    EXPECT_EQ(Fetch(request), X11Fetch::NotOffered);
    EXPECT_EQ(owner.requests(), 0);
}

TEST(FetchX11Selection, AnOwnerThatNeverAnswersGivesNoText) {
    X11TextOwner owner(X11TextOwner::Silent());
    X11SelectionRequest request = RequestFrom(owner);
    request.patience = std::chrono::milliseconds(200);
    EXPECT_EQ(Fetch(request), X11Fetch::NoAnswer);
}

// Not after the patience: the owner's window going away says it will never answer.
TEST(FetchX11Selection, AnOwnerThatGoesAwayOnTheWayGivesNoText) {
    X11TextOwner owner(X11TextOwner::GoingAwayAfterAPiece("57"));
    X11SelectionRequest request = RequestFrom(owner);
    request.patience = std::chrono::minutes(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(request), X11Fetch::NoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
}

// A text longer than the longest taken is refused, also when its owner would never end it.
TEST(FetchX11Selection, ATextLongerThanTheLongestTakenIsRefused) {
    for (X11TextOwner::Offer offer :
         {X11TextOwner::InEndlessPieces("12"), X11TextOwner::InPieces("7", 10, 1 << 20),
          X11TextOwner::InPieces("7", 1 << 20), X11TextOwner::InOnePiece("7", 1 << 17)}) {
        X11TextOwner owner(offer);
        X11SelectionRequest request = RequestFrom(owner);
        request.largest = 1 << 16;
        EXPECT_THROW(Fetch(request), std::bad_alloc);
    }
}

TEST(FetchX11Selection, TheOwnerAsAnotherConnectionSeesIt) {
    X11TextOwner owner(X11TextOwner::InOnePiece("57"));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    EXPECT_EQ(X11SelectionOwner(connection, X11Selection::Clipboard), owner.window());
    EXPECT_NE(X11SelectionOwner(connection, X11Selection::Primary), owner.window());
    xcb_disconnect(connection);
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
    {
        AddressSpaceLimit limit(48 << 20);
        EXPECT_THROW(FetchX11SelectionUtf8(request, received), std::bad_alloc);
    }
    EXPECT_TRUE(owner.sentToTheEnd());
    EXPECT_LT(received.bytes().capacity(), 64u);  // what it received is freed
}

INSTANTIATE_TEST_SUITE_P(
    Owners, TooLargeForTheMemoryLeft,
    ::testing::Values(
        // Refused before the first piece: the total alone does not fit.
        TooLargeCase{"ByItsTotal",
                     X11TextOwner::InPieces("0123456789", 100000, 0xfff00000u, 256 * 1024)},
        // Refused on the way, as the text outgrows the memory left.
        TooLargeCase{"OnTheWay", X11TextOwner::InPieces("0123456789", 10 * 1000 * 1000,
                                                        std::nullopt, 256 * 1024)}),
    [](const ::testing::TestParamInfo<TooLargeCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace figcalc::ui
