// The lazy clipboard offer of a line edit: the part, the clipboard data reading it, and what an
// edit of the line does to it.
#include "clipboard_offer.h"

#include <QGuiApplication>
#include <QMimeData>

#include <new>

#include "copied_text.h"

namespace figcalc::ui {
namespace {

// A part this short is made and kept apart at the first change that touches it: its copy costs
// less than the keystroke's drawing, and it then keeps nothing of the line's text alive, not
// even what a later change removes.
constexpr qsizetype kLongestPartKeptApart = 1 << 16;

}  // namespace

// A part of the text put on a clipboard: made when asked for from the line's text and the
// changes since (see CopiedText), and from a text of its own once the line is gone.
struct ClipboardOffer::Part {
    const LineTextModel* line = nullptr;
    QString held;  // while `line` is null: the text the changes are undone from
    CopiedText copied;
    QString Text() const { return copied.Text(line != nullptr ? line->text() : held); }
};

class ClipboardOffer::OfferedText : public QMimeData {
  public:
    explicit OfferedText(std::shared_ptr<const Part> part) : part_(std::move(part)) {}

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/plain");
    }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType != QLatin1String("text/plain")) return {};
        const QString selected = part_->Text();
        if (type.id() == QMetaType::QByteArray) return selected.toUtf8();
        return selected;
    }

  private:
    std::shared_ptr<const Part> part_;
};

ClipboardOffer::~ClipboardOffer() {
    for (const std::shared_ptr<Part>& part : parts_) {
        if (part != nullptr && part->line != nullptr) {
            part->held = model_.text();
            part->line = nullptr;
        }
    }
}

bool ClipboardOffer::IsOffered(const QMimeData* data) {
    return dynamic_cast<const OfferedText*>(data) != nullptr;
}

void ClipboardOffer::NoteChange(const LineTextModel::Change& change) {
    for (std::shared_ptr<Part>& part : parts_) {
        if (part == nullptr) continue;
        if (part.use_count() == 1) {  // the clipboard holds something else now
            part.reset();
            continue;
        }
        if (part->line == nullptr || part->copied.Spares(change)) continue;
        try {
            part->copied.Note(change);
            if (part->copied.length() <= kLongestPartKeptApart || part->copied.IsFull())
                KeepApart(*part);
        } catch (const std::bad_alloc&) {
            // The edit is made whatever the clipboard needs: the clipboard holds nothing.
            Withdraw(*part);
        }
    }
}

void ClipboardOffer::KeepApart(Part& part) {
    QString text = part.Text();
    part.held = std::move(text);
    part.copied = CopiedText(0, part.held.size());
    part.line = nullptr;
}

void ClipboardOffer::Withdraw(Part& part) {
    part.line = nullptr;
    part.held = QString();
    part.copied = CopiedText();
}

void ClipboardOffer::Offer(QClipboard::Mode mode) {
    auto part = std::make_shared<Part>();
    part->line = &model_;
    part->copied =
        CopiedText(model_.selectionStart(), model_.selectionEnd() - model_.selectionStart());
    parts_[static_cast<std::size_t>(mode)] = part;
    QGuiApplication::clipboard()->setMimeData(new OfferedText(std::move(part)), mode);
}

}  // namespace figcalc::ui
