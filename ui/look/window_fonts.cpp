#include "window_fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace figcalc::ui {
namespace {

// Chosen once: leaving the fallback to every font lookup costs a noticeable part of the
// start-up. Liberation Sans (Debian's fonts-liberation, which the set-up installs) has the
// metrics of the family the layout was drawn for.
// The installed families are listed once: asking for each candidate in turn would resolve
// each name's aliases through the font configuration, which costs more than the list.
const QString& WindowFontFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate :
             {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"}) {
            const QString name = QString::fromLatin1(candidate);
            if (installed.contains(name, Qt::CaseInsensitive)) return name;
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
