// The commands on the figure as a whole: Copy Figure, Paste Figure, Clear, the undo and redo
// of the replacements (Clear, Paste Figure, Open), and keeping the figure in a file (Open,
// Save, Save As) with the window's title naming it. Each is an action of the window, so that
// its keys work from every widget, and the window's menus list them with their keys. What each
// did is heard, once: "Pasted the figure", "Undid Clear", "Saved fig1.tlrfig". What the figure
// is, which file it belongs to and its history are the figure document's; this is the window's
// side of it: the dialogs, the questions, the messages, the title and what is heard.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <string>

#include "announcement.h"
#include "figure_document.h"
#include "figure_record.h"
#include "file_name.h"
#include "pending_paste.h"

class QAction;
class QPoint;
class QWidget;

namespace figcalc::ui {

class FigureCommands : public QObject {
    Q_OBJECT

  public:
    FigureCommands(QWidget* window, FigureHost host);

    void CopyFigure();
    // Replaces the figure with the clipboard's; a clipboard without one changes nothing and
    // says why in a message. Another program's text may take a while: the figure is replaced
    // once it has arrived, unless Escape, another paste, another replacement of the figure or
    // the window's closing comes first.
    void PasteFigure();
    bool isPastingFigure() const;
    // The reset, kept for an undo; a changed figure asks first whether to save it.
    void Clear();
    // Shows `figure`, the current one with a tuning suggestion made, kept for an undo.
    void ApplySuggestion(const FigureRecord& figure);
    void Undo();
    void Redo();

    // Open asks for a figure file and shows its figure; Save writes the figure to the file it
    // came from (asking for a name when there is none), Save As to a new one.
    void Open();
    bool Save();
    bool SaveAs();
    // The same without a dialog: for a file named on the command line or dropped on the
    // window. Opening asks first whether to save a changed figure.
    void OpenFile(const FileName& name);
    void OpenFile(const QString& path) { OpenFile(FileName::FromPath(path)); }
    bool SaveTo(const FileName& name);
    bool SaveTo(const QString& path) { return SaveTo(FileName::FromPath(path)); }

    // What is about to make the figure shown go.
    enum class Leaving { Close, Open, Clear };
    // Whether the figure shown may go: true when it has not changed since it was opened or
    // saved (or, never saved, is the start figure), or when the user, asked, saved it or chose
    // to let it go.
    bool MayDiscardChanges(Leaving leaving);
    // The widgets changed the figure (an edit).
    void NoteFigureEdited();

    // A figure file dropped anywhere on the window opens, the cells included, which would
    // otherwise take the file's address as text. The drop is taken as a copy, never a move.
    void AcceptFileDrops();

    const FigureDocument& document() const { return *document_; }

    // The commands' actions, for the window's menus; Undo and Redo name the step they take.
    QAction* copyFigureAction() const { return copyFigure_; }
    QAction* pasteFigureAction() const { return pasteFigure_; }
    QAction* clearAction() const { return clear_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* openAction() const { return open_; }
    QAction* saveAction() const { return save_; }
    QAction* saveAsAction() const { return saveAs_; }

    // Ctrl and Alt with the letters of the desktop's copy and paste: no line edit binds Ctrl+Alt
    // (the cells keep Ctrl+C and Ctrl+V), and Ctrl+Shift+C is Copy Cost's.
    static constexpr const char* kCopyFigureKeys = "Ctrl+Alt+C";
    static constexpr const char* kPasteFigureKeys = "Ctrl+Alt+V";
    static constexpr const char* kMessageName = "pasteFigureMessage";
    static constexpr const char* kFileMessageName = "figureFileMessage";
    static constexpr const char* kSaveQuestionName = "saveChangesQuestion";
    static constexpr const char* kOpenDialogName = "openFigureDialog";
    static constexpr const char* kSaveDialogName = "saveFigureDialog";
    static constexpr const char* kProgressName = "openFigureProgress";

  signals:
    // A command did what it says, and a screen reader should hear so: "Pasted the figure".
    void heard(const QString& result, CostInResult cost);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // An action of the window, its keys working from every widget.
    QAction* NewAction(const QString& text);
    void UpdateHistoryActions();
    void FigureArrived(const ClipboardText& pasted);
    // A figure still on its way from another program would replace the one chosen since.
    void CancelPastingFigure();
    void SayPasteFailed(const std::string& why);
    // One message about a file: `what` failed (or happened) for `path`, and why.
    void SayAboutFile(QMessageBox::Icon icon, const QString& what, const QString& why);
    void UpdateTitle();
    // Shows the figure of the file `name`, or says why it cannot; whether it did.
    bool Load(const FileName& name);
    // Opens the first of the files dropped on the window, and says that the others were not.
    void OpenDropped(const QList<FileName>& files);
    // The folder a dialog starts in: the last one this window used, or the working folder.
    QString DialogFolder() const;

    QWidget* window_;
    FigureDocument* document_;
    QAction* copyFigure_ = nullptr;
    QAction* pasteFigure_ = nullptr;
    QAction* clear_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* saveAs_ = nullptr;
    QString caption_;  // the window's title for the start figure
    QString lastFolder_;
    // The one message a failed paste shows; a second failure replaces its text.
    QPointer<QMessageBox> message_;
    QPointer<PendingPaste> pasting_;     // the figure on its way from another program
    QPointer<QMessageBox> fileMessage_;  // the one message about opening or saving a file
};

}  // namespace figcalc::ui
