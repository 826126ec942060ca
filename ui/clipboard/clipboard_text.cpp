#include "clipboard_text.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <new>
#include <string_view>
#include <utility>

#include "utf8_pieces.h"

namespace figcalc::ui {
namespace {

// Another X11 program's text, to be fetched by this program itself: the request for it, or
// none where the toolkit has the text at hand (another platform, a text this program put
// there).
std::optional<X11SelectionRequest> OtherX11ProgramsText(QClipboard::Mode mode) {
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection) return std::nullopt;
#if QT_CONFIG(xcb)
    // Set, the toolkit fetches every text, to tell whether it still needs this transfer.
    if (qEnvironmentVariableIsSet(kToolkitPasteSwitch)) return std::nullopt;
    // Another platform may answer for X11 too (the headless one does, with no connection).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
    X11SelectionRequest request;
    request.selection =
        mode == QClipboard::Clipboard ? X11Selection::Clipboard : X11Selection::Primary;
    // The owner as the toolkit's own connection sees it, on the toolkit's own display.
    request.expectedOwner = X11SelectionOwner(x11->connection(), request.selection);
    if (request.expectedOwner == 0 || IsX11WindowOf(x11->connection(), request.expectedOwner) ||
        !ClipboardTextFromAnotherProgram(mode)) {
        return std::nullopt;
    }
    request.display = X11DisplayName(x11->display());
    request.bounds = ClipboardTransferBounds();
    return request;
#else
    return std::nullopt;
#endif
}

// The text of `utf8`. Its bytes stay with the caller, whose frame frees them as the text is
// returned or as an out-of-memory error leaves it.
QString DecodeUtf8(const QByteArray& utf8) {
    qsizetype size = utf8.size();
    if (size > 0 && utf8.back() == '\0') --size;  // as some programs end a text
    return QString::fromUtf8(utf8.constData(), size);
}

// The text the toolkit holds. Where another program names the encoding among its formats (as
// a Wayland desktop's programs do), the text is asked for in it: the toolkit then hands the
// bytes over as they arrived.
ClipboardText ToolkitText(QClipboard::Mode mode) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr) return {ClipboardText::Outcome::NoText, {}};
    const QString utf8Text = QStringLiteral("text/plain;charset=utf-8");
    if (data->formats().contains(utf8Text)) {
        const QByteArray bytes = data->data(utf8Text);
        if (!bytes.isEmpty()) return {ClipboardText::Outcome::Text, DecodeUtf8(bytes)};
    }
    if (data->hasText()) return {ClipboardText::Outcome::Text, data->text()};
    if (data->hasFormat(QLatin1String(kTabSeparatedType))) {
        return {ClipboardText::Outcome::Text,
                DecodeUtf8(data->data(QLatin1String(kTabSeparatedType)))};
    }
    return {ClipboardText::Outcome::NoText, {}};
}

ClipboardText::Outcome OutcomeOf(X11Fetch fetch) {
    switch (fetch) {
        case X11Fetch::Running:
        case X11Fetch::Fetched:
            return ClipboardText::Outcome::Text;
        case X11Fetch::NoText:
            return ClipboardText::Outcome::NoText;
        case X11Fetch::Silent:
            return ClipboardText::Outcome::Silent;
        case X11Fetch::TooSlow:
            return ClipboardText::Outcome::TooSlow;
        case X11Fetch::NotText:
            return ClipboardText::Outcome::NotText;
        case X11Fetch::TooLarge:
            break;
    }
    return ClipboardText::Outcome::TooLarge;
}

}  // namespace

