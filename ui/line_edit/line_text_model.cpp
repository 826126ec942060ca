#include "line_text_model.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <utility>

namespace figcalc::ui {
namespace {

// Combining marks begin at U+0300: below it every character is a grapheme of its own.
constexpr char16_t kFirstCombining = 0x300;

// Hebrew begins at U+0590: below it no character is laid out right to left.
constexpr char16_t kFirstRightToLeft = 0x590;

bool IsRightToLeftDirection(QChar::Direction direction) {
    switch (direction) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
            return true;
        default:
            return false;
    }
}

// High surrogates of the supplementary planes' right-to-left scripts (U+10800 to U+10FFF and
// U+1E800 to U+1EFFF): their pairs count as right to left whatever the second half.
bool MayStartRightToLeftPair(char16_t unit) {
    return (unit >= 0xD802 && unit <= 0xD803) || (unit >= 0xD83A && unit <= 0xD83B);
}

// Revisions are numbered across every line of the program, so that one never stands for two
// texts even when a kept text moves from line to line. The lines live on the window's thread.
LineTextModel::Revision NewRevision() {
    static LineTextModel::Revision last = 0;
    return ++last;
}

}  // namespace

QChar LineTextModel::Shown(QChar c) {
    if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
        return QChar(u' ');
    }
    return c;
}

// The text is read with at(), never with [], which would copy a text shared with the clipboard
// (tens of megabytes, perhaps) merely to read a character of it.

LineTextModel::LineTextModel() : revision_(NewRevision()) {}

