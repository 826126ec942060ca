// The commands on the figure as a whole: Copy Figure, Paste Figure, Clear, the undo and redo
// of the replacements (Clear, Paste Figure, Open), and keeping the figure in a file (Open,
// Save, Save As) with the window's title naming it. Each is an action of the window, so that
// its keys work from every widget, and the window's context menu lists them with their keys.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "figure_history.h"
#include "figure_record.h"

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace figcalc::ui {

// What the commands do to the window's figure.
struct FigureHost {
    std::function<FigureRecord()> current;             // the figure as the widgets hold it
    std::function<void(const FigureRecord&)> replace;  // shows another figure, one recompute
    std::function<void()> reset;                       // the window's reset (Clear)
};

class FigureCommands : public QObject {
    Q_OBJECT

  public:
    FigureCommands(QWidget* window, FigureHost host);

    void CopyFigure() const;
    // Replaces the figure with the clipboard's; a clipboard without one changes nothing and
    // says why in a message.
    void PasteFigure();
    // The reset, kept for an undo.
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
    // window. Opening asks first whether to keep the changes of a figure from a file.
    void OpenFile(const QString& path);
    bool SaveTo(const QString& path);
    // Whether the figure shown may go: true when it came from no file, has not changed since
    // it was opened or saved, or the user saved it or chose to discard its changes.
    bool MayDiscardChanges();
    // The figure shown changed (any edit, any replacement).
    void FigureChanged();

    // A figure file dropped anywhere on the window opens, the cells included, which would
    // otherwise take the file's address as text.
    void AcceptFileDrops();

    const QString& filePath() const { return filePath_; }
    bool isModified() const { return modified_; }

    // The figure's entries of the window's context menu: the figure commands and the step an
    // undo or redo would take.
    void AddTo(QMenu& menu) const;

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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // An action of the window, its keys working from every widget.
    QAction* NewAction(const QString& text);
    // Shows `figure` in place of the current one, which `replacement` keeps for an undo.
    void Replace(FigureReplacement replacement, const FigureRecord& figure);
    void UpdateHistoryActions();
    void SayPasteFailed(const std::string& why);
    // One message about a file: `what` failed (or happened) for `path`, and why.
    void SayAboutFile(QMessageBox::Icon icon, const QString& what, const QString& why);
    // The file the figure now belongs to, unchanged since; empty for none.
    void BelongTo(const QString& path);
    void UpdateTitle();
    // Shows the figure of the file at `path`, or says why it cannot.
    void Load(const QString& path);
    // The folder a dialog starts in: the last one this window used, or the working folder.
    QString DialogFolder() const;

    QWidget* window_;
    FigureHost host_;
    FigureHistory history_;
    QAction* copyFigure_ = nullptr;
    QAction* pasteFigure_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* saveAs_ = nullptr;
    QString caption_;   // the window's title while no file is open
    QString filePath_;  // the file the figure came from or was last saved to
    QString lastFolder_;
    bool modified_ = false;  // changed since it was opened or saved
    // The one message a failed paste shows; a second failure replaces its text.
    QPointer<QMessageBox> message_;
    QPointer<QMessageBox> fileMessage_;  // the one message about opening or saving a file
};

}  // namespace figcalc::ui
