#include "figure_commands.h"

#include <new>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "figure_clipboard.h"
#include "figure_file.h"
#include "pending_paste.h"
#include "shown_text.h"

namespace figcalc::ui {
namespace {

using Cost = CostInResult;

// The files a drag brings that are on this machine, in the order it gives them.
QList<FileName> DraggedFiles(const QMimeData* dragged) {
    QList<FileName> files;
    if (dragged == nullptr || !dragged->hasUrls()) return files;
    for (const QUrl& url : dragged->urls()) {
        if (std::optional<FileName> file = FileName::FromUrl(url)) files.append(*file);
    }
    return files;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "&Undo Clear", "&Redo Paste Figure"; just "&Undo" while there is nothing to undo.
QString StepText(const char* verb, std::optional<FigureReplacement> step) {
    const QString text = QLatin1String(verb);
    return step ? text + QLatin1Char(' ') + FromUtf8(ReplacementName(*step)) : text;
}

// The words of the question before a changed figure goes, by what makes it go.
struct LeavingWords {
    const char* before;   // "before closing"
    const char* discard;  // the button that lets the changes go
};
constexpr LeavingWords kLeavingWords[] = {
    {"before closing", "Close without Saving"},
    {"before opening another figure", "Open without Saving"},
    {"before clearing it", "Clear without Saving"},
};

// A title's "[*]" stands for the modified mark: one in a file's name is written twice to be
// shown as it is.
QString InTitle(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

// The names of `files` in a sentence, the first few of them when there are many.
QString NameList(const QList<FileName>& files) {
    constexpr qsizetype kNamed = 5;
    QStringList names;
    for (qsizetype i = 0; i < std::min(files.size(), kNamed); ++i)
        names.append(files[i].shownFileName());
    QString list = names.join(QLatin1String(", "));
    if (files.size() > kNamed) list += QStringLiteral(" and %1 more").arg(files.size() - kNamed);
    return list;
}

// "Undid Clear": what an undo or redo of `step` did, as it is heard.
QString StepDone(const char* verb, FigureReplacement step) {
    return QLatin1String(verb) + QLatin1Char(' ') + FromUtf8(ReplacementName(step));
}

}  // namespace

FigureCommands::FigureCommands(QWidget* window, FigureHost host)
    : QObject(window),
      window_(window),
      document_(new FigureDocument(std::move(host), this)),
      caption_(window->windowTitle()) {
    connect(document_, &FigureDocument::fileStateChanged, this, &FigureCommands::UpdateTitle);
    connect(document_, &FigureDocument::historyChanged, this,
            &FigureCommands::UpdateHistoryActions);
    copyFigure_ = NewAction(QStringLiteral("Copy &Figure"));
    copyFigure_->setShortcut(QKeySequence(QLatin1String(kCopyFigureKeys)));
    connect(copyFigure_, &QAction::triggered, this, &FigureCommands::CopyFigure);
    pasteFigure_ = NewAction(QStringLiteral("&Paste Figure"));
    pasteFigure_->setShortcut(QKeySequence(QLatin1String(kPasteFigureKeys)));
    connect(pasteFigure_, &QAction::triggered, this, &FigureCommands::PasteFigure);
    clear_ = NewAction(QStringLiteral("C&lear"));
    connect(clear_, &QAction::triggered, this, &FigureCommands::Clear);
    // The desktop's own undo and redo keys (Ctrl+Z, Ctrl+Shift+Z). A cell takes them for its
    // own typing before the window sees them, so they reach these only outside a cell.
    undo_ = NewAction(QString());
    undo_->setShortcuts(QKeySequence::Undo);
    connect(undo_, &QAction::triggered, this, &FigureCommands::Undo);
    redo_ = NewAction(QString());
    redo_->setShortcuts(QKeySequence::Redo);
    connect(redo_, &QAction::triggered, this, &FigureCommands::Redo);
    open_ = NewAction(QStringLiteral("&Open\u2026"));
    open_->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open_, &QAction::triggered, this, &FigureCommands::Open);
    save_ = NewAction(QStringLiteral("&Save"));
    save_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save_, &QAction::triggered, this, &FigureCommands::Save);
    saveAs_ = NewAction(QStringLiteral("Save &As\u2026"));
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

void FigureCommands::CopyFigure() {
    // The figure's texts are copied for it: without the memory for a copy of a huge cell the
    // clipboard stays as it was, rather than the program ending.
    try {
        CopyFigureText(document_->Figure(), *QGuiApplication::clipboard());
    } catch (const std::bad_alloc&) {
        return;
    }
    emit heard(QStringLiteral("Copied the figure"), Cost::Unchanged);
}

void FigureCommands::PasteFigure() {
    CancelPastingFigure();
    pasting_ = PendingPaste::Start(QClipboard::Clipboard, window_,
                                   QStringLiteral("the figure on the clipboard"),
                                   [this](ClipboardText pasted) {
                                       pasting_ = nullptr;
                                       FigureArrived(pasted);
                                   });
}

bool FigureCommands::isPastingFigure() const {
    return pasting_ != nullptr && pasting_->isRunning();
}

void FigureCommands::FigureArrived(const ClipboardText& pasted) {
    std::variant<FigureRecord, std::string> figure = [&pasted] {
        try {
            return FigureInPastedText(pasted);
        } catch (const std::bad_alloc&) {
            return std::variant<FigureRecord, std::string>(
                std::string("there is not enough memory for the clipboard's text"));
        }
    }();
    if (const auto* why = std::get_if<std::string>(&figure)) {
        SayPasteFailed(*why);
        return;
    }
    document_->Replace(FigureReplacement::PasteFigure, std::get<FigureRecord>(figure));
    emit heard(QStringLiteral("Pasted the figure"), Cost::Said);
}

void FigureCommands::CancelPastingFigure() {
    if (pasting_ != nullptr) pasting_->Cancel();
}

void FigureCommands::Clear() {
    if (!MayDiscardChanges(Leaving::Clear)) return;
    CancelPastingFigure();
    document_->Replace(FigureReplacement::Clear, StartFigure());
    emit heard(QStringLiteral("Cleared"), Cost::Implied);
}

void FigureCommands::ApplySuggestion(const FigureRecord& figure) {
    CancelPastingFigure();
    document_->Replace(FigureReplacement::ApplySuggestion, figure);
}

void FigureCommands::Undo() {
    const std::optional<FigureReplacement> step = document_->NextUndo();
    if (!step) return;
    CancelPastingFigure();
    document_->Undo();
    emit heard(StepDone("Undid", *step), Cost::Said);
}

void FigureCommands::Redo() {
    const std::optional<FigureReplacement> step = document_->NextRedo();
    if (!step) return;
    CancelPastingFigure();
    document_->Redo();
    emit heard(StepDone("Redid", *step), Cost::Said);
}

void FigureCommands::NoteFigureEdited() {
    document_->FigureEdited();
}

void FigureCommands::UpdateHistoryActions() {
    undo_->setText(StepText("&Undo", document_->NextUndo()));
    undo_->setEnabled(document_->NextUndo().has_value());
    redo_->setText(StepText("&Redo", document_->NextRedo()));
    redo_->setEnabled(document_->NextRedo().has_value());
}

void FigureCommands::SayPasteFailed(const std::string& why) {
    if (message_ == nullptr) {
        message_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Paste Figure"),
                                   QStringLiteral("The clipboard holds no figure to paste."),
                                   QMessageBox::Ok, window_);
        message_->setObjectName(QLatin1String(kMessageName));
        message_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The reason quotes the clipboard's text, which may hold anything.
    message_->setInformativeText(ShownUtf8(why));
    // Shown without waiting for it: the figure stays as it was whether or not it is read.
    message_->open();
}

void FigureCommands::Open() {
    // Asked before the dialog, as desktop editors do: the answer may be to save first.
    if (!MayDiscardChanges(Leaving::Open)) return;
    QFileDialog dialog(window_, QStringLiteral("Open Figure"), DialogFolder());
    dialog.setObjectName(QLatin1String(kOpenDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QLatin1String(kFigureFileFilter), QLatin1String(kAllFilesFilter)});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    Load(FileName::FromPath(dialog.selectedFiles().constFirst()));
}

void FigureCommands::OpenFile(const FileName& name) {
    if (MayDiscardChanges(Leaving::Open)) Load(name);
}

void FigureCommands::OpenDropped(const QList<FileName>& files) {
    if (files.isEmpty() || !MayDiscardChanges(Leaving::Open)) return;
    const FileName& first = files.constFirst();
    const bool opened = Load(first);
    if (files.size() == 1) return;
    const QString others = NameList(files.mid(1));
    if (!opened) {
        // The message says why the first did not open; what became of the others goes with it.
        fileMessage_->setInformativeText(
            fileMessage_->informativeText() +
            QStringLiteral("\n\nThe other files dropped with it were not opened either: %1.")
                .arg(others));
        return;
    }
    SayAboutFile(
        QMessageBox::Information,
        QStringLiteral("%1 files were dropped; only the first, %2, was opened.")
            .arg(files.size())
            .arg(first.shownFileName()),
        QStringLiteral("The window holds one figure at a time. Not opened: %1.").arg(others));
}

bool FigureCommands::Load(const FileName& given) {
    const FileName name = given.Absolute();
    lastFolder_ = name.folder();
    // A read that takes more than a moment shows how far it is, and can be stopped; the
    // window is drawn meanwhile.
    QProgressDialog progress(QStringLiteral("Opening %1\u2026").arg(name.shownFileName()),
                             QStringLiteral("Stop"), 0, 1000, window_);
    progress.setObjectName(QLatin1String(kProgressName));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    std::variant<FigureFile, QString> read =
        ReadFigureFile(name, [&progress](std::int64_t done, std::int64_t size) {
            progress.setValue(static_cast<int>(done * 1000 / std::max<std::int64_t>(size, 1)));
            // The user's input waits until the dialog shows, which then keeps it from the
            // window: no second command can start in the middle of this one.
            QCoreApplication::processEvents(
                progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        });
    progress.reset();
    if (const auto* why = std::get_if<QString>(&read)) {
        SayAboutFile(
            QMessageBox::Warning,
            QStringLiteral("The figure file %1 could not be opened.").arg(name.shownFileName()),
            *why);
        return false;
    }
    const FigureFile& opened = std::get<FigureFile>(read);
    CancelPastingFigure();
    document_->Open(name, opened.figure);
    emit heard(QStringLiteral("Opened %1").arg(name.shownFileName()), Cost::Said);
    if (opened.moreFigures) {
        SayAboutFile(
            QMessageBox::Information,
            QStringLiteral("The file %1 holds more than one figure.").arg(name.shownFileName()),
            QStringLiteral("The first of them is open; saving keeps only that one."));
    }
    return true;
}

bool FigureCommands::Save() {
    const FileName& file = document_->file();
    return file.isEmpty() ? SaveAs() : SaveTo(file);
}

bool FigureCommands::SaveAs() {
    QFileDialog dialog(window_, QStringLiteral("Save Figure As"), DialogFolder());
    dialog.setObjectName(QLatin1String(kSaveDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QLatin1String(kFigureFileFilter), QLatin1String(kAllFilesFilter)});
    dialog.setDefaultSuffix(QLatin1String(kFigureFileSuffix));
    // A new file's name is made of nothing the user did not type: no faction, no cost.
    const FileName& file = document_->file();
    dialog.selectFile(file.isEmpty()
                          ? QDir(DialogFolder()).filePath(QLatin1String(kNewFigureFileName))
                          : file.path());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SaveTo(FileName::FromPath(dialog.selectedFiles().constFirst()));
}

bool FigureCommands::SaveTo(const FileName& given) {
    const FileName name = given.Absolute();
    lastFolder_ = name.folder();
    if (std::optional<QString> failure = document_->SaveTo(name)) {
        SayAboutFile(
            QMessageBox::Warning,
            QStringLiteral("The figure could not be saved to %1.").arg(name.shownFileName()),
            *failure);
        return false;
    }
    emit heard(QStringLiteral("Saved %1").arg(name.shownFileName()), Cost::Unchanged);
    return true;
}

bool FigureCommands::MayDiscardChanges(Leaving leaving) {
    // The start figure, or one unchanged since it was opened or saved, goes at once.
    if (!document_->isModified()) return true;
    const LeavingWords& words = kLeavingWords[static_cast<std::size_t>(leaving)];
    const FileName& file = document_->file();
    const bool untitled = file.isEmpty();
    const QString before = QLatin1String(words.before);
    QMessageBox question(QMessageBox::Warning, caption_,
                         untitled ? QStringLiteral("Save the figure %1?").arg(before)
                                  : QStringLiteral("Save the changes to \u201c%1\u201d %2?")
                                        .arg(file.shownFileName(), before),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window_);
    question.setObjectName(QLatin1String(kSaveQuestionName));
    question.setInformativeText(untitled ? QStringLiteral("It is not in any file yet.")
                                         : QStringLiteral("They are not in the file yet."));
    // Save asks for a name first when there is none, which "…" says, as desktop editors do.
    question.button(QMessageBox::Save)
        ->setText(untitled ? QStringLiteral("Save\u2026") : QStringLiteral("Save"));
    question.button(QMessageBox::Discard)->setText(QLatin1String(words.discard));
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

void FigureCommands::UpdateTitle() {
    const FileName& file = document_->file();
    // The desktop's modified mark stands where "[*]" does, while the figure has changed.
    if (file.isEmpty()) {
        window_->setWindowFilePath(QString());
        window_->setWindowTitle(document_->isModified()
                                    ? QStringLiteral("Untitled figure[*] \u2014 ") + caption_
                                    : caption_);
    } else {
        window_->setWindowFilePath(file.shown());
        window_->setWindowTitle(InTitle(file.shownFileName()) + QStringLiteral("[*] \u2014 ") +
                                caption_);
    }
    window_->setWindowModified(document_->isModified());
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
            if (DraggedFiles(drag->mimeData()).isEmpty()) break;
            // Taken as a copy, never a move: a file manager told of a move deletes the file
            // once it is dropped. A drag that offers no copy is refused, and its files'
            // addresses go into no cell either.
            if (drag->possibleActions() & Qt::CopyAction) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<FileName> files = DraggedFiles(drop->mimeData());
            if (files.isEmpty()) break;
            if (!(drop->possibleActions() & Qt::CopyAction)) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // After the drop has ended: the question and the messages are windows of their own,
            // which must not open while the dragging program still waits for the drop's end.
            QTimer::singleShot(0, this, [this, files] { OpenDropped(files); });
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace figcalc::ui