QString LineTextModel::selectedText() const {
    return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

void LineTextModel::setText(const QString& text) {
    const QString old = text_;  // shared, not copied
    Replace(0, old, text);
    cursor_ = anchor_ = text_.size();
    undo_.clear();
    redo_.clear();
    separated_ = true;
}

void LineTextModel::moveCursor(qsizetype position, bool mark) {
    position = std::clamp<qsizetype>(position, 0, size());
    if (position != cursor_) separated_ = true;
    cursor_ = position;
    if (!mark) anchor_ = position;
}

void LineTextModel::select(qsizetype anchor, qsizetype cursor) {
    anchor_ = std::clamp<qsizetype>(anchor, 0, size());
    moveCursor(cursor, true);
}

void LineTextModel::selectWordAt(qsizetype position) {
    // The word under the pointer without the blanks after it; on a blank, the word before it.
    const qsizetype start = previousWord(std::min(position + 1, size()));
    qsizetype end = nextWord(start);
    while (end > position && text_.at(end - 1).isSpace())
        --end;
    moveCursor(start, false);
    moveCursor(end, true);
}

void LineTextModel::insert(const QString& inserted, EditKind kind) {
    const qsizetype start = selectionStart();
    const qsizetype removedLength = selectionEnd() - start;
    if (inserted.isEmpty() && removedLength == 0) return;
    if (JoinsLastStep(kind, start, removedLength)) {
        Replace(start, {}, inserted);
        undo_.back().insertedLength += inserted.size();
    } else {
        undo_.push_back(Step{start,
                             text_.mid(start, removedLength),
                             removedLength,
                             inserted.size(),
                             {},
                             cursor_,
                             anchor_,
                             kind,
                             revision_});
        try {
            Replace(start, undo_.back().removed, inserted);
        } catch (...) {
            undo_.pop_back();
            throw;
        }
    }
    redo_.clear();
    cursor_ = anchor_ = start + inserted.size();
    separated_ = kind == EditKind::Whole;
}

bool LineTextModel::JoinsLastStep(EditKind kind, qsizetype position,
                                  qsizetype removedLength) const {
    if (separated_ || undo_.empty() || kind != EditKind::Typing || removedLength != 0) return false;
    const Step& last = undo_.back();
    return last.kind == EditKind::Typing && last.position + last.insertedLength == position;
}

void LineTextModel::backspace() {
    if (hasSelection()) {
        removeSelection();
        return;
    }
    if (cursor_ == 0) return;
    qsizetype from = cursor_ - 1;
    if (from > 0 && text_.at(from).isLowSurrogate() && text_.at(from - 1).isHighSurrogate()) --from;
    Erase(from, cursor_, EditKind::ErasingBackward);
}

void LineTextModel::del() {
    if (hasSelection()) {
        removeSelection();
        return;
    }
    if (cursor_ < size()) Erase(cursor_, nextCharacter(cursor_), EditKind::ErasingForward);
}

void LineTextModel::Erase(qsizetype from, qsizetype to, EditKind kind) {
    // Backspace after Backspace, or Delete after Delete, joins one undo step; a change of
    // direction starts a new one, so that undo gives back the text between the two.
    Step* last = undo_.empty() ? nullptr : &undo_.back();
    const bool backward = kind == EditKind::ErasingBackward;
    const bool joins = !separated_ && last != nullptr && last->kind == kind &&
                       last->insertedLength == 0 && last->position == (backward ? to : from);
    const QString erased = text_.mid(from, to - from);
    const Revision before = revision_;
    Replace(from, erased, {});
    if (joins && backward) {
        last->removed.prepend(erased);
        last->position = from;
        last->removedLength += erased.size();
    } else if (joins) {
        last->removed.append(erased);
        last->removedLength += erased.size();
    } else {
        undo_.push_back(Step{from, erased, erased.size(), 0, {}, cursor_, anchor_, kind, before});
    }
    redo_.clear();
    cursor_ = anchor_ = from;
    separated_ = false;
}

void LineTextModel::removeSelection() {
    if (!hasSelection()) return;
    insert({}, EditKind::Whole);
}

void LineTextModel::undo() {
    if (undo_.empty()) return;
    Step& step = undo_.back();
    // What can run out of memory comes first, so that running out leaves the step in place.
    redo_.reserve(redo_.size() + 1);
    QString inserted = text_.mid(step.position, step.insertedLength);
    const Revision after = revision_;
    Replace(step.position, inserted, step.removed);
    revision_ = std::exchange(step.revision, after);
    step.undoneInsertion = std::move(inserted);
    step.removed = QString();  // back in the text
    cursor_ = step.cursorBefore;
    anchor_ = step.anchorBefore;
    separated_ = true;
    redo_.push_back(std::move(step));
    undo_.pop_back();
}

qsizetype LineTextModel::sizeAfterUndo() const {
    if (undo_.empty()) return size();
    return size() - undo_.back().insertedLength + undo_.back().removedLength;
}

qsizetype LineTextModel::sizeAfterRedo() const {
    if (redo_.empty()) return size();
    return size() - redo_.back().removedLength + redo_.back().insertedLength;
}

void LineTextModel::redo() {
    if (redo_.empty()) return;
    Step& step = redo_.back();
    undo_.reserve(undo_.size() + 1);
    QString removed = text_.mid(step.position, step.removedLength);
    const Revision before = revision_;
    Replace(step.position, removed, step.undoneInsertion);
    revision_ = std::exchange(step.revision, before);
    step.removed = std::move(removed);
    step.undoneInsertion = QString();  // back in the text
    cursor_ = anchor_ = step.position + step.insertedLength;
    separated_ = true;
    undo_.push_back(std::move(step));
    redo_.pop_back();
}

void LineTextModel::Replace(qsizetype position, const QString& removed,
                            const QString& replacement) {
    const qsizetype newSize = size() - removed.size() + replacement.size();
    // Everything that can run out of memory comes before the text changes.
    wordBlocks_.reserve(static_cast<std::size_t>((newSize / kWordBlock + 64) / 64));
    const bool wholeText = position == 0 && removed.size() == size();
    // Room for an edit and the next few keystrokes, no more: the text grows in place, and a
    // megabyte text needs only the few more bytes of its growth, not twice its size.
    constexpr qsizetype kSpare = 4096;
    if (wholeText) {
        text_ = replacement;  // a paste over the whole text shares the pasted text
    } else if (!text_.isDetached()) {
        // Someone else holds the text as it is: the changed one is written anew, in one pass.
        QString changed;
        changed.reserve(newSize + std::min(kSpare, newSize));
        const QStringView old(text_);
        changed.append(old.first(position))
            .append(replacement)
            .append(old.sliced(position + removed.size()));
        text_ = std::move(changed);
    } else {
        if (text_.capacity() < newSize) text_.reserve(newSize + std::min(kSpare, newSize));
        text_.replace(position, removed.size(), replacement);
    }
    revision_ = NewRevision();
    lastChange_ = Change{position, removed, replacement.size()};
    NoteChange(position, removed.size(), replacement.size());
    knownWordBlocks_ = std::min(knownWordBlocks_, position / kWordBlock);
    const Counts inserted = CountsOf(replacement);
    const Counts gone = CountsOf(removed);
    counts_.rightToLeft += inserted.rightToLeft - gone.rightToLeft;
    counts_.lineFeeds += inserted.lineFeeds - gone.lineFeeds;
    UpdateDirection(position);
    // A text cut down from megabytes gives its memory back.
    constexpr qsizetype kKeptSpare = 4096;
    if (text_.capacity() > kKeptSpare && text_.size() < text_.capacity() / 4) {
        try {
            text_.squeeze();
        } catch (const std::bad_alloc&) {  // the text stays as it is, only larger
        }
    }
    if (changeHook_) changeHook_(lastChange_);
}

void LineTextModel::NoteChange(qsizetype position, qsizetype removedLength,
                               qsizetype insertedLength) {
    // Two changes in a row are one from the first start of either to the last end of either:
    // what stays before the one and after the other stays in both.
    const qsizetype unchangedEnd = size() - position - insertedLength;
    if (!changed_) {
        changed_ = true;
        changedFrom_ = position;
        unchangedEnd_ = unchangedEnd;
        sizeBefore_ = size() - insertedLength + removedLength;
        return;
    }
    changedFrom_ = std::min(changedFrom_, position);
    unchangedEnd_ = std::min(unchangedEnd_, unchangedEnd);
}

std::optional<LineTextModel::Edit> LineTextModel::takeEdit() {
    if (!changed_) return std::nullopt;
    changed_ = false;
    return Edit{changedFrom_, sizeBefore_ - unchangedEnd_ - changedFrom_,
                size() - unchangedEnd_ - changedFrom_};
}

qsizetype LineTextModel::nextCharacter(qsizetype position) const {
    if (position >= size()) return size();
    if (text_.at(position).unicode() < kFirstCombining &&
        (position + 1 == size() || text_.at(position + 1).unicode() < kFirstCombining)) {
        return position + 1;
    }
    return GraphemeBoundary(position, true);
}

qsizetype LineTextModel::previousCharacter(qsizetype position) const {
    if (position <= 0) return 0;
    if (text_.at(position - 1).unicode() < kFirstCombining &&
        (position < 2 || text_.at(position - 2).unicode() < kFirstCombining)) {
        return position - 1;
    }
    return GraphemeBoundary(position, false);
}

qsizetype LineTextModel::GraphemeBoundary(qsizetype position, bool forward) const {
    // A grapheme is a few characters long: its boundaries are found in a short window of the
    // line as drawn, longer on the side the search goes to.
    constexpr qsizetype kNear = 32, kFar = 64;
    const qsizetype start = std::max<qsizetype>(0, position - (forward ? kNear : kFar));
    const qsizetype end = std::min(size(), position + (forward ? kFar : kNear));
    QString window(end - start, Qt::Uninitialized);
    for (qsizetype k = start; k < end; ++k)
        window[k - start] = Shown(text_.at(k));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(position - start);
    const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    if (found < 0) return forward ? end : start;
    return start + found;
}

bool LineTextModel::IsWordSpace(QChar c) {
    return Shown(c).isSpace();
}

bool LineTextModel::IsWordSeparator(QChar c) {
    static constexpr std::array<char16_t, 30> kSeparators = {
        u'.', u',', u'?', u'!', u'@', u'#', u'$', u':', u';', u'-', u'<',  u'>', u'[', u']', u'(',
        u')', u'{', u'}', u'=', u'/', u'+', u'%', u'&', u'^', u'*', u'\'', u'"', u'`', u'~', u'|'};
    return c == u'\\' ||
           std::find(kSeparators.begin(), kSeparators.end(), c.unicode()) != kSeparators.end();
}

bool LineTextModel::IsWordCharacter(qsizetype position) const {
    const QChar c = text_.at(position);
    return !IsWordSpace(c) && !IsWordSeparator(c);
}

bool LineTextModel::AreWordBlocks(qsizetype first, qsizetype count) const {
    LearnWordBlocks(first + count);
    const auto index = static_cast<std::size_t>(first);
    if (count == 64) return wordBlocks_[index / 64] == ~0ULL;
    return (wordBlocks_[index / 64] >> (index % 64)) & 1;
}

qsizetype LineTextModel::WordRunEnd(qsizetype position) const {
    const qsizetype blocks = (size() + kWordBlock - 1) / kWordBlock;
    while (position < size()) {
        // Over whole blocks of word characters, 64 blocks at a time where they line up, then
        // character by character.
        if (position % kWordBlock == 0) {
            qsizetype block = position / kWordBlock;
            while (block < blocks && AreWordBlocks(block, 1)) {
                const bool wholeWord =
                    block % 64 == 0 && block + 64 <= blocks && AreWordBlocks(block, 64);
                block += wholeWord ? 64 : 1;
            }
            position = std::min(size(), block * kWordBlock);
        }
        if (position >= size() || !IsWordCharacter(position)) break;
        ++position;
    }
    return position;
}

qsizetype LineTextModel::WordRunStart(qsizetype position) const {
    while (position > 0) {
        if (position % kWordBlock == 0) {
            qsizetype block = position / kWordBlock;  // the blocks before this one
            while (block > 0 && AreWordBlocks(block - 1, 1)) {
                const bool wholeWord = block % 64 == 0 && AreWordBlocks(block - 64, 64);
                block -= wholeWord ? 64 : 1;
            }
            position = block * kWordBlock;
        }
        if (position == 0 || !IsWordCharacter(position - 1)) break;
        --position;
    }
    return position;
}

qsizetype LineTextModel::nextWord(qsizetype position) const {
    // To the start of the next word: over a run of separators, or over the word, then over
    // the blanks after it.
    if (position >= size()) return size();
    if (IsWordSeparator(text_.at(position))) {
        while (position < size() && IsWordSeparator(text_.at(position)))
            ++position;
    } else {
        position = WordRunEnd(position);
    }
    while (position < size() && IsWordSpace(text_.at(position)))
        ++position;
    return position;
}

qsizetype LineTextModel::previousWord(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, size());
    while (position > 0 && IsWordSpace(text_.at(position - 1)))
        --position;
    if (position > 0 && IsWordSeparator(text_.at(position - 1))) {
        while (position > 0 && IsWordSeparator(text_.at(position - 1)))
            --position;
        return position;
    }
    return WordRunStart(position);
}

