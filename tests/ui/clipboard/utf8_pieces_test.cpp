// A UTF-8 text decoded piece by piece is the text decoded whole, wherever the pieces split it:
// inside a character, inside a broken one, after a lone lead byte, between a NUL and its end.
#include "utf8_pieces.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace figcalc::ui {
namespace {

// What a paste of `bytes` has always inserted: the toolkit's decoding of them whole, without a
// trailing NUL.
QString DecodedWhole(std::string bytes) {
    if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString DecodedInPieces(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    Utf8Pieces pieces;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        pieces.Append(std::string_view(bytes).substr(from, cut - from));
        from = cut;
    }
    pieces.Append(std::string_view(bytes).substr(from));
    return pieces.Take();
}

TEST(Utf8Pieces, AreTheTextDecodedWholeWhereverTheyAreCut) {
    // Characters of every length, bytes that start or continue none, overlong and surrogate
    // forms, a byte order mark, a NUL.
    const std::vector<std::string> parts = {"7",
                                            "a",
                                            "\xc3\xa9",
                                            "\xe2\x82\xac",
                                            "\xf0\x9f\x99\x82",
                                            "\xc3",
                                            "\xe2\x82",
                                            "\xf0\x9f",
                                            "\x80",
                                            "\xbf",
                                            "\xc0\x80",
                                            "\xed\xa0\x80",
                                            "\xf8",
                                            "\xff",
                                            "\xef\xbb\xbf",
                                            std::string(1, '\0')};
    std::mt19937 random(19);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            bytes += parts[random() % parts.size()];
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            if (random() % 3 == 0) cuts.push_back(at);
        }
        ASSERT_EQ(DecodedInPieces(bytes, cuts), DecodedWhole(bytes))
            << "round " << round << ", " << bytes.size() << " bytes in " << cuts.size() + 1
            << " pieces";
    }
}

TEST(Utf8Pieces, ATextOfManyPiecesIsExact) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += i % 7 == 0 ? "\xe2\x82\xac" : "9";
    std::vector<std::size_t> cuts;
    for (std::size_t at = 4095; at < bytes.size(); at += 4095)
        cuts.push_back(at);
    EXPECT_EQ(DecodedInPieces(bytes, cuts), DecodedWhole(bytes));
}

TEST(Utf8Pieces, StartAnewOnceTakenOrDiscarded) {
    Utf8Pieces pieces;
    pieces.Append("12\xe2\x82");
    pieces.Discard();
    pieces.Append(
        "\xac"
        "5");
    EXPECT_EQ(pieces.Take(), QString::fromUtf8("\xef\xbf\xbd"
                                               "5"));
    pieces.Append("6");
    EXPECT_EQ(pieces.Take(), QStringLiteral("6"));
}

}  // namespace
}  // namespace figcalc::ui