// The fetched bytes, decoded as they arrive in the encoding the owner sent them in: UTF-8
// piece by piece into the text's own buffer, Latin-1 (one character a byte) straight into it.
class ClipboardRead::Arriving final : public TextSink {
  public:
    void Start(TextEncoding encoding) override {
        Discard();
        encoding_ = encoding;
    }
    void Reserve(std::size_t bytes) override {
        if (encoding_ == TextEncoding::Utf8) {
            utf8_.Reserve(bytes);
        } else {
            latin1_.reserve(latin1_.size() + static_cast<qsizetype>(bytes));
        }
    }
    void Append(std::string_view bytes) override {
        if (encoding_ == TextEncoding::Utf8) {
            utf8_.Append(bytes);
        } else {
            latin1_.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    void Discard() override {
        utf8_.Discard();
        latin1_ = QString();
    }
    // The whole text, without a trailing NUL (as some programs end a text).
    QString Take() {
        if (encoding_ == TextEncoding::Utf8) return utf8_.Take();
        if (latin1_.endsWith(QChar(u'\0'))) latin1_.chop(1);
        latin1_.squeeze();
        return std::exchange(latin1_, QString());
    }

  private:
    TextEncoding encoding_ = TextEncoding::Utf8;
    Utf8Pieces utf8_;
    QString latin1_;
};

ClipboardRead* ClipboardRead::running_ = nullptr;

X11TransferBounds& ClipboardTransferBounds() {
    static X11TransferBounds bounds;
    return bounds;
}

ClipboardRead::ClipboardRead(QClipboard::Mode mode, QObject* parent)
    : QObject(parent), arriving_(std::make_unique<Arriving>()) {
    if (running_ != nullptr) {
        ClipboardRead* replaced = std::exchange(running_, nullptr);
        replaced->EndTransfer(std::nullopt);
        emit replaced->superseded();
    }
    if (const std::optional<X11SelectionRequest> request = OtherX11ProgramsText(mode)) {
        StartTransfer(*request);
        return;
    }
    try {
        result_ = ToolkitText(mode);
    } catch (const std::bad_alloc&) {
        // A text too large for the memory left stays on the clipboard.
        result_ = ClipboardText{ClipboardText::Outcome::TooLarge, {}};
        GiveBackFreedMemory();
    }
}

ClipboardRead::~ClipboardRead() {
    if (running_ == this) running_ = nullptr;
    if (transfer_ != nullptr) EndTransfer(std::nullopt);
}

void ClipboardRead::StartTransfer(const X11SelectionRequest& request) {
    transfer_ = std::make_unique<X11TextTransfer>(request, *arriving_);
    if (transfer_->outcome() != X11Fetch::Running) {
        const X11Fetch outcome = transfer_->outcome();
        transfer_.reset();
        result_ = ClipboardText{OutcomeOf(outcome), {}};
        return;
    }
    // Driven by what arrives on the transfer's own connection, and by its deadline where
    // nothing does: the window's events go on being answered meanwhile.
    socket_ = new QSocketNotifier(transfer_->socket(), QSocketNotifier::Read, this);
    connect(socket_, &QSocketNotifier::activated, this, &ClipboardRead::Step);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &ClipboardRead::Step);
    ArmDeadline();
    running_ = this;
}

void ClipboardRead::ArmDeadline() {
    using namespace std::chrono;
    const auto left =
        ceil<milliseconds>(transfer_->deadline() - X11TextTransfer::Clock::now()).count();
    deadline_->start(static_cast<int>(std::clamp<decltype(left)>(left, 0, INT32_MAX)));
}

void ClipboardRead::Step() {
    if (transfer_ == nullptr) return;
    const X11Fetch outcome = transfer_->Step(X11TextTransfer::Clock::now());
    if (outcome == X11Fetch::Running) {
        ArmDeadline();
        return;
    }
    EndTransfer(outcome);
    emit finished();
}

void ClipboardRead::EndTransfer(std::optional<X11Fetch> outcome) {
    // The notifier goes before the connection whose socket it watches; it may be the one
    // that called here, so it is deleted once its signal is over.
    if (socket_ != nullptr) {
        socket_->setEnabled(false);
        socket_->deleteLater();
        socket_ = nullptr;
    }
    if (deadline_ != nullptr) deadline_->stop();
    transfer_.reset();
    if (running_ == this) running_ = nullptr;
    if (!outcome) {
        arriving_->Discard();
        GiveBackFreedMemory();
        return;
    }
    ClipboardText arrived{OutcomeOf(*outcome), {}};
    if (*outcome == X11Fetch::Fetched) {
        try {
            arrived.text = arriving_->Take();
        } catch (const std::bad_alloc&) {
            arrived.outcome = ClipboardText::Outcome::TooLarge;
        }
    }
    if (arrived.outcome != ClipboardText::Outcome::Text) {
        arriving_->Discard();
        GiveBackFreedMemory();
    }
    result_ = std::move(arrived);
}

ClipboardText ClipboardRead::TakeResult() {
    if (!result_) return {};
    ClipboardText taken = std::move(*result_);
    result_->text = QString();
    return taken;
}

bool ClipboardTextFromAnotherProgram(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool ours =
        mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
    const QString platform = QGuiApplication::platformName();
    return !ours &&
           (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")));
}

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace figcalc::ui
