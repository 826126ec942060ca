// The tuning view: a window of its own beside the calculator, which shows what each cell and
// option of the figure is worth (a heat map of the dial and of the options), marks what differs
// from a figure kept to compare with, and lists the single changes nearest a cost to aim for,
// any of which Enter or a double click makes as one step that Ctrl+Z undoes.
//
// It follows the figure while it is shown and does nothing while it is hidden. A change of the
// figure reaches it after the window has painted the new cost (the cost is what the user waits
// for); the list of changes, which prices five thousand figures, follows a moment after the
// last change.
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cell_worth.h"
#include "cost_target.h"
#include "worth_cells.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace figcalc::ui {

class FigureComparison;
class HeatTable;

class TuningView : public QWidget {
    Q_OBJECT

  public:
    // What the view asks of the window it stands beside.
    struct Host {
        std::function<TuningFigure()> figure;  // the figure as the window holds it
        // One change, one step of the history; whether it was made.
        std::function<bool(const FigureChange&)> apply;
        std::function<void()> undo;
        std::function<void()> redo;
        MarkColour markColour;
    };

    TuningView(QWidget* owner, Host host, const FigureComparison& comparison,
               std::string decimalSeparator);
    ~TuningView() override;

    // The figure changed. Shown, the view follows it once the events already waiting (the
    // window's painting of the new cost among them) have been handled.
    void FigureChanged();

    // How often the tables were made afresh: never while the view is hidden.
    int refreshCount() const { return refreshes_; }

    // Made at once as it would be a moment later, for a test that must not wait.
    void RefreshSuggestionsNow();

    // How long the list of changes waits after the last change of the figure before it
    // follows: typing "12" prices the figure with "1" only if the user pauses there.
    static constexpr std::chrono::milliseconds kSuggestionSettle{150};

    static constexpr const char* kObjectName = "tuningView";
    static constexpr const char* kGridName = "tuningGrid";
    static constexpr const char* kOptionsName = "tuningOptions";
    static constexpr const char* kTargetName = "tuningTarget";
    static constexpr const char* kSuggestionsName = "tuningSuggestions";
    static constexpr const char* kNoteName = "tuningNote";

  signals:
    // A change of the list was made: what it was, as a screen reader should hear it ("Applied
    // Attack, click 3: 10 -> 8"); the figure's new cost is for the hearer to add.
    void changeMade(const QString& heard);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void CreateTables();
    QWidget* CreateKey();
    void CreateTarget();
    void CreateKeys();

    WorthShown Shown() const;
    // Makes the tables from the figure as the window holds it now.
    void Refresh();
    // Makes a refresh still waiting at once.
    void CatchUp();
    void ShowComparison();
    std::optional<CostAmount> Target() const;
    void TargetEdited();
    void RefreshSuggestions();
    // The list shows the changes in `listed_`.
    void ShowListed();
    // Makes the change listed at `row`, after making sure the list is the figure's.
    void ApplySuggestion(int row);
    void PlaceBesideOwner();

    QWidget* owner_;
    Host host_;
    const FigureComparison& comparison_;
    std::string decimalSeparator_;

    HeatTable* grid_ = nullptr;
    HeatTable* options_ = nullptr;
    QLabel* comparisonNote_ = nullptr;
    QLineEdit* target_ = nullptr;
    QLabel* note_ = nullptr;
    QListWidget* suggestions_ = nullptr;
    QTimer* settle_ = nullptr;

    // The figure the tables show, and its worth.
    TuningFigure figure_{};
    FigureWorth worth_{};
    // The tables' cells as last set, kept for their texts' room.
    std::vector<HeatCell> gridCells_;
    std::vector<HeatCell> optionCells_;
    std::vector<Suggestion> listed_;
    bool refreshWaiting_ = false;
    bool suggestionsBehind_ = false;  // the figure changed since the list was made
    bool placed_ = false;
    int refreshes_ = 0;
};

}  // namespace figcalc::ui
