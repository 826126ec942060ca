// A figure kept to compare with: kept from the window or from a figure file, the breakdown
// showing each term for both beside their difference (checked against each figure's own
// breakdown), the cost's tooltip saying what the cost changed by, the view marking what
// differs, and the comparison cleared.
#include <QAccessible>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include "breakdown_view.h"
#include "cost_breakdown.h"
#include "cost_comparison.h"
#include "figure_file.h"
#include "tuning_driver.h"
#include "tuning_figures.h"

using figcalc::BreakDown;
using figcalc::FigureRecord;
using figcalc::StatRow;
using figcalc::testing_support::ReadmeFigure;
using figcalc::testing_support::WorkedFigure;
using figcalc::ui::TuningCommands;
using figcalc::ui::testing_support::FromUtf8;
using figcalc::ui::testing_support::TuningDriver;

namespace {

// The README's figure with an Attack value, two abilities and the range changed.
FigureRecord Changed() {
    FigureRecord figure = ReadmeFigure();
    figure.Cell(StatRow::Attack, 2).valueText = "12";
    figure.Cell(StatRow::Damage, 4).codeText = "2";   // Berserk
    figure.Cell(StatRow::Defense, 1).codeText = "3";  // Dodge, a term of its own
    figure.Option(figcalc::FigureOption::Range) = 5;  // 12"
    return figure;
}

void KeepForComparison(TuningDriver& driver) {
    driver.Press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
}

QString CopiedBreakdown(TuningDriver& driver) {
    driver.window().findChild<figcalc::ui::BreakdownView*>()->CopyBreakdown();
    return QGuiApplication::clipboard()->text();
}

void HoverOverTheCost(TuningDriver& driver) {
    auto* box = driver.Find<QWidget>(QStringLiteral("Shape1"));
    const QPoint at = box->geometry().center();
    QHelpEvent event(QEvent::ToolTip, at, driver.window().mapToGlobal(at));
    QApplication::sendEvent(&driver.window(), &event);
}

// The term's line of a copied comparison: name, kept, now, change.
QStringList LineOf(const QString& copied, const QString& name) {
    for (const QString& line : copied.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(0) == name) return fields;
    }
    return {};
}

// Picks `path` in the file dialog that opens next.
void ChooseFileWhenAsked(const QString& path, QString* seen) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, path, seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *seen = dialog->objectName();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // as its own Open button
    });
    timer->start();
}

}  // namespace

class ComparisonTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QToolTip::hideText(); }

    void theBreakdownSetsEachTermOfBothFiguresSideBySide() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        KeepForComparison(driver);
        driver.ShowFigure(Changed());
        const QString copied = CopiedBreakdown(driver);
        QCOMPARE(copied.section(QLatin1Char('\n'), 0, 0), QStringLiteral("\tKept\tNow\tChange"));
        // Each term of each figure's own breakdown, in its column; a term one figure lacks is
        // 0 there.
        const std::vector<figcalc::BreakdownRow> kept =
            figcalc::BreakdownRows(BreakDown(ReadmeFigure()), ".");
        const std::vector<figcalc::BreakdownRow> now =
            figcalc::BreakdownRows(BreakDown(Changed()), ".");
        for (const auto& [rows, column] : {std::pair{&kept, 1}, std::pair{&now, 2}}) {
            for (const auto& [name, value] : *rows) {
                // The faction's line names the faction in each column instead.
                const QString shownName =
                    name.starts_with("Faction ") ? QStringLiteral("Faction") : FromUtf8(name);
                const QStringList line = LineOf(copied, shownName);
                QVERIFY2(!line.isEmpty(), name.c_str());
                if (shownName != QLatin1String("Faction"))
                    QCOMPARE(line.value(column), FromUtf8(value));
            }
        }
        QCOMPARE(LineOf(copied, QStringLiteral("Dodge (Defense)")).value(1),
                 QStringLiteral("0.00"));
        // The cost's change is the difference of the two costs, exactly.
        const figcalc::CostChange change = figcalc::ChangeBetween(
            figcalc::FigureCost(ReadmeFigure()), figcalc::FigureCost(Changed()));
        QCOMPARE(LineOf(copied, QStringLiteral("Cost")).value(3),
                 FromUtf8(figcalc::CostChangeText(change, ".")));
        // The tooltip says it first, and a screen reader reads the same.
        HoverOverTheCost(driver);
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(FromUtf8(figcalc::AgainstKeptText(change, "."))));
        QVERIFY(QToolTip::text().contains(QLatin1String("Kept")));
        QCOMPARE(driver.Find<QLabel>(QStringLiteral("lblCost"))->accessibleDescription(), copied);
    }

    void theSameFigureKeptSaysSo() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        KeepForComparison(driver);
        HoverOverTheCost(driver);
        QVERIFY(QToolTip::text().contains(QLatin1String("Same as the kept figure")));
    }

    void clearingTheComparisonShowsTheBreakdownAlone() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        QVERIFY(!driver.Commands().comparison().kept());
        KeepForComparison(driver);
        driver.Commands().ClearComparison();
        const QString copied = CopiedBreakdown(driver);
        QCOMPARE(copied, FromUtf8(figcalc::BreakdownText(
                             figcalc::BreakdownRows(BreakDown(ReadmeFigure()), "."))));
        HoverOverTheCost(driver);
        QVERIFY(!QToolTip::text().contains(QLatin1String("kept figure")));
    }

    void theViewMarksWhatDiffersFromTheKeptFigure() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        driver.OpenView();
        KeepForComparison(driver);
        for (int row = 0; row < figcalc::kStatRowCount; ++row) {
            for (int column = 0; column < figcalc::kClickCount; ++column)
                QVERIFY(!driver.Grid()->CellAt(row, column).cornered);
        }
        driver.ShowFigure(Changed());
        const figcalc::TuningFigure kept = ReadTuningFigure(ReadmeFigure());
        const figcalc::TuningFigure now = driver.WindowFigure();
        int marked = 0;
        for (StatRow row : figcalc::kStatRows) {
            for (int click = 1; click <= figcalc::kClickCount; ++click) {
                const bool differs = figcalc::ui::FigureComparison::Differs(
                    row, kept.Cell(row, click), now.Cell(row, click));
                QCOMPARE(driver.Grid()->CellAt(static_cast<int>(row), click - 1).cornered, differs);
                marked += differs ? 1 : 0;
            }
        }
        QCOMPARE(marked, 3);  // Attack click 2, Damage click 4, Defense click 1
        QVERIFY(driver.Grid()
                    ->model()
                    ->index(1, 1)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(QLatin1String("differs from the kept figure")));
        // The range's chosen entry, with the kept figure's named.
        QVERIFY(driver.OptionsTable()->CellAt(5, 1).cornered);
        QVERIFY(driver.OptionsTable()
                    ->model()
                    ->index(5, 1)
                    .data(Qt::AccessibleDescriptionRole)
                    .toString()
                    .endsWith(QStringLiteral("The kept figure has 8\"")));
        // A text that reads as the kept value is the same cell.
        FigureRecord alike = Changed();
        alike.Cell(StatRow::Attack, 2).valueText = "010";
        driver.ShowFigure(alike);
        QVERIFY(!driver.Grid()->CellAt(1, 1).cornered);
        driver.Commands().ClearComparison();
        QVERIFY(!driver.Grid()->CellAt(3, 3).cornered);
    }

    void aFigureFileIsKeptToCompareWith() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("changed.tlrfig"));
        QVERIFY(!figcalc::ui::SaveFigureFile(figcalc::ui::FileName::FromPath(path), Changed()));
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        QString seen;
        ChooseFileWhenAsked(path, &seen);
        driver.Press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(seen, QLatin1String(TuningCommands::kCompareDialogName));
        QVERIFY(driver.Commands().comparison().kept() != nullptr);
        QCOMPARE(driver.Commands().comparison().kept()->origin,
                 QStringLiteral("the figure of changed.tlrfig"));
        // The window's figure stays its own; the file's is what it is compared with.
        QCOMPARE(driver.window().CurrentFigure(), ReadmeFigure());
        const QString copied = CopiedBreakdown(driver);
        QCOMPARE(LineOf(copied, QStringLiteral("Cost")).value(1),
                 FromUtf8(figcalc::AmountText(figcalc::FigureCost(Changed()), ".")));
    }

    void aFileThatHoldsNoFigureLeavesTheComparisonAsItWas() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("notes.txt"));
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Speed\t1\t2\nHeight\t3\n");
        notes.close();
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        KeepForComparison(driver);
        const figcalc::CostAmount kept = driver.Commands().comparison().kept()->breakdown.cost;
        driver.Commands().CompareWith(path);
        auto* message =
            driver.window().findChild<QMessageBox*>(QLatin1String(TuningCommands::kMessageName));
        QVERIFY(message != nullptr);
        QVERIFY(message->text().contains(QLatin1String("notes.txt")));
        QVERIFY(message->informativeText().contains(QLatin1String("line 2")));
        QCOMPARE(driver.Commands().comparison().kept()->breakdown.cost, kept);
        message->close();
    }

    void theKeysSayWhatTheyDid() {
        TuningDriver driver;
        driver.ShowFigure(ReadmeFigure());
        QStringList heard;
        QObject::connect(&driver.Commands(), &TuningCommands::heard,
                         [&heard](const QString& text) { heard.append(text); });
        KeepForComparison(driver);
        driver.Commands().ClearComparison();
        QCOMPARE(heard, QStringList({QStringLiteral("Kept the figure for comparison"),
                                     QStringLiteral("No figure kept for comparison")}));
        // Ctrl+Shift+B says what the cost changed by first.
        KeepForComparison(driver);
        driver.ShowFigure(Changed());
        QStringList said;
        QObject::connect(driver.window().findChild<figcalc::ui::BreakdownView*>(),
                         &figcalc::ui::BreakdownView::heard,
                         [&said](const QString& text) { said.append(text); });
        driver.Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().endsWith(
            QLatin1String("Cost, kept 56.66, now ") + driver.Cost() + QLatin1String(", change ") +
            LineOf(CopiedBreakdown(driver), QStringLiteral("Cost")).value(3)));
        QVERIFY(said.first().contains(QLatin1String("against the kept figure. ")));
    }
};

QTEST_MAIN(ComparisonTest)
#include "comparison_test.moc"
