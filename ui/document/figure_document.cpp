#include "figure_document.h"

#include <new>
#include <utility>

#include "figure_file.h"

namespace figcalc::ui {
namespace {

// Holds a flag for the length of a command.
class Holding {
  public:
    explicit Holding(bool& flag) : flag_(flag) { flag_ = true; }
    ~Holding() { flag_ = false; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

  private:
    bool& flag_;
};

}  // namespace

FigureDocument::FigureDocument(FigureHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {}

FigureState FigureDocument::Capture() const {
    return {host_.current(), host_.stamp()};
}

void FigureDocument::Replace(FigureReplacement replacement, const FigureRecord& figure) {
    const FileName fileBefore = binding_.file;
    {
        Holding replacing(replacing_);
        try {
            FigureState replaced = Capture();
            // A replacement that changes nothing leaves no step that would undo nothing.
            if (replaced.figure != figure) history_.Record(replacement, std::move(replaced));
        } catch (const std::bad_alloc&) {
            // No memory to keep the old figure: the command still does what it says, and the
            // steps before it, which no longer lead back to what is shown, go.
            history_.Forget();
        }
        if (replacement == FigureReplacement::Clear) {
            host_.reset();  // every effect of the reset, as the Clear button always had
        } else {
            host_.replace(figure, nullptr);
        }
    }
    Update(fileBefore);
    emit historyChanged();
}

void FigureDocument::Open(const FileName& file, const FigureRecord& figure) {
    const FileName fileBefore = binding_.file;
    {
        Holding replacing(replacing_);
        try {
            FigureState replaced = Capture();
            // Opening again the file shown, unchanged, changes nothing to undo.
            const bool same = replaced.figure == figure && file == binding_.file && !modified_;
            if (!same) history_.Record(FigureReplacement::Open, std::move(replaced), binding_);
        } catch (const std::bad_alloc&) {
            history_.Forget();
        }
        host_.replace(figure, nullptr);
        binding_ = {file, host_.stamp()};
    }
    Update(fileBefore);
    emit historyChanged();
}

std::optional<QString> FigureDocument::SaveTo(const FileName& file) {
    const FileName fileBefore = binding_.file;
    std::optional<QString> failure;
    try {
        // The stamp of the very figure written: nothing changes it between the two.
        FigureState written = Capture();
        failure = SaveFigureFile(file, written.figure);
        if (!failure) binding_ = {file, std::move(written.stamp)};
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("there is not enough memory to write the figure");
    }
    Update(fileBefore);
    return failure;
}

void FigureDocument::Undo() {
    if (history_.NextUndo()) Take(true);
}

void FigureDocument::Redo() {
    if (history_.NextRedo()) Take(false);
}

void FigureDocument::Take(bool undo) {
    const FileName fileBefore = binding_.file;
    {
        Holding replacing(replacing_);
        try {
            FigureState current = Capture();
            FigureHistory::Moment moment = undo ? history_.Undo(std::move(current), binding_)
                                                : history_.Redo(std::move(current), binding_);
            host_.replace(moment.state.figure, &moment.state.stamp);
            // The file comes back with the figure, and how the figure stood against it.
            if (moment.binding) binding_ = std::move(*moment.binding);
        } catch (const std::bad_alloc&) {
            history_.Forget();
        }
    }
    Update(fileBefore);
    emit historyChanged();
}

void FigureDocument::FigureEdited() {
    if (!replacing_) Update(binding_.file);
}

void FigureDocument::Update(const FileName& fileBefore) {
    const bool modified =
        binding_.file.isEmpty() ? !host_.isStartFigure() : host_.stamp() != binding_.saved;
    if (modified == modified_ && binding_.file == fileBefore) return;
    modified_ = modified;
    emit fileStateChanged();
}

}  // namespace figcalc::ui
