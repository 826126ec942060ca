#include "line_edit_accessible.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "long_line_edit.h"

namespace figcalc::ui {
namespace {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
  public:
    explicit LineEditAccessible(LongLineEdit* line)
        : QAccessibleWidget(line, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return line()->text();
        return QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        line()->setText(text);
    }

    // ---- text
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !line()->hasSelectedText()) return;
        *start = line()->selectionStart();
        *end = *start + line()->selectionLength();
    }
    int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) line()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        start = Clamped(start);
        end = Clamped(end);
        line()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return line()->cursorPosition(); }
    void setCursorPosition(int position) override { line()->setCursorPosition(Clamped(position)); }
    QString text(int start, int end) const override {
        start = Clamped(start);
        end = end < 0 ? characterCount() : Clamped(end);
        return line()->text().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return static_cast<int>(line()->text().size()); }
    QRect characterRect(int offset) const override {
        const QRect inLine = line()->characterRect(offset);
        if (inLine.isEmpty()) return {};
        return QRect(line()->mapToGlobal(inLine.topLeft()), inLine.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inLine = line()->mapFromGlobal(point);
        if (!line()->rect().contains(inLine)) return -1;
        return static_cast<int>(line()->positionAt(inLine));
    }
    void scrollToSubstring(int start, int end) override {
        line()->setCursorPosition(Clamped(end));
        line()->setCursorPosition(Clamped(start));
    }
    // The line has one look throughout: one run of no attributes over the whole text. An
    // empty run at the caret would make a screen reader split the line there and read "57"
    // as "5".
    QString attributes(int /*offset*/, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Units are found where they stand, not by walking the whole text: a line may hold
    // millions of characters. Characters, words and sentences are the toolkit's (its boundary
    // finder's), lines and paragraphs end at line feeds; the answers are the toolkit's line
    // edit's, the -1s where there is no such unit included, except where the line edit hangs
    // on a word or a sentence: at the text's end, where this line answers none, and at offset
    // 0 of a text no word starts (" 12", "-5"), where it answers the unit holding the first
    // character, the one the line edit puts before the unit it says follows offset 0.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        return Unit(UnitAround(Offset(offset), boundary, Place::At), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        return Unit(UnitAround(Offset(offset), boundary, Place::Before), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        return Unit(UnitAround(Offset(offset), boundary, Place::After), start, end);
    }

    // ---- editing
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        // As a paste: whatever the screen reader puts in is taken unfiltered.
        setSelection(0, start, end);
        line()->insert(text);
    }

  private:
    LongLineEdit* line() const { return static_cast<LongLineEdit*>(widget()); }
    int Clamped(int position) const { return std::clamp(position, 0, characterCount()); }

    enum class Place { Before, At, After };
    using Span = std::pair<qsizetype, qsizetype>;
    static constexpr Span kNone{-1, -1};

    // -2 stands for the cursor and -1 for the text's end, as screen readers ask.
    qsizetype Offset(int offset) const {
        if (offset == -2) return line()->cursorPosition();
        if (offset == -1) return characterCount();
        return offset;
    }

    // A screen reader asks for the word or the line at the caret on every move, and speaks it:
    // a pasted line of a hundred million digits, sent whole, takes the program a second a move
    // and says nothing anyone can follow. A unit longer than this is read in blocks of it, as
    // though it were wrapped, each block ending between two characters.
    static constexpr qsizetype kLongestUnit = 1000;

    Span UnitAround(qsizetype at, QAccessible::TextBoundaryType boundary, Place place) const {
        if (boundary == QAccessible::CharBoundary) return WholeUnitAround(at, boundary, place);
        const Span whole = WholeUnitAround(at, boundary, Place::At);
        const Span block = whole.first < 0 ? kNone : InBlocks(whole, at);
        switch (place) {
            case Place::At:
                return block;
            case Place::Before: {
                if (block.first > whole.first) return InBlocks(whole, block.first - 1);
                const Span before = WholeUnitAround(at, boundary, Place::Before);
                return before.first < 0 ? before : InBlocks(before, before.second - 1);
            }
            case Place::After: {
                if (block.first >= 0 && block.second < whole.second)
                    return InBlocks(whole, block.second);
                const Span after = WholeUnitAround(at, boundary, Place::After);
                return after.first < 0 ? after : InBlocks(after, after.first);
            }
        }
        return kNone;
    }

    // The block of `unit` that holds character `at`.
    Span InBlocks(Span unit, qsizetype at) const {
        const auto [from, to] = unit;
        if (to - from <= kLongestUnit) return unit;
        const auto blockStart = [&](qsizetype block) {
            if (block <= 0) return from;
            const qsizetype start = from + block * kLongestUnit;
            if (start >= to) return to;
            return Model().nextCharacter(Model().previousCharacter(start));
        };
        qsizetype block = (std::clamp(at, from, to - 1) - from) / kLongestUnit;
        if (at < blockStart(block)) --block;
        if (at >= blockStart(block + 1) && blockStart(block + 1) < to) ++block;
        return {blockStart(block), blockStart(block + 1)};
    }

    // The whole unit, however long.
    Span WholeUnitAround(qsizetype at, QAccessible::TextBoundaryType boundary, Place place) const {
        const qsizetype size = characterCount();
        if (size == 0 || at < 0 || at > size) return kNone;
        switch (boundary) {
            case QAccessible::CharBoundary:
                return FoundUnit(QTextBoundaryFinder::Grapheme, at, place);
            case QAccessible::WordBoundary:
                return FoundUnit(QTextBoundaryFinder::Word, at, place);
            case QAccessible::SentenceBoundary:
                return FoundUnit(QTextBoundaryFinder::Sentence, at, place);
            case QAccessible::LineBoundary:
            case QAccessible::ParagraphBoundary:
                return LineUnit(at, place);
            case QAccessible::NoBoundary:
                return place == Place::At ? Span{0, size} : kNone;
        }
        return kNone;
    }

    // Before the first unit the line edit answers (-1, 0) from inside it, none from its start.
    Span FoundUnit(QTextBoundaryFinder::BoundaryType type, qsizetype at, Place place) const {
        const qsizetype size = characterCount();
        switch (place) {
            case Place::At:
                return at == size ? kNone : UnitContaining(type, at);
            case Place::Before: {
                if (at == 0) return kNone;
                const qsizetype end = at < size ? UnitContaining(type, at).first
                                      : IsItemEdgeAtEnd(type)
                                          ? size
                                          : UnitContaining(type, size - 1).first;
                if (end == 0) return {-1, 0};
                return {UnitContaining(type, end - 1).first, end};
            }
            case Place::After: {
                if (at == size) return kNone;
                const qsizetype start = UnitContaining(type, at).second;
                if (start == size) return kNone;
                return UnitContaining(type, start);
            }
        }
        return kNone;
    }

    // The unit of the boundary finder holding character `at`, found in a stretch of the text
    // around it that grows until the unit's ends lie well inside it. A unit reaching further
    // than a few blocks either side is only read in blocks: then the block of the text's own
    // grid that holds `at` stands for it, so that no question looks at the whole text.
    Span UnitContaining(QTextBoundaryFinder::BoundaryType type, qsizetype at) const {
        const QString& text = line()->text();
        const qsizetype size = text.size();
        constexpr qsizetype kContext = 16;  // what the finder's rules look at beside a boundary
        constexpr qsizetype kFarthestLook = 4 * kLongestUnit;
        for (qsizetype reach = 256;; reach *= 4) {
            const qsizetype from = std::max<qsizetype>(0, at - reach);
            const qsizetype to = std::min(size, at + reach);
            QTextBoundaryFinder finder(type, text.mid(from, to - from));
            finder.setPosition(at - from);
            const auto isEdge = [&finder] {
                return (finder.boundaryReasons() &
                        (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
            };
            while (!isEdge() && finder.toPreviousBoundary() > 0) {
            }
            // From a first character no unit begins at (" 12", "-5", "(8)") the walk back
            // leaves the finder nowhere, at -1, where no boundary follows: the unit starts at
            // the stretch's start, and so does the look forward.
            if (finder.position() < 0) finder.setPosition(0);
            const qsizetype start = from + finder.position();
            while (finder.toNextBoundary() >= 0 && finder.position() < to - from && !isEdge()) {
            }
            const qsizetype end = finder.position() < 0 ? to : from + finder.position();
            const bool startKnown = from == 0 || start - from >= kContext;
            const bool endKnown = to == size || to - end >= kContext;
            if (startKnown && endKnown) return {start, end};
            if (reach >= kFarthestLook) {
                const Span block = InBlocks({0, size}, at);
                return {startKnown ? std::max(start, block.first) : block.first,
                        endKnown ? std::min(end, block.second) : block.second};
            }
        }
    }

    // Whether the text's end closes an item (a word ends there, not a run of blanks).
    bool IsItemEdgeAtEnd(QTextBoundaryFinder::BoundaryType type) const {
        const QString& text = line()->text();
        const qsizetype from = std::max<qsizetype>(0, text.size() - 64);
        QTextBoundaryFinder finder(type, text.mid(from));
        finder.toEnd();
        return (finder.boundaryReasons() &
                (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
    }

    // Lines end after a line feed; the last one at the text's end.
    Span LineUnit(qsizetype at, Place place) const {
        const QString& text = line()->text();
        const qsizetype size = text.size();
        // A text without a line feed is one line, found without a walk over it.
        if (!Model().hasLineFeed()) return place == Place::At ? Span{0, size} : kNone;
        if (place == Place::After) {
            const qsizetype feed = text.indexOf(QChar::LineFeed, std::min(at, size - 1));
            if (at == size || feed < 0) return kNone;
            at = feed + 1;
        } else if (place == Place::Before) {
            // The first line has none before it, even when it is a lone line feed.
            if (at == 0) return kNone;
            at = text.lastIndexOf(QChar::LineFeed, at - 1);
            if (at < 0) return kNone;
        }
        const qsizetype start = at > 0 ? text.lastIndexOf(QChar::LineFeed, at - 1) + 1 : 0;
        const qsizetype feed = text.indexOf(QChar::LineFeed, std::min(at, size - 1));
        return {start, feed < 0 ? size : feed + 1};
    }

    QString Unit(Span span, int* start, int* end) const {
        *start = static_cast<int>(span.first);
        *end = static_cast<int>(span.second);
        if (span.first < 0) return {};
        return line()->text().mid(span.first, span.second - span.first);
    }
    const LineTextModel& Model() const { return line()->model(); }
};

}  // namespace

QAccessibleInterface* LineEditAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(LongLineEdit::staticMetaObject.className())) return nullptr;
    return new LineEditAccessible(static_cast<LongLineEdit*>(object));
}

