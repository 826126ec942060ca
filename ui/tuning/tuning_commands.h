// The commands that steer the price: open the tuning view (View menu), Keep for Comparison,
// Compare with File... and Clear Comparison (Edit menu). Each is an action of the window, so
// that its keys work from every widget, the view included; the window's context menu lists
// them, and a menu bar takes them with one call per menu.
//
// The commands own the figure kept for comparison, which the cost's breakdown and the view
// read, and the view, which is made the first time it is opened and costs nothing before.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "cost_breakdown.h"
#include "figure_comparison.h"
#include "tuning_view.h"

class QAction;
class QWidget;

namespace figcalc::ui {

// What the commands ask of the window.
struct TuningHost {
    std::function<TuningFigure()> figure;      // the figure as the widgets hold it, read
    std::function<CostBreakdown()> breakDown;  // its breakdown, for Keep for Comparison
    // One change as one step of the history; whether it was made.
    std::function<bool(const FigureChange&)> apply;
    std::function<void()> undo;
    std::function<void()> redo;
    MarkColour markColour;
};

class TuningCommands : public QObject {
    Q_OBJECT

  public:
    TuningCommands(QWidget* window, TuningHost host, std::string decimalSeparator);

    // Shows the view, or brings it to the front.
    void ShowView();
    void KeepForComparison();
    // Asks for a figure file and keeps its figure; without a dialog, the file at `path`.
    void CompareWithFile();
    void CompareWith(const QString& path);
    void ClearComparison();

    // The window's figure changed: the view, when shown, follows it.
    void FigureChanged();

    const FigureComparison& comparison() const { return comparison_; }
    // Null until the view is first opened.
    TuningView* view() const { return view_; }

    // The commands, for the window's menus: the view, and the comparison's three.
    QAction* showViewAction() const { return showView_; }
    QAction* keepAction() const { return keep_; }
    QAction* compareWithFileAction() const { return compareWithFile_; }
    QAction* clearComparisonAction() const { return clearComparison_; }

    static constexpr const char* kCompareDialogName = "compareFigureDialog";
    static constexpr const char* kMessageName = "compareFigureMessage";

  signals:
    // What a screen reader should say of a command's effect.
    void heard(const QString& text);
    // What a screen reader should say of a change the view made to the figure, before the
    // cost the figure has with it.
    void changeHeard(const QString& text);

  private:
    QAction* NewAction(const QString& text, const char* keys);
    void UpdateActions();

    QWidget* window_;
    TuningHost host_;
    std::string decimalSeparator_;
    FigureComparison comparison_;
    TuningView* view_ = nullptr;
    QAction* showView_ = nullptr;
    QAction* keep_ = nullptr;
    QAction* compareWithFile_ = nullptr;
    QAction* clearComparison_ = nullptr;
    QString lastFolder_;
};

}  // namespace figcalc::ui
