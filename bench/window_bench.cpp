// One keystroke in a dial cell: from the key event to the cost label's new text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "calculator_window.h"

namespace {

void SendKey(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Each iteration is one keystroke at the end of the cell: a digit, then Backspace, in turn, so
// the text keeps its length and every key changes the cost.
void TypeAndErase(benchmark::State& state, QLineEdit* cell) {
    cell->end(false);
    bool typeDigit = true;
    for (auto _ : state) {
        if (typeDigit) {
            SendKey(cell, Qt::Key_5, QStringLiteral("5"));
        } else {
            SendKey(cell, Qt::Key_Backspace, QStringLiteral("\b"));
        }
        typeDigit = !typeDigit;
    }
}

void BM_KeystrokeInACell(benchmark::State& state) {
    figcalc::ui::frmFigCalc window;
    window.ShowCentred();
    QApplication::processEvents();
    auto* cell = window.findChild<QLineEdit*>(QStringLiteral("txtAttack(4)"));
    auto* cost = window.findChild<QLabel*>(QStringLiteral("lblCost"));
    cell->setFocus();
    // A figure with values in every row, so each keystroke prices a real figure.
    for (const char* row : {"txtSpeed", "txtDefense", "txtDamage"}) {
        for (int index = 0; index < 12; ++index) {
            window.findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(row).arg(index))
                ->setText("7");
        }
    }
    cell->setText(QStringLiteral("1"));
    TypeAndErase(state, cell);
    state.SetLabel("cost " + cost->text().toStdString());
}
BENCHMARK(BM_KeystrokeInACell)->Unit(benchmark::kMicrosecond);

// The window's share of a keystroke: reading the figure from the widgets, pricing it and
// showing the cost.
void BM_RecomputeCost(benchmark::State& state) {
    figcalc::ui::frmFigCalc window;
    for (const char* row : {"txtSpeed", "txtAttack", "txtDefense", "txtDamage"}) {
        for (int index = 0; index < 12; ++index) {
            window.findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(row).arg(index))->setText("17");
        }
    }
    for (auto _ : state) window.RecomputeCost();
}
BENCHMARK(BM_RecomputeCost)->Unit(benchmark::kMicrosecond);

// A keystroke at the end of a cell holding a pasted text of `range(0)` digits: the time must
// grow no faster than the text.
void BM_KeystrokeAfterALargePaste(benchmark::State& state) {
    figcalc::ui::frmFigCalc window;
    window.ShowCentred();
    QApplication::processEvents();
    auto* cell = window.findChild<QLineEdit*>(QStringLiteral("txtSpeed(0)"));
    cell->setFocus();
    cell->setText(QString(static_cast<qsizetype>(state.range(0)), QChar('7')));
    TypeAndErase(state, cell);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KeystrokeAfterALargePaste)
    ->RangeMultiplier(10)
    ->Range(10'000, 10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
