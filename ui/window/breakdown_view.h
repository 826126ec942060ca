// Shows where the cost comes from: a tooltip over the cost display (or from the keyboard, from
// anywhere in the window) that lists the terms of the figure as it is at that moment, and the
// window's context menu, which copies the cost or the whole breakdown. While a figure is kept
// for comparison, each term shows the kept figure's value, the current one's and the
// difference, under what the cost changed by against the kept figure.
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

class QLabel;
class QMenu;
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

    // The window's menu: the cost's own entries, then whatever `addMore` adds (the figure's
    // commands), so that one menu offers everything from the mouse and from the keyboard alike.
    void ShowMenu(const QPoint& globalPos);
    void SetMoreEntries(std::function<void(QMenu&)> addMore) { addMore_ = std::move(addMore); }
    // Opens the menu below the cost display, where a keyboard user looks for it.
    void ShowMenuFromKeyboard();
    void CopyCost();
    void CopyBreakdown();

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
    static constexpr const char* kMenuKeys = "Ctrl+Shift+M";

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
    // What is shown of the figure: the breakdown or the comparison, as rich text for the
    // tooltip, plain text for the clipboard and a screen reader, and a line to be said.
    struct Shown {
        QString rich;
        QString plain;
        QString spoken;
    };
    std::optional<Shown> Present() const;
    void Hidden();

    QWidget* box_;
    QLabel* cost_;
    std::function<CostBreakdown()> breakDown_;
    std::string decimalSeparator_;
    QPoint shownAt_;
    // The toolkit's tooltip window while it shows the breakdown.
    QPointer<QWidget> shownTip_;
    // The window's entries after the cost's own.
    std::function<void(QMenu&)> addMore_;
    const FigureComparison* comparison_ = nullptr;
};

}  // namespace figcalc::ui
