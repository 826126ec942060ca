#include "figure_commands.h"

#include <new>
#include <utility>

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include "figure_clipboard.h"

namespace figcalc::ui {
namespace {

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
    : QObject(window), window_(window), host_(std::move(host)) {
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
    Replace(FigureReplacement::Clear, StartFigure());
}

void FigureCommands::Replace(FigureReplacement replacement, const FigureRecord& figure) {
    try {
        FigureRecord replaced = host_.current();
        // A replacement that changes nothing leaves no step that would undo nothing.
        if (replaced != figure) history_.Record(replacement, std::move(replaced));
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

}  // namespace figcalc::ui
