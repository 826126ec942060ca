#include "figure_commands.h"

#include <new>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "figure_clipboard.h"
#include "figure_file.h"

namespace figcalc::ui {
namespace {

// The file a drag brings, when it brings files and the first is one on this machine.
QString DraggedFile(const QMimeData* dragged) {
    if (dragged == nullptr || !dragged->hasUrls()) return QString();
    const QList<QUrl> urls = dragged->urls();
    return !urls.isEmpty() && urls.constFirst().isLocalFile() ? urls.constFirst().toLocalFile()
                                                              : QString();
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Undo Clear", "Redo Paste Figure"; just "Undo" while there is nothing to undo.
QString StepText(const char* verb, std::optional<FigureReplacement> step) {
    const QString text = QLatin1String(verb);
    return step ? text + QLatin1Char(' ') + FromUtf8(ReplacementName(*step)) : text;
}

}  // namespace

FigureCommands::FigureCommands(QWidget* window, FigureHost host)
    : QObject(window), window_(window), host_(std::move(host)), caption_(window->windowTitle()) {
    copyFigure_ = NewAction(QStringLiteral("Copy Figure"));
    copyFigure_->setShortcut(QKeySequence(QLatin1String(kCopyFigureKeys)));
    connect(copyFigure_, &QAction::triggered, this, &FigureCommands::CopyFigure);
    pasteFigure_ = NewAction(QStringLiteral("Paste Figure"));
    pasteFigure_->setShortcut(QKeySequence(QLatin1String(kPasteFigureKeys)));
    connect(pasteFigure_, &QAction::triggered, this, &FigureCommands::PasteFigure);
    // The desktop's own undo and redo keys (Ctrl+Z, Ctrl+Shift+Z). A cell takes them for its
    // own typing before the window sees them, so they reach these only outside a cell.
    undo_ = NewAction(QString());
    undo_->setShortcuts(QKeySequence::Undo);
    connect(undo_, &QAction::triggered, this, &FigureCommands::Undo);
    redo_ = NewAction(QString());
    redo_->setShortcuts(QKeySequence::Redo);
    connect(redo_, &QAction::triggered, this, &FigureCommands::Redo);
    open_ = NewAction(QStringLiteral("Open\u2026"));
    open_->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open_, &QAction::triggered, this, &FigureCommands::Open);
    save_ = NewAction(QStringLiteral("Save"));
    save_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save_, &QAction::triggered, this, &FigureCommands::Save);
    saveAs_ = NewAction(QStringLiteral("Save As\u2026"));
    saveAs_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    connect(saveAs_, &QAction::triggered, this, &FigureCommands::SaveAs);
    UpdateHistoryActions();
}

QAction* FigureCommands::NewAction(const QString& text) {
    auto* action = new QAction(text, this);
    action->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(action);
    return action;
}

void FigureCommands::CopyFigure() const {
    // The figure's texts are copied for it: without the memory for a copy of a huge cell the
    // clipboard stays as it was, rather than the program ending.
    try {
        CopyFigureText(host_.current(), *QGuiApplication::clipboard());
    } catch (const std::bad_alloc&) {
    }
}

void FigureCommands::PasteFigure() {
    std::variant<FigureRecord, std::string> pasted = [] {
        try {
            return FigureOnClipboard(*QGuiApplication::clipboard());
        } catch (const std::bad_alloc&) {
            return std::variant<FigureRecord, std::string>(
                std::string("there is not enough memory for the clipboard's text"));
        }
    }();
    if (const auto* why = std::get_if<std::string>(&pasted)) {
        SayPasteFailed(*why);
        return;
    }
    Replace(FigureReplacement::PasteFigure, std::get<FigureRecord>(pasted));
}

void FigureCommands::Clear() {
    if (!MayDiscardChanges()) return;
    Replace(FigureReplacement::Clear, StartFigure());
}

void FigureCommands::ApplySuggestion(const FigureRecord& figure) {
    Replace(FigureReplacement::ApplySuggestion, figure);
}

