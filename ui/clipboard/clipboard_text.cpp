#include "clipboard_text.h"

#include <QGuiApplication>
#include <QMimeData>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <optional>
#include <string>
#include <string_view>

#include "utf8_pieces.h"
#include "x11_selection.h"

namespace figcalc::ui {
namespace {

// Another X11 program's text, fetched by this program itself (see x11_selection.h). Not
// offered where the toolkit reads the clipboard: another platform, a text this program put
// there, or an owner that offers no UTF-8 text.
X11Fetch OtherX11ProgramsText(QClipboard::Mode mode, Utf8Pieces& text) {
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection) return X11Fetch::NotOffered;
#if QT_CONFIG(xcb)
    // Set, the toolkit fetches every text, to tell whether it still needs this transfer.
    if (qEnvironmentVariableIsSet(kToolkitPasteSwitch)) return X11Fetch::NotOffered;
    // Another platform may answer for X11 too (the headless one does, with no connection).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return X11Fetch::NotOffered;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return X11Fetch::NotOffered;
    X11SelectionRequest request;
    request.selection =
        mode == QClipboard::Clipboard ? X11Selection::Clipboard : X11Selection::Primary;
    // The owner as the toolkit's own connection sees it, on the toolkit's own display.
    request.expectedOwner = X11SelectionOwner(x11->connection(), request.selection);
    if (request.expectedOwner == 0) return X11Fetch::NotOffered;
    // The toolkit answers for this program's windows; asked over the wire, it would wait for
    // itself.
    if (IsX11WindowOf(x11->connection(), request.expectedOwner) ||
        !ClipboardTextFromAnotherProgram(mode)) {
        return X11Fetch::NotOffered;
    }
    request.display = X11DisplayName(x11->display());
    return FetchX11SelectionUtf8(request, text);
#else
    return X11Fetch::NotOffered;
#endif
}

// The clipboard's text as UTF-8 bytes, as another program sent it, where that program names
// the encoding among its formats (as a Wayland desktop's programs do): asked for so, the
// toolkit hands the bytes over as they arrived. Null where no format names the encoding.
QByteArray NamedUtf8(const QMimeData& data) {
    const QString utf8Text = QStringLiteral("text/plain;charset=utf-8");
    if (!data.formats().contains(utf8Text)) return {};
    return data.data(utf8Text);
}

// The text of `utf8`. Its bytes stay with the caller, whose frame frees them as the text is
// returned or as an out-of-memory error leaves it.
QString DecodeUtf8(std::string_view utf8) {
    if (!utf8.empty() && utf8.back() == '\0') utf8.remove_suffix(1);  // as some programs end a text
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

std::optional<QString> ClipboardText(QClipboard::Mode mode) {
    Utf8Pieces fetched;
    switch (OtherX11ProgramsText(mode, fetched)) {
        case X11Fetch::Fetched:
            return fetched.Take();
        case X11Fetch::NoAnswer:
            return std::nullopt;
        case X11Fetch::NotOffered:
            break;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr) return QString();  // an empty clipboard: an empty text
    QByteArray bytes = NamedUtf8(*data);
    if (bytes.isEmpty()) return data->text();
    return DecodeUtf8({bytes.constData(), static_cast<std::size_t>(bytes.size())});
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
