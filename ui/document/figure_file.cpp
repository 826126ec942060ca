#include "figure_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "figure_text.h"

namespace figcalc::ui {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Why the file at `path` is not even read, if it is not.
std::optional<QString> RefusalBeforeReading(const QFileInfo& file) {
    if (!file.exists()) return QStringLiteral("there is no such file");
    if (file.isDir()) return QStringLiteral("it is a folder, not a figure file");
    // A named pipe, a socket or a device may never end, or end only when another program
    // says so: none of them is a figure kept in a file.
    if (!file.isFile()) return QStringLiteral("it is not a plain file");
    if (file.size() > kLargestFigureFile) {
        return QStringLiteral("it is %1 bytes long, more than the %2 bytes the program reads")
            .arg(file.size())
            .arg(kLargestFigureFile);
    }
    return std::nullopt;
}

std::variant<FigureFile, QString> ReadText(std::string_view text) {
    FigureTextReader reader(text);
    std::optional<FigureTextEntry> first = reader.Next();
    if (!first) return QStringLiteral("it holds no figure (it is empty or has only empty lines)");
    if (const FigureTextError* error = first->Error()) return FromUtf8(error->Message());
    FigureFile file{*first->Figure(), false};
    // Only whether another figure starts, not whether it reads: this one is what opens.
    file.moreFigures = reader.Next().has_value();
    return file;
}

}  // namespace

std::variant<FigureFile, QString> ReadFigureFile(const QString& path,
                                                 const ReadProgress& progress) {
    const QFileInfo info(path);
    if (std::optional<QString> refusal = RefusalBeforeReading(info)) return *refusal;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    try {
        const qint64 size = file.size();
        QByteArray text(size, Qt::Uninitialized);
        qint64 read = 0;
        while (read < size) {
            const qint64 piece =
                file.read(text.data() + read, std::min<qint64>(kFigureFileReadPiece, size - read));
            if (piece < 0) return file.errorString();
            if (piece == 0) break;  // shorter than it was a moment ago
            read += piece;
            if (progress && !progress(read, size)) return QStringLiteral("the opening was stopped");
        }
        text.truncate(read);
        return ReadText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    } catch (const std::bad_alloc&) {
        return QStringLiteral("there is not enough memory to read it");
    }
}

std::optional<QString> SaveFigureFile(const QString& path, const FigureRecord& figure) {
    std::string text;
    try {
        text = WriteFigureText(figure);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("there is not enough memory to write the figure");
    }
    // Written beside the old file and put in its place only when complete: a full disk or a
    // vanished folder leaves the old file as it was.
    QSaveFile file(path);
    // Unbuffered, so that a write the disk refuses fails in write(): this Qt's commit() does not
    // notice a failure of the buffered write it flushes, and would put a cut-short file in
    // place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace figcalc::ui
