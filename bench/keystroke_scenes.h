// The two scenes a keystroke is measured in, shared by the timed benchmarks and the instruction
// count: the calculator window with a real figure in it, and the floor, one plain line edit
// whose every change sets one label, in the same window size and fonts. A keystroke goes in as
// the desktop's do, through the window's shortcut pass, and ends when the label has been
// painted with what it changed.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "calculator_window.h"
#include "dial_cell_edit.h"
#include "window_fonts.h"

namespace figcalc::bench {

inline ui::DialCellEdit* CellOf(const ui::frmFigCalc& window, const char* row, int index) {
    return window.findChild<ui::DialCellEdit*>(QStringLiteral("%1(%2)").arg(row).arg(index));
}

// Notes each paint of one widget, so that a keystroke ends when the label has been painted.
class PaintWatcher : public QObject {
  public:
    explicit PaintWatcher(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

    // Runs the event loop until the widget has been painted again: the paint happens when the
    // window's pending update is delivered, which is what the screen shows next.
    void WaitForPaint() {
        Arm();
        WaitUntilPainted();
    }
    // The same in two halves, for a widget that may be painted while the loop still waits for
    // another one: what counts is a paint after Arm().
    void Arm() { painted_ = false; }
    void WaitUntilPainted() {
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

// One key pressed and released on `target`, by way of the shortcut pass first: the focus
// widget is asked whether it overrides the window's shortcuts, and the shortcuts are looked
// up, before the key reaches it.
inline void PressKey(QWidget* target, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, key, modifiers);
}

// Keystrokes at the end of a line edit, a digit and Backspace in turn, so that the text keeps
// its length and every key changes what the label shows.
class Typist {
  public:
    Typist(QWidget* edit, PaintWatcher& watcher, const QLabel* label)
        : edit_(edit), watcher_(watcher), label_(label) {}

    // One keystroke until the label has been painted; false when the label did not change.
    bool TypeOne() {
        const QString before = label_->text();
        PressKey(edit_, typeDigit_ ? Qt::Key_5 : Qt::Key_Backspace);
        watcher_.WaitForPaint();
        typeDigit_ = !typeDigit_;
        return label_->text() != before;
    }

  private:
    QWidget* edit_;
    PaintWatcher& watcher_;
    const QLabel* label_;
    bool typeDigit_ = true;
};

// Puts the focus and the cursor at the end of `edit` and lets the window settle.
template <typename Edit>
void FocusAtEnd(Edit* edit) {
    edit->setFocus();
    edit->end(false);
    QCoreApplication::processEvents();
}

// A window on its screen, with values in every row so that each keystroke prices a real figure.
struct ShownCalculator {
    ui::frmFigCalc window;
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

    // The cell the keystrokes go to.
    ui::DialCellEdit* TypedCell() const { return CellOf(window, "txtAttack", 4); }
};

// The floor for the keystroke: one plain line edit where a cell stands and one label where the
// cost stands, in the same fonts and window, the label showing the edit's text on every change.
struct FloorWindow {
    QWidget window;
    QLineEdit* edit = new QLineEdit(QStringLiteral("1"), &window);
    QLabel* label = new QLabel(QStringLiteral("1"), &window);
    PaintWatcher watcher{label};

    FloorWindow() {
        window.setFixedSize(501, 184);
        window.setFont(ui::WindowFont(8.25, false));
        edit->setGeometry(156, 108, 21, 21);
        label->setFont(ui::WindowFont(12, true));
        label->move(384, 32);
        QObject::connect(edit, &QLineEdit::textChanged, label, [this](const QString& text) {
            label->setText(text);
            label->adjustSize();
        });
        window.show();
        QCoreApplication::processEvents();
    }
};

// The window benchmarks' main: a widget application, on the offscreen platform unless
// QT_QPA_PLATFORM names another.
inline int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace figcalc::bench