namespace {

// Whether a character is not a word character (see IsWordCharacter), as one expression of
// comparisons that a loop over a block turns into vector instructions: nothing but ASCII
// letters, digits, "_" and DEL is a word character below U+0080, and above it everything but
// the blanks (the object replacement character among them, drawn as one). 1 or 0, as unsigned:
// bools here keep the loop from being vectorised.
constexpr unsigned IsNotWordUnit(char16_t c) {
    const auto lower = static_cast<char16_t>(c | 0x20);
    const unsigned notAsciiWord = static_cast<unsigned>(static_cast<char16_t>(c - u'0') > 9) &
                                  (static_cast<char16_t>(lower - u'a') > 25) & (c != u'_') &
                                  (c != 0x7f);
    const unsigned blank = static_cast<unsigned>(c == 0x85) | (c == 0xa0) | (c == 0x1680) |
                           (static_cast<char16_t>(c - 0x2000) <= 0x0a) | (c == 0x2028) |
                           (c == 0x2029) | (c == 0x202f) | (c == 0x205f) | (c == 0x3000) |
                           (c == 0xfffc);
    const unsigned ascii = c < 0x80;
    return (ascii & notAsciiWord) | (~ascii & 1U & blank);
}

// A cheaper test that most word characters pass: ASCII letters and digits, and the ranges of
// combining marks, most scripts, CJK, the surrogates of emoji and the variation selectors that
// hold no blank. A block with no character outside them needs no closer look.
constexpr unsigned IsUncommonUnit(char16_t c) {
    const auto lower = static_cast<char16_t>(c | 0x20);
    return static_cast<unsigned>(static_cast<char16_t>(c - u'0') > 9) &
           (static_cast<char16_t>(lower - u'a') > 25) &
           (static_cast<char16_t>(c - 0x300) >= 0x1380) & ((c <= 0x3000) | (c == 0xfffc));
}

}  // namespace

