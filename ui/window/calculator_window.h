// The calculator window: a menu bar, and below it the client area with five option lists, the
// dial of 4 x 12 cells, one special-ability list per row, the live cost and the Clear and About
// buttons. The widgets hold the figure; the cost is computed from them afresh on every change.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "cost_target.h"
#include "figure_reading.h"
#include "figure_record.h"
#include "tuning_figure.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace figcalc::ui {

class AboutPanel;
class AbilityList;
class BreakdownView;
class CostAnnouncer;
class CostLabel;
class DialCellEdit;
class FigureCommands;
class FileName;
struct FigureStamp;
class WindowMenus;
class TuningCommands;

using DialRow = std::array<DialCellEdit*, kClickCount>;

// The widget names follow the figure's own terms: txt text box, cbo drop-down list, lbl label,
// cmd push button; each is also the widget's object name ("txtSpeed(0)" for an array element).
class frmFigCalc : public QWidget {
    Q_OBJECT

  public:
    explicit frmFigCalc(QWidget* parent = nullptr);

    // The figure as the widgets hold it at this moment.
    FigureRecord CurrentFigure() const;
    // The same figure read as numbers: each cell's kept reading of its texts.
    FigureReading CurrentReading() const;
    // Each cell's kept numbers, as the reading and the breakdown take them.
    DialNumbers CurrentNumbers() const;
    // The figure as the tuning reads it, from the same kept readings.
    TuningFigure CurrentTuningFigure() const;

    // Computes the cost of the current figure and shows it in lblCost.
    void RecomputeCost();

    // Returns the window to its start state: every list at its first entry, every cell "0"
    // unmarked, the cost "0".
    void ResetFigure();
    // Shows `figure` in place of the current one: its options, value texts and ability marks
    // (each as marking it by hand shows it), then one recompute. With `kept`, the stamp the
    // figure had when it was kept, each cell whose text is then the figure's takes back the
    // text revision it had.
    void ReplaceFigure(const FigureRecord& figure, const FigureStamp* kept = nullptr);
    // What tells this moment of the figure from others without reading its texts.
    FigureStamp CurrentStamp() const;
    // Whether the figure is the start figure, as the reset leaves it; told without reading
    // more than a character of each cell.
    bool ShowsStartFigure() const;

    // Colours cell `cellIndex` (0..11) of stat row `statNumber` (0..3) for ability `code`.
    void ApplyAbilityColours(int statNumber, int cellIndex, int code);

    // Opens a figure file, as Open does (a file named on the command line, or dropped).
    void OpenFigureFile(const QString& path);
    void OpenFigureFile(const FileName& name);

    // Shows the window in the middle of its screen, or, on a screen too small for it, with its
    // top-left corner on the screen.
    void ShowCentred();

    // The area below the menu bar that holds the controls, 501 x 184 pixels at 96 dots per
    // inch: the layout's positions are measured from its top-left corner.
    QWidget* clientArea() const { return client_; }

  signals:
    // The figure changed and its cost was shown: every recompute outside a reset.
    void figureChanged();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CreateOptionLists();
    void CreateDial();
    void CreateAbilityLists();
    void CreateCostDisplay();
    void CreateButtons();
    // The menu bar above the client area, and the window's menus; the figure's and the cost's
    // commands must be made first.
    void CreateMenus();
    void ApplyLabelFonts();
    void ChainTabOrder();
    void ConnectHandlers();
    void ConnectAnnouncer();
    void CreateTuning();
    // Makes a tuning suggestion as one step of the figure's history; whether it was made.
    bool ApplyTuningChange(const FigureChange& change);

    std::array<int, kFigureOptionCount> CurrentOptions() const;

    DialCellEdit* Cell(StatRow row, int cellIndex) const;
    AbilityList* AbilityListOf(StatRow row) const;

    void ArmAbilityList(StatRow row, int cellIndex);
    void DisarmAbilityList(StatRow row);
    bool IsArmedFor(StatRow row, int cellIndex) const;
    void MarkAbility(StatRow row, int position);
    // Shows ability `code` on a cell: its code text, bold face, colours and the ability's name
    // for a screen reader.
    void ShowAbilityMark(StatRow row, int cellIndex, int code);
    // The ability code a code text marks in `row`'s list; 0 for one the list does not offer.
    int ListedAbilityCode(StatRow row, const std::string& codeText) const;
    void LeaveCell(DialCellEdit* cell);

    // The client area, holding every control at the layout's coordinates.
    QWidget* client_ = nullptr;
    // Indexed by FigureOption.
    std::array<QComboBox*, kFigureOptionCount> optionLists_{};
    // Indexed by StatRow: the row's cells (txtSpeed...) and its list (cboSpeedSA...).
    std::array<DialRow, kStatRowCount> dialRows_{};
    std::array<AbilityList*, kStatRowCount> abilityLists_{};
    CostLabel* lblCost = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdAbout = nullptr;
    AboutPanel* picAbout = nullptr;
    QWidget* costBox_ = nullptr;  // Shape1, the yellow box of the cost display
    BreakdownView* breakdown_ = nullptr;
    CostAnnouncer* announcer_ = nullptr;
    FigureCommands* figureCommands_ = nullptr;  // Copy and Paste Figure, Clear, their undo
    WindowMenus* menus_ = nullptr;
    QAction* about_ = nullptr;
    TuningCommands* tuning_ = nullptr;  // the tuning view and the kept figure

    // The user's decimal separator, as the cost text shows it.
    std::string decimalSeparator_;
    // While ResetFigure or ReplaceFigure runs, the notifications it raises do not recompute:
    // a cost of a half-replaced figure must never be shown.
    bool resetting_ = false;
};

}  // namespace figcalc::ui
