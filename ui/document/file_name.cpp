#include "file_name.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QUrl>

#include "shown_text.h"

namespace figcalc::ui {
namespace {

// `path` without empty, "." and ".." parts, as QDir::cleanPath does for text; a ".." at the
// root stays at the root.
QByteArray CleanPath(const QByteArray& path) {
    QList<QByteArray> kept;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return '/' + kept.join('/');
}

}  // namespace

FileName FileName::FromPath(const QString& path) {
    return FileName(QFile::encodeName(path));
}

FileName FileName::FromBytes(QByteArray bytes) {
    return FileName(std::move(bytes));
}

std::optional<FileName> FileName::FromUrl(const QUrl& url) {
    if (url.scheme() != QLatin1String("file")) return std::nullopt;
    // Another machine's file is not this one's, whatever its path.
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost")) return std::nullopt;
    // Decoded from the address's bytes, not from its text: a %FF stays the byte 0xff, which
    // the text of a path cannot hold.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    return FileName(bytes);
}

bool FileName::isText() const {
    return QFile::encodeName(path()) == bytes_;
}

QString FileName::path() const {
    return QFile::decodeName(bytes_);
}

QString FileName::shown() const {
    return ShownText(path());
}

QString FileName::shownFileName() const {
    const qsizetype slash = bytes_.lastIndexOf('/');
    return ShownText(QFile::decodeName(slash < 0 ? bytes_ : bytes_.mid(slash + 1)));
}

FileName FileName::Absolute() const {
    if (bytes_.startsWith('/')) return FileName(CleanPath(bytes_));
    return FileName(CleanPath(QFile::encodeName(QDir::currentPath()) + '/' + bytes_));
}

QString FileName::folder() const {
    const QByteArray absolute = Absolute().bytes_;
    const qsizetype slash = absolute.lastIndexOf('/');
    return QFile::decodeName(slash <= 0 ? QByteArray("/") : absolute.first(slash));
}

}  // namespace figcalc::ui