void LineTextModel::LearnWordBlocks(qsizetype upTo) const {
    const qsizetype blocks = (size() + kWordBlock - 1) / kWordBlock;
    upTo = std::min(upTo, blocks);
    if (upTo <= knownWordBlocks_) return;
    // Within the room made before the text last changed.
    wordBlocks_.resize(static_cast<std::size_t>((blocks + 63) / 64));
    const auto* data = reinterpret_cast<const char16_t*>(text_.constData());
    for (qsizetype block = knownWordBlocks_; block < upTo; ++block) {
        const qsizetype end = std::min(size(), (block + 1) * kWordBlock);
        // No early exit: the loops over a whole block are vectorised.
        unsigned uncommon = 0;
        for (qsizetype k = block * kWordBlock; k < end; ++k)
            uncommon |= IsUncommonUnit(data[k]);
        unsigned other = 0;
        if (uncommon != 0) {
            for (qsizetype k = block * kWordBlock; k < end; ++k)
                other |= IsNotWordUnit(data[k]);
        }
        const auto index = static_cast<std::size_t>(block);
        const std::uint64_t bit = std::uint64_t{1} << (index % 64);
        if (other) {
            wordBlocks_[index / 64] &= ~bit;
        } else {
            wordBlocks_[index / 64] |= bit;
        }
    }
    knownWordBlocks_ = upTo;
}

}  // namespace figcalc::ui

