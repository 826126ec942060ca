// The line's text model on its own: moves by word over long runs of digits, which it skips by
// blocks (1024 characters a block, 64 blocks a bit word), how edits join undo steps, and the
// revisions that tell whether a text is back as it was.
#include "line_text_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace figcalc::ui {
namespace {

constexpr qsizetype kBlock = 1024;
constexpr qsizetype kBitWord = 64 * kBlock;

// Digits with other characters at given places: a text built as its case reads.
struct Piece {
    qsizetype digits;
    const char* then;  // what follows the digits
};
QString Build(std::initializer_list<Piece> pieces) {
    QString text;
    for (const Piece& piece : pieces) {
        text += QString(piece.digits, QLatin1Char('1'));
        text += QLatin1String(piece.then);
    }
    return text;
}

struct WordMove {
    const char* name;
    QString text;
    qsizetype from;
    qsizetype next;      // nextWord(from)
    qsizetype previous;  // previousWord(from)
};

void PrintTo(const WordMove& move, std::ostream* out) {
    *out << move.name;
}

class WordMoves : public testing::TestWithParam<WordMove> {};

TEST_P(WordMoves, StopWhereTheDesktopsLineEditsStop) {
    const WordMove& move = GetParam();
    LineTextModel model;
    model.setText(move.text);
    EXPECT_EQ(model.nextWord(move.from), move.next);
    EXPECT_EQ(model.previousWord(move.from), move.previous);
}

// Sizes: kBlock + 1 is 1025, and so on.
INSTANTIATE_TEST_SUITE_P(
    BlockEdges, WordMoves,
    testing::Values(
        WordMove{"SeparatorAtTheGrid", Build({{64, "-"}, {64, ""}}), 64, 65, 0},
        WordMove{"AfterSeparatorAtTheGrid", Build({{64, "-"}, {64, ""}}), 129, 129, 65},
        WordMove{"DigitsOverSeveralBlocks", Build({{3000, " 12"}}), 0, 3001, 0},
        WordMove{"FromABlockEdgeOn", Build({{3000, " 12"}}), kBlock, 3001, 0},
        WordMove{"BackFromJustPastAnEdge", Build({{3000, " 12"}}), kBlock + 1, 3001, 0},
        WordMove{"BackFromTheWordsEnd", Build({{3000, " 12"}}), 3000, 3001, 0},
        // A letter right after the first block: the second block is not all digits, but the
        // word goes on through it.
        WordMove{"LetterAtABlockEdge", Build({{kBlock, "a"}, {10, " x"}}), 0, kBlock + 12, 0},
        WordMove{"BackOverLetterAtEdge", Build({{kBlock, "a"}, {10, " x"}}), kBlock + 11,
                 kBlock + 12, 0},
        WordMove{"SeparatorAtABlockEdge", Build({{kBlock, "."}, {5, ""}}), 0, kBlock, 0},
        WordMove{"OnTheSeparatorAtEdge", Build({{kBlock, "."}, {5, ""}}), kBlock, kBlock + 1, 0},
        WordMove{"JustPastTheSeparator", Build({{kBlock, "."}, {5, ""}}), kBlock + 1, kBlock + 6,
                 kBlock},
        WordMove{"SeparatorBeforeAnEdge", Build({{kBlock - 1, ","}, {2000, ""}}), 0, kBlock - 1, 0},
        WordMove{"DigitsAfterSeparatorBeforeEdge", Build({{kBlock - 1, ","}, {2000, ""}}),
                 kBlock + 2000, kBlock + 2000, kBlock},
        WordMove{"TwoWholeBitWordsAndMore", Build({{2 * kBitWord + 100, " ."}}), 0,
                 2 * kBitWord + 101, 0},
        WordMove{"BackOverTwoBitWords", Build({{2 * kBitWord + 100, " ."}}), 2 * kBitWord + 100,
                 2 * kBitWord + 101, 0},
        // Back from a bit word's edge, over whole bit words of digits, to a blank in the first.
        WordMove{"BackFromABitWordEdgeToABlank", Build({{0, " "}, {3 * kBitWord - 1, ""}}),
                 2 * kBitWord, 3 * kBitWord, 1},
        WordMove{"BlankAtABitWordEdge", Build({{kBitWord, " "}, {10, ""}}), 0, kBitWord + 1, 0},
        WordMove{"BackToABitWordEdge", Build({{kBitWord, " "}, {10, ""}}), kBitWord + 11,
                 kBitWord + 11, kBitWord + 1},
        WordMove{"BlankBeforeABitWordEdge", Build({{kBitWord - 1, " "}, {kBitWord, ""}}), 0,
                 kBitWord, 0},
        WordMove{"BackOverTheNextBitWord", Build({{kBitWord - 1, " "}, {kBitWord, ""}}),
                 2 * kBitWord, 2 * kBitWord, kBitWord},
        WordMove{"LetterJustAfterABitWord", Build({{kBitWord, "a"}, {kBitWord, ""}}), 0,
                 2 * kBitWord + 1, 0},
        WordMove{"BackFromTheEndOverALetter", Build({{kBitWord, "a"}, {kBitWord, ""}}),
                 2 * kBitWord + 1, 2 * kBitWord + 1, 0}),
    [](const testing::TestParamInfo<WordMove>& info) { return std::string(info.param.name); });

// The blocks follow every edit: a blank typed into a long run of digits splits its word, and
// taken out again joins it.
TEST(WordMovesAfterEdits, FollowTheChangedBlocks) {
    LineTextModel model;
    model.setText(QString(3000, QLatin1Char('1')));
    model.moveCursor(2 * kBlock, false);
    model.insert(QStringLiteral(" "), LineTextModel::EditKind::Typing);
    EXPECT_EQ(model.nextWord(0), 2 * kBlock + 1);
    EXPECT_EQ(model.previousWord(3001), 2 * kBlock + 1);
    model.backspace();
    EXPECT_EQ(model.nextWord(0), 3000);
    EXPECT_EQ(model.previousWord(3000), 0);
    model.undo();  // the blank is back
    EXPECT_EQ(model.nextWord(0), 2 * kBlock + 1);
    model.setText(QString(100, QLatin1Char('1')));  // shorter: the blocks past it are gone
    model.insert(QString(2 * kBlock, QLatin1Char('2')));
    EXPECT_EQ(model.nextWord(0), 100 + 2 * kBlock);
    EXPECT_EQ(model.previousWord(100 + 2 * kBlock), 0);
}

// Whether the text holds a line feed follows every edit, undo and redo: a screen reader's line
// is the whole text without one, told without a look at the text.
TEST(LineFeeds, FollowEveryEdit) {
    LineTextModel model;
    model.setText(QStringLiteral("12\n34"));
    EXPECT_TRUE(model.hasLineFeed());
    model.select(2, 3);
    model.removeSelection();
    EXPECT_FALSE(model.hasLineFeed());
    model.undo();
    EXPECT_TRUE(model.hasLineFeed());
    model.redo();
    EXPECT_FALSE(model.hasLineFeed());
    // As many as a 16-bit count wraps to none at.
    model.selectAll();
    model.insert(QString(2 * 65536, QLatin1Char('\n')));
    EXPECT_TRUE(model.hasLineFeed());
    model.insert(QStringLiteral("\n"), LineTextModel::EditKind::Typing);
    model.selectAll();
    model.insert(QStringLiteral("5"));
    EXPECT_FALSE(model.hasLineFeed());
    model.undo();
    EXPECT_TRUE(model.hasLineFeed());
}

// Blocks of letters, marks and symbols are crossed as blocks of digits are; every character
// that is not a word character (a blank, a separator, a control character) still ends the word
// in the middle of a block that holds nothing else. Each of the 65536 UTF-16 units is tried
// against the character-by-character rule the moves use.
TEST(WordMovesAfterEdits, StopAtEveryCharacterThatEndsAWord) {
    QString text(2 * kBlock, QLatin1Char('a'));
    constexpr qsizetype kAt = kBlock + 500;
    LineTextModel model;
    for (char32_t unit = 0; unit <= 0xffff; ++unit) {
        text[kAt] = QChar(static_cast<char16_t>(unit));
        model.setText(text);
        const QChar shown = LineTextModel::Shown(QChar(static_cast<char16_t>(unit)));
        const bool endsWord =
            shown.isSpace() || (unit < 0x80 && std::ispunct(int(unit)) && unit != u'_');
        ASSERT_EQ(model.nextWord(0) < text.size(), endsWord)
            << std::hex << static_cast<unsigned>(unit);
    }
}

// ---- undo steps

struct Edit {
    enum Kind { Type, Paste, Backspace, Delete, MoveTo, Select, Separate, Undo, Redo } kind;
    const char* text = "";
    qsizetype at = 0;  // where the cursor goes; the anchor of a selection
    qsizetype to = 0;  // the cursor of a selection
};

struct UndoCase {
    const char* name;
    const char* start;  // the text set first, the cursor at its end
    std::vector<Edit> edits;
    const char* text;
    qsizetype anchor;
    qsizetype cursor;
    bool undoAvailable;
    bool redoAvailable;
};

void PrintTo(const UndoCase& undoCase, std::ostream* out) {
    *out << undoCase.name;
}

class UndoSteps : public testing::TestWithParam<UndoCase> {};

TEST_P(UndoSteps, JoinAndRestoreAsTheDesktopsLineEditsDo) {
    const UndoCase& c = GetParam();
    LineTextModel model;
    model.setText(QString::fromUtf8(c.start));
    for (const Edit& edit : c.edits) {
        switch (edit.kind) {
            case Edit::Type:
                model.insert(QString::fromUtf8(edit.text), LineTextModel::EditKind::Typing);
                break;
            case Edit::Paste:
                model.separate();
                model.insert(QString::fromUtf8(edit.text), LineTextModel::EditKind::Whole);
                break;
            case Edit::Backspace:
                model.backspace();
                break;
            case Edit::Delete:
                model.del();
                break;
            case Edit::MoveTo:
                model.moveCursor(edit.at, false);
                break;
            case Edit::Select:
                model.select(edit.at, edit.to);
                break;
            case Edit::Separate:
                model.separate();
                break;
            case Edit::Undo: {
                const qsizetype expected = model.sizeAfterUndo();
                model.undo();
                EXPECT_EQ(model.size(), expected) << "sizeAfterUndo";
                break;
            }
            case Edit::Redo: {
                const qsizetype expected = model.sizeAfterRedo();
                model.redo();
                EXPECT_EQ(model.size(), expected) << "sizeAfterRedo";
                break;
            }
        }
    }
    EXPECT_EQ(model.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(model.anchor(), c.anchor);
    EXPECT_EQ(model.cursor(), c.cursor);
    EXPECT_EQ(model.isUndoAvailable(), c.undoAvailable);
    EXPECT_EQ(model.isRedoAvailable(), c.redoAvailable);
}

using E = Edit;
INSTANTIATE_TEST_SUITE_P(
    Steps, UndoSteps,
    testing::Values(
        UndoCase{"NewTextHasNoHistory", "12", {}, "12", 2, 2, false, false},
        UndoCase{"TypingIsOneStep",
                 "",
                 {{E::Type, "1"}, {E::Type, "2"}, {E::Type, "3"}, {E::Undo}},
                 "",
                 0,
                 0,
                 false,
                 true},
        UndoCase{"TypingElsewhereIsAnotherStep",
                 "",
                 {{E::Type, "1"}, {E::Type, "2"}, {E::MoveTo, "", 0}, {E::Type, "3"}, {E::Undo}},
                 "12",
                 0,
                 0,
                 true,
                 true},
        UndoCase{"SeparatedTypingIsAnotherStep",
                 "",
                 {{E::Type, "1"}, {E::Separate}, {E::Type, "2"}, {E::Undo}},
                 "1",
                 1,
                 1,
                 true,
                 true},
        UndoCase{"BackspacesAreOneStep",
                 "12345",
                 {{E::Backspace}, {E::Backspace}, {E::Backspace}, {E::Undo}},
                 "12345",
                 5,
                 5,
                 false,
                 true},
        UndoCase{"DeletesAreOneStep",
                 "12345",
                 {{E::MoveTo, "", 0}, {E::Delete}, {E::Delete}, {E::Undo}},
                 "12345",
                 0,
                 0,
                 false,
                 true},
        UndoCase{"BackspaceAfterTypingIsAnotherStep",
                 "",
                 {{E::Type, "1"}, {E::Type, "2"}, {E::Backspace}, {E::Undo}},
                 "12",
                 2,
                 2,
                 true,
                 true},
        UndoCase{"PasteIsAStepBetweenTypings",
                 "",
                 {{E::Type, "1"}, {E::Paste, "23"}, {E::Type, "4"}, {E::Undo}, {E::Undo}},
                 "1",
                 1,
                 1,
                 true,
                 true},
        UndoCase{"ReplacedSelectionComesBackSelected",
                 "12345",
                 {{E::Select, "", 1, 3}, {E::Type, "x"}, {E::Undo}},
                 "12345",
                 1,
                 3,
                 false,
                 true},
        UndoCase{"RedoPutsTheEditBack",
                 "12345",
                 {{E::Select, "", 3, 1}, {E::Paste, "xyz"}, {E::Undo}, {E::Redo}},
                 "1xyz45",
                 4,
                 4,
                 true,
                 false},
        UndoCase{"ANewEditDropsTheRedo",
                 "",
                 {{E::Type, "1"}, {E::Separate}, {E::Type, "2"}, {E::Undo}, {E::Type, "3"}},
                 "13",
                 2,
                 2,
                 true,
                 false},
        UndoCase{"UndoAndRedoEveryStep",
                 "",
                 {{E::Type, "1"},
                  {E::Paste, "2"},
                  {E::Backspace},
                  {E::Undo},
                  {E::Undo},
                  {E::Undo},
                  {E::Redo},
                  {E::Redo}},
                 "12",
                 2,
                 2,
                 true,
                 true},
        UndoCase{"EmptyPasteWithoutSelectionIsNoStep",
                 "12",
                 {{E::Paste, ""}},
                 "12",
                 2,
                 2,
                 false,
                 false}),
    [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// What the model reports as changed since its last report: one replacement that turns the
// text as it was then into the text now, however many edits came between, and no wider than
// they were. A reading of the text reads again only what it covers.
TEST(TakenEdits, TurnTheTextAsItWasIntoTheTextNow) {
    struct Replacement {
        qsizetype from;
        qsizetype to;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Replacement> edits;  // each replaces text[from, to) by its text
        LineTextModel::Edit expected;
    };
    const QString start = QStringLiteral("0123456789");
    const std::vector<Case> cases = {
        {"a character typed at the end", {{10, 10, "a"}}, {10, 0, 1}},
        {"one erased", {{3, 4, ""}}, {3, 1, 0}},
        {"two apart", {{1, 2, "xy"}, {8, 9, ""}}, {1, 7, 7}},
        {"a move, as a drag does", {{2, 4, ""}, {6, 6, "23"}}, {2, 6, 6}},
        {"the later one before the first", {{7, 8, ""}, {0, 1, "ab"}}, {0, 8, 8}},
        {"one inside the other", {{2, 8, "abcdef"}, {4, 5, ""}}, {2, 6, 5}},
        {"everything", {{0, 10, "z"}, {1, 1, "y"}}, {0, 10, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineTextModel model;
        model.setText(start);
        ASSERT_TRUE(model.takeEdit().has_value());
        for (const Replacement& edit : c.edits) {
            model.select(edit.from, edit.to);
            model.insert(QString::fromUtf8(edit.text));
        }
        const std::optional<LineTextModel::Edit> taken = model.takeEdit();
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->position, c.expected.position);
        EXPECT_EQ(taken->removedLength, c.expected.removedLength);
        EXPECT_EQ(taken->insertedLength, c.expected.insertedLength);
        QString replayed = start;
        replayed.replace(taken->position, taken->removedLength,
                         model.text().mid(taken->position, taken->insertedLength));
        EXPECT_EQ(replayed, model.text());
        EXPECT_FALSE(model.takeEdit().has_value()) << "nothing changed since";
    }
}

// ---- revisions

// Undo and redo give back the revision the text had, whatever edits, joined or not, came
// between; every other change gives a new one, even when it types the same text again.
TEST(Revisions, ComeBackWithTheTextAndOnlyWithIt) {
    LineTextModel model;
    model.setText(QStringLiteral("0"));
    const LineTextModel::Revision start = model.revision();
    model.selectAll();
    model.insert(QStringLiteral("5"), LineTextModel::EditKind::Typing);
    model.insert(QStringLiteral("7"), LineTextModel::EditKind::Typing);  // joins the step
    const LineTextModel::Revision typed = model.revision();
    EXPECT_NE(typed, start);
    model.backspace();
    model.backspace();
    model.undo();  // both Backspaces, one step
    EXPECT_EQ(model.revision(), typed);
    model.undo();
    EXPECT_EQ(model.text(), QStringLiteral("0"));
    EXPECT_EQ(model.revision(), start);
    model.redo();
    EXPECT_EQ(model.revision(), typed);
    model.setText(QStringLiteral("57"));  // the same text from the program: a new revision
    EXPECT_NE(model.revision(), typed);
    LineTextModel other;
    other.setText(QStringLiteral("57"));
    EXPECT_NE(other.revision(), model.revision()) << "numbered across all lines";
}

// A long random walk of edits, undos, redos and new texts from a fixed seed: one revision never
// stands for two texts.
TEST(Revisions, NeverStandForTwoTexts) {
    std::mt19937 random(26);
    LineTextModel model;
    std::map<LineTextModel::Revision, QString> seen;
    const QString pieces[] = {QStringLiteral("1"), QStringLiteral("23"), QStringLiteral("")};
    for (int step = 0; step < 20000; ++step) {
        switch (random() % 9) {
            case 0:
            case 1:
                model.insert(pieces[random() % 2], LineTextModel::EditKind::Typing);
                break;
            case 2:
                model.backspace();
                break;
            case 3:
                model.del();
                break;
            case 4:
                model.undo();
                break;
            case 5:
                model.redo();
                break;
            case 6:
                model.moveCursor(static_cast<qsizetype>(random() % (model.size() + 1)),
                                 random() % 2 == 0);
                break;
            case 7:
                model.separate();
                model.insert(pieces[random() % 3], LineTextModel::EditKind::Whole);
                break;
            default:
                if (random() % 20 == 0) model.setText(pieces[random() % 3]);
                break;
        }
        const auto [at, isNew] = seen.emplace(model.revision(), model.text());
        ASSERT_TRUE(isNew || at->second == model.text()) << "step " << step;
    }
}

}  // namespace
}  // namespace figcalc::ui
