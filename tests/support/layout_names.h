// The names of a layout table that no widget bears, read by the tests themselves: the layout
// applies the table by the same names, and stops the program where one is missing, so the
// tables are checked by a reading other than the one under test.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <span>

#include "window_layout.h"

namespace figcalc::ui::testing_support {

// The names in `layout` that no direct child of `parent` bears ("txtSpeed(3)" for an element).
inline QStringList MissingLayoutNames(const QWidget* parent, std::span<const Placement> layout) {
    QStringList missing;
    for (const Placement& placement : layout) {
        for (int index = 0; index < placement.count; ++index) {
            const QString name = placement.count == 1 ? QString::fromLatin1(placement.name)
                                                      : ArrayElementName(placement.name, index);
            if (parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly) == nullptr)
                missing.append(name);
        }
    }
    return missing;
}

}  // namespace figcalc::ui::testing_support
