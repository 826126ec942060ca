// The events that could scale with a huge text in a cell: the first keystroke after its text was
// copied (at its end and at its start), a digit typed and erased in its middle and at its
// start, redoing its paste, the breakdown with it in the figure, word moves and double clicks
// over a word of millions of letters, the paste itself, and a screen reader's questions at
// the caret.
// Each at range(0) characters, 1 being a short cell to compare with; each ends when the window
// has handled it and painted what it changed.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "calculator_window.h"
#include "dial_cell_edit.h"
#include "keystroke_scenes.h"

namespace {

using figcalc::bench::PaintWatcher;
using figcalc::ui::DialCellEdit;
using figcalc::ui::frmFigCalc;

// Zeros and a final 7, which reads as 7 whatever its length; or as many letters.
QString Digits(qsizetype size) {
    return QString(size - 1, QChar('0')) + QChar('7');
}
QString Letters(qsizetype size) {
    return QString(size, QChar('a'));
}

// The window on its screen, Speed click 1 focused and holding `text`, the cursor at its end.
struct WindowWithLongCell {
    frmFigCalc window;
    DialCellEdit* cell = window.findChild<DialCellEdit*>(QStringLiteral("txtSpeed(0)"));
    DialCellEdit* shortCell = window.findChild<DialCellEdit*>(QStringLiteral("txtAttack(4)"));
    PaintWatcher cellPainted{cell};

