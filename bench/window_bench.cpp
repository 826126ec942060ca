// What the user waits for in the window: a keystroke in a cell, from the key event to the moment
// the cost label has been painted with the new cost, beside the same loop on a floor (one plain
// line edit whose every change sets one label), and in a figure kept in a file; the same with
// the tuning view open, until the view too has been painted; the window's own share of it; and
// keystrokes with a long pasted text in a cell.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "figure_commands.h"
#include "heat_table.h"
#include "instruction_count.h"
#include "keystroke_scenes.h"
#include "tuning_commands.h"
#include "tuning_view.h"

namespace {

using figcalc::bench::CellOf;
using figcalc::bench::CountedInstructions;
using figcalc::bench::FixedIterationsUnderValgrind;
using figcalc::bench::PaintWatcher;
using figcalc::bench::PressKey;
using figcalc::bench::ShownCalculator;
using figcalc::bench::Typist;
using figcalc::ui::DialCellEdit;

// Under callgrind: iterations of a keystroke, and of the much dearer edits of a long cell.
constexpr int kCountedKeystrokes = 200;
constexpr int kCountedLongCellEdits = 20;

// A few keystrokes before the measured ones, in the window and on the floor alike, so that
// neither counts what only the first keystroke in a window pays.
constexpr int kWarmUpKeystrokes = 4;

// Each iteration is one keystroke at the end of the edit, a digit and Backspace in turn, so the
// text keeps its length and every key changes what the label shows; it ends when the label has
// been painted with it.
template <typename Edit>
void TypeAndErase(benchmark::State& state, const std::string& name, Edit* edit,
                  PaintWatcher& watcher, const QLabel* label) {
    figcalc::bench::FocusAtEnd(edit);
    Typist typist(edit, watcher, label);
    for (int key = 0; key < kWarmUpKeystrokes; ++key)
        typist.TypeOne();
    const CountedInstructions counted(name);
    for (auto _ : state) {
        if (!typist.TypeOne()) state.SkipWithError("the keystroke did not change the label");
    }
}

std::string WithArgument(const char* name, const benchmark::State& state) {
    return std::string(name) + "/" + std::to_string(state.range(0));
}

void BM_KeystrokeInACell(benchmark::State& state) {
    ShownCalculator calculator;
    TypeAndErase(state, "BM_KeystrokeInACell", calculator.TypedCell(), calculator.watcher,
                 calculator.cost);
    state.SetLabel("cost " + calculator.cost->text().toStdString());
}
BENCHMARK(BM_KeystrokeInACell)
    ->Apply(FixedIterationsUnderValgrind<kCountedKeystrokes>)
    ->Unit(benchmark::kMicrosecond);

// The same keystrokes in a figure saved to a file: each one also tells whether the figure still
// is what the file holds, from the cells' revisions and marks, never from their texts.
void BM_KeystrokeInACellOfAFile(benchmark::State& state) {
    ShownCalculator calculator;
    const QTemporaryDir folder;
    auto* commands = calculator.window.findChild<figcalc::ui::FigureCommands*>();
    if (!folder.isValid() || !commands->SaveTo(folder.filePath(QStringLiteral("bench.tlrfig"))))
        state.SkipWithError("the figure could not be saved");
    TypeAndErase(state, "BM_KeystrokeInACellOfAFile", calculator.TypedCell(), calculator.watcher,
                 calculator.cost);
}
BENCHMARK(BM_KeystrokeInACellOfAFile)
    ->Apply(FixedIterationsUnderValgrind<kCountedKeystrokes>)
    ->Unit(benchmark::kMicrosecond);

// The same keystrokes on the floor (see FloorWindow).
void BM_KeystrokeOnTheFloor(benchmark::State& state) {
    figcalc::bench::FloorWindow floor;
    TypeAndErase(state, "BM_KeystrokeOnTheFloor", floor.edit, floor.watcher, floor.label);
}
BENCHMARK(BM_KeystrokeOnTheFloor)
    ->Apply(FixedIterationsUnderValgrind<kCountedKeystrokes>)
    ->Unit(benchmark::kMicrosecond);

// The same keystrokes with the tuning view open beside the window: each ends when the cost
// label has been painted and then the view's grid with the new worth of the cells.
void BM_KeystrokeWithTuningView(benchmark::State& state) {
    ShownCalculator calculator;
    auto* commands = calculator.window.findChild<figcalc::ui::TuningCommands*>();
    commands->ShowView();
    figcalc::ui::TuningView* view = commands->view();
    auto* grid =
        view->findChild<figcalc::ui::HeatTable*>(QLatin1String(figcalc::ui::TuningView::kGridName));
    PaintWatcher gridPainted(grid->viewport());
    calculator.window.activateWindow();
    DialCellEdit* cell = calculator.TypedCell();
    figcalc::bench::FocusAtEnd(cell);
    Typist typist(cell, calculator.watcher, calculator.cost);
    const auto typeOne = [&] {
        const int refreshes = view->refreshCount();
        gridPainted.Arm();
        const bool changed = typist.TypeOne();
        gridPainted.WaitUntilPainted();
        return changed && view->refreshCount() == refreshes + 1;
    };
    for (int key = 0; key < kWarmUpKeystrokes; ++key)
        typeOne();
    const CountedInstructions counted("BM_KeystrokeWithTuningView");
    for (auto _ : state) {
        if (!typeOne()) state.SkipWithError("the keystroke did not reach the cost and the view");
    }
}
BENCHMARK(BM_KeystrokeWithTuningView)
    ->Apply(FixedIterationsUnderValgrind<kCountedKeystrokes>)
    ->Unit(benchmark::kMicrosecond);

// The window's share of a keystroke: pricing the figure from the cells and showing the cost,
// painted, in a window on its screen (a hidden label is never painted and hardly costs its
// update). One cell's ability is marked and unmarked in turn, so that one cell is read again
// and every iteration shows a new cost.
void BM_RecomputeCost(benchmark::State& state) {
    ShownCalculator calculator;
    for (const char* row : {"txtSpeed", "txtAttack", "txtDefense", "txtDamage"}) {
        for (int index = 0; index < 12; ++index)
            CellOf(calculator.window, row, index)->setText(QStringLiteral("17"));
    }
    DialCellEdit* marked = calculator.TypedCell();
    QCoreApplication::processEvents();
    bool venom = true;
    const CountedInstructions counted("BM_RecomputeCost");
    for (auto _ : state) {
        marked->setCodeText(venom ? "9" : "0");
        calculator.window.RecomputeCost();
        calculator.watcher.WaitForPaint();
        venom = !venom;
    }
    if (calculator.cost->text() == QStringLiteral("0"))
        state.SkipWithError("the figure prices as 0");
}
BENCHMARK(BM_RecomputeCost)
    ->Apply(FixedIterationsUnderValgrind<kCountedKeystrokes>)
    ->Unit(benchmark::kMicrosecond);

// A text of `range(0)` characters: zeros and a final 7, which reads as 7 whatever its length,
// so that the cost stays a real one.
QString LongText(benchmark::State& state) {
    return QString(static_cast<qsizetype>(state.range(0)) - 1, QChar('0')) + QChar('7');
}

// Puts the long text into `cell` as a user does: copied to the clipboard, the cell entered
// (which selects its text) and Ctrl+V pressed.
void PasteLongText(benchmark::State& state, DialCellEdit* cell) {
    QGuiApplication::clipboard()->setText(LongText(state));
    cell->setFocus(Qt::TabFocusReason);
    PressKey(cell, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    if (cell->text().size() != state.range(0)) state.SkipWithError("the paste did not take");
}

// Typing at the end of the long text itself.
void BM_KeystrokeInALongCell(benchmark::State& state) {
    ShownCalculator calculator;
    DialCellEdit* longCell = CellOf(calculator.window, "txtSpeed", 0);
    PasteLongText(state, longCell);
    TypeAndErase(state, WithArgument("BM_KeystrokeInALongCell", state), longCell,
                 calculator.watcher, calculator.cost);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KeystrokeInALongCell)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Apply(FixedIterationsUnderValgrind<kCountedLongCellEdits>)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Typing in a short cell while another cell holds the long text: it should cost what a
// keystroke costs with no long cell at all (BM_KeystrokeInACell).
void BM_KeystrokeBesideALongCell(benchmark::State& state) {
    ShownCalculator calculator;
    PasteLongText(state, CellOf(calculator.window, "txtSpeed", 0));
    TypeAndErase(state, WithArgument("BM_KeystrokeBesideALongCell", state), calculator.TypedCell(),
                 calculator.watcher, calculator.cost);
}
BENCHMARK(BM_KeystrokeBesideALongCell)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Apply(FixedIterationsUnderValgrind<kCountedKeystrokes>)
    ->Unit(benchmark::kMicrosecond);

// A click, a double click and an arrow key in the cell holding the long text (range(0)
// characters; 1 is a short cell to compare with), each ending when the cell has been painted.
// The cell has the focus and the cursor stands at the text's start, where the click lands.
struct FocusedLongCell : ShownCalculator {
    DialCellEdit* cell = CellOf(window, "txtSpeed", 0);
    PaintWatcher cellPainted{cell};

    explicit FocusedLongCell(benchmark::State& state) {
        PasteLongText(state, cell);
        cell->home(false);
        QCoreApplication::processEvents();
    }
    // Points before and after the first character, apart by more than the distance a triple
    // click allows.
    QPoint BeforeFirst() { return {cell->characterRect(0).left() + 1, 4}; }
    QPoint AfterFirst() { return {cell->characterRect(0).right(), cell->height() - 5}; }
};

void BM_ClickInALongCell(benchmark::State& state) {
    FocusedLongCell calculator(state);
    bool before = false;  // the cursor stands before the first character already
    const CountedInstructions counted(WithArgument("BM_ClickInALongCell", state));
    for (auto _ : state) {
        QTest::mouseClick(calculator.cell, Qt::LeftButton, Qt::NoModifier,
                          before ? calculator.BeforeFirst() : calculator.AfterFirst());
        calculator.cellPainted.WaitForPaint();
        before = !before;
    }
    if (calculator.cell->cursorPosition() > 1) state.SkipWithError("the clicks missed the text");
}
BENCHMARK(BM_ClickInALongCell)
    ->Arg(1)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Apply(FixedIterationsUnderValgrind<kCountedLongCellEdits>)
    ->Unit(benchmark::kMicrosecond);

// A double click selects the word under the pointer, the whole text of digits; a click then
// takes the selection away again. One iteration is both.
void BM_DoubleClickInALongCell(benchmark::State& state) {
    FocusedLongCell calculator(state);
    const CountedInstructions counted(WithArgument("BM_DoubleClickInALongCell", state));
    for (auto _ : state) {
        QTest::mouseDClick(calculator.cell, Qt::LeftButton, Qt::NoModifier,
                           calculator.BeforeFirst());
        calculator.cellPainted.WaitForPaint();
        if (calculator.cell->selectedText().size() != calculator.cell->text().size())
            state.SkipWithError("the double click did not select the text");
        QTest::mouseClick(calculator.cell, Qt::LeftButton, Qt::NoModifier, calculator.AfterFirst());
        calculator.cellPainted.WaitForPaint();
    }
}
BENCHMARK(BM_DoubleClickInALongCell)
    ->Arg(1)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Apply(FixedIterationsUnderValgrind<kCountedLongCellEdits>)
    ->Unit(benchmark::kMicrosecond);

// Left and Right in turn at the end of the text, where typing goes on.
void BM_ArrowInALongCell(benchmark::State& state) {
    FocusedLongCell calculator(state);
    calculator.cell->end(false);
    QCoreApplication::processEvents();
    bool left = true;
    const CountedInstructions counted(WithArgument("BM_ArrowInALongCell", state));
    for (auto _ : state) {
        PressKey(calculator.cell, left ? Qt::Key_Left : Qt::Key_Right);
        calculator.cellPainted.WaitForPaint();
        left = !left;
    }
}
BENCHMARK(BM_ArrowInALongCell)
    ->Arg(1)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Apply(FixedIterationsUnderValgrind<kCountedLongCellEdits>)
    ->Unit(benchmark::kMicrosecond);

// The window idle for a second with the focus in the cell, its cursor blinking: the CPU time
// is what the blinks cost (two a second by default), beside the same with a short cell.
void BM_BlinkingInALongCell(benchmark::State& state) {
    FocusedLongCell calculator(state);
    calculator.cell->end(false);
    for (auto _ : state) {
        QEventLoop idle;
        QTimer::singleShot(1000, &idle, &QEventLoop::quit);
        idle.exec();
    }
}
BENCHMARK(BM_BlinkingInALongCell)
    ->Arg(1)
    ->Arg(10'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return figcalc::bench::RunWindowBenchmarks(argc, argv);
}
