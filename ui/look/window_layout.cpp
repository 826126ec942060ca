#include "window_layout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cmath>

namespace figcalc::ui {
namespace {

constexpr int kClickStep = 360;  // twips between dial columns

// Left, top, width, height in twips from the client area's top-left corner.
constexpr std::array kMainWindow = {
    SizedToText({"Label5", 120, 180, 645, 195, "Faction"}),
    Placement{"cboFaction", 900, 120, 2595, 315},
    SizedToText({"Label1", 3660, 180, 570, 195, "Range"}),
    Placement{"cboRange", 4320, 120, 855, 315},
    SizedToText({"Label4", 120, 600, 645, 195, "Cavalry"}),
    Placement{"cboCavalry", 900, 540, 855, 315},
    SizedToText({"Label3", 1980, 600, 585, 195, "Arrows"}),
    Placement{"cboArrows", 2700, 540, 795, 315},
    SizedToText({"Label2", 3660, 600, 300, 195, "Arc"}),
    Placement{"cboArc", 4320, 540, 855, 315},
    Placement{"Label10", 900, 1020, 315, 195, nullptr, 12, kClickStep},  // click numbers
    SizedToText({"Label6", 120, 1320, 555, 195, "Speed"}),
    SizedToText({"Label7", 120, 1680, 570, 195, "Attack"}),
    SizedToText({"Label8", 120, 2040, 720, 195, "Defense"}),
    SizedToText({"Label9", 120, 2400, 705, 195, "Damage"}),
    Placement{"txtSpeed", 900, 1260, 315, 315, nullptr, 12, kClickStep},
    Placement{"txtAttack", 900, 1620, 315, 315, nullptr, 12, kClickStep},
    Placement{"txtDefense", 900, 1980, 315, 315, nullptr, 12, kClickStep},
    Placement{"txtDamage", 900, 2340, 315, 315, nullptr, 12, kClickStep},
    SizedToText({"Label13", 5280, 1020, 1215, 195, "Special Ability"}),
    Placement{"cboSpeedSA", 5280, 1260, 2115, 315},
    Placement{"cboAttackSA", 5280, 1620, 2115, 315},
    Placement{"cboDefenseSA", 5280, 1980, 2115, 315},
    Placement{"cboDamageSA", 5280, 2340, 2115, 315},
    Placement{"Shape1", 5280, 120, 1155, 735},
    SizedToText({"Label11", 5340, 180, 1050, 195, "Figure Cost"}),
    SizedToText({"lblCost", 5760, 480, 195, 300, "0"}),
    Placement{"cmdReset", 6540, 120, 855, 375, "Clear"},
    Placement{"cmdAbout", 6540, 480, 855, 375, "About"},
    Placement{"picAbout", 2100, 70, 3390, 2595},
};

// The about panel's children, from the panel's top-left corner.
constexpr std::array kAboutPanel = {
    Placement{"shpBoarder", 30, 30, 3315, 2535},
    Placement{"imgIcon", 120, 180, 480, 480},
    Placement{"lblName", 720, 120, 2145, 435},
    SizedToText({"lblVersion", 720, 540, 1980, 195}),
    Placement{"Shape2", 120, 840, 3135, 1035},
    Placement{"lblQuillmoss", 180, 900, 2985, 615},
    SizedToText({"lblStonecairnClan", 180, 1560, 2700, 195}),
    Placement{"imgEmbervale", 120, 1980, 750, 435},
    SizedToText({"lblWeb", 900, 1980, 1740, 195}),
    SizedToText({"lblEmail", 900, 2220, 2280, 195}),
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
