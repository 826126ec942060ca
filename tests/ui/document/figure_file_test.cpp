// Figures kept in files: Open, Save and Save As through the dialogs, the title and its
// modified mark, the question before a changed figure goes, files that cannot be opened and
// saves that fail, and the undo of Open.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "figure_commands.h"
#include "figure_file.h"
#include "figure_file_driver.h"
#include "figure_text.h"

using figcalc::FigureRecord;
using figcalc::ui::FigureCommands;
using figcalc::ui::testing_support::Answer;
using figcalc::ui::testing_support::CancelDialog;
using figcalc::ui::testing_support::ChooseFile;
using figcalc::ui::testing_support::Commands;
using figcalc::ui::testing_support::DialogAnswer;
using figcalc::ui::testing_support::FileContent;
using figcalc::ui::testing_support::FileMessage;
using figcalc::ui::testing_support::kCaption;
using figcalc::ui::testing_support::kUntitled;
using figcalc::ui::testing_support::kVeilkinText;
using figcalc::ui::testing_support::Read;
using figcalc::ui::testing_support::SaveQuestionAnswer;
using figcalc::ui::testing_support::Title;
using figcalc::ui::testing_support::WindowDriver;
using figcalc::ui::testing_support::WriteFile;

namespace {

// While it lives, a process running as root runs as the user nobody, whom folders' and files'
// permissions bind; another user's process stays as it is.
class AnotherUser {
  public:
    AnotherUser() : switched_(geteuid() == 0 && seteuid(kNobody) == 0) {}
    ~AnotherUser() {
        if (switched_ && seteuid(0) != 0) qFatal("cannot become root again");
    }
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    bool switched_;
};

// Drags `dragged` onto `target` and drops it there, offering a copy, as the desktop does: the
// drop reaches a widget only after it has taken the drag's entry. Whether the drop was taken.
bool Drop(QWidget* target, const QMimeData& dragged) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

// Another figure, for the file Open goes to and the clipboard Paste Figure reads.
const char* const kOtherText =
    "Talonreach figure\n"
    "Faction\tMaw Brood\n"
    "Attack\t4\t4\t3\n";

}  // namespace

class FigureFileTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    // Ctrl+O from a cell offers figure files and all files, shows the file's figure and names
    // it in the title; an edit marks it, Ctrl+S writes it back without asking.
    void openEditAndSave() {
        const QString path = folder_->filePath(QStringLiteral("veilkin.tlrfig"));
        WriteFile(path, kVeilkinText);
        WindowDriver driver;
        QCOMPARE(driver.window().windowTitle(), kCaption);
        driver.Click(driver.Cell("txtAttack", 2));
        QStringList filters;
        {
            DialogAnswer answer([&](QWidget* widget) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget))
                    filters = dialog->nameFilters();
                ChooseFile(path)(widget);
            });
            driver.Press(Qt::Key_O, Qt::ControlModifier);
            QCOMPARE(answer.seen(), QLatin1String(FigureCommands::kOpenDialogName));
        }
        QCOMPARE(filters,
                 QStringList({figcalc::ui::kFigureFileFilter, figcalc::ui::kAllFilesFilter}));
        QCOMPARE(driver.window().CurrentFigure(), Read(kVeilkinText));
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        QCOMPARE(driver.window().windowTitle(), Title(QStringLiteral("veilkin.tlrfig")));
        QCOMPARE(driver.window().windowFilePath(), path);
        QVERIFY(!driver.window().isWindowModified());

        driver.Enter("txtAttack", 4, "11");
        QVERIFY(driver.window().isWindowModified());
        driver.Press(Qt::Key_S, Qt::ControlModifier);  // from a cell too
        QVERIFY(!driver.window().isWindowModified());
        QCOMPARE(FileContent(path).toStdString(),
                 figcalc::WriteFigureText(driver.window().CurrentFigure()));
        QCOMPARE(driver.window().CurrentFigure().Cell(figcalc::StatRow::Attack, 5).valueText,
                 std::string("11"));
    }

    // A figure never saved: Save asks for a name, suggesting figure.tlrfig and adding the
    // suffix; the next dialog starts in the folder last used.
    void saveAsksForANameFirst() {
        WindowDriver driver;
        driver.Enter("txtSpeed", 0, "9");
        QStringList suggested;
        {
            DialogAnswer answer(ChooseFile(folder_->filePath(QStringLiteral("mine")), &suggested));
            driver.Press(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(answer.seen(), QLatin1String(FigureCommands::kSaveDialogName));
        }
        QCOMPARE(suggested.size(), 1);
        QVERIFY2(suggested[0].endsWith(QLatin1String("/figure.tlrfig")), qPrintable(suggested[0]));
        const QString saved = folder_->filePath(QStringLiteral("mine.tlrfig"));
        QCOMPARE(FileContent(saved).toStdString(),
                 figcalc::WriteFigureText(driver.window().CurrentFigure()));
        QCOMPARE(driver.window().windowTitle(), Title(QStringLiteral("mine.tlrfig")));

        QString startFolder;
        {
            DialogAnswer answer(ChooseFile(folder_->filePath(QStringLiteral("copy.tlrfig")),
                                           &suggested, &startFolder));
            driver.Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(answer.seen(), QLatin1String(FigureCommands::kSaveDialogName));
        }
        QCOMPARE(startFolder, QDir(folder_->path()).absolutePath());
        QCOMPARE(suggested.value(0), saved);
        QCOMPARE(FileContent(folder_->filePath(QStringLiteral("copy.tlrfig"))), FileContent(saved));
        QCOMPARE(driver.window().windowTitle(), Title(QStringLiteral("copy.tlrfig")));
    }

    void filesThatCannotBeOpenedChangeNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << "empty"
                               << "no figure";
        QTest::newRow("not a figure") << "words"
                                      << "line 1";
        QTest::newRow("not UTF-8") << "latin1"
                                   << "line 2";
        QTest::newRow("a folder") << "folder"
                                  << "folder";
        QTest::newRow("missing") << "missing"
                                 << "no such file";
        QTest::newRow("a named pipe") << "fifo"
                                      << "not a plain file";
        QTest::newRow("a byte too large") << "huge"
                                          << "a little larger than the 1 GiB the program reads";
        QTest::newRow("2 GiB") << "2GiB"
                               << "it is 2 GiB, larger than the 1 GiB the program reads";
        QTest::newRow("no permission") << "unreadable"
                                       << "ermission";
        QTest::newRow("a loop of links") << "loop"
                                         << "loop of symbolic links";
        QTest::newRow("through a file") << "through/figure.tlrfig"
                                        << "a part of its path is a file";
    }
    void filesThatCannotBeOpenedChangeNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        const QString path = folder_->filePath(kind);
        if (kind == "empty") WriteFile(path, "");
        if (kind == "words") WriteFile(path, "Hello there\n");
        if (kind == "latin1") WriteFile(path, "Talonreach figure\nFaction\tV\xe9ilkin\n");
        if (kind == "folder") QVERIFY(QDir(folder_->path()).mkdir(kind));
        if (kind == "fifo") QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == "huge" || kind == "2GiB") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sparse: no disk used.
            QVERIFY(file.resize(kind == "huge" ? figcalc::ui::kLargestFigureFile + 1
                                               : 2 * figcalc::ui::kLargestFigureFile));
        }
        if (kind == "loop") {
            QVERIFY(QFile::link(folder_->filePath(QStringLiteral("loop2")), path));
            QVERIFY(QFile::link(path, folder_->filePath(QStringLiteral("loop2"))));
        }
        if (kind.startsWith("through/"))
            WriteFile(folder_->filePath(QStringLiteral("through")), "");
        if (kind == "unreadable") {
            if (geteuid() == 0) QSKIP("root reads every file");
            WriteFile(path, kVeilkinText);
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        WindowDriver driver;
        driver.Enter("txtSpeed", 3, "5");
        const FigureRecord before = driver.window().CurrentFigure();
        const QString cost = driver.Cost();
        {
            const SaveQuestionAnswer letGo(QMessageBox::Discard);  // never saved: Open asks
            driver.window().OpenFigureFile(path);
        }
        QCOMPARE(driver.window().CurrentFigure(), before);
        QCOMPARE(driver.Cost(), cost);
        QCOMPARE(driver.window().windowTitle(), kUntitled);
        QMessageBox* message = FileMessage(driver);
        QVERIFY(message != nullptr);
        QVERIFY(message->text().contains(QFileInfo(path).fileName()));
        QVERIFY2(message->informativeText().contains(said), qPrintable(message->informativeText()));
    }

    // A large file is read piece by piece, telling how far it is, and stops when told to.
    void aLargeFileShowsItsProgressAndCanBeStopped() {
        const QString path = folder_->filePath(QStringLiteral("large.tlrfig"));
        const qint64 digits = 3 * figcalc::ui::kFigureFileReadPiece + 5;
        WriteFile(path, "Speed\t" + QByteArray(digits, '7') + "\n");
        QList<qint64> told;
        auto read = figcalc::ui::ReadFigureFile(path, [&](std::int64_t done, std::int64_t size) {
            told.append(done);
            return size == digits + 7;
        });
        QVERIFY(std::holds_alternative<figcalc::ui::FigureFile>(read));
        const FigureRecord& figure = std::get<figcalc::ui::FigureFile>(read).figure;
        QCOMPARE(figure.Cell(figcalc::StatRow::Speed, 1).valueText.size(), std::size_t(digits));
        QCOMPARE(told.size(), 4);
        QCOMPARE(told.last(), digits + 7);
        QVERIFY(std::is_sorted(told.begin(), told.end()));

        told.clear();
        read = figcalc::ui::ReadFigureFile(path, [&](std::int64_t done, std::int64_t) {
            told.append(done);
            return false;
        });
        QVERIFY(std::holds_alternative<QString>(read));
        QVERIFY(std::get<QString>(read).contains(QLatin1String("stopped")));
        QCOMPARE(told.size(), 1);
    }

    void aFileOfSeveralFiguresOpensTheFirstAndSaysSo() {
        const QString path = folder_->filePath(QStringLiteral("two.tlrfig"));
        WriteFile(path, QByteArray(kVeilkinText) + "Talonreach figure\nArrows\t3\n");
        WindowDriver driver;
        driver.window().OpenFigureFile(path);
        QCOMPARE(driver.window().CurrentFigure(), Read(kVeilkinText));
        QMessageBox* message = FileMessage(driver);
        QVERIFY(message != nullptr);
        QVERIFY(message->text().contains(QLatin1String("more than one figure")));
    }

    // A save that fails leaves the old file as it was, says what failed, and keeps the mark.
    void aFailedSaveKeepsTheOldFile_data() {
        QTest::addColumn<bool>("sizeLimit");
        QTest::newRow("a vanished folder") << false;
        QTest::newRow("a full disk (file size limit)") << true;
    }
    void aFailedSaveKeepsTheOldFile() {
        QFETCH(bool, sizeLimit);
        const QString path = folder_->filePath(QStringLiteral("kept.tlrfig"));
        WriteFile(path, kVeilkinText);
        WindowDriver driver;
        driver.window().OpenFigureFile(path);
        driver.Enter("txtDefense", 0, "12");
        QString target = path;
        if (!sizeLimit) target = folder_->filePath(QStringLiteral("gone/kept.tlrfig"));

        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (sizeLimit) {
            rlimit small = old;
            small.rlim_cur = 16;  // a figure text is longer: the write fails as on a full disk
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const bool saved = Commands(driver).SaveTo(target);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);

        QVERIFY(!saved);
        QCOMPARE(FileContent(path), QByteArray(kVeilkinText));
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList({"kept.tlrfig"}));
        QMessageBox* message = FileMessage(driver);
        QVERIFY(message != nullptr);
        QVERIFY(message->text().contains(QLatin1String("could not be saved")));
        QVERIFY(!message->informativeText().isEmpty());
        QVERIFY(driver.window().isWindowModified());
        QCOMPARE(driver.window().windowTitle(), Title(QStringLiteral("kept.tlrfig")));
    }

    // Closing a changed figure from a file asks; the answer decides.
    void closingAChangedFigureAsks_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("writes");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
    }
    void closingAChangedFigureAsks() {
        QFETCH(int, button);
        QFETCH(bool, closes);
        QFETCH(bool, writes);
        const QString path = folder_->filePath(QStringLiteral("asked.tlrfig"));
        WriteFile(path, kVeilkinText);
        WindowDriver driver;
        driver.window().OpenFigureFile(path);
        driver.Enter("txtSpeed", 5, "4");
        const std::string edited = figcalc::WriteFigureText(driver.window().CurrentFigure());
        DialogAnswer answer(Answer(QMessageBox::StandardButton(button)));
        QCOMPARE(driver.window().close(), closes);
        QCOMPARE(answer.seen(), QLatin1String(FigureCommands::kSaveQuestionName));
        QCOMPARE(driver.window().isVisible(), !closes);
        QCOMPARE(FileContent(path).toStdString(), writes ? edited : std::string(kVeilkinText));
    }

    // Whether a figure asks before it goes, by how it stands, whatever makes it go: the start
    // figure, or one unchanged since it was opened or saved, goes at once; an edit or a
    // replacement asks, and undoing it, in the cell or in the window, goes back to going at once.
    void whetherAFigureAsksBeforeItGoes_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<bool>("asks");
        const struct {
            const char* state;
            bool asks;
        } states[] = {
            {"", false},  // the start figure
            {"typed", true},
            {"typed, undone in the cell", false},
            {"pasted", true},
            {"pasted, undone", false},
            {"opened", false},
            {"opened, typed", true},
            {"opened, typed, undone in the cell", false},
            {"opened, typed, undone in the cell, redone in the cell", true},
            {"opened, cleared", true},
            {"opened, cleared, undone", false},
            {"typed, saved", false},
            {"typed, saved, typed", true},
            {"typed, saved, typed, undone in the cell", false},
        };
        for (const char* leaving : {"close", "open", "clear"}) {
            for (const auto& state : states) {
                QTest::addRow("%s, then %s", *state.state ? state.state : "start", leaving)
                    << QString::fromLatin1(state.state) << QString::fromLatin1(leaving)
                    << state.asks;
            }
        }
    }
    void whetherAFigureAsksBeforeItGoes() {
        QFETCH(QString, state);
        QFETCH(QString, leaving);
        QFETCH(bool, asks);
        WindowDriver driver;
        Establish(driver, state);
        // The title marks the figure changed exactly when it would ask.
        QCOMPARE(driver.window().isWindowModified(), asks);
        const SaveQuestionAnswer cancel(QMessageBox::Cancel);
        const FigureRecord before = driver.window().CurrentFigure();
        Leave(driver, leaving);
        QCOMPARE(cancel.asked(), asks ? 1 : 0);
        // Asked and cancelled, the figure stays; not asked, it went.
        QCOMPARE(driver.window().isVisible(), asks || leaving != "close");
        const FigureRecord after = driver.window().CurrentFigure();
        if (asks) QCOMPARE(after, before);
        if (!asks && leaving == "open") QCOMPARE(after, Read(kOtherText));
        if (!asks && leaving == "clear") QCOMPARE(after, figcalc::StartFigure());
    }

    // The answer decides, for a figure never saved as for one from a file: Save (asking for a
    // name first where there is none), let it go, or keep it.
    void theAnswerDecides_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goes");
        QTest::addColumn<bool>("writes");
        for (const char* state : {"typed", "opened, typed"}) {
            for (const char* leaving : {"close", "open", "clear"}) {
                const struct {
                    const char* answer;
                    bool goes, writes;
                } answers[] = {{"cancel", false, false},
                               {"discard", true, false},
                               {"save", true, true},
                               {"save, name not given", false, false}};
                for (const auto& a : answers) {
                    // A figure from a file is saved to it without a name asked for.
                    if (QLatin1String(state) != "typed" && QLatin1String(a.answer).contains(','))
                        continue;
                    QTest::addRow("%s, then %s: %s", state, leaving, a.answer)
                        << state << leaving << a.answer << a.goes << a.writes;
                }
            }
        }
    }
    void theAnswerDecides() {
        QFETCH(QString, state);
        QFETCH(QString, leaving);
        QFETCH(QString, answer);
        QFETCH(bool, goes);
        QFETCH(bool, writes);
        WindowDriver driver;
        Establish(driver, state);
        const bool untitled = !state.startsWith(QLatin1String("opened"));
        const QString saved = untitled ? folder_->filePath(QStringLiteral("named.tlrfig"))
                                       : folder_->filePath(QStringLiteral("opened.tlrfig"));
        const QByteArray savedBefore = FileContent(saved);
        const FigureRecord before = driver.window().CurrentFigure();
        QString saveText, discardText;
        std::unique_ptr<DialogAnswer> naming;
        DialogAnswer question([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr) return;
            saveText = box->button(QMessageBox::Save)->text();
            discardText = box->button(QMessageBox::Discard)->text();
            if (answer.startsWith(QLatin1String("save"))) {
                naming = std::make_unique<DialogAnswer>(
                    answer == "save" ? ChooseFile(saved) : std::function(CancelDialog));
            }
            Answer(answer == "cancel"    ? QMessageBox::Cancel
                   : answer == "discard" ? QMessageBox::Discard
                                         : QMessageBox::Save)(widget);
        });
        Leave(driver, leaving);
        QCOMPARE(question.seen(), QLatin1String(FigureCommands::kSaveQuestionName));
        QCOMPARE(saveText, untitled ? QStringLiteral("Save\u2026") : QStringLiteral("Save"));
        const char* discard = leaving == "close"  ? "Close without Saving"
                              : leaving == "open" ? "Open without Saving"
                                                  : "Clear without Saving";
        QCOMPARE(discardText, QLatin1String(discard));
        if (naming) {
            QCOMPARE(naming->seen(),
                     untitled ? QLatin1String(FigureCommands::kSaveDialogName) : QLatin1String());
        }
        QCOMPARE(
            FileContent(saved),
            writes ? QByteArray::fromStdString(figcalc::WriteFigureText(before)) : savedBefore);
        QCOMPARE(driver.window().isVisible(), !goes || leaving != "close");
        if (leaving == "open" && goes) QCOMPARE(driver.window().CurrentFigure(), Read(kOtherText));
        if (leaving == "clear" && goes)
            QCOMPARE(driver.window().CurrentFigure(), figcalc::StartFigure());
        if (!goes) QCOMPARE(driver.window().CurrentFigure(), before);
    }

    // Open and Clear over a changed figure ask too; a discarded Clear can still be undone, and
    // Open itself is undone like Clear, the file with the figure.
    void openAndClearOverAChangedFigure() {
        const QString path = folder_->filePath(QStringLiteral("first.tlrfig"));
        WriteFile(path, kVeilkinText);
        WindowDriver driver;
        driver.Enter("txtAttack", 0, "6");
        const FigureRecord byHand = driver.window().CurrentFigure();
        {
            DialogAnswer answer(Answer(QMessageBox::Discard));
            driver.window().OpenFigureFile(path);
            QCOMPARE(answer.seen(), QLatin1String(FigureCommands::kSaveQuestionName));
        }
        QCOMPARE(driver.window().CurrentFigure(), Read(kVeilkinText));
        driver.Enter("txtAttack", 1, "2");
        const FigureRecord edited = driver.window().CurrentFigure();
        QPushButton* clear = driver.Find<QPushButton>(QStringLiteral("cmdReset"));
        {
            DialogAnswer answer(Answer(QMessageBox::Cancel));
            driver.Click(clear);
            QCOMPARE(answer.seen(), QLatin1String(FigureCommands::kSaveQuestionName));
        }
        QCOMPARE(driver.window().CurrentFigure(), edited);
        {
            DialogAnswer answer(Answer(QMessageBox::Discard));
            driver.Click(clear);
        }
        QCOMPARE(driver.window().CurrentFigure(), figcalc::StartFigure());
        QVERIFY(driver.window().isWindowModified());
        driver.Press(Qt::Key_Z, Qt::ControlModifier);  // on the Clear button: the figure's undo
        QCOMPARE(driver.window().CurrentFigure(), edited);
        {
            DialogAnswer answer(Answer(QMessageBox::Cancel));
            Commands(driver).OpenFile(path);
            QCOMPARE(answer.seen(), QLatin1String(FigureCommands::kSaveQuestionName));
        }
        QCOMPARE(driver.window().CurrentFigure(), edited);
        // Back past the Clear to the Open, and past it to the figure typed before, which
        // belongs to no file: Save would ask for a name.
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(driver.window().CurrentFigure(), byHand);
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        QCOMPARE(driver.window().windowTitle(), kUntitled);
        QVERIFY(driver.window().windowFilePath().isEmpty());
        QVERIFY(driver.window().isWindowModified());
        driver.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(driver.window().CurrentFigure(), edited);
        QCOMPARE(driver.window().windowTitle(), Title(QStringLiteral("first.tlrfig")));
        QVERIFY(driver.window().isWindowModified());
    }

    // A file dropped on a cell opens rather than its address going into the cell; dropped on
    // the window around the widgets, it opens too.
    void aDroppedFileOpens_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("on a cell") << "txtSpeed(0)";
        QTest::newRow("on the window") << "frmFigCalc";
    }
    void aDroppedFileOpens() {
        QFETCH(QString, target);
        const QString path = folder_->filePath(QStringLiteral("dropped.tlrfig"));
        WriteFile(path, kVeilkinText);
        WindowDriver driver;
        QWidget* widget = target == "frmFigCalc" ? &driver.window() : driver.Find<QWidget>(target);
        QMimeData dragged;
        dragged.setUrls({QUrl::fromLocalFile(path)});
        dragged.setText(QUrl::fromLocalFile(path).toString());
        const QPoint at = widget->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(driver.window().CurrentFigure(), Read(kVeilkinText));
        QCOMPARE(driver.window().windowTitle(), Title(QStringLiteral("dropped.tlrfig")));
    }

    // A dropped file is taken as a copy, whatever the dragging program proposes: a file
    // manager told of a move deletes the file once it is dropped. A drag that offers no copy is
    // refused, and the file's address goes into no cell either.
    void aDroppedFileIsTakenAsACopy_data() {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("taken");
        QTest::newRow("copy or move")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::NoModifier) << true;
        QTest::newRow("copy or move, Shift held for a move")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::ShiftModifier) << true;
        QTest::newRow("copy, move or link, Ctrl+Shift held for a link")
            << int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
            << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("a move only") << int(Qt::MoveAction) << int(Qt::NoModifier) << false;
    }
    void aDroppedFileIsTakenAsACopy() {
        QFETCH(int, offered);
        QFETCH(int, held);
        QFETCH(bool, taken);
        const QString path = folder_->filePath(QStringLiteral("dropped.tlrfig"));
        WriteFile(path, kVeilkinText);
        WindowDriver driver;
        QWidget* cell = driver.Cell("txtSpeed", 0);
        QMimeData dragged;
        dragged.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = cell->rect().center();
        const auto actions = Qt::DropActions(offered);
        const auto modifiers = Qt::KeyboardModifiers(held);
        QDragEnterEvent enter(at, actions, &dragged, Qt::LeftButton, modifiers);
        QApplication::sendEvent(cell, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QDragMoveEvent move(at, actions, &dragged, Qt::LeftButton, modifiers);
        QApplication::sendEvent(cell, &move);
        QCOMPARE(move.isAccepted(), taken);
        QDropEvent drop(at, actions, &dragged, Qt::LeftButton, modifiers);
        QApplication::sendEvent(cell, &drop);
        QCOMPARE(drop.isAccepted(), taken);
        if (taken) {
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
            QCOMPARE(move.dropAction(), Qt::CopyAction);
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
            QTRY_COMPARE(driver.window().CurrentFigure(), Read(kVeilkinText));
        } else {
            QTest::qWait(20);  // what would have opened after the drop
            QCOMPARE(driver.window().CurrentFigure(), figcalc::StartFigure());
        }
        QCOMPARE(FileContent(path), QByteArray(kVeilkinText));
    }

    // Of several dropped files the first opens, and a message says which were not; when the
    // first cannot be opened, its message says so of the others too.
    void severalDroppedFilesOpenTheFirstAndSaySo_data() {
        QTest::addColumn<bool>("firstOpens");
        QTest::newRow("the first opens") << true;
        QTest::newRow("the first cannot be opened") << false;
    }
    void severalDroppedFilesOpenTheFirstAndSaySo() {
        QFETCH(bool, firstOpens);
        QList<QUrl> urls;
        for (const char* name : {"first.tlrfig", "second.tlrfig", "third.tlrfig"}) {
            const QString path = folder_->filePath(QLatin1String(name));
            WriteFile(path, firstOpens || urls.size() > 0 ? kVeilkinText : "Hello there\n");
            urls.append(QUrl::fromLocalFile(path));
        }
        WindowDriver driver;
        QMimeData dragged;
        dragged.setUrls(urls);
        QVERIFY(Drop(&driver.window(), dragged));
        QTRY_VERIFY(FileMessage(driver) != nullptr);
        QMessageBox* message = FileMessage(driver);
        QCOMPARE(driver.window().CurrentFigure() == Read(kVeilkinText), firstOpens);
        if (firstOpens) {
            QCOMPARE(message->text(),
                     QStringLiteral("3 files were dropped; only the first, first.tlrfig, was "
                                    "opened."));
        } else {
            QVERIFY(message->text().contains(QLatin1String("could not be opened")));
        }
        QVERIFY2(message->informativeText().contains(QLatin1String("second.tlrfig, third.tlrfig")),
                 qPrintable(message->informativeText()));
    }

    // Linux takes any byte in a name: a file whose name is not UTF-8 opens by its bytes, from
    // the command line's argument and from a drop, and its name shows with the replacement
    // character. Saving under that name, which the toolkit's save cannot hold, says so and
    // leaves the file as it was.
    void aFileWhoseNameIsNotTextOpensByItsBytes_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("named on the command line") << false;
        QTest::newRow("dropped") << true;
    }
    void aFileWhoseNameIsNotTextOpensByItsBytes() {
        QFETCH(bool, dropped);
        const QByteArray name = QFile::encodeName(folder_->path()) + "/bad\xff\xfename.tlrfig";
        {
            const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(handle >= 0);
            const auto size = static_cast<ssize_t>(std::strlen(kVeilkinText));
            QCOMPARE(::write(handle, kVeilkinText, static_cast<std::size_t>(size)), size);
            ::close(handle);
        }
        WindowDriver driver;
        if (dropped) {
            QMimeData dragged;
            // As a file manager writes it: each byte that is not plain text percent-encoded.
            dragged.setData(QStringLiteral("text/uri-list"),
                            "file://" + name.toPercentEncoding("/") + "\r\n");
            QVERIFY(Drop(&driver.window(), dragged));
        } else {
            driver.window().OpenFigureFile(figcalc::ui::FileName::FromBytes(name));
        }
        QTRY_COMPARE(driver.window().CurrentFigure(), Read(kVeilkinText));
        const QString shown = QStringLiteral("bad\ufffd\ufffdname.tlrfig");
        QCOMPARE(driver.window().windowTitle(), Title(shown));
        QVERIFY(driver.window().windowFilePath().endsWith(shown));
        QVERIFY(FileMessage(driver) == nullptr);

        driver.Enter("txtAttack", 0, "5");
        driver.Press(Qt::Key_S, Qt::ControlModifier);
        QMessageBox* message = FileMessage(driver);
        QVERIFY(message != nullptr);
        QVERIFY(message->text().contains(shown));
        QVERIFY2(message->informativeText().contains(QLatin1String("not text")),
                 qPrintable(message->informativeText()));
        QVERIFY(driver.window().isWindowModified());
        QFile kept;
        const int handle = ::open(name.constData(), O_RDONLY);
        QVERIFY(handle >= 0);
        QVERIFY(kept.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(kept.readAll(), QByteArray(kVeilkinText));
        QVERIFY(!QFile::exists(folder_->filePath(shown)));  // no file under the shown name
    }

    // What a message says comes from outside (a file's name, a field of its text): a control
    // character or a byte that is not text shows as an escape or the replacement character,
    // never as itself.
    void messagesShowNoRawControlCharacters_data() {
        static constexpr char kNulField[] = "Talonreach figure\nFaction\t\0\0\0\x7f\n";
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("a line feed and an escape in the name")
            << QByteArray("new\nline\x1b.tlrfig") << QByteArray("Hello there\n")
            << "new\\nline\\x1b.tlrfig";
        QTest::newRow("NUL bytes in a field")
            << QByteArray("nul.tlrfig") << QByteArray::fromRawData(kNulField, sizeof kNulField - 1)
            << "nul.tlrfig";
        QTest::newRow("a direction override in the name")
            << QByteArray("gif\xe2\x80\xae.tlrfig") << QByteArray("\x01\x02\n")
            << "gif\\u202e.tlrfig";
    }
    void messagesShowNoRawControlCharacters() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, shownName);
        const QString path = folder_->filePath(QString::fromUtf8(name));
        WriteFile(path, content);
        WindowDriver driver;
        driver.window().OpenFigureFile(path);
        QMessageBox* message = FileMessage(driver);
        QVERIFY(message != nullptr);
        QVERIFY2(message->text().contains(shownName), qPrintable(message->text()));
        for (const QString& said : {message->text(), message->informativeText()}) {
            for (QChar c : said) {
                const char16_t u = c.unicode();
                QVERIFY2(u >= 0x20 && !(u >= 0x7f && u <= 0x9f) && u != 0x202e,
                         qPrintable(QStringLiteral("U+%1 in: %2").arg(int(u), 4, 16).arg(said)));
            }
        }
    }

    // A file the user may write, in a folder they may not: the atomic way (a new file beside
    // it) is refused, and the file is written in place, without a word.
    void aWritableFileInAFolderThatIsNotIsSavedInPlace() {
        QVERIFY(QFile::setPermissions(folder_->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther));
        const QString locked = folder_->filePath(QStringLiteral("locked"));
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("locked")));
        const QString path = locked + QStringLiteral("/kept.tlrfig");
        WriteFile(path, kVeilkinText);
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(path, everyone));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
        WindowDriver driver;
        driver.window().OpenFigureFile(path);
        driver.Enter("txtDefense", 0, "12");
        bool saved = false;
        {
            // Root writes in every folder: the save runs as another user, who may not.
            const AnotherUser user;
            saved = Commands(driver).SaveTo(path);
        }
        QVERIFY(QFile::setPermissions(locked, everyone | QFileDevice::ExeOwner));
        QVERIFY(saved);
        QVERIFY(FileMessage(driver) == nullptr);
        QCOMPARE(FileContent(path).toStdString(),
                 figcalc::WriteFigureText(driver.window().CurrentFigure()));
        QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.tlrfig"}));
        QVERIFY(!driver.window().isWindowModified());
    }

  private:
    // Brings the window to a state by a script of steps, from the start figure: "typed" (a new
    // value into the first Speed cell, which keeps the focus), "undone in the cell" and "redone
    // in the cell" (its typing), "pasted" (Paste Figure), "opened" (opened.tlrfig, written for
    // the case), "cleared", "undone" (the window's undo, from a list), "saved" (to saved.tlrfig).
    void Establish(WindowDriver& driver, const QString& script) {
        WriteFile(folder_->filePath(QStringLiteral("opened.tlrfig")), kVeilkinText);
        WriteFile(folder_->filePath(QStringLiteral("other.tlrfig")), kOtherText);
        int typed = 0;
        for (const QString& step : script.split(QLatin1String(", "), Qt::SkipEmptyParts)) {
            if (step == "typed") {
                driver.Enter("txtSpeed", 0, QString::number(9 - typed++));
            } else if (step == "undone in the cell") {
                driver.Press(Qt::Key_Z, Qt::ControlModifier);
            } else if (step == "redone in the cell") {
                driver.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            } else if (step == "pasted") {
                QGuiApplication::clipboard()->setText(QLatin1String(kOtherText));
                driver.Press(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
            } else if (step == "opened") {
                driver.window().OpenFigureFile(folder_->filePath(QStringLiteral("opened.tlrfig")));
            } else if (step == "cleared") {
                driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
            } else if (step == "undone") {
                driver.List("cboFaction")->setFocus();
                driver.Press(Qt::Key_Z, Qt::ControlModifier);
            } else if (step == "saved") {
                QVERIFY(Commands(driver).SaveTo(folder_->filePath(QStringLiteral("saved.tlrfig"))));
            } else {
                QFAIL(qPrintable(QStringLiteral("no step %1").arg(step)));
            }
        }
    }
    // What makes the figure go: closing the window, opening other.tlrfig, or Clear.
    void Leave(WindowDriver& driver, const QString& leaving) {
        if (leaving == "close") driver.window().close();
        if (leaving == "open") Commands(driver).OpenFile(folder_->filePath("other.tlrfig"));
        if (leaving == "clear") driver.Click(driver.Find<QPushButton>(QStringLiteral("cmdReset")));
    }

    std::unique_ptr<QTemporaryDir> folder_;  // a new one for each case
};

QTEST_MAIN(FigureFileTest)
#include "figure_file_test.moc"
