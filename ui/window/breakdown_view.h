// Shows where the cost comes from: a tooltip over the cost display (or from the keyboard, from
// anywhere in the window) that lists the terms of the figure as it is at that moment, and the
// commands that copy the cost or the whole breakdown. Each command is an action of the window,
// listed in its menus. While a figure is kept for comparison, each term shows the kept figure's
// value, the current one's and the difference, under what the cost changed by against the kept
// figure.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cost_breakdown.h"
#include "cost_comparison.h"

class QAction;
class QLabel;
class QWidget;

namespace figcalc::ui {

class FigureComparison;

class BreakdownView : public QObject {
    Q_OBJECT

  public:
    // `box` is the cost display's rectangle, `cost` its label; `breakDown` breaks down the
    // figure as the window holds it now.
    BreakdownView(QWidget* box, QLabel* cost, std::function<CostBreakdown()> breakDown,
                  std::string decimalSeparator);

    // Shows the breakdown as a tooltip at `globalPos`, or below the cost display when shown
    // from the keyboard.
    void ShowAt(const QPoint& globalPos);
    void ShowFromKeyboard();
    // The figure changed: a breakdown on show follows it.
    void Refresh();
    // The figure kept to compare with, when there is one, is shown beside the current one.
    void SetComparison(const FigureComparison* comparison) { comparison_ = comparison; }
    bool isShown() const { return shownTip_ != nullptr; }

    void CopyCost();
    void CopyBreakdown();

    // The actions of the window's menus: Breakdown (shown from the keyboard), Copy Cost and
    // Copy Breakdown. Their keys work from every widget.
    QAction* showAction() const { return show_; }
    QAction* copyCostAction() const { return copyCost_; }
    QAction* copyBreakdownAction() const { return copyBreakdown_; }

    // The breakdown of the figure as it is now.
    std::vector<BreakdownRow> Rows() const;
    // One term a line, name and value separated by a tab: two columns in a spreadsheet.
    static QString PlainText(const std::vector<BreakdownRow>& rows);
    static QString RichText(const std::vector<BreakdownRow>& rows);
    // The same for a comparison: a line of headings first, then name, kept, current and
    // difference; the rich text under what the cost changed by (AgainstKeptText).
    static QString PlainText(const std::vector<ComparisonRow>& rows);
    static QString RichText(const std::vector<ComparisonRow>& rows, const QString& against);

    // The keys, as the tooltip and the README name them.
    static constexpr const char* kShowKeys = "Ctrl+Shift+B";
    static constexpr const char* kCopyCostKeys = "Ctrl+Shift+C";

    // The breakdown as it is said: "Speed 1.5, Attack 2, ..., Figure Cost 4.75".
    static QString SpokenText(const std::vector<BreakdownRow>& rows);
    static QString SpokenText(const std::vector<ComparisonRow>& rows, const QString& against);

  signals:
    // A keyboard user asked for something that a screen reader should say: the breakdown
    // shown, or what was copied.
    void heard(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* NewAction(const char* text, const char* keys);
    // What is shown of the figure: the breakdown or the comparison, as rich text for the
    // tooltip, plain text for the clipboard and a screen reader, and a line to be said.
    struct Shown {
        QString rich;
        QString plain;
        QString spoken;
    };
    std::optional<Shown> Present() const;
    void Hidden();
    // Whether `event` is the pointer leaving the window for the shown breakdown, which has
    // appeared under it.
    bool IsLeaveForTheTip(const QEvent& event) const;

    QWidget* box_;
    QLabel* cost_;
    std::function<CostBreakdown()> breakDown_;
    std::string decimalSeparator_;
    QPoint shownAt_;
    // The toolkit's tooltip window while it shows the breakdown.
    QPointer<QWidget> shownTip_;
    QAction* show_ = nullptr;
    QAction* copyCost_ = nullptr;
    QAction* copyBreakdown_ = nullptr;
    const FigureComparison* comparison_ = nullptr;
};

}  // namespace figcalc::ui