// ---- the events a line sends

namespace {

// What a screen reader is told of `length` characters of `text` from `from`.
QString ScreenReaderExcerpt(const QString& text, qsizetype from, qsizetype length) {
    // A screen reader speaks a change, it does not keep the text: a hundred megabytes sent to
    // it take seconds to send and more to refuse. A long change is told by its start and its
    // length, as the tooltip shows a long text.
    constexpr qsizetype kSpokenLength = 200;
    if (length <= kSpokenLength) return text.mid(from, length);
    return text.mid(from, kSpokenLength) + QChar(0x2026) +
           QStringLiteral(" (%1 characters)").arg(length);
}

}  // namespace

void TellScreenReader(QObject* line, const LineTextModel& model, bool textChanged,
                      qsizetype syncedCursor, qsizetype syncedAnchor, bool focusMoving) {
    try {
        if (textChanged) {
            const LineTextModel::Change& change = model.lastChange();
            if (!change.removed.isEmpty()) {
                QAccessibleTextRemoveEvent removal(
                    line, static_cast<int>(change.position),
                    ScreenReaderExcerpt(change.removed, 0, change.removed.size()));
                QAccessible::updateAccessibility(&removal);
            }
            if (change.insertedLength > 0) {
                QAccessibleTextInsertEvent insertion(
                    line, static_cast<int>(change.position),
                    ScreenReaderExcerpt(model.text(), change.position, change.insertedLength));
                QAccessible::updateAccessibility(&insertion);
            }
        }
        // A selection that changed is told as such, and a cursor that moved as a caret move,
        // which a screen reader answers by speaking the character or the position there; but
        // not while the focus moves (see LongLineEdit::focusMoving_).
        if (focusMoving) return;
        const auto [syncedStart, syncedEnd] = std::minmax(syncedCursor, syncedAnchor);
        const bool selectionChanged =
            (model.hasSelection() || syncedStart != syncedEnd) &&
            (model.selectionStart() != syncedStart || model.selectionEnd() != syncedEnd);
        if (selectionChanged) {
            QAccessibleTextSelectionEvent selection(line, static_cast<int>(model.selectionStart()),
                                                    static_cast<int>(model.selectionEnd()));
            selection.setCursorPosition(static_cast<int>(model.cursor()));
            QAccessible::updateAccessibility(&selection);
        }
        if (model.cursor() != syncedCursor) {
            QAccessibleTextCursorEvent cursor(line, static_cast<int>(model.cursor()));
            QAccessible::updateAccessibility(&cursor);
        }
    } catch (const std::bad_alloc&) {
        // A screen reader misses one change of a huge text rather than the program stopping.
    }
}

}  // namespace figcalc::ui
