#include "window_layout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cmath>

#include "object_names.h"

namespace figcalc::ui {
namespace {

namespace names = object_names;

constexpr int kClickStep = 360;  // twips between dial columns

// Left, top, width, height in twips from the client area's top-left corner.
constexpr std::array kMainWindow = {
    SizedToText({names::kFactionLabel, 120, 180, 645, 195, "Faction"}),
    Placement{names::kFactionList, 900, 120, 2595, 315},
    SizedToText({names::kRangeLabel, 3660, 180, 570, 195, "Range"}),
    Placement{names::kRangeList, 4320, 120, 855, 315},
    SizedToText({names::kCavalryLabel, 120, 600, 645, 195, "Cavalry"}),
    Placement{names::kCavalryList, 900, 540, 855, 315},
    SizedToText({names::kArrowsLabel, 1980, 600, 585, 195, "Arrows"}),
    Placement{names::kArrowsList, 2700, 540, 795, 315},
    SizedToText({names::kArcLabel, 3660, 600, 300, 195, "Arc"}),
    Placement{names::kArcList, 4320, 540, 855, 315},
    Placement{names::kClickNumbers, 900, 1020, 315, 195, nullptr, 12, kClickStep},
    SizedToText({names::kSpeedLabel, 120, 1320, 555, 195, "Speed"}),
    SizedToText({names::kAttackLabel, 120, 1680, 570, 195, "Attack"}),
    SizedToText({names::kDefenseLabel, 120, 2040, 720, 195, "Defense"}),
    SizedToText({names::kDamageLabel, 120, 2400, 705, 195, "Damage"}),
    Placement{names::kSpeedCells, 900, 1260, 315, 315, nullptr, 12, kClickStep},
    Placement{names::kAttackCells, 900, 1620, 315, 315, nullptr, 12, kClickStep},
    Placement{names::kDefenseCells, 900, 1980, 315, 315, nullptr, 12, kClickStep},
    Placement{names::kDamageCells, 900, 2340, 315, 315, nullptr, 12, kClickStep},
    SizedToText({names::kAbilityListsLabel, 5280, 1020, 1215, 195, "Special Ability"}),
    Placement{names::kSpeedAbilityList, 5280, 1260, 2115, 315},
    Placement{names::kAttackAbilityList, 5280, 1620, 2115, 315},
    Placement{names::kDefenseAbilityList, 5280, 1980, 2115, 315},
    Placement{names::kDamageAbilityList, 5280, 2340, 2115, 315},
    Placement{names::kCostBox, 5280, 120, 1155, 735},
    SizedToText({names::kCostHeading, 5340, 180, 1050, 195, "Figure Cost"}),
    SizedToText({names::kCost, 5760, 480, 195, 300, "0"}),
    Placement{names::kClearButton, 6540, 120, 855, 375, "Clear"},
    Placement{names::kAboutButton, 6540, 480, 855, 375, "About"},
    Placement{names::kAboutPanel, 2100, 70, 3390, 2595},
};

// The about panel's children, from the panel's top-left corner.
constexpr std::array kAboutPanel = {
    Placement{names::kPanelBorder, 30, 30, 3315, 2535},
    Placement{names::kProgramIcon, 120, 180, 480, 480},
    Placement{names::kProgramName, 720, 120, 2145, 435},
    SizedToText({names::kProgramVersion, 720, 540, 1980, 195}),
    Placement{names::kCreditBox, 120, 840, 3135, 1035},
    Placement{names::kCredit, 180, 900, 2985, 615},
    SizedToText({names::kClanLink, 180, 1560, 2700, 195}),
    Placement{names::kMakerLogo, 120, 1980, 750, 435},
    SizedToText({names::kWebLink, 900, 1980, 1740, 195}),
    SizedToText({names::kMailLink, 900, 2220, 2280, 195}),
};

void Place(QWidget* widget, const Placement& placement, int index) {
    const int left = placement.left + index * placement.step;
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(placement.top),
                        TwipsToPixels(placement.width), TwipsToPixels(placement.height));
    if (placement.caption != nullptr) {
        const QString caption = QString::fromUtf8(placement.caption);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(caption);
        }
    }
    if (placement.sizedToText) widget->adjustSize();
}

}  // namespace

int TwipsToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QString ArrayElementName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

std::span<const Placement> MainWindowLayout() {
    return kMainWindow;
}

std::span<const Placement> AboutPanelLayout() {
    return kAboutPanel;
}

namespace {

// Calls `visit(widget, placement, index, name)` for every control the layout names, with a null
// widget for a name that `parent` has no child of.
template <typename Visit>
void ForEachControl(const QWidget* parent, std::span<const Placement> layout, Visit visit) {
    for (const Placement& placement : layout) {
        for (int index = 0; index < placement.count; ++index) {
            const QString name = placement.count == 1 ? QLatin1String(placement.name)
                                                      : ArrayElementName(placement.name, index);
            visit(parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly), placement, index,
                  name);
        }
    }
}

}  // namespace

void ApplyLayout(QWidget* parent, std::span<const Placement> layout) {
    // A name without its widget is a slip in the table or in the widget's creation; left
    // unplaced, the widget would sit unseen in the top-left corner.
    QStringList missing;
    ForEachControl(
        parent, layout,
        [&missing](QWidget* widget, const Placement& placement, int index, const QString& name) {
            if (widget == nullptr) {
                missing.append(name);
            } else {
                Place(widget, placement, index);
            }
        });
    if (!missing.isEmpty()) {
        qFatal("The layout of %s names controls it does not have: %s",
               qUtf8Printable(parent->objectName()), qUtf8Printable(missing.join(u", ")));
    }
}

}  // namespace figcalc::ui
