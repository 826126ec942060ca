// The figure as a document, through the window: Open undone and redone in every order of up to
// four steps among edits and other Opens, and Save after each sequence, with the files on disk
// checked against what a person expects of an editor; and the changed mark following the cells'
// own undo and the window's, a long cell included.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "figure_document.h"
#include "figure_file_driver.h"
#include "figure_text.h"

using figcalc::FigureRecord;
using figcalc::ui::FigureCommands;
using figcalc::ui::testing_support::CancelDialog;
using figcalc::ui::testing_support::Commands;
using figcalc::ui::testing_support::DialogAnswer;
using figcalc::ui::testing_support::FileContent;
using figcalc::ui::testing_support::kCaption;
using figcalc::ui::testing_support::kUntitled;
using figcalc::ui::testing_support::kVeilkinText;
using figcalc::ui::testing_support::Read;
using figcalc::ui::testing_support::SaveQuestionAnswer;
using figcalc::ui::testing_support::Title;
using figcalc::ui::testing_support::WindowDriver;
using figcalc::ui::testing_support::WriteFile;

namespace {

const char* const kOtherText =
    "Talonreach figure\n"
    "Faction\tMaw Brood\n"
    "Attack\t4\t4\t3\n";

// One step of a person's session.
enum class Step { Edit, OpenA, OpenB, Undo, Redo, Save };
constexpr Step kSteps[] = {Step::Edit, Step::OpenA, Step::OpenB,
                           Step::Undo, Step::Redo,  Step::Save};

const char* StepName(Step step) {
    switch (step) {
        case Step::Edit:
            return "edit";
        case Step::OpenA:
            return "open A";
        case Step::OpenB:
            return "open B";
        case Step::Undo:
            return "undo";
        case Step::Redo:
            return "redo";
        case Step::Save:
            return "save";
    }
    return "";
}

// What a person expects of an editor, on figures as records: the figure shown, the file it
// belongs to and the figure last opened from it or saved to it, the steps an undo and a redo
// take (an Open's with the file before it), and the files on disk.
struct Expected {
    struct Kept {
        FigureRecord figure;
        std::optional<std::pair<QString, FigureRecord>> file;  // an Open's: file and saved
    };
    FigureRecord shown = figcalc::StartFigure();
    QString file;  // "A", "B", or empty for none
    FigureRecord saved;
    std::vector<Kept> undo, redo;
    std::map<QString, QByteArray> disk;
    int edits = 0;

    bool modified() const {
        return file.isEmpty() ? shown != figcalc::StartFigure() : shown != saved;
    }

    void Open(const QString& name, const FigureRecord& figure) {
        // Opening again the file shown, unchanged, is no step.
        if (!(name == file && figure == shown && !modified())) {
            undo.push_back({shown, std::pair(file, saved)});
            redo.clear();
        }
        shown = figure;
        file = name;
        saved = figure;
    }
    void Take(std::vector<Kept>& from, std::vector<Kept>& to) {
        if (from.empty()) return;
        Kept step = from.back();
        from.pop_back();
        to.push_back({shown, step.file ? std::optional(std::pair(file, saved)) : std::nullopt});
        shown = step.figure;
        if (step.file) std::tie(file, saved) = *step.file;
    }
};

QString SequenceName(const std::vector<Step>& steps) {
    QStringList names;
    for (Step step : steps)
        names.append(QLatin1String(StepName(step)));
    return names.join(QLatin1String(", "));
}

}  // namespace

class FigureDocumentTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    // Every order of up to three steps among an edit, two Opens, Undo, Redo and Save, and of
    // four without Save that undo an Open, each starting with an edit or an Open (an undo
    // first undoes nothing), then Save: after each step the window shows the expected figure,
    // title and mark, and each Save writes the figure to the file it belongs to, and to no
    // other (a figure of no file asks for a name, which is not given).
    void openUndoneAndRedoneInEveryOrder_data() {
        QTest::addColumn<std::vector<Step>>("steps");
        std::vector<std::vector<Step>> sequences = {{}};
        for (int length = 1; length <= 4; ++length) {
            std::vector<std::vector<Step>> longer;
            for (const std::vector<Step>& sequence : sequences) {
                for (Step step : kSteps) {
                    if (sequence.empty() && (step == Step::Undo || step == Step::Redo)) continue;
                    std::vector<Step> next = sequence;
                    next.push_back(step);
                    const auto has = [&next](Step s) {
                        return std::find(next.begin(), next.end(), s) != next.end();
                    };
                    if (length == 4 && (has(Step::Save) || !has(Step::Undo) ||
                                        !(has(Step::OpenA) || has(Step::OpenB)))) {
                        continue;
                    }
                    QTest::newRow(qPrintable(SequenceName(next))) << next;
                    longer.push_back(next);
                }
            }
            sequences = std::move(longer);
        }
    }
    void openUndoneAndRedoneInEveryOrder() {
        QFETCH(std::vector<Step>, steps);
        steps.push_back(Step::Save);
        const QString paths[] = {folder_->filePath(QStringLiteral("A.tlrfig")),
                                 folder_->filePath(QStringLiteral("B.tlrfig"))};
        const auto pathOf = [&](const QString& name) { return paths[name == "A" ? 0 : 1]; };
        WriteFile(paths[0], kVeilkinText);
        WriteFile(paths[1], kOtherText);
        Expected expected;
        expected.disk = {{"A", kVeilkinText}, {"B", kOtherText}};
        WindowDriver driver;
        const SaveQuestionAnswer letGo(QMessageBox::Discard);  // Open over a changed figure
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step step = steps[i];
            switch (step) {
                case Step::Edit: {
                    // Each edit in a cell of its own, entered anew, so that it replaces the
                    // cell's text.
                    const int click = expected.edits + 1;
                    driver.Enter("txtAttack", click - 1, QString::number(10 + click));
                    expected.shown.Cell(figcalc::StatRow::Attack, click).valueText =
                        std::to_string(10 + click);
                    ++expected.edits;
                    break;
                }
                case Step::OpenA:
                case Step::OpenB: {
                    const QString name = step == Step::OpenA ? "A" : "B";
                    Commands(driver).OpenFile(pathOf(name));
                    expected.Open(name, Read(expected.disk[name].constData()));
                    break;
                }
                case Step::Undo:
                case Step::Redo:
                    driver.List("cboArc")->setFocus();  // outside a cell: the window's undo
                    driver.Press(Qt::Key_Z, step == Step::Undo
                                                ? Qt::ControlModifier
                                                : Qt::ControlModifier | Qt::ShiftModifier);
                    if (step == Step::Undo) expected.Take(expected.undo, expected.redo);
                    if (step == Step::Redo) expected.Take(expected.redo, expected.undo);
                    break;
                case Step::Save: {
                    driver.List("cboArc")->setFocus();
                    DialogAnswer naming(CancelDialog);
                    driver.Press(Qt::Key_S, Qt::ControlModifier);
                    QCOMPARE(naming.seen(), expected.file.isEmpty()
                                                ? QLatin1String(FigureCommands::kSaveDialogName)
                                                : QLatin1String());
                    if (!expected.file.isEmpty()) {
                        expected.disk[expected.file] =
                            QByteArray::fromStdString(figcalc::WriteFigureText(expected.shown));
                        expected.saved = expected.shown;
                    }
                    for (const QString name : {"A", "B"}) {
                        QVERIFY2(
                            FileContent(pathOf(name)) == expected.disk[name],
                            qPrintable(QStringLiteral("%1 after step %2").arg(name).arg(i + 1)));
                    }
                    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files),
                             QStringList({"A.tlrfig", "B.tlrfig"}));
                    break;
                }
            }
            const QString where =
                QStringLiteral("after step %1, %2").arg(i + 1).arg(StepName(step));
            QVERIFY2(driver.window().CurrentFigure() == expected.shown, qPrintable(where));
            const QString title = expected.file.isEmpty()
                                      ? (expected.modified() ? kUntitled : kCaption)
                                      : Title(expected.file + QStringLiteral(".tlrfig"));
            QVERIFY2(driver.window().windowTitle() == title,
                     qPrintable(where + QStringLiteral(": ") + driver.window().windowTitle()));
            QVERIFY2(driver.window().isWindowModified() == expected.modified(), qPrintable(where));
        }
    }

    // The changed mark after each step, as the undo of the cells and of the window take the
    // figure back to what was saved and forward again; a cell of ten million characters is
    // told as quickly as a short one (it is never read for this).
    void theMarkFollowsTheUndoBackToTheSavedFigure_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("marked");
        const struct {
            const char* name;
            std::initializer_list<std::pair<const char*, bool>> steps;
        } rows[] = {
            {"typing undone and redone in the cell",
             {{"open", false},
              {"type 5", true},
              {"type 6", true},
              {"undo in the cell", false},
              {"redo in the cell", true},
              {"backspace", true},
              {"undo in the cell", true},
              {"undo in the cell", false}}},
            {"a long cell",
             {{"open", false},
              {"paste a long text", true},
              {"save", false},
              {"type 5", true},
              {"backspace", true},
              {"undo in the cell", true},
              {"undo in the cell", false},
              {"redo in the cell", true}}},
            {"Paste Figure undone and redone around a save",
             {{"open", false},
              {"paste figure", true},
              {"undo", false},
              {"redo", true},
              {"save", false},
              {"undo", true},
              {"redo", false}}},
            {"Clear undone", {{"open", false}, {"clear", true}, {"undo", false}, {"redo", true}}},
            {"an edit after the undone Clear, redone",
             {{"open", false},
              {"clear", true},
              {"undo", false},
              {"type 5", true},
              {"redo", true},
              {"undo", true}}},
            {"never saved: the start figure again",
             {{"type 5", true},
              {"undo in the cell", false},
              {"paste figure", true},
              {"undo", false}}},
            {"never saved: a Clear let go, undone",
             {{"type 5", true}, {"clear", false}, {"undo", true}, {"redo", false}}},
            {"saved as, then Open undone",
             {{"type 5", true},
              {"save", false},
              {"open", false},
              {"undo", false},
              {"type 6", true},
              {"undo in the cell", false}}},
        };
        for (const auto& row : rows) {
            QStringList steps;
            QList<bool> marked;
            for (const auto& [step, mark] : row.steps) {
                steps.append(QLatin1String(step));
                marked.append(mark);
            }
            QTest::newRow(row.name) << steps << marked;
        }
    }
    void theMarkFollowsTheUndoBackToTheSavedFigure() {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, marked);
        const QString opened = folder_->filePath(QStringLiteral("A.tlrfig"));
        WriteFile(opened, kVeilkinText);
        WindowDriver driver;
        figcalc::ui::DialCellEdit* cell = driver.Cell("txtDefense", 4);
        const SaveQuestionAnswer letGo(QMessageBox::Discard);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString& step = steps[i];
            if (step == "open") {
                Commands(driver).OpenFile(opened);
            } else if (step.startsWith(QLatin1String("type "))) {
                if (driver.Focused() != cell) driver.Click(cell);
                driver.Press(Qt::Key_End);
                driver.Type(step.mid(5));
            } else if (step == "backspace") {
                driver.Press(Qt::Key_Backspace);
            } else if (step == "undo in the cell" || step == "redo in the cell") {
                QCOMPARE(driver.Focused(), cell);
                driver.Press(Qt::Key_Z, step.startsWith(QLatin1String("undo"))
                                            ? Qt::ControlModifier
                                            : Qt::ControlModifier | Qt::ShiftModifier);
            } else if (step == "paste a long text") {
                QGuiApplication::clipboard()->setText(QString(10'000'000, QLatin1Char('3')));
                driver.Click(cell);
                driver.Press(Qt::Key_V, Qt::ControlModifier);
            } else if (step == "paste figure") {
                QGuiApplication::clipboard()->setText(QLatin1String(kOtherText));
                driver.Press(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
            } else if (step == "save") {
                QVERIFY(Commands(driver).SaveTo(folder_->filePath(QStringLiteral("saved.tlrfig"))));
            } else if (step == "clear") {
                driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
            } else if (step == "undo" || step == "redo") {
                driver.List("cboRange")->setFocus();
                driver.Press(Qt::Key_Z, step == "undo" ? Qt::ControlModifier
                                                       : Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                QFAIL(qPrintable(QStringLiteral("no step %1").arg(step)));
            }
            QVERIFY2(driver.window().isWindowModified() == marked[i],
                     qPrintable(QStringLiteral("after step %1, %2").arg(i + 1).arg(step)));
            QVERIFY(driver.window().windowTitle().contains(QLatin1String("[*]")) || !marked[i]);
        }
    }

  private:
    std::unique_ptr<QTemporaryDir> folder_;  // a new one for each case
};

QTEST_MAIN(FigureDocumentTest)
#include "figure_document_test.moc"