namespace figcalc::ui {

LineTextModel::Counts LineTextModel::CountsOf(const QString& text) {
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    // Most texts are digits: a first pass counts the line feeds and finds whether any unit
    // needs a look for its direction, by the union of all units, which is at least the largest
    // of them. Both are reduced as whole numbers, several units at a time (a flag would be
    // reduced one by one); the line feeds in 16 bits a block, which cannot overflow in one.
    constexpr qsizetype kCountedBlock = 0xffff;
    Counts counts;
    char16_t all = 0;
    for (qsizetype from = 0; from < size; from += kCountedBlock) {
        const qsizetype to = std::min(size, from + kCountedBlock);
        std::uint16_t feeds = 0;
        for (qsizetype k = from; k < to; ++k) {
            all |= data[k];
            feeds = static_cast<std::uint16_t>(feeds + (data[k] == u'\n' ? 1 : 0));
        }
        counts.lineFeeds += feeds;
    }
    if (all < kFirstRightToLeft) return counts;
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t unit = data[k];
        if (unit < kFirstRightToLeft || QChar::isLowSurrogate(unit)) continue;
        if (MayStartRightToLeftPair(unit) || IsRightToLeftDirection(QChar::direction(unit)))
            ++counts.rightToLeft;
    }
    return counts;
}

void LineTextModel::UpdateDirection(qsizetype from) {
    if (counts_.rightToLeft == 0) {
        rightToLeft_ = false;
        directionDecidedAt_ = -1;
        return;
    }
    if (directionDecidedAt_ >= 0 && from > directionDecidedAt_) return;
    // The first strong character outside isolates decides, as it does for the toolkit's
    // line edits; digits decide nothing.
    rightToLeft_ = false;
    directionDecidedAt_ = -1;
    int isolates = 0;
    qsizetype k = 0;
    while (k < size()) {
        char32_t c = text_.at(k).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && k + 1 < size() && text_.at(k + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text_.at(k), text_.at(k + 1));
            length = 2;
        }
        switch (QChar::direction(c)) {
            case QChar::DirRLI:
            case QChar::DirLRI:
            case QChar::DirFSI:
                ++isolates;
                break;
            case QChar::DirPDI:
                if (isolates > 0) --isolates;
                break;
            case QChar::DirL:
            case QChar::DirR:
            case QChar::DirAL:
                if (isolates > 0) break;
                rightToLeft_ = QChar::direction(c) != QChar::DirL;
                directionDecidedAt_ = k;
                return;
            default:
                break;
        }
        k += length;
    }
}

}  // namespace figcalc::ui
