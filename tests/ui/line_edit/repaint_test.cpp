// What the screen shows after edits that repaint only part of a cell (its text line, its
// cursor) is what the whole window drawn afresh shows: the parts kept from before and the parts
// drawn again meet without a seam. The offscreen platform's window grab reads the pixels
// the window last put on its screen.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <functional>

#include "calculator_window.h"
#include "dial_cell_edit.h"

using figcalc::ui::DialCellEdit;
using figcalc::ui::frmFigCalc;

namespace {

DialCellEdit* CellOf(const frmFigCalc& window, const char* row, int index) {
    return window.findChild<DialCellEdit*>(QStringLiteral("%1(%2)").arg(row).arg(index));
}

using Steps = std::function<void(frmFigCalc&)>;

}  // namespace

Q_DECLARE_METATYPE(Steps)

class RepaintTest : public QObject {
    Q_OBJECT

  private slots:
    void screenShowsTheWindowAsDrawnAfresh_data() {
        QTest::addColumn<Steps>("steps");
        const auto typeInto = [](const char* row, int index, QList<Qt::Key> keys) {
            return Steps([row, index, keys](frmFigCalc& window) {
                DialCellEdit* cell = CellOf(window, row, index);
                cell->setFocus(Qt::TabFocusReason);
                for (Qt::Key key : keys) {
                    QTest::keyClick(cell, key);
                    QCoreApplication::processEvents();
                }
            });
        };
        QTest::newRow("digits over the selected text")
            << typeInto("txtAttack", 4, {Qt::Key_1, Qt::Key_2, Qt::Key_3});
        QTest::newRow("digits and Backspace")
            << typeInto("txtSpeed", 0, {Qt::Key_7, Qt::Key_Backspace, Qt::Key_8});
        QTest::newRow("cursor moves") << typeInto(
            "txtDamage", 11, {Qt::Key_4, Qt::Key_5, Qt::Key_Left, Qt::Key_Home, Qt::Key_End});
        QTest::newRow("more digits than the cell shows")
            << typeInto("txtDefense", 6, QList<Qt::Key>(12, Qt::Key_9));
        QTest::newRow("a marked cell, typed in") << Steps([](frmFigCalc& window) {
            DialCellEdit* cell = CellOf(window, "txtSpeed", 2);
            cell->setFocus(Qt::TabFocusReason);
            QTest::keyClick(cell, Qt::Key_Space);
            QCoreApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCoreApplication::processEvents();
            cell->setFocus(Qt::TabFocusReason);
            QTest::keyClick(cell, Qt::Key_6);
            QCoreApplication::processEvents();
        });
        QTest::newRow("a cell left after typing") << Steps([&typeInto](frmFigCalc& window) {
            typeInto("txtAttack", 0, {Qt::Key_3, Qt::Key_Backspace})(window);
            CellOf(window, "txtAttack", 1)->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        });
    }

    void screenShowsTheWindowAsDrawnAfresh() {
        QFETCH(Steps, steps);
        frmFigCalc window;
        window.ShowCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        steps(window);
        QCoreApplication::processEvents();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        const QImage afresh = window.grab().toImage();
        QCOMPARE(shown.size(), afresh.size());
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 afresh.convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(RepaintTest)
#include "repaint_test.moc"
