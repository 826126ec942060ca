// What a line of text holds and how it is edited: the text, the cursor and the selection, the
// moves by character and by word, and undo and redo. No drawing: the line edit shows a few
// characters of this around the cursor.
//
// A line takes a pasted text of any length, and the person goes on typing at its end. So
// everything here costs what the edit itself touches, not what the text holds: the text is held
// once (an undo step keeps only what an edit removed), and a move by word skips long runs of
// word characters by blocks.
#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace figcalc::ui {

class LineTextModel {
  public:
    // How an edit joins the undo step before it: typed characters join one another, and so do
    // characters erased one by one in the same direction (Backspace after Backspace, Delete
    // after Delete), as long as the cursor stays where the last one left it.
    enum class EditKind : std::uint8_t { Typing, ErasingBackward, ErasingForward, Whole };

    LineTextModel();

    const QString& text() const { return text_; }
    qsizetype size() const { return text_.size(); }
    qsizetype cursor() const { return cursor_; }
    qsizetype anchor() const { return anchor_; }
    bool hasSelection() const { return cursor_ != anchor_; }
    qsizetype selectionStart() const { return std::min(cursor_, anchor_); }
    qsizetype selectionEnd() const { return std::max(cursor_, anchor_); }
    QString selectedText() const;

    // A new text from the program: the cursor at its end, no selection, no undo history.
    void setText(const QString& text);

    // Moves the cursor; with `mark`, the selection runs from its other end to the new place.
    void moveCursor(qsizetype position, bool mark);
    void select(qsizetype anchor, qsizetype cursor);
    void selectAll() { select(0, size()); }
    void selectWordAt(qsizetype position);

    // Replaces the selection (or nothing, at the cursor) with `inserted`.
    void insert(const QString& inserted, EditKind kind = EditKind::Whole);
    // Erases the selection, or the character before the cursor (both halves of a surrogate
    // pair together).
    void backspace();
    // Erases the selection, or the character after the cursor (a whole grapheme).
    void del();
    void removeSelection();

    bool isUndoAvailable() const { return !undo_.empty(); }
    bool isRedoAvailable() const { return !redo_.empty(); }
    void undo();
    void redo();
    // How long the text would be after an undo or a redo, to make room beforehand.
    qsizetype sizeAfterUndo() const;
    qsizetype sizeAfterRedo() const;
    // The next edit starts an undo step of its own.
    void separate() { separated_ = true; }

    // Which text the line holds, told without reading it: every change of the text gives it a
    // revision never given before in the program, and an undo or redo gives back the revision
    // the text had then. Two moments with the same revision hold the same text, so that
    // whether a text of a hundred megabytes is back as it was is told at once.
    using Revision = std::uint64_t;
    Revision revision() const { return revision_; }
    // The text is again the one `revision` stood for when it was read: for a text put back as
    // it was kept with it.
    void restoreRevision(Revision revision) { revision_ = revision; }

    // Where the cursor goes by character and by word, as the desktop's line edits move it.
    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;

    // The last change of the text: where, what it removed (shared with the undo history, not
    // copied) and how many characters it inserted. For telling a screen reader.
    struct Change {
        qsizetype position = 0;
        QString removed;
        qsizetype insertedLength = 0;
    };
    const Change& lastChange() const { return lastChange_; }

    // How a character is drawn: control characters, line breaks and the object replacement
    // character (with no object to stand for) as spaces, not as boxes.
    // The boundaries between characters and words are those of the line as drawn.
    static QChar Shown(QChar c);

    // The line's reading direction, as the desktop's line edits take it from the text: right to
    // left when its first strong character (outside isolates) is; left to right otherwise and
    // for an empty text.
    Qt::LayoutDirection direction() const {
        return rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight;
    }
    // Whether the text holds a character that is or may be laid out right to left: only then
    // does drawing it need the whole bidirectional algorithm.
    bool hasRightToLeft() const { return counts_.rightToLeft > 0; }
    // Whether the text holds a line feed: without one, the text is one line, told without a
    // look at it.
    bool hasLineFeed() const { return counts_.lineFeeds > 0; }

