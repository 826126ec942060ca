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

std::variant<FigureRecord, std::string> FigureInPastedText(const ClipboardText& pasted) {
    using Outcome = ClipboardText::Outcome;
    switch (pasted.outcome) {
        case Outcome::Text:
            break;
        case Outcome::NoText:
            return std::string("the clipboard holds no text");
        case Outcome::Silent:
            return std::string("the program holding the clipboard stopped sending its text");
        case Outcome::TooSlow:
            return std::string("the program holding the clipboard took too long to send its text");
        case Outcome::NotText:
            return std::string("the program holding the clipboard sent something other than text");
        case Outcome::TooLarge:
            return std::string("there is not enough memory for the clipboard's text");
    }
    const QByteArray text = pasted.text.toUtf8();
    std::variant<FigureRecord, FigureTextError> read =
        ReadFigureText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (const auto* error = std::get_if<FigureTextError>(&read)) return error->Message();
    return std::get<FigureRecord>(std::move(read));
}

}  // namespace figcalc::ui
