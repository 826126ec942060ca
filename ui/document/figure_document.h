// The figure as a document: which file it belongs to, whether it has changed since it was
// opened or saved, and the undo history of its whole-figure replacements. They are the state of
// this one object, and every command changes them together: undoing an Open brings back the
// figure before it with the file it belonged to and how it stood against that file, so that
// nothing an undo or a redo does can make Save write a figure to a file it did not come from.
//
// The widgets hold the figure; the document reaches it through a FigureHost and holds no
// widget. Whether the figure has changed is told on every edit, from stamps (figure_state.h):
// a cell's typing undone back to the saved text is unchanged again, at no cost per keystroke
// beyond the 48 cells' revisions and codes. A figure that was never saved has changed when it
// is not the start figure.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "figure_history.h"
#include "figure_state.h"

namespace figcalc::ui {

// What the document does to the window's figure.
struct FigureHost {
    std::function<FigureRecord()> current;  // the figure as the widgets hold it
    std::function<FigureStamp()> stamp;     // its stamp, without reading its texts
    std::function<bool()> isStartFigure;    // whether it is the start figure, as cheaply
    // Shows another figure, one recompute; with `kept`, the stamp it had when it was kept, each
    // cell whose text is then the figure's takes its revision back.
    std::function<void(const FigureRecord&, const FigureStamp* kept)> replace;
    std::function<void()> reset;  // the window's reset (Clear)
};

class FigureDocument : public QObject {
    Q_OBJECT

  public:
    explicit FigureDocument(FigureHost host, QObject* parent = nullptr);

    // The file the figure belongs to: the one it was opened from or last saved to; empty for a
    // figure never saved.
    const FileName& file() const { return binding_.file; }
    // Whether the figure has changed since it was opened or saved; for one never saved,
    // whether it is other than the start figure.
    bool isModified() const { return modified_; }
    // The figure as the widgets hold it now.
    FigureRecord Figure() const { return host_.current(); }

    // The whole figure replaced (Clear: the window's reset; Paste Figure: `figure`), the one
    // before kept for an undo. The file stays.
    void Replace(FigureReplacement replacement, const FigureRecord& figure);
    // `figure` read from `file` is shown; the figure belongs to `file`, unchanged. The figure
    // and the file before are kept for an undo.
    void Open(const FileName& file, const FigureRecord& figure);
    // Writes the figure to `file`, which it then belongs to, unchanged: what failed, if it did.
    // Not a step of the history.
    std::optional<QString> SaveTo(const FileName& file);

    std::optional<FigureReplacement> NextUndo() const { return history_.NextUndo(); }
    std::optional<FigureReplacement> NextRedo() const { return history_.NextRedo(); }
    void Undo();
    void Redo();

    // The widgets changed the figure (an edit, not a command of the document's).
    void FigureEdited();

  signals:
    // file() or isModified() changed.
    void fileStateChanged();
    // NextUndo() or NextRedo() changed.
    void historyChanged();

  private:
    FigureState Capture() const;
    // Takes the history's last step back (undo) or again (redo).
    void Take(bool undo);
    // Tells isModified() anew from the figure shown; says so when it or the file changed.
    void Update(const FileName& fileBefore);

    FigureHost host_;
    FigureHistory history_;
    FileBinding binding_;
    bool modified_ = false;
    // While a command of the document's replaces the figure: the widgets' notes of each
    // change wait for its end, when the figure is whole again.
    bool replacing_ = false;
};

}  // namespace figcalc::ui
