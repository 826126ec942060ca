#include "figure_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QString>
#include <string_view>

#include "figure_text.h"

namespace figcalc::ui {

void CopyFigureText(const FigureRecord& figure, QClipboard& clipboard) {
    // Both types share one buffer of UTF-8, the encoding of both: a cell may hold a hundred
    // megabytes, and each further copy of the text would be that much more.
    QByteArray text;
    {
        const std::string written = WriteFigureText(figure);
        text = QByteArray(written.data(), static_cast<qsizetype>(written.size()));
    }
    auto* offered = new QMimeData;
    offered->setData(QStringLiteral("text/plain"), text);
    offered->setData(QLatin1String(kTabSeparatedType), text);
    clipboard.setMimeData(offered);
}

std::variant<FigureRecord, std::string> FigureOnClipboard(const QClipboard& clipboard) {
    const QMimeData* offered = clipboard.mimeData();
    QByteArray text;
    if (offered != nullptr && offered->hasText()) {
        text = offered->text().toUtf8();
    } else if (offered != nullptr && offered->hasFormat(QLatin1String(kTabSeparatedType))) {
        // Read as it is: the reader names the line of any byte that is not UTF-8.
        text = offered->data(QLatin1String(kTabSeparatedType));
    } else {
        return std::string("the clipboard holds no text");
    }
    std::variant<FigureRecord, FigureTextError> read =
        ReadFigureText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (const auto* error = std::get_if<FigureTextError>(&read)) return error->Message();
    return std::get<FigureRecord>(std::move(read));
}

}  // namespace figcalc::ui
