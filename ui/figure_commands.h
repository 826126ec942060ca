// The commands on the figure as a whole: Copy Figure, Paste Figure, Clear, and the undo and
// redo of the replacements (Clear, Paste Figure). Each is an action of the window, so that its
// keys work from every widget, and the window's context menu lists them with their keys.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "figure_history.h"
#include "figure_record.h"

class QAction;
class QMenu;
class QMessageBox;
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
    void Undo();
    void Redo();

    // The figure's entries of the window's context menu: the figure commands and the step an
    // undo or redo would take.
    void AddTo(QMenu& menu) const;

    // Ctrl and Alt with the letters of the desktop's copy and paste: no line edit binds Ctrl+Alt
    // (the cells keep Ctrl+C and Ctrl+V), and Ctrl+Shift+C is Copy Cost's.
    static constexpr const char* kCopyFigureKeys = "Ctrl+Alt+C";
    static constexpr const char* kPasteFigureKeys = "Ctrl+Alt+V";
    static constexpr const char* kMessageName = "pasteFigureMessage";

  private:
    // An action of the window, its keys working from every widget.
    QAction* NewAction(const QString& text);
    // Shows `figure` in place of the current one, which `replacement` keeps for an undo.
    void Replace(FigureReplacement replacement, const FigureRecord& figure);
    void UpdateHistoryActions();
    void SayPasteFailed(const std::string& why);

    QWidget* window_;
    FigureHost host_;
    FigureHistory history_;
    QAction* copyFigure_ = nullptr;
    QAction* pasteFigure_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    // The one message a failed paste shows; a second failure replaces its text.
    QPointer<QMessageBox> message_;
};

}  // namespace figcalc::ui
