// The yardstick for start-up: a plain Qt window with as many widgets of the same kinds as the
// calculator, showing the same captions in the same fonts: 9 drop-down lists with as many
// entries, 48 line edits, 24 labels (8.25 pt bold, one 12 pt bold), 2 buttons, a painted
// rectangle, and a hidden panel with 8 labels and 2 rectangles. Nothing else: no handlers, no
// cost, no colours, no layout table.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "first_paint.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(501, 184);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    window.setFont(font);
    QFont bold = font;
    bold.setBold(true);
    QFont large = bold;
    large.setPointSize(12);

    new QWidget(&window);  // the painted rectangle behind the cost
    const int entries[] = {11, 7, 2, 5, 3, 11, 11, 11, 10};
    for (int i = 0; i < 9; ++i) {
        auto* list = new QComboBox(&window);
        for (int entry = 0; entry < entries[i]; ++entry) {
            list->addItem(QStringLiteral("Entry %1").arg(entry));
        }
        list->setGeometry(i < 5 ? 60 + 57 * i : 352, i < 5 ? 8 : 84 + 24 * (i - 5), 57, 21);
    }
    for (int i = 0; i < 48; ++i) {
        auto* edit = new QLineEdit(QStringLiteral("0"), &window);
        edit->setGeometry(60 + 24 * (i % 12), 84 + 24 * (i / 12), 21, 21);
    }
    const char* captions[] = {"Faction", "Range",           "Cavalry",     "Arrows",
                              "Arc",     "Speed",           "Attack",      "Defense",
                              "Damage",  "Special Ability", "Figure Cost", "0"};
    for (int i = 0; i < 12; ++i) {
        auto* label = new QLabel(QLatin1String(captions[i]), &window);
        label->setFont(i == 11 ? large : bold);
        label->move(8 + 40 * (i % 6), 40 + 14 * (i / 6));
        label->adjustSize();
    }
    for (int click = 1; click <= 12; ++click) {
        auto* label = new QLabel(QString::number(click), &window);
        label->setFont(bold);
        label->setGeometry(60 + 24 * (click - 1), 68, 21, 13);
    }
    new QPushButton(QStringLiteral("Clear"), &window);
    new QPushButton(QStringLiteral("About"), &window);
    auto* panel = new QWidget(&window);
    for (int i = 0; i < 8; ++i)
        new QLabel(QStringLiteral("About text %1").arg(i), panel);
    new QWidget(panel);
    new QWidget(panel);
    panel->hide();

    new figcalc::bench::QuitAfterFirstPaint(&window);
    window.show();
    const int status = QApplication::exec();
    figcalc::bench::ReportPeakMemory("bare window");
    return status;
}
