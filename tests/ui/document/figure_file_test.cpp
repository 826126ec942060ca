// Figures kept in files: Open, Save and Save As through the dialogs, the title and its
// modified mark, the question before a changed figure goes, files that cannot be opened and
// saves that fail, and the undo of Open.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractItemView>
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
#include <functional>
#include <memory>

#include "figure_commands.h"
#include "figure_file.h"
#include "figure_text.h"
#include "window_driver.h"

using figcalc::FigureRecord;
using figcalc::ui::FigureCommands;
using figcalc::ui::testing_support::WindowDriver;

namespace {

const QString kCaption = QStringLiteral("TLR Figure Cost Calculator");

const char* const kVeilkinText =
    "Talonreach figure\n"
    "Faction\tVeilkin\n"
    "Speed\t7\t6\n"
    "Speed ability\tCharge\n"
    "Damage\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t3\n"
    "Damage ability\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\tNone\t"
    "Necromancy\n";

FigureRecord Read(const char* text) {
    auto read = figcalc::ReadFigureText(text);
    if (!std::holds_alternative<FigureRecord>(read)) qFatal("a test figure does not read");
    return std::get<FigureRecord>(read);
}

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

FigureCommands& Commands(WindowDriver& driver) {
    return *driver.window().findChild<FigureCommands*>();
}

// Answers the next modal dialog the window opens, once it is shown: `answer` gets it and its
// object name. A dialog that never comes fails the test where it waits.
class DialogAnswer {
  public:
    explicit DialogAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || !dialog->isVisible()) return;
            timer_.stop();
            seen_ = dialog->objectName();
            answer_(dialog);
        });
        timer_.start();
    }
    const QString& seen() const { return seen_; }

  private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QString seen_;
};

// Picks `path` in a file dialog; `suggested` gets what the dialog offered.
std::function<void(QWidget*)> ChooseFile(const QString& path, QStringList* suggested = nullptr,
                                         QString* folder = nullptr) {
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr) return;
        if (suggested) *suggested = dialog->selectedFiles();
        if (folder) *folder = dialog->directory().absolutePath();
        // Typed into the name field, as a person does, and taken at once: the dialog lists
        // its folder in the background, and a file it selects in the list there would win
        // over the typed name.
        for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>()) {
            if (list->selectionModel() != nullptr) list->selectionModel()->clearSelection();
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            qWarning("the file dialog has no name field");
            dialog->reject();  // the test then fails on what was not opened or saved
            return;
        }
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own Open or Save button
    };
}

std::function<void(QWidget*)> Answer(QMessageBox::StandardButton button) {
    return [=](QWidget* widget) {
        if (auto* question = qobject_cast<QMessageBox*>(widget)) question->button(button)->click();
    };
}

QMessageBox* FileMessage(WindowDriver& driver) {
    return driver.window().findChild<QMessageBox*>(QLatin1String(FigureCommands::kFileMessageName));
}

QString Title(const QString& name) {
    return name + QStringLiteral("[*] \u2014 ") + kCaption;
}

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
        QTest::newRow("too large") << "huge"
                                   << "more than";
        QTest::newRow("no permission") << "unreadable"
                                       << "ermission";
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
        if (kind == "huge") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(figcalc::ui::kLargestFigureFile + 1));  // sparse: no disk used
        }
        if (kind == "unreadable") {
            if (geteuid() == 0) QSKIP("root reads every file");
            WriteFile(path, kVeilkinText);
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        WindowDriver driver;
        driver.Enter("txtSpeed", 3, "5");
        const FigureRecord before = driver.window().CurrentFigure();
        const QString cost = driver.Cost();
        driver.window().OpenFigureFile(path);
        QCOMPARE(driver.window().CurrentFigure(), before);
        QCOMPARE(driver.Cost(), cost);
        QCOMPARE(driver.window().windowTitle(), kCaption);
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

    // A figure that was never saved, or is unchanged since, closes at once.
    void anUnchangedOrNeverSavedFigureClosesAtOnce() {
        const QString path = folder_->filePath(QStringLiteral("same.tlrfig"));
        WriteFile(path, kVeilkinText);
        for (bool fromFile : {false, true}) {
            WindowDriver driver;
            if (fromFile) driver.window().OpenFigureFile(path);
            if (!fromFile) driver.Enter("txtSpeed", 0, "8");
            DialogAnswer unexpected(Answer(QMessageBox::Cancel));
            QVERIFY(driver.window().close());
            QVERIFY(unexpected.seen().isEmpty());
        }
    }

    // Open and Clear over a changed figure ask too; a discarded Clear can still be undone, and
    // Open itself is undone like Clear.
    void openAndClearOverAChangedFigure() {
        const QString path = folder_->filePath(QStringLiteral("first.tlrfig"));
        WriteFile(path, kVeilkinText);
        WindowDriver driver;
        driver.Enter("txtAttack", 0, "6");
        const FigureRecord byHand = driver.window().CurrentFigure();
        driver.window().OpenFigureFile(path);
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
        // Back past the Clear to the Open, and past it to the figure typed before.
        driver.Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(driver.window().CurrentFigure(), byHand);
        QCOMPARE(driver.Cost(), QString::fromStdString(driver.EngineCost()));
        QCOMPARE(driver.window().windowTitle(), Title(QStringLiteral("first.tlrfig")));
        QVERIFY(driver.window().isWindowModified());
        driver.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(driver.window().CurrentFigure(), edited);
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

  private:
    std::unique_ptr<QTemporaryDir> folder_;  // a new one for each case
};

QTEST_MAIN(FigureFileTest)
#include "figure_file_test.moc"