void FigureCommands::Replace(FigureReplacement replacement, const FigureRecord& figure) {
    bool changed = true;
    try {
        FigureRecord replaced = host_.current();
        // A replacement that changes nothing leaves no step that would undo nothing.
        changed = replaced != figure;
        if (changed) history_.Record(replacement, std::move(replaced));
    } catch (const std::bad_alloc&) {
        // No memory to keep the old figure: the command still does what it says, and the
        // steps before it, which no longer lead back to what is shown, go.
        history_.Forget();
    }
    if (replacement == FigureReplacement::Clear) {
        host_.reset();  // every effect of the reset, as the Clear button always had
    } else {
        host_.replace(figure);
    }
    if (changed) FigureChanged();
    UpdateHistoryActions();
}

void FigureCommands::Undo() {
    if (!history_.NextUndo()) return;
    try {
        host_.replace(history_.Undo(host_.current()));
    } catch (const std::bad_alloc&) {
        history_.Forget();
    }
    UpdateHistoryActions();
}

void FigureCommands::Redo() {
    if (!history_.NextRedo()) return;
    try {
        host_.replace(history_.Redo(host_.current()));
    } catch (const std::bad_alloc&) {
        history_.Forget();
    }
    UpdateHistoryActions();
}

void FigureCommands::UpdateHistoryActions() {
    undo_->setText(StepText("Undo", history_.NextUndo()));
    undo_->setEnabled(history_.NextUndo().has_value());
    redo_->setText(StepText("Redo", history_.NextRedo()));
    redo_->setEnabled(history_.NextRedo().has_value());
}

void FigureCommands::AddTo(QMenu& menu) const {
    menu.addAction(copyFigure_);
    menu.addAction(pasteFigure_);
    menu.addSeparator();
    menu.addAction(undo_);
    menu.addAction(redo_);
    menu.addSeparator();
    menu.addAction(open_);
    menu.addAction(save_);
    menu.addAction(saveAs_);
}

void FigureCommands::SayPasteFailed(const std::string& why) {
    if (message_ == nullptr) {
        message_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Paste Figure"),
                                   QStringLiteral("The clipboard holds no figure to paste."),
                                   QMessageBox::Ok, window_);
        message_->setObjectName(QLatin1String(kMessageName));
        message_->setAttribute(Qt::WA_DeleteOnClose);
    }
    message_->setInformativeText(FromUtf8(why));
    // Shown without waiting for it: the figure stays as it was whether or not it is read.
    message_->open();
}

void FigureCommands::Open() {
    // Asked before the dialog, as desktop editors do: the answer may be to save first.
    if (!MayDiscardChanges()) return;
    QFileDialog dialog(window_, QStringLiteral("Open Figure"), DialogFolder());
    dialog.setObjectName(QLatin1String(kOpenDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QLatin1String(kFigureFileFilter), QLatin1String(kAllFilesFilter)});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    Load(dialog.selectedFiles().constFirst());
}

void FigureCommands::OpenFile(const QString& path) {
    if (MayDiscardChanges()) Load(path);
}

