// A copied part kept as the changes since the copy: whatever the edits, the part made from the
// text as it is then is the part as it was copied.
#include "copied_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace figcalc::ui {
namespace {

// A line's text, edited as the line edits it, with every change noted in a copy of a part.
struct EditedText {
    QString text;
    CopiedText copied;

    EditedText(const QString& original, qsizetype start, qsizetype length)
        : text(original), copied(start, length) {}

    void Edit(qsizetype position, qsizetype removedLength, const QString& inserted) {
        const CopiedText::Change change{position, text.mid(position, removedLength),
                                        inserted.size()};
        text.replace(position, removedLength, inserted);
        copied.Note(change);
    }
};

struct Edit {
    qsizetype position;
    qsizetype removedLength;
    const char* inserted;
};

struct Case {
    const char* name;
    std::vector<Edit> edits;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

class CopiedTextCase : public ::testing::TestWithParam<Case> {};

// Each case runs on "0123456789" and checks every part of it, the whole text and the empty
// part included.
TEST_P(CopiedTextCase, GivesThePartAsItWasCopied) {
    const QString original = QStringLiteral("0123456789");
    for (qsizetype start = 0; start <= original.size(); ++start) {
        for (qsizetype length = 0; start + length <= original.size(); ++length) {
            EditedText edited(original, start, length);
            for (const Edit& edit : GetParam().edits)
                edited.Edit(edit.position, edit.removedLength, QLatin1String(edit.inserted));
            EXPECT_EQ(edited.copied.Text(edited.text), original.mid(start, length))
                << "from " << start << ", " << length << " characters, now "
                << edited.text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, CopiedTextCase,
    ::testing::Values(
        Case{"none", {}}, Case{"typing at the start", {{0, 0, "a"}, {1, 0, "b"}, {2, 0, "c"}}},
        Case{"typing at the end", {{10, 0, "a"}, {11, 0, "b"}}},
        Case{"typing in the middle, then erasing it back", {{5, 0, "ab"}, {6, 1, ""}, {5, 1, ""}}},
        Case{"backspace past what was typed", {{5, 0, "ab"}, {6, 1, ""}, {5, 1, ""}, {4, 1, ""}}},
        Case{"backspace run", {{7, 1, ""}, {6, 1, ""}, {5, 1, ""}}},
        Case{"delete run", {{3, 1, ""}, {3, 1, ""}, {3, 1, ""}}},
        Case{"a selection typed over, then typing on", {{2, 5, "x"}, {3, 0, "y"}}},
        Case{"typing, then a selection over it and around it", {{4, 0, "ab"}, {3, 4, "Z"}}},
        Case{"a selection over the start of what was typed", {{4, 0, "ab"}, {2, 3, ""}}},
        Case{"a selection over the end of what was typed", {{4, 0, "ab"}, {5, 3, "Q"}}},
        Case{"the whole text replaced, then edited", {{0, 10, "new"}, {3, 0, "!"}, {0, 1, ""}}},
        Case{"everything erased", {{0, 10, ""}}},
        Case{"edits apart from one another", {{9, 0, "a"}, {0, 0, "b"}, {5, 2, "cd"}, {1, 1, ""}}},
        Case{"typed at the start of what was typed", {{5, 0, "ab"}, {5, 0, "c"}}}));

// Random edits of a random text, in runs that join and edits that do not: the part is the
// same, for parts anywhere in the text.
TEST(CopiedText, GivesThePartAsItWasCopiedAfterRandomEdits) {
    std::mt19937 random(20240519);
    const auto below = [&random](qsizetype n) {
        return std::uniform_int_distribution<qsizetype>(0, n - 1)(random);
    };
    const auto letters = [&below](qsizetype n) {
        QString s;
        for (qsizetype k = 0; k < n; ++k)
            s += QChar(static_cast<char16_t>(u'a' + below(26)));
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        const QString original = letters(1 + below(200));
        const qsizetype start = below(original.size() + 1);
        const qsizetype length = below(original.size() - start + 1);
        EditedText edited(original, start, length);
        qsizetype cursor = below(original.size() + 1);
        for (int step = 0; step < 60; ++step) {
            const qsizetype size = edited.text.size();
            switch (below(5)) {
                case 0:  // a key typed at the cursor
                    edited.Edit(cursor, 0, letters(1));
                    ++cursor;
                    break;
                case 1:  // Backspace
                    if (cursor > 0) edited.Edit(--cursor, 1, {});
                    break;
                case 2:  // Delete
                    if (cursor < size) edited.Edit(cursor, 1, {});
                    break;
                case 3: {  // a selection replaced by a paste or a key
                    const qsizetype from = below(size + 1);
                    const qsizetype removed = below(size - from + 1);
                    const QString inserted = letters(below(4));
                    edited.Edit(from, removed, inserted);
                    cursor = from + inserted.size();
                    break;
                }
                default:  // the cursor moved
                    cursor = below(size + 1);
                    break;
            }
            ASSERT_EQ(edited.copied.Text(edited.text), original.mid(start, length))
                << "round " << round << ", step " << step;
        }
    }
}

// Typing and erasing in runs joins the changes: a thousand keys leave one change, not a
// thousand, and the log is far from full.
TEST(CopiedText, RunsOfTypingAndErasingAreOneChange) {
    const QString original(100, QChar(u'7'));
    EditedText edited(original, 0, original.size());
    for (qsizetype k = 0; k < 1000; ++k)
        edited.Edit(50 + k, 0, QStringLiteral("1"));
    for (qsizetype k = 1050; k > 40; --k)
        edited.Edit(k - 1, 1, {});  // Backspace from after the typing to before it
    for (qsizetype k = 0; k < 5; ++k)
        edited.Edit(40, 1, {});  // Delete on
    EXPECT_EQ(edited.copied.Text(edited.text), original);
    EXPECT_EQ(edited.text, QString(85, QChar(u'7')));
    for (std::size_t k = 0; k + 1 < CopiedText::kMostChanges; ++k)
        edited.Edit(static_cast<qsizetype>(k % 2) * 60, 0, QStringLiteral("x"));
    EXPECT_TRUE(edited.copied.IsFull());  // the runs above took one change
    EXPECT_EQ(edited.copied.Text(edited.text), original);
}

// A change past the copied part's end, before any other, leaves the part as it was; once the
// log holds a change, positions no longer tell.
TEST(CopiedText, SparesOnlyChangesPastThePartBeforeAnyOther) {
    CopiedText copied(2, 3);
    EXPECT_TRUE(copied.Spares({5, {}, 1}));
    EXPECT_FALSE(copied.Spares({4, {}, 1}));
    copied.Note({0, {}, 1});
    EXPECT_FALSE(copied.Spares({9, {}, 1}));
}

}  // namespace
}  // namespace figcalc::ui
