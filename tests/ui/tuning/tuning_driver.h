// Drives the calculator window with its tuning view, as a person does, and reads back what the
// view shows; and the tuning library's own results for the figure the window holds, which the
// view is checked against.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "cell_worth.h"
#include "cost_target.h"
#include "heat_table.h"
#include "tuning_commands.h"
#include "tuning_view.h"
#include "window_driver.h"

namespace figcalc::ui::testing_support {

inline QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class TuningDriver : public WindowDriver {
  public:
    TuningCommands& Commands() { return *window().findChild<TuningCommands*>(); }
    TuningView* View() { return Commands().view(); }
    HeatTable* Grid() { return ViewPart<HeatTable>(TuningView::kGridName); }
    HeatTable* OptionsTable() { return ViewPart<HeatTable>(TuningView::kOptionsName); }
    QLineEdit* Target() { return ViewPart<QLineEdit>(TuningView::kTargetName); }
    QListWidget* Suggestions() { return ViewPart<QListWidget>(TuningView::kSuggestionsName); }

    // Keys go to whatever has the focus, in the window or in the view, which has the focus
    // of its own: unlike the window's driver, a key here brings the window back to the front
    // only where the view says so.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focused(), key, modifiers);
    }
    void TypeHere(const QString& text) { QTest::keyClicks(Focused(), text); }

    // The view's key, from whatever has the focus; the view comes to the front.
    void OpenView() {
        Press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(View() != nullptr);
        // Not qWaitForWindowActive: a window counts as active there while the window it stands
        // beside is.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(View()));
    }
    // The window comes back to the front, as a click on it brings it.
    void BackToTheWindow() {
        window().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window()));
    }

    // Shows `figure` in the window as Paste Figure does, and lets the view follow.
    void ShowFigure(const FigureRecord& figure) {
        window().ReplaceFigure(figure);
        QCoreApplication::processEvents();
    }

    // The tuning library's reading of the figure the window holds.
    TuningFigure WindowFigure() { return ReadTuningFigure(window().CurrentFigure()); }
    FigureWorth Worth() { return WorthOf(WindowFigure()); }

    // The suggestions listed, as the list shows them.
    QStringList Listed() {
        QStringList listed;
        for (int row = 0; row < Suggestions()->count(); ++row)
            listed.append(Suggestions()->item(row)->text());
        return listed;
    }
    // The library's suggestions for the window's figure and `target`, as the list writes them.
    QStringList Expected(CostAmount target) {
        QStringList expected;
        for (const Suggestion& suggestion : SuggestChanges(WindowFigure(), target))
            expected.append(FromUtf8(SuggestionText(suggestion, ".")));
        return expected;
    }

  private:
    template <typename Widget>
    Widget* ViewPart(const char* name) {
        auto* widget = View()->findChild<Widget*>(QLatin1String(name));
        if (widget == nullptr) qFatal("the tuning view has no %s", name);
        return widget;
    }
};

}  // namespace figcalc::ui::testing_support
