// The yardstick for start-up: a plain Qt window with as many widgets of the same kinds as the
// calculator (9 drop-down lists, 48 line edits, 27 labels, 2 buttons, 1 painted rectangle),
// with the same number of entries and the same fonts (8.25 pt, bold labels, one 12 pt bold
// label), and nothing else: no handlers, no cost, no colours, no layout table.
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
    const int entries[] = {11, 7, 2, 5, 3, 11, 11, 11, 10};
    int y = 0;
    for (int count : entries) {
        auto* list = new QComboBox(&window);
        for (int i = 0; i < count; ++i)
            list->addItem(QStringLiteral("Entry %1").arg(i));
        list->setGeometry(0, y, 100, 21);
        y += 4;
    }
    for (int i = 0; i < 48; ++i) {
        auto* edit = new QLineEdit(QStringLiteral("0"), &window);
        edit->setGeometry(100 + 24 * (i % 12), 84 + 24 * (i / 12), 21, 21);
    }
    for (int i = 0; i < 27; ++i) {
        auto* label = new QLabel(QString::number(i), &window);
        label->setFont(i == 0 ? large : bold);
        label->setGeometry(8 + 15 * i, 68, 14, 13);
    }
    new QPushButton(QStringLiteral("Clear"), &window);
    new QPushButton(QStringLiteral("About"), &window);
    new QWidget(&window);
    new figcalc::bench::QuitAfterFirstPaint(&window);
    window.show();
    const int status = QApplication::exec();
    figcalc::bench::ReportPeakMemory("bare window");
    return status;
}
