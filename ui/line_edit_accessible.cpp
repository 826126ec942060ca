#include "line_edit_accessible.h"

#include <QAccessibleWidget>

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

    // Characters and words are found where they stand, not by walking the whole text: a line
    // may hold millions of characters. A line, sentence or paragraph is the whole text, in
    // blocks when it is long.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        const auto [from, to] = UnitAt(offset, boundary);
        return Unit(from, to, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        const qsizetype at = UnitAt(offset, boundary).first;
        if (at <= 0) return Unit(0, 0, start, end);
        const auto [from, to] = UnitAt(static_cast<int>(at - 1), boundary);
        return Unit(from, to, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        const qsizetype at = UnitAt(offset, boundary).second;
        if (at >= characterCount()) return Unit(characterCount(), characterCount(), start, end);
        const auto [from, to] = UnitAt(static_cast<int>(at), boundary);
        return Unit(from, to, start, end);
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

    std::pair<qsizetype, qsizetype> UnitAt(int offset,
                                           QAccessible::TextBoundaryType boundary) const {
        const qsizetype size = characterCount();
        const qsizetype at = std::clamp<qsizetype>(offset, 0, size);
        switch (boundary) {
            case QAccessible::CharBoundary: {
                if (at >= size) return {size, size};
                return {at, Model().nextCharacter(at)};
            }
            case QAccessible::WordBoundary:
                return InBlocks(Model().wordClassRunAt(at), at);
            default:
                return InBlocks({0, size}, at);
        }
    }
    // A screen reader asks for the word or the line at the caret on every move, and speaks
    // it: a pasted line of a hundred million digits, sent whole, takes the program a second a
    // move and says nothing anyone can follow. A unit longer than this is read in blocks of it,
    // as though it were wrapped, each block ending between two characters.
    static constexpr qsizetype kLongestUnit = 1000;
    std::pair<qsizetype, qsizetype> InBlocks(std::pair<qsizetype, qsizetype> unit,
                                             qsizetype at) const {
        const auto [from, to] = unit;
        if (to - from <= kLongestUnit) return unit;
        const auto blockStart = [&](qsizetype block) {
            const qsizetype start = from + block * kLongestUnit;
            if (block <= 0) return from;
            if (start >= to) return to;
            return Model().nextCharacter(Model().previousCharacter(start));
        };
        qsizetype block = (std::min(at, to - 1) - from) / kLongestUnit;
        if (at < blockStart(block)) --block;
        if (at >= blockStart(block + 1) && blockStart(block + 1) < to) ++block;
        return {blockStart(block), blockStart(block + 1)};
    }
    QString Unit(qsizetype from, qsizetype to, int* start, int* end) const {
        *start = static_cast<int>(from);
        *end = static_cast<int>(to);
        return line()->text().mid(from, to - from);
    }
    const LineTextModel& Model() const { return line()->model(); }
};

}  // namespace

QAccessibleInterface* LineEditAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(LongLineEdit::staticMetaObject.className())) return nullptr;
    return new LineEditAccessible(static_cast<LongLineEdit*>(object));
}

}  // namespace figcalc::ui
