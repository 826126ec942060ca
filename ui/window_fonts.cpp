#include "window_fonts.h"

#include <QFontDatabase>
#include <QString>

namespace figcalc::ui {
namespace {

// Chosen once: leaving the fallback to every font lookup costs a noticeable part of the
// start-up. Liberation Sans (Debian's fonts-liberation, which the set-up installs) has the
// metrics of the family the layout was drawn for.
const QString& WindowFontFamily() {
    static const QString family = [] {
        for (const char* candidate :
             {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"}) {
            if (QFontDatabase::hasFamily(QLatin1String(candidate))) {
                return QString::fromLatin1(candidate);
            }
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

}  // namespace

QFont WindowFont(qreal pointSize, bool bold) {
    QFont font(WindowFontFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace figcalc::ui