    // The changes of the text since the last call, as one replacement: the `removedLength`
    // characters from `position` of the text as it was then became the `insertedLength`
    // characters from there. None when the text did not change.
    struct Edit {
        qsizetype position = 0;
        qsizetype removedLength = 0;
        qsizetype insertedLength = 0;
    };
    std::optional<Edit> takeEdit();

    // Told of every change of the text just after it was made (what lastChange() then tells).
    // Must not throw.
    using ChangeHook = std::function<void(const Change& change)>;
    void setChangeHook(ChangeHook hook) { changeHook_ = std::move(hook); }

  private:
    // One undo step: the text from `position` on lost `removed` and gained `insertedLength`
    // characters, which are in the text itself until the step is undone.
    struct Step {
        qsizetype position = 0;
        QString removed;  // empty while the step is undone: the text is back in place
        qsizetype removedLength = 0;
        qsizetype insertedLength = 0;
        QString undoneInsertion;  // the inserted text while the step is undone
        qsizetype cursorBefore = 0;
        qsizetype anchorBefore = 0;
        EditKind kind = EditKind::Whole;
        // The revision taking the step gives back: the text's before it while it is done, the
        // text's after it while it is undone.
        Revision revision = 0;
    };

    void Erase(qsizetype from, qsizetype to, EditKind kind);
    // Every change of the text goes through here. `removed` is the text from `position` that
    // the replacement takes the place of, made beforehand for the undo history. Leaves
    // everything as it was when memory runs out.
    void Replace(qsizetype position, const QString& removed, const QString& replacement);
    qsizetype GraphemeBoundary(qsizetype position, bool forward) const;
    bool JoinsLastStep(EditKind kind, qsizetype position, qsizetype removedLength) const;
    void NoteChange(qsizetype position, qsizetype removedLength, qsizetype insertedLength);

    // The word classes of the desktop's line edit: blanks, punctuation that separates words,
    // and everything else.
    static bool IsWordSpace(QChar c);
    static bool IsWordSeparator(QChar c);
    bool IsWordCharacter(qsizetype position) const;
    // Where a run of word characters starting at (ending before) `position` ends (starts).
    qsizetype WordRunEnd(qsizetype position) const;
    qsizetype WordRunStart(qsizetype position) const;
    // Whether blocks [first, first + count) hold only word characters: one block, or 64 from a
    // multiple of 64.
    bool AreWordBlocks(qsizetype first, qsizetype count) const;
    // Works out the blocks before `upTo` that are not known since the text last changed.
    void LearnWordBlocks(qsizetype upTo) const;
    // What the text holds that changes how it is laid out and read, counted over what an edit
    // removes and inserts, never over the whole text: the code units that are, or are the first
    // half of, characters laid out right to left, and the line feeds.
    struct Counts {
        qsizetype rightToLeft = 0;
        qsizetype lineFeeds = 0;
    };
    static Counts CountsOf(const QString& text);
    void UpdateDirection(qsizetype from);

    QString text_;
    Revision revision_;
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    bool separated_ = true;
    // The changes since the last takeEdit(): the text before `changedFrom_` and its last
    // `unchangedEnd_` characters are as they were when it was `sizeBefore_` long. An empty
    // text is new at first.
    bool changed_ = true;
    qsizetype changedFrom_ = 0;
    qsizetype unchangedEnd_ = 0;
    qsizetype sizeBefore_ = 0;
    Change lastChange_;
    ChangeHook changeHook_;

    // Whether each block of kWordBlock characters holds only word characters, a bit each: a
    // move by word over ten million pasted digits or letters then looks at a few hundred words.
    // Worked out when a move first needs them, and forgotten from a change of the text on, so
    // that an edit in the middle of a long text costs no walk over its rest.
    static constexpr qsizetype kWordBlock = 1024;
    mutable std::vector<std::uint64_t> wordBlocks_;
    mutable qsizetype knownWordBlocks_ = 0;  // the blocks before it are known

    Counts counts_;
    bool rightToLeft_ = false;
    // Where the character that decided the direction stands; -1 while none did. An edit after
    // it leaves the direction as it is.
    qsizetype directionDecidedAt_ = -1;
};

}  // namespace figcalc::ui
