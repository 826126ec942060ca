#include "calculator_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <new>
#include <optional>
#include <vector>

#include "ability_colours.h"
#include "ability_list.h"
#include "about_panel.h"
#include "breakdown_view.h"
#include "catalogues.h"
#include "cost_announcer.h"
#include "cost_label.h"
#include "dial_cell_edit.h"
#include "figure_commands.h"
#include "figure_cost.h"
#include "figure_state.h"
#include "manual_page.h"
#include "object_names.h"
#include "pictures/window_icon_pixels.h"
#include "reading_rule.h"
#include "selection_list.h"
#include "shape_widget.h"
#include "tuning_commands.h"
#include "window_accessibility.h"
#include "window_fonts.h"
#include "window_keys.h"
#include "window_layout.h"
#include "window_menus.h"

namespace figcalc::ui {
namespace {

namespace names = object_names;

constexpr const char* kCaption = "TLR Figure Cost Calculator";

// Light yellow behind the cost display.
const QColor kCostBackground(255, 255, 192);

// The five option lists in the window's order, which is also their tab order and the order in
// which the reset selects their first entries.
struct OptionListNames {
    FigureOption option;
    const char* list;
    const char* label;  // the list's heading
};
constexpr OptionListNames kOptionLists[kFigureOptionCount] = {
    {FigureOption::Faction, names::kFactionList, names::kFactionLabel},
    {FigureOption::Range, names::kRangeList, names::kRangeLabel},
    {FigureOption::Cavalry, names::kCavalryList, names::kCavalryLabel},
    {FigureOption::Arrows, names::kArrowsList, names::kArrowsLabel},
    {FigureOption::Arc, names::kArcList, names::kArcLabel},
};

// The names of each stat row's widgets, indexed by StatRow.
struct RowNames {
    const char* label;        // the row's heading
    const char* cells;        // the cell array
    const char* abilityList;  // the row's special-ability list
};
constexpr RowNames kRowNames[kStatRowCount] = {
    {names::kSpeedLabel, names::kSpeedCells, names::kSpeedAbilityList},
    {names::kAttackLabel, names::kAttackCells, names::kAttackAbilityList},
    {names::kDefenseLabel, names::kDefenseCells, names::kDefenseAbilityList},
    {names::kDamageLabel, names::kDamageCells, names::kDamageAbilityList},
};

const RowNames& NamesOf(StatRow row) {
    return kRowNames[static_cast<std::size_t>(row)];
}

QComboBox* NewList(QWidget* parent, const char* name, std::span<const std::string_view> entries) {
    auto* list = new SelectionList(parent);
    list->setObjectName(QLatin1String(name));
    for (std::string_view entry : entries) {
        list->addItem(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    }
    list->setCurrentIndex(-1);  // nothing selected until the first reset
    return list;
}

// Built from pixels compiled into the program rather than decoded from PNG files, which would
// take a twentieth of the start-up.
QIcon WindowIcon() {
    QIcon icon;
    const struct {
        const unsigned char* pixels;
        int size;
    } sizes[] = {{pictures::kWindowIcon16, 16}, {pictures::kWindowIcon32, 32}};
    for (const auto& picture : sizes) {
        const QImage image(picture.pixels, picture.size, picture.size, picture.size * 4,
                           QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// The row's name as people read it: "Speed".
QString StatName(StatRow row) {
    const std::string_view name = StatRowName(row);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString AbilityListName(StatRow row) {
    return QStringLiteral("%1 special ability").arg(StatName(row));
}

QString AbilityName(StatRow row, int code) {
    const std::string_view name = SpecialAbilities(row)[static_cast<std::size_t>(code)];
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

frmFigCalc::frmFigCalc(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      decimalSeparator_(QLocale().decimalPoint().toStdString()) {
    InstallWindowAccessibility();  // before any of its widgets is made
    setObjectName(QLatin1String(names::kWindow));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(WindowIcon());
    setFont(WindowFont(8.25, false));
    // The layout is drawn left to right, whatever the application's direction (-reverse).
    setLayoutDirection(Qt::LeftToRight);
    // Every control stands in one client area below the menu bar: to a screen reader the window
    // then has a few children, not ninety. Orca looks over the window's children on each change
    // it hears of (for dialogs to count), two questions to the program a child: with ninety,
    // 40 ms a change, and a typed key was answered in 44 ms (median; 126 ms at worst), past the
    // 100 ms the toolkit waits for the screen reader's answer to a key; with one, in 3 ms (37 ms
    // at worst).
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));

    CreateCostDisplay();  // first, so the yellow rectangle lies behind its labels
    CreateOptionLists();
    CreateDial();
    CreateAbilityLists();
    CreateButtons();
    picAbout = new AboutPanel(client_);  // last, so that it lies above everything else
    ApplyLabelFonts();                   // before the layout, which sizes labels to their text
    ApplyLayout(client_, MainWindowLayout());
    lblCost->SetRoom(costBox_->geometry(), std::min(cmdReset->x(), cmdAbout->x()));
    breakdown_ = new BreakdownView(
        costBox_, lblCost, [this] { return BreakDown(CurrentNumbers(), CurrentOptions()); },
        decimalSeparator_);
    figureCommands_ = new FigureCommands(
        this, {.current = [this] { return CurrentFigure(); },
               .stamp = [this] { return CurrentStamp(); },
               .isStartFigure = [this] { return ShowsStartFigure(); },
               .replace = [this](const FigureRecord& figure,
                                 const FigureStamp* kept) { ReplaceFigure(figure, kept); },
               .reset =
                   [this] {
                       ResetFigure();
                       tuning_->FigureChanged();  // the reset alone shows no recompute
                   }});
    CreateTuning();
    connect(this, &frmFigCalc::figureChanged, figureCommands_, &FigureCommands::NoteFigureEdited);
    figureCommands_->AcceptFileDrops();
    CreateMenus();
    ChainTabOrder();
    ConnectHandlers();

    // What the window's Load does, once, before it is first shown.
    ResetFigure();
    optionLists_[static_cast<std::size_t>(kOptionLists[0].option)]->setFocus();
    ConnectAnnouncer();
    InstallWindowKeys(this);
}

bool frmFigCalc::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (costBox_->rect().contains(costBox_->mapFrom(this, help->pos()))) {
            breakdown_->ShowAt(help->globalPos());
            return true;
        }
    }
    return QWidget::event(event);
}

void frmFigCalc::contextMenuEvent(QContextMenuEvent* event) {
    // The window has one menu, the cost's entries and the figure's. From the keyboard, a
    // widget without a menu of its own hands the key on to the window, and the menu opens
    // below the cost display. The menu bar has no context menu, as desktop menu bars have none.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        menus_->ShowContextMenuFromKeyboard();
        return;
    }
    if (!client_->geometry().contains(event->pos())) return;
    menus_->ShowContextMenu(event->globalPos());
}

bool frmFigCalc::focusNextPrevChild(bool next) {
    // The controls under a shown about panel cannot be seen, so Tab passes them by.
    if (QWidget* stop = picAbout->NextTabStop(next)) {
        stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void frmFigCalc::ConnectAnnouncer() {
    announcer_ = new CostAnnouncer(this, lblCost->text());
    connect(lblCost, &CostLabel::costShown, announcer_, &CostAnnouncer::NoteShownCost);
    connect(breakdown_, &BreakdownView::heard, announcer_, &CostAnnouncer::Announce);
    connect(figureCommands_, &FigureCommands::heard, announcer_, &CostAnnouncer::AnnounceResult);
    connect(tuning_, &TuningCommands::heard, announcer_, &CostAnnouncer::Announce);
    connect(tuning_, &TuningCommands::changeHeard, announcer_, [this](const QString& change) {
        announcer_->AnnounceResult(change, CostInResult::Said);
    });
}

void frmFigCalc::CreateTuning() {
    tuning_ = new TuningCommands(
        this,
        {.figure = [this] { return CurrentTuningFigure(); },
         .breakDown = [this] { return BreakDown(CurrentNumbers(), CurrentOptions()); },
         .apply = [this](const FigureChange& change) { return ApplyTuningChange(change); },
         .undo = [this] { figureCommands_->Undo(); },
         .redo = [this] { figureCommands_->Redo(); },
         .markColour =
             [](StatRow row, int code) {
                 const std::optional<CellColours> colours = AbilityColours(row, code);
                 return colours ? colours->back : QColor();
             }},
        decimalSeparator_);
    breakdown_->SetComparison(&tuning_->comparison());
    // The view follows every change of the figure while it is shown.
    connect(this, &frmFigCalc::figureChanged, tuning_, &TuningCommands::FigureChanged);
}

bool frmFigCalc::ApplyTuningChange(const FigureChange& change) {
    // The figure's texts are copied for the step: without the memory for a copy of a huge
    // cell the figure stays as it was, rather than the program ending.
    try {
        FigureRecord figure = CurrentFigure();
        ApplyChange(change, figure);
        figureCommands_->ApplySuggestion(figure);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void frmFigCalc::closeEvent(QCloseEvent* event) {
    // A changed figure is not lost without the user's say; once the user has answered, the
    // window closes, which ends the program.
    if (!figureCommands_->MayDiscardChanges(FigureCommands::Leaving::Close)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmFigCalc::OpenFigureFile(const QString& path) {
    figureCommands_->OpenFile(path);
}

void frmFigCalc::OpenFigureFile(const FileName& name) {
    figureCommands_->OpenFile(name);
}

void frmFigCalc::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The style draws the focus mark only once the focus has moved by keyboard, and showing a
    // window forgets that it has; without this nothing would show where the first key goes.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void frmFigCalc::CreateOptionLists() {
    for (const OptionListNames& names : kOptionLists) {
        QLabel* label = NewLabel(client_, names.label);
        QComboBox* list = NewList(client_, names.list, OptionEntries(names.option));
        // A screen reader reads a drop-down's current entry as its name; the label says which
        // option it is.
        label->setBuddy(list);
        optionLists_[static_cast<std::size_t>(names.option)] = list;
    }
}

void frmFigCalc::CreateDial() {
    for (int index = 0; index < kClickCount; ++index) {
        QLabel* number = NewLabel(client_, "");
        number->setObjectName(ArrayElementName(names::kClickNumbers, index));
        number->setText(QString::number(index + 1));
        number->setAlignment(Qt::AlignCenter);
    }
    for (StatRow row : kStatRows) {
        const RowNames& names = NamesOf(row);
        NewLabel(client_, names.label);
        for (int index = 0; index < kClickCount; ++index) {
            auto* cell = new DialCellEdit(client_);
            cell->setObjectName(ArrayElementName(names.cells, index));
            cell->setAccessibleName(
                QStringLiteral("%1, click %2").arg(StatName(row)).arg(index + 1));
            dialRows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)] = cell;
        }
    }
}

void frmFigCalc::CreateAbilityLists() {
    NewLabel(client_, names::kAbilityListsLabel);
    for (StatRow row : kStatRows) {
        auto* list = new AbilityList(client_);
        list->setObjectName(QLatin1String(NamesOf(row).abilityList));
        for (std::string_view ability : SpecialAbilities(row)) {
            list->addItem(
                QString::fromUtf8(ability.data(), static_cast<qsizetype>(ability.size())));
        }
        list->setCurrentIndex(-1);
        list->setEnabled(false);  // until a cell of its row is entered
        // A drop-down's accessible name is its current entry; the label says which list it is.
        auto* name = new QLabel(AbilityListName(row), client_);
        name->setObjectName(QLatin1String(NamesOf(row).abilityList) + QLatin1String("Name"));
        name->setBuddy(list);
        name->hide();
        abilityLists_[static_cast<std::size_t>(row)] = list;
    }
}

void frmFigCalc::CreateCostDisplay() {
    costBox_ = ShapeWidget::Filled(client_, kCostBackground);
    costBox_->setObjectName(QLatin1String(names::kCostBox));
    QLabel* heading = NewLabel(client_, names::kCostHeading);
    heading->setAlignment(Qt::AlignCenter);
    lblCost = new CostLabel(client_);
    lblCost->setObjectName(QLatin1String(names::kCost));
    lblCost->setAlignment(Qt::AlignCenter);
    heading->setBuddy(lblCost);  // a screen reader says "Figure Cost 4.75"
    // They stand on the fixed light yellow, so their text is black whatever the desktop's
    // theme: a dark theme's light text would not be readable there.
    // The mouse passes through them to the window, which shows the breakdown and the copy
    // menu over the whole box.
    for (QLabel* label : {heading, static_cast<QLabel*>(lblCost)}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(colours);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void frmFigCalc::CreateButtons() {
    cmdReset = new QPushButton(client_);
    cmdReset->setObjectName(QLatin1String(names::kClearButton));
    cmdAbout = new QPushButton(client_);
    cmdAbout->setObjectName(QLatin1String(names::kAboutButton));
    for (QPushButton* button : {cmdReset, cmdAbout}) {
        button->setAutoDefault(false);
        ClickOnReturn(button);
    }
}

void frmFigCalc::CreateMenus() {
    menus_ = new WindowMenus(
        this, [this] { return costBox_->mapToGlobal(QPoint(0, costBox_->height())); });
    // The window grows by the bar alone: the client area keeps its size below it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menus_->bar());
    layout->addWidget(client_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();  // fixed before the window is made, as the desktop first sees it

    auto* quit = new QAction(QStringLiteral("&Quit"), this);
    quit->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Q")), QKeySequence(QStringLiteral("Ctrl+W"))});
    connect(quit, &QAction::triggered, this, &QWidget::close);
    about_ = new QAction(QStringLiteral("&About"), this);
    connect(about_, &QAction::triggered, picAbout, &AboutPanel::ShowOnTop);
    for (QAction* action : {quit, about_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    const FigureCommands& figure = *figureCommands_;
    // Each entry of each menu, in order; a null action is a separator.
    struct Entry {
        MenuName menu;
        QAction* action;
    };
    std::vector<Entry> entries = {
        {MenuName::File, figure.openAction()},
        {MenuName::File, figure.saveAction()},
        {MenuName::File, figure.saveAsAction()},
        {MenuName::File, nullptr},
        {MenuName::File, quit},
        {MenuName::Edit, figure.undoAction()},
        {MenuName::Edit, figure.redoAction()},
        {MenuName::Edit, nullptr},
        {MenuName::Edit, breakdown_->copyCostAction()},
        {MenuName::Edit, breakdown_->copyBreakdownAction()},
        {MenuName::Edit, figure.copyFigureAction()},
        {MenuName::Edit, figure.pasteFigureAction()},
        {MenuName::Edit, nullptr},
        {MenuName::Edit, figure.clearAction()},
        {MenuName::Edit, nullptr},
        {MenuName::Edit, tuning_->keepAction()},
        {MenuName::Edit, tuning_->compareWithFileAction()},
        {MenuName::Edit, tuning_->clearComparisonAction()},
        {MenuName::View, breakdown_->showAction()},
        {MenuName::View, tuning_->showViewAction()},
        {MenuName::Context, breakdown_->copyCostAction()},
        {MenuName::Context, breakdown_->copyBreakdownAction()},
        {MenuName::Context, nullptr},
        {MenuName::Context, figure.copyFigureAction()},
        {MenuName::Context, figure.pasteFigureAction()},
        {MenuName::Context, nullptr},
        {MenuName::Context, figure.undoAction()},
        {MenuName::Context, figure.redoAction()},
        {MenuName::Context, nullptr},
        {MenuName::Context, figure.openAction()},
        {MenuName::Context, figure.saveAction()},
        {MenuName::Context, figure.saveAsAction()},
        {MenuName::Context, nullptr},
        {MenuName::Context, tuning_->showViewAction()},
        {MenuName::Context, tuning_->keepAction()},
        {MenuName::Context, tuning_->compareWithFileAction()},
        {MenuName::Context, tuning_->clearComparisonAction()},
    };
    // Help: the manual, where the desktop can show it, then About.
    if (const std::optional<QUrl> page =
            OpenableManualPage(QCoreApplication::applicationDirPath())) {
        auto* manual = new QAction(QStringLiteral("&Manual"), this);
        manual->setShortcut(QKeySequence(QKeySequence::HelpContents));
        manual->setShortcutContext(Qt::WindowShortcut);
        connect(manual, &QAction::triggered, this,
                [address = *page] { QDesktopServices::openUrl(address); });
        addAction(manual);
        entries.push_back({MenuName::Help, manual});
        entries.push_back({MenuName::Help, nullptr});
    }
    entries.push_back({MenuName::Help, about_});
    for (const Entry& entry : entries)
        menus_->Add(entry.menu, entry.action);
    // Greyed while the clipboard holds no text; Ctrl+Alt+V then says why it cannot paste.
    menus_->GreyInMenusUnless(figure.pasteFigureAction(), [] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr && data->hasText();
    });
}

void frmFigCalc::ApplyLabelFonts() {
    const QFont labelFont = WindowFont(8.25, true);
    const QFont costFont = WindowFont(12, true);
    for (QLabel* label : client_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        label->setFont(label == lblCost ? costFont : labelFont);
    }
}

void frmFigCalc::ChainTabOrder() {
    QList<QWidget*> order;
    for (const OptionListNames& names : kOptionLists)
        order.append(optionLists_[static_cast<std::size_t>(names.option)]);
    for (int index = 0; index < kClickCount; ++index) {
        for (StatRow row : kStatRows)
            order.append(Cell(row, index));
    }
    for (AbilityList* list : abilityLists_)
        order.append(list);
    order.append({cmdReset, cmdAbout, picAbout});
    // While the panel is shown its links follow it; hidden, they take no focus.
    for (LinkLabel* link : picAbout->Links())
        order.append(link);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmFigCalc::ConnectHandlers() {
    for (QComboBox* list : optionLists_) {
        connect(list, &QComboBox::currentIndexChanged, this, &frmFigCalc::RecomputeCost);
    }
    for (StatRow row : kStatRows) {
        AbilityList* list = AbilityListOf(row);
        for (int index = 0; index < kClickCount; ++index) {
            DialCellEdit* cell = Cell(row, index);
            connect(cell, &DialCellEdit::entered, this,
                    [this, row, index] { ArmAbilityList(row, index); });
            // The list stays as it was when the window went to the background. Only when the
            // focus moved while the window was away (a click that reached the window before
            // its activation did) is the cell entered anew.
            connect(cell, &DialCellEdit::returned, this, [this, row, index] {
                if (!IsArmedFor(row, index)) ArmAbilityList(row, index);
            });
            connect(cell, &DialCellEdit::spacePressed, list,
                    [list] { list->setFocus(Qt::OtherFocusReason); });
            connect(cell, &DialCellEdit::left, this, [this, cell] { LeaveCell(cell); });
            connect(cell, &DialCellEdit::textChanged, this, &frmFigCalc::RecomputeCost);
        }
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, row](int position) { MarkAbility(row, position); });
        connect(list, &AbilityList::left, this, [this, row] { DisarmAbilityList(row); });
        // Back to the cell the list marks, entered as by Tab, so that the next value can be
        // typed over the old one.
        connect(list, &AbilityList::done, this,
                [this, row, list] { Cell(row, list->targetCell())->setFocus(Qt::TabFocusReason); });
    }
    // The buttons run the commands of Edit > Clear and Help > About.
    connect(cmdReset, &QPushButton::clicked, figureCommands_->clearAction(), &QAction::trigger);
    connect(cmdAbout, &QPushButton::clicked, about_, &QAction::trigger);
}

FigureRecord frmFigCalc::CurrentFigure() const {
    FigureRecord figure;
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCellEdit* cell = Cell(row, click - 1);
            DialCell& record = figure.Cell(row, click);
            record.valueText = cell->text().toStdString();
            record.codeText = cell->codeText();
        }
    }
    figure.options = CurrentOptions();
    return figure;
}

void frmFigCalc::RecomputeCost() {
    if (resetting_) return;
    lblCost->ShowCost(
        QString::fromStdString(AmountText(FigureCost(CurrentReading()), decimalSeparator_)));
    if (breakdown_->isShown()) breakdown_->Refresh();
    emit figureChanged();
}

FigureReading frmFigCalc::CurrentReading() const {
    return FigureReading(CurrentNumbers(), CurrentOptions());
}

DialNumbers frmFigCalc::CurrentNumbers() const {
    DialNumbers dial;
    for (StatRow row : kStatRows) {
        for (int index = 0; index < kClickCount; ++index) {
            dial[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)] =
                Cell(row, index)->numbers();
        }
    }
    return dial;
}

TuningFigure frmFigCalc::CurrentTuningFigure() const {
    TuningFigure figure;
    for (StatRow row : kStatRows) {
        for (int index = 0; index < kClickCount; ++index) {
            const DialCellEdit* cell = Cell(row, index);
            // A plain number has at most 15 characters: a long text is not looked through.
            const QString& text = cell->text();
            const std::u16string_view value(reinterpret_cast<const char16_t*>(text.constData()),
                                            static_cast<std::size_t>(text.size()));
            figure.Cell(row, index + 1) =
                ReadTuningCell(cell->value(), IsPlainNumber(value), cell->codeText());
        }
    }
    figure.options = CurrentOptions();
    return figure;
}

std::array<int, kFigureOptionCount> frmFigCalc::CurrentOptions() const {
    std::array<int, kFigureOptionCount> options{};
    for (std::size_t option = 0; option < options.size(); ++option)
        options[option] = optionLists_[option]->currentIndex();
    return options;
}

void frmFigCalc::ResetFigure() {
    resetting_ = true;
    for (const OptionListNames& names : kOptionLists)
        optionLists_[static_cast<std::size_t>(names.option)]->setCurrentIndex(0);
    for (AbilityList* list : abilityLists_)
        list->setCurrentIndex(0);
    lblCost->ShowCost(QStringLiteral("0"));
    for (int index = 0; index < kClickCount; ++index) {
        for (StatRow row : kStatRows) {
            DialCellEdit* cell = Cell(row, index);
            // Setting the same text again would only cost time (it is most cells at start-up).
            if (cell->text() != QLatin1String("0")) cell->setText(QStringLiteral("0"));
            ShowAbilityMark(row, index, 0);
        }
    }
    resetting_ = false;
}

FigureStamp frmFigCalc::CurrentStamp() const {
    FigureStamp stamp;
    stamp.options = CurrentOptions();
    for (StatRow row : kStatRows) {
        for (int click = 1; click <= kClickCount; ++click) {
            const DialCellEdit* cell = Cell(row, click - 1);
            stamp.codes[StampIndex(row, click)] = cell->codeText();
            stamp.revisions[StampIndex(row, click)] = cell->revision();
        }
    }
    return stamp;
}

bool frmFigCalc::ShowsStartFigure() const {
    for (const QComboBox* list : optionLists_) {
        if (list->currentIndex() != 0) return false;
    }
    for (StatRow row : kStatRows) {
        for (int index = 0; index < kClickCount; ++index) {
            const DialCellEdit* cell = Cell(row, index);
            // A text of another length is told apart by its length alone.
            if (cell->text() != QLatin1String("0") || cell->codeText() != "0") return false;
        }
    }
    return true;
}

void frmFigCalc::ReplaceFigure(const FigureRecord& figure, const FigureStamp* kept) {
    resetting_ = true;
    for (std::size_t option = 0; option < optionLists_.size(); ++option)
        optionLists_[option]->setCurrentIndex(figure.options[option]);
    for (StatRow row : kStatRows) {
        for (int index = 0; index < kClickCount; ++index) {
            const DialCell& record = figure.Cell(row, index + 1);
            DialCellEdit* cell = Cell(row, index);
            const QString text = QString::fromUtf8(record.valueText.data(),
                                                   static_cast<qsizetype>(record.valueText.size()));
            if (cell->text() != text) cell->setText(text);
            // Only a text that is the kept one takes its revision back: one that could not be
            // set (no memory for it) keeps its own.
            if (kept != nullptr && cell->text() == text)
                cell->restoreRevision(kept->revisions[StampIndex(row, index + 1)]);
            ShowAbilityMark(row, index, ListedAbilityCode(row, record.codeText));
        }
        // A list shows the mark of the cell it serves, as entering that cell would select.
        AbilityList* list = AbilityListOf(row);
        list->setCurrentIndex(
            ListedAbilityCode(row, figure.Cell(row, list->targetCell() + 1).codeText));
    }
    resetting_ = false;
    RecomputeCost();
}

int frmFigCalc::ListedAbilityCode(StatRow row, const std::string& codeText) const {
    // The code by the reading rule, as entering a cell reads it; a code the row's list does not
    // offer could not have been marked by hand, and shows as no ability.
    const std::optional<double> code = ReadNumber(codeText);
    const bool listed = code && *code > 0 && *code < AbilityListOf(row)->count();
    return listed ? static_cast<int>(*code) : 0;
}

void frmFigCalc::ApplyAbilityColours(int statNumber, int cellIndex, int code) {
    if (statNumber < 0 || statNumber >= kStatRowCount || cellIndex < 0 ||
        cellIndex >= kClickCount) {
        return;
    }
    const auto row = static_cast<StatRow>(statNumber);
    if (const std::optional<CellColours> colours = AbilityColours(row, code)) {
        Cell(row, cellIndex)->setColours(colours->back, colours->fore);
    }
}

void frmFigCalc::ShowCentred() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        const QRect centred =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available);
        if (available.contains(centred)) {
            setGeometry(centred);
        } else {
            // Centred on a screen too small for it, its title bar, row names and buttons would
            // lie beyond the edges. Where it does not fit, its frame's top-left corner (which
            // move() places, title bar included) keeps to the screen's available area; where it
            // fits, the frame is centred, as far as the platform tells its size before the
            // window is shown.
            create();
            const QSize frame = size().grownBy(windowHandle()->frameMargins());
            const QRect frameCentred =
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame, available);
            move(frame.width() <= available.width() ? frameCentred.x() : available.left(),
                 frame.height() <= available.height() ? frameCentred.y() : available.top());
        }
    }
    show();
}

DialCellEdit* frmFigCalc::Cell(StatRow row, int cellIndex) const {
    return dialRows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(cellIndex)];
}

AbilityList* frmFigCalc::AbilityListOf(StatRow row) const {
    return abilityLists_[static_cast<std::size_t>(row)];
}

void frmFigCalc::ArmAbilityList(StatRow row, int cellIndex) {
    AbilityList* list = AbilityListOf(row);
    // The target first: selecting a position below marks the target cell at once.
    list->setTargetCell(cellIndex);
    DialCellEdit* cell = Cell(row, cellIndex);
    for (StatRow other : kStatRows) {
        if (other != row) {
            DisarmAbilityList(other);
            continue;
        }
        list->setEnabled(true);
        // A screen reader says which cell a choice marks.
        list->setAccessibleDescription(cell->accessibleName());
    }
    cell->selectAll();
    list->setCurrentIndex(ListedAbilityCode(row, cell->codeText()));
}

void frmFigCalc::DisarmAbilityList(StatRow row) {
    AbilityList* list = AbilityListOf(row);
    list->setEnabled(false);
    list->setAccessibleDescription(QString());
}

bool frmFigCalc::IsArmedFor(StatRow row, int cellIndex) const {
    const AbilityList* list = AbilityListOf(row);
    return list->isEnabled() && list->targetCell() == cellIndex;
}

void frmFigCalc::MarkAbility(StatRow row, int position) {
    if (position < 0) return;  // only while the lists are first filled
    ShowAbilityMark(row, AbilityListOf(row)->targetCell(), position);
    RecomputeCost();
}

void frmFigCalc::ShowAbilityMark(StatRow row, int cellIndex, int code) {
    DialCellEdit* cell = Cell(row, cellIndex);
    cell->setCodeText(std::to_string(code));
    cell->setBold(code > 0);
    // A screen reader hears of a new description only when there is one: the reset would
    // otherwise announce 48 unchanged cells.
    const QString description = code > 0 ? AbilityName(row, code) : QString();
    if (cell->accessibleDescription() != description) cell->setAccessibleDescription(description);
    ApplyAbilityColours(static_cast<int>(row), cellIndex, code);
}

void frmFigCalc::LeaveCell(DialCellEdit* cell) {
    if (cell->text().isEmpty()) cell->setText(QStringLiteral("0"));
}

}  // namespace figcalc::ui