    explicit WindowWithLongCell(const QString& text) {
        window.ShowCentred();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) qFatal("no active window");
        cell->setFocus();
        cell->setText(text);
        cell->end(false);
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t size : {1, 1'000, 1'000'000, 10'000'000, 100'000'000})
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond);
}

// A digit typed after the whole text was selected and copied (Ctrl+A, Ctrl+C), with the cursor
// then moved by `move`: the clipboard holds the text, and the edit must not copy it, at the end
// nor at the start, where every character of the text stands after the typed one.
void DigitAfterCopyingTheText(benchmark::State& state, Qt::Key move) {
    WindowWithLongCell shown(Digits(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        shown.Key(Qt::Key_A, Qt::ControlModifier);
        shown.Key(Qt::Key_C, Qt::ControlModifier);
        shown.Key(move);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.Key(Qt::Key_5);
        shown.cellPainted.WaitForPaint();
        state.PauseTiming();
        shown.Key(Qt::Key_Backspace);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
void BM_DigitAfterCopyingTheText(benchmark::State& state) {
    DigitAfterCopyingTheText(state, Qt::Key_End);
}
BENCHMARK(BM_DigitAfterCopyingTheText)->Apply(Sizes);
void BM_DigitAtTheStartAfterCopyingTheText(benchmark::State& state) {
    DigitAfterCopyingTheText(state, Qt::Key_Home);
}
BENCHMARK(BM_DigitAtTheStartAfterCopyingTheText)->Apply(Sizes);

// A digit typed at `position` of the text, then Backspace: one iteration is both.
void DigitAndBackspaceAt(benchmark::State& state, int position) {
    WindowWithLongCell shown(Digits(state.range(0)));
    shown.cell->setCursorPosition(position);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        shown.Key(Qt::Key_5);
        shown.cellPainted.WaitForPaint();
        shown.Key(Qt::Key_Backspace);
        shown.cellPainted.WaitForPaint();
    }
}

void BM_DigitAndBackspaceInTheMiddle(benchmark::State& state) {
    DigitAndBackspaceAt(state, static_cast<int>(state.range(0) / 2));
}
BENCHMARK(BM_DigitAndBackspaceInTheMiddle)->Apply(Sizes);

// At the start, where every character of the text stands after the edit.
void BM_DigitAndBackspaceAtTheStart(benchmark::State& state) {
    DigitAndBackspaceAt(state, 0);
}
BENCHMARK(BM_DigitAndBackspaceAtTheStart)->Apply(Sizes);

// The paste of the whole text into a cell holding "0", and its redo (Ctrl+Shift+Z) after an
// undo: both read the text from its start.
void BM_Paste(benchmark::State& state) {
    WindowWithLongCell shown(QStringLiteral("0"));
    QGuiApplication::clipboard()->setText(Digits(state.range(0)));
    for (auto _ : state) {
        shown.Key(Qt::Key_A, Qt::ControlModifier);
        shown.Key(Qt::Key_V, Qt::ControlModifier);
        shown.cellPainted.WaitForPaint();
        state.PauseTiming();
        shown.Key(Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_Paste)->Apply(Sizes);

void BM_RedoThePaste(benchmark::State& state) {
    WindowWithLongCell shown(QStringLiteral("0"));
    shown.Key(Qt::Key_A, Qt::ControlModifier);
    shown.cell->insert(Digits(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        shown.Key(Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        shown.cellPainted.WaitForPaint();
    }
}
BENCHMARK(BM_RedoThePaste)->Apply(Sizes);

// The breakdown shown from the keyboard (Ctrl+Shift+B) with the long text in the figure, and a
// digit typed in a short cell while it is shown, which shows it again.
void BM_ShowTheBreakdown(benchmark::State& state) {
    WindowWithLongCell shown(Digits(state.range(0)));
    for (auto _ : state) {
        shown.Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
        state.PauseTiming();
        QToolTip::hideText();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowTheBreakdown)->Apply(Sizes);

void BM_DigitWhileTheBreakdownIsShown(benchmark::State& state) {
    WindowWithLongCell shown(Digits(state.range(0)));
    shown.shortCell->setFocus();
    shown.shortCell->end(false);
    shown.Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    PaintWatcher shortPainted(shown.shortCell);
    bool digit = true;
    for (auto _ : state) {
        shown.Key(digit ? Qt::Key_5 : Qt::Key_Backspace);
        shortPainted.WaitForPaint();
        digit = !digit;
    }
    if (!QToolTip::isVisible()) state.SkipWithError("the breakdown was not shown");
}
BENCHMARK(BM_DigitWhileTheBreakdownIsShown)->Apply(Sizes);

// Ctrl+Left from the end of a word of letters and Ctrl+Right back: one iteration is both. The
// first after an edit works out the blocks the moves cross; so every iteration here starts
// after a letter typed at the word's start.
void BM_WordMovesOverLetters(benchmark::State& state) {
    WindowWithLongCell shown(Letters(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        shown.cell->home(false);
        shown.cell->insert(QStringLiteral("b"));
        shown.cell->end(false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        shown.Key(Qt::Key_Left, Qt::ControlModifier);
        shown.cellPainted.WaitForPaint();
        shown.Key(Qt::Key_Right, Qt::ControlModifier);
        shown.cellPainted.WaitForPaint();
        state.PauseTiming();
        if (shown.cell->cursorPosition() != shown.cell->text().size())
            state.SkipWithError("the word moves stopped inside the word");
        shown.cell->undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WordMovesOverLetters)->Apply(Sizes);

// A double click on the word of letters selects it whole; a click takes the selection away.
void BM_DoubleClickOnLetters(benchmark::State& state) {
    WindowWithLongCell shown(Letters(state.range(0)));
    shown.cell->home(false);
    QCoreApplication::processEvents();
    const QPoint first(shown.cell->characterRect(0).left() + 1, shown.cell->height() / 2);
    for (auto _ : state) {
        QTest::mouseDClick(shown.cell, Qt::LeftButton, Qt::NoModifier, first);
        shown.cellPainted.WaitForPaint();
        if (shown.cell->selectedText().size() != shown.cell->text().size())
            state.SkipWithError("the double click did not select the word");
        state.PauseTiming();
        shown.cell->home(false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DoubleClickOnLetters)->Apply(Sizes);

// What a screen reader asks at each caret move, here Home and then End: the character, the
// word and the line at the caret, through the cell's screen-reader interface. A word of
// digits and the line are the whole text: they are answered a block at a time.
void BM_ScreenReaderAtTheCaret(benchmark::State& state) {
    WindowWithLongCell shown(Digits(state.range(0)));
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(shown.cell)->textInterface();
    for (auto _ : state) {
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_End}) {
            shown.Key(key);
            shown.cellPainted.WaitForPaint();
            const int caret = reader->cursorPosition();
            for (QAccessible::TextBoundaryType unit :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary,
                  QAccessible::LineBoundary}) {
                int start = 0;
                int end = 0;
                benchmark::DoNotOptimize(reader->textAtOffset(caret, unit, &start, &end));
            }
        }
    }
}
BENCHMARK(BM_ScreenReaderAtTheCaret)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    return figcalc::bench::RunWindowBenchmarks(argc, argv);
}
