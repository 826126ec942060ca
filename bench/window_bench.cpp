// What the user waits for in the window: a keystroke in a cell, from the key event to the moment
// the cost label has been painted with the new cost, beside the same loop on a floor (one plain
// line edit whose every change sets one label); the window's own share of it; and keystrokes
// with a long pasted text in a cell.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "calculator_window.h"
#include "dial_cell_edit.h"
#include "window_fonts.h"

namespace {

using figcalc::ui::frmFigCalc;

using figcalc::ui::DialCellEdit;

DialCellEdit* CellOf(const frmFigCalc& window, const char* row, int index) {
    return window.findChild<DialCellEdit*>(QStringLiteral("%1(%2)").arg(row).arg(index));
}

// Notes each paint of one widget, so that a keystroke ends when the label has been painted.
class PaintWatcher : public QObject {
  public:
    explicit PaintWatcher(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

    // Runs the event loop until the label has been painted again: the paint happens when the
    // window's pending update is delivered, which is what the screen shows next.
    void WaitForPaint() {
        painted_ = false;
        while (!painted_)
            QCoreApplication::processEvents();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_ = true;
        return QObject::eventFilter(watched, event);
    }

  private:
    bool painted_ = false;
};

void SendKey(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Each iteration is one keystroke at the end of the cell, a digit and Backspace in turn, so the
// text keeps its length and every key changes what the label shows; it ends when the label has
// been painted with it.
template <typename Edit>
void TypeAndErase(benchmark::State& state, Edit* cell, PaintWatcher& watcher, const QLabel* label) {
    cell->setFocus();
    cell->end(false);
    QCoreApplication::processEvents();
    bool typeDigit = true;
    for (auto _ : state) {
        const QString before = label->text();
        if (typeDigit) {
            SendKey(cell, Qt::Key_5, QStringLiteral("5"));
        } else {
            SendKey(cell, Qt::Key_Backspace, QStringLiteral("\b"));
        }
        watcher.WaitForPaint();
        if (label->text() == before) state.SkipWithError("the keystroke did not change the label");
        typeDigit = !typeDigit;
    }
}

// A window on its screen, with values in every row so that each keystroke prices a real figure.
struct ShownCalculator {
    frmFigCalc window;
    QLabel* cost = window.findChild<QLabel*>(QStringLiteral("lblCost"));
    PaintWatcher watcher{cost};

    ShownCalculator() {
        for (const char* row : {"txtSpeed", "txtDefense", "txtDamage"}) {
            for (int index = 0; index < 12; ++index)
                CellOf(window, row, index)->setText(QStringLiteral("7"));
        }
        CellOf(window, "txtAttack", 4)->setText(QStringLiteral("1"));
        window.ShowCentred();
        QCoreApplication::processEvents();
    }
};

void BM_KeystrokeInACell(benchmark::State& state) {
    ShownCalculator calculator;
    TypeAndErase(state, CellOf(calculator.window, "txtAttack", 4), calculator.watcher,
                 calculator.cost);
    state.SetLabel("cost " + calculator.cost->text().toStdString());
}
BENCHMARK(BM_KeystrokeInACell)->Unit(benchmark::kMicrosecond);

// The floor for the keystroke: one plain line edit where a cell stands and one label where the
// cost stands, in the same fonts and window, the label showing the edit's text on every change.
void BM_KeystrokeOnTheFloor(benchmark::State& state) {
    QWidget window;
    window.setFixedSize(501, 184);
    window.setFont(figcalc::ui::WindowFont(8.25, false));
    auto* edit = new QLineEdit(QStringLiteral("1"), &window);
    edit->setGeometry(156, 108, 21, 21);
    auto* label = new QLabel(QStringLiteral("1"), &window);
    label->setFont(figcalc::ui::WindowFont(12, true));
    label->move(384, 32);
    QObject::connect(edit, &QLineEdit::textChanged, label, [label](const QString& text) {
        label->setText(text);
        label->adjustSize();
    });
    PaintWatcher watcher(label);
    window.show();
    QCoreApplication::processEvents();
    TypeAndErase(state, edit, watcher, label);
}
BENCHMARK(BM_KeystrokeOnTheFloor)->Unit(benchmark::kMicrosecond);

// The window's share of a keystroke: pricing the figure from the cells and showing the cost.
// One cell's ability is marked and unmarked in turn, so that one cell is read again and every
// iteration shows a new cost.
void BM_RecomputeCost(benchmark::State& state) {
    frmFigCalc window;
    for (const char* row : {"txtSpeed", "txtAttack", "txtDefense", "txtDamage"}) {
        for (int index = 0; index < 12; ++index)
            CellOf(window, row, index)->setText(QStringLiteral("17"));
    }
    auto* marked = window.findChild<figcalc::ui::DialCellEdit*>(QStringLiteral("txtAttack(4)"));
    auto* cost = window.findChild<QLabel*>(QStringLiteral("lblCost"));
    bool venom = true;
    for (auto _ : state) {
        marked->setCodeText(venom ? "9" : "0");
        window.RecomputeCost();
        venom = !venom;
    }
    if (cost->text() == QStringLiteral("0")) state.SkipWithError("the figure prices as 0");
}
BENCHMARK(BM_RecomputeCost)->Unit(benchmark::kMicrosecond);

// A text of `range(0)` characters pasted into Speed click 1: zeros and a final 7, which reads as
// 7 whatever its length, so that the cost stays a real one.
QString LongText(benchmark::State& state) {
    return QString(static_cast<qsizetype>(state.range(0)) - 1, QChar('0')) + QChar('7');
}

// Typing at the end of the long text itself: bound by the line edit, which lays out and paints
// the whole line on every change.
void BM_KeystrokeInALongCell(benchmark::State& state) {
    ShownCalculator calculator;
    DialCellEdit* longCell = CellOf(calculator.window, "txtSpeed", 0);
    longCell->setText(LongText(state));
    TypeAndErase(state, longCell, calculator.watcher, calculator.cost);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KeystrokeInALongCell)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Typing in a short cell while another cell holds the long text: it should cost what a
// keystroke costs with no long cell at all (BM_KeystrokeInACell).
void BM_KeystrokeBesideALongCell(benchmark::State& state) {
    ShownCalculator calculator;
    CellOf(calculator.window, "txtSpeed", 0)->setText(LongText(state));
    TypeAndErase(state, CellOf(calculator.window, "txtAttack", 4), calculator.watcher,
                 calculator.cost);
}
BENCHMARK(BM_KeystrokeBesideALongCell)
    ->RangeMultiplier(10)
    ->Range(1'000, 10'000'000)
    ->Unit(benchmark::kMicrosecond);

// A click, a double click and an arrow key in the cell holding the long text (range(0)
// characters; 1 is a short cell to compare with), each ending when the cell has been painted.
// The cell has the focus and the cursor stands at the text's start, where the click lands.
struct FocusedLongCell : ShownCalculator {
    DialCellEdit* cell = CellOf(window, "txtSpeed", 0);
    PaintWatcher cellPainted{cell};

    explicit FocusedLongCell(benchmark::State& state) {
        cell->setText(LongText(state));
        cell->setFocus();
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
    ->Unit(benchmark::kMicrosecond);

// A double click selects the word under the pointer, the whole text of digits; a click then
// takes the selection away again. One iteration is both.
void BM_DoubleClickInALongCell(benchmark::State& state) {
    FocusedLongCell calculator(state);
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
    ->Unit(benchmark::kMicrosecond);

// Left and Right in turn at the end of the text, where typing goes on.
void BM_ArrowInALongCell(benchmark::State& state) {
    FocusedLongCell calculator(state);
    calculator.cell->end(false);
    QCoreApplication::processEvents();
    bool left = true;
    for (auto _ : state) {
        SendKey(calculator.cell, left ? Qt::Key_Left : Qt::Key_Right, QString());
        calculator.cellPainted.WaitForPaint();
        left = !left;
    }
}
BENCHMARK(BM_ArrowInALongCell)
    ->Arg(1)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
