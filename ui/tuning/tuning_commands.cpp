/*
 * Sets up four commands as actions and runs them against the figure that the host's functions
 * supply. Two of them fill comparison_, from the current figure or from a file, and a third
 * empties it; its changed signal then brings the clear action up to date. The view is made on
 * first opening, reads the same comparison_, and sends its words on through changeHeard. The file
 * path runs from the dialog through CompareWith, which reads under a progress dialog and ends
 * either in a kept figure or in a message.
 */
#include "tuning_commands.h"

#include <new>
#include <utility>
#include <variant>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTime>
#include <QWidget>

#include "figure_file.h"
#include "tuning_keys.h"

namespace figcalc::ui {

TuningCommands::TuningCommands(QWidget* window, TuningHost host, std::string decimalSeparator)
    : QObject(window),
      window_(window),
      host_(std::move(host)),
      decimalSeparator_(std::move(decimalSeparator)) {
    showView_ = NewAction(QStringLiteral("&Tuning View"), kTuningViewKeys);
    connect(showView_, &QAction::triggered, this, &TuningCommands::ShowView);
    keep_ = NewAction(QStringLiteral("&Keep for Comparison"), kKeepForComparisonKeys);
    connect(keep_, &QAction::triggered, this, &TuningCommands::KeepForComparison);
    compareWithFile_ = NewAction(QStringLiteral("Compare &with File\u2026"), kCompareWithFileKeys);
    connect(compareWithFile_, &QAction::triggered, this,
            qOverload<>(&TuningCommands::CompareWithFile));
    clearComparison_ = NewAction(QStringLiteral("Clear Co&mparison"), nullptr);
    connect(clearComparison_, &QAction::triggered, this, &TuningCommands::ClearComparison);
    connect(&comparison_, &FigureComparison::changed, this, &TuningCommands::UpdateActions);
    // Nothing has been kept yet, so no signal has set the state: this call starts the clear action
    // disabled.
    UpdateActions();
}

QAction* TuningCommands::NewAction(const QString& text, const char* keys) {
    auto* action = new QAction(text, this);
    if (keys != nullptr) action->setShortcut(QKeySequence(QLatin1String(keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works once its action belongs to a widget, so the keys need no menu to hold the
    // action.
    window_->addAction(action);
    return action;
}

void TuningCommands::UpdateActions() {
    clearComparison_->setEnabled(comparison_.kept() != nullptr);
}

// Closing the view hides it without deleting it, so later calls show the same one, with its place
// and typed target.
void TuningCommands::ShowView() {
    if (view_ == nullptr) {
        view_ = new TuningView(
            window_, {host_.figure, host_.apply, host_.undo, host_.redo, host_.markColour},
            comparison_, decimalSeparator_);
        // The commands' keys work in the view as in the window.
        view_->addActions({showView_, keep_, compareWithFile_, clearComparison_});
        connect(view_, &TuningView::changeMade, this, &TuningCommands::changeHeard);
    }
    view_->show();
    view_->raise();
    view_->activateWindow();
}

void TuningCommands::KeepForComparison() {
    const QString time = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    // The last part is a phrase for the view's note to build on: at 14:05 it reads "Compared with
    // the figure kept at 14:05, which costs...".
    comparison_.Keep(
        {host_.figure(), host_.breakDown(), QStringLiteral("the figure kept at %1").arg(time)});
    emit heard(QStringLiteral("Kept the figure for comparison"));
}

void TuningCommands::CompareWithFile() {
    QFileDialog dialog(window_, QStringLiteral("Compare with Figure File"),
                       lastFolder_.isEmpty() ? QDir::currentPath() : lastFolder_);
    dialog.setObjectName(QLatin1String(kCompareDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QLatin1String(kFigureFileFilter), QLatin1String(kAllFilesFilter)});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    CompareWith(dialog.selectedFiles().constFirst());
}

void TuningCommands::CompareWith(const QString& path) {
    const QFileInfo file(path);
    // Set before reading, so the next dialog opens in this folder even if the file turns out
    // unreadable.
    lastFolder_ = file.absolutePath();
    // A large file shows how far it is read and can be stopped, as opening one can.
    QProgressDialog progress(QStringLiteral("Reading %1\u2026").arg(file.fileName()),
                             QStringLiteral("Stop"), 0, 1000, window_);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Reaching 1000 would otherwise reset the dialog while the read may still be going on.
    progress.setAutoReset(false);
    std::variant<FigureFile, QString> read = QString();
    try {
        read = ReadFigureFile(path, [&progress](std::int64_t done, std::int64_t size) {
            // Thousandths of the file: 300 of 1200 bytes gives 250. The divisor is at least 1, so
            // an empty file does not divide by zero.
            progress.setValue(static_cast<int>(done * 1000 / std::max<std::int64_t>(size, 1)));
            // Until the dialog shows, nothing blocks the window, so keys and clicks are held back
            // from changing it mid-read. Once it shows, input must get through for Stop to work.
            QCoreApplication::processEvents(
                progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        });
        if (const auto* opened = std::get_if<FigureFile>(&read)) {
            comparison_.Keep({ReadTuningFigure(opened->figure), BreakDown(opened->figure),
                              QStringLiteral("the figure of %1").arg(file.fileName())});
            emit heard(QStringLiteral("Comparing with the figure of %1").arg(file.fileName()));
            return;
        }
    } catch (const std::bad_alloc&) {
        // Memory can also run out after a successful read, in the breakdown. Overwriting the
        // variant makes sure it holds text when the message takes it below.
        read = QStringLiteral("there is not enough memory to read it");
    }
    progress.reset();
    // On the heap, since open() returns at once and the box outlives this call; it deletes itself
    // when closed.
    auto* message =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Compare with File"),
                        QStringLiteral("The figure file %1 could not be read to compare with.")
                            .arg(file.fileName()),
                        QMessageBox::Ok, window_);
    message->setObjectName(QLatin1String(kMessageName));
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setInformativeText(std::get<QString>(read));
    // Shown without waiting for it: whatever was kept before stays kept.
    message->open();
}

void TuningCommands::ClearComparison() {
    // Callers can come here without the action, whatever its enabled state; with nothing kept,
    // nothing is announced.
    if (comparison_.kept() == nullptr) return;
    comparison_.Clear();
    emit heard(QStringLiteral("No figure kept for comparison"));
}

// The view posts itself one refresh and ignores further calls until that is handled, so a burst of
// changes costs a single refresh.
void TuningCommands::FigureChanged() {
    // Nothing at all while the view has never been opened; a flag's test while it is hidden.
    if (view_ != nullptr) view_->FigureChanged();
}

}  // namespace figcalc::ui
