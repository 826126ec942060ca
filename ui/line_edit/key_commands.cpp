// The key-to-edit mapping of a line edit, as the desktop's line edits map them.
#include "key_commands.h"

#include <QKeyEvent>

#include <new>

#include "key_bindings.h"

namespace figcalc::ui {

bool LineKeyCommands::Process(const QKeyEvent& event) {
    LineTextModel& model = model_;
    const StandardKeys bound = StandardKeys::Of(event);
    const auto is = [&bound](QKeySequence::StandardKey key) { return bound.contains(key); };
    // The arrows go by the text's order, which runs the other way on a line read right to
    // left: there Right goes back a character or a word, and Left on.
    const bool rightToLeft = model.direction() == Qt::RightToLeft;
    const auto rightOf = [&model, rightToLeft](qsizetype at) {
        return rightToLeft ? model.previousCharacter(at) : model.nextCharacter(at);
    };
    const auto leftOf = [&model, rightToLeft](qsizetype at) {
        return rightToLeft ? model.nextCharacter(at) : model.previousCharacter(at);
    };
    const auto wordRightOf = [&model, rightToLeft](qsizetype at) {
        return rightToLeft ? model.previousWord(at) : model.nextWord(at);
    };
    const auto wordLeftOf = [&model, rightToLeft](qsizetype at) {
        return rightToLeft ? model.nextWord(at) : model.previousWord(at);
    };
    try {
        if (is(QKeySequence::Undo)) {
            target_.Undo();
        } else if (is(QKeySequence::Redo)) {
            target_.Redo();
        } else if (is(QKeySequence::SelectAll)) {
            model.selectAll();
        } else if (is(QKeySequence::Copy)) {
            target_.Copy();
        } else if (is(QKeySequence::Paste)) {
            // Ctrl+Shift+Insert pastes the selection clipboard, as on every X11 desktop.
            const bool selection = event.key() == Qt::Key_Insert &&
                                   event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            target_.Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
        } else if (is(QKeySequence::Cut)) {
            target_.Cut();
        } else if (is(QKeySequence::MoveToStartOfLine) || is(QKeySequence::MoveToStartOfBlock)) {
            model.moveCursor(0, false);
        } else if (is(QKeySequence::MoveToEndOfLine) || is(QKeySequence::MoveToEndOfBlock)) {
            model.moveCursor(model.size(), false);
        } else if (is(QKeySequence::SelectStartOfLine) || is(QKeySequence::SelectStartOfBlock)) {
            model.moveCursor(0, true);
        } else if (is(QKeySequence::SelectEndOfLine) || is(QKeySequence::SelectEndOfBlock)) {
            model.moveCursor(model.size(), true);
        } else if (is(QKeySequence::MoveToNextChar)) {
            model.moveCursor(model.hasSelection() && ArrowLeavesSelectionAtItsEnd()
                                 ? model.selectionEnd()
                                 : rightOf(model.cursor()),
                             false);
        } else if (is(QKeySequence::SelectNextChar)) {
            model.moveCursor(rightOf(model.cursor()), true);
        } else if (is(QKeySequence::MoveToPreviousChar)) {
            model.moveCursor(model.hasSelection() && ArrowLeavesSelectionAtItsEnd()
                                 ? model.selectionStart()
                                 : leftOf(model.cursor()),
                             false);
        } else if (is(QKeySequence::SelectPreviousChar)) {
            model.moveCursor(leftOf(model.cursor()), true);
        } else if (is(QKeySequence::MoveToNextWord)) {
            model.moveCursor(wordRightOf(model.cursor()), false);
        } else if (is(QKeySequence::MoveToPreviousWord)) {
            model.moveCursor(wordLeftOf(model.cursor()), false);
        } else if (is(QKeySequence::SelectNextWord)) {
            model.moveCursor(wordRightOf(model.cursor()), true);
        } else if (is(QKeySequence::SelectPreviousWord)) {
            model.moveCursor(wordLeftOf(model.cursor()), true);
        } else if (is(QKeySequence::Delete)) {
            model.del();
        } else if (is(QKeySequence::DeleteEndOfWord)) {
            // From the cursor to the next word's start, selected or not.
            model.moveCursor(model.nextWord(model.cursor()), true);
            model.del();
        } else if (is(QKeySequence::DeleteStartOfWord)) {
            // Back to the word's start; at the text's start, nothing.
            model.moveCursor(model.previousWord(model.cursor()), true);
            if (model.hasSelection()) model.del();
        } else if (event.key() == Qt::Key_Backspace) {
            if (event.modifiers() & Qt::ControlModifier) {
                model.moveCursor(model.previousWord(model.cursor()), true);
                model.del();
            } else {
                model.backspace();
            }
        } else if ((event.modifiers() & Qt::ControlModifier) &&
                   (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down)) {
            // Taken, as line edits take them for their completion; there is none here.
        } else if (!event.text().isEmpty() && !target_.RefusesTyped(event.text())) {
            target_.Type(event.text());
        } else {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the edit: the line stays as it was.
    }
    return true;
}

bool LineKeyCommands::ArrowLeavesSelectionAtItsEnd() {
    // On X11 desktops an arrow key ends a selection at its own end; with Windows' keys (which
    // the toolkit uses where no desktop says otherwise) it moves on from the cursor. The two
    // are told apart by a key only X11 desktops bind: Ctrl+U, deleting the whole line.
    return !QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine).isEmpty();
}

bool LineKeyCommands::IsEditingKey(const QKeyEvent& event) {
    // They type the control characters the filter refuses, but the line takes them as the
    // desktop's editing keys, as every other text field does. What Ctrl+V pastes is not
    // filtered, as no paste is.
    const StandardKeys bound = StandardKeys::Of(event);
    if (!bound.any()) return false;  // a digit, a letter: no editing key
    for (QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord}) {
        if (bound.contains(key)) return true;
    }
    return false;
}

bool LineKeyCommands::OverridesShortcut(const QKeyEvent& event) {
    const StandardKeys bound = StandardKeys::Of(event);
    for (QKeySequence::StandardKey key : {QKeySequence::Copy,
                                          QKeySequence::MoveToNextWord,
                                          QKeySequence::MoveToPreviousWord,
                                          QKeySequence::MoveToStartOfLine,
                                          QKeySequence::MoveToEndOfLine,
                                          QKeySequence::MoveToStartOfDocument,
                                          QKeySequence::MoveToEndOfDocument,
                                          QKeySequence::SelectNextWord,
                                          QKeySequence::SelectPreviousWord,
                                          QKeySequence::SelectStartOfLine,
                                          QKeySequence::SelectEndOfLine,
                                          QKeySequence::SelectStartOfBlock,
                                          QKeySequence::SelectEndOfBlock,
                                          QKeySequence::SelectStartOfDocument,
                                          QKeySequence::SelectAll,
                                          QKeySequence::SelectEndOfDocument,
                                          QKeySequence::Paste,
                                          QKeySequence::Cut,
                                          QKeySequence::Redo,
                                          QKeySequence::Undo,
                                          QKeySequence::DeleteCompleteLine}) {
        if (bound.contains(key)) return true;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier &&
        modifiers != Qt::KeypadModifier) {
        return false;
    }
    switch (event.key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        default:
            return event.key() < Qt::Key_Escape;  // the printable keys
    }
}

}  // namespace figcalc::ui