void FigureCommands::Load(const QString& path) {
    const QFileInfo file(path);
    lastFolder_ = file.absolutePath();
    // A read that takes more than a moment shows how far it is, and can be stopped; the
    // window is drawn meanwhile.
    QProgressDialog progress(QStringLiteral("Opening %1\u2026").arg(file.fileName()),
                             QStringLiteral("Stop"), 0, 1000, window_);
    progress.setObjectName(QLatin1String(kProgressName));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    std::variant<FigureFile, QString> read =
        ReadFigureFile(path, [&progress](std::int64_t done, std::int64_t size) {
            progress.setValue(static_cast<int>(done * 1000 / std::max<std::int64_t>(size, 1)));
            // The user's input waits until the dialog shows, which then keeps it from the
            // window: no second command can start in the middle of this one.
            QCoreApplication::processEvents(
                progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        });
    progress.reset();
    if (const auto* why = std::get_if<QString>(&read)) {
        SayAboutFile(QMessageBox::Warning,
                     QStringLiteral("The figure file %1 could not be opened.").arg(file.fileName()),
                     *why);
        return;
    }
    const FigureFile& opened = std::get<FigureFile>(read);
    Replace(FigureReplacement::Open, opened.figure);
    BelongTo(file.absoluteFilePath());
    if (opened.moreFigures) {
        SayAboutFile(QMessageBox::Information,
                     QStringLiteral("The file %1 holds more than one figure.").arg(file.fileName()),
                     QStringLiteral("The first of them is open; saving keeps only that one."));
    }
}

bool FigureCommands::Save() {
    return filePath_.isEmpty() ? SaveAs() : SaveTo(filePath_);
}

bool FigureCommands::SaveAs() {
    QFileDialog dialog(window_, QStringLiteral("Save Figure As"), DialogFolder());
    dialog.setObjectName(QLatin1String(kSaveDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QLatin1String(kFigureFileFilter), QLatin1String(kAllFilesFilter)});
    dialog.setDefaultSuffix(QLatin1String(kFigureFileSuffix));
    // A new file's name is made of nothing the user did not type: no faction, no cost.
    dialog.selectFile(filePath_.isEmpty()
                          ? QDir(DialogFolder()).filePath(QLatin1String(kNewFigureFileName))
                          : filePath_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SaveTo(dialog.selectedFiles().constFirst());
}

bool FigureCommands::SaveTo(const QString& path) {
    const QFileInfo file(path);
    lastFolder_ = file.absolutePath();
    std::optional<QString> failure;
    try {
        failure = SaveFigureFile(path, host_.current());
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("there is not enough memory to write the figure");
    }
    if (failure) {
        SayAboutFile(QMessageBox::Warning,
                     QStringLiteral("The figure could not be saved to %1.").arg(file.fileName()),
                     *failure);
        return false;
    }
    BelongTo(file.absoluteFilePath());
    return true;
}

bool FigureCommands::MayDiscardChanges() {
    // A figure that was never kept goes as the window always let it: at once.
    if (filePath_.isEmpty() || !modified_) return true;
    QMessageBox question(QMessageBox::Warning, caption_,
                         QStringLiteral("The figure of %1 has changed since it was saved.")
                             .arg(QFileInfo(filePath_).fileName()),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window_);
    question.setObjectName(QLatin1String(kSaveQuestionName));
    question.setInformativeText(QStringLiteral("Save the changes?"));
    question.setDefaultButton(QMessageBox::Save);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
        case QMessageBox::Save:
            return Save();
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

void FigureCommands::FigureChanged() {
    if (modified_) return;
    modified_ = true;
    UpdateTitle();
}

void FigureCommands::BelongTo(const QString& path) {
    filePath_ = path;
    modified_ = false;
    UpdateTitle();
}

void FigureCommands::UpdateTitle() {
    if (filePath_.isEmpty()) {
        window_->setWindowTitle(caption_);
        window_->setWindowModified(false);
        return;
    }
    // The desktop's modified mark stands where "[*]" does, while the figure has changed.
    window_->setWindowFilePath(filePath_);
    window_->setWindowTitle(QFileInfo(filePath_).fileName() + QStringLiteral("[*] \u2014 ") +
                            caption_);
    window_->setWindowModified(modified_);
}

QString FigureCommands::DialogFolder() const {
    return lastFolder_.isEmpty() ? QDir::currentPath() : lastFolder_;
}

void FigureCommands::SayAboutFile(QMessageBox::Icon icon, const QString& what, const QString& why) {
    if (fileMessage_ == nullptr) {
        fileMessage_ = new QMessageBox(window_);
        fileMessage_->setObjectName(QLatin1String(kFileMessageName));
        fileMessage_->setAttribute(Qt::WA_DeleteOnClose);
        fileMessage_->setStandardButtons(QMessageBox::Ok);
    }
    fileMessage_->setWindowTitle(caption_);
    fileMessage_->setIcon(icon);
    fileMessage_->setText(what);
    fileMessage_->setInformativeText(why);
    fileMessage_->open();
}

void FigureCommands::AcceptFileDrops() {
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
    for (QWidget* child : window_->findChildren<QWidget*>()) {
        if (child->acceptDrops()) child->installEventFilter(this);
    }
}

bool FigureCommands::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DraggedFile(drag->mimeData()).isEmpty()) break;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = DraggedFile(drop->mimeData());
            if (file.isEmpty()) break;
            drop->acceptProposedAction();
            // After the drop has ended: the question and the messages are windows of their own,
            // which must not open while the dragging program still waits for the drop's end.
            QTimer::singleShot(0, this, [this, file] { OpenFile(file); });
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace figcalc::ui
