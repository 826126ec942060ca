// A file's name as the system holds it: bytes. Linux takes any byte but '/' and NUL in a name,
// so a name need not be UTF-8 (an old archive's "r\xe9sum\xe9.tlrfig"); the toolkit's file
// classes take names as text and would reach another file, or none, by such a name. The window
// keeps every name as its bytes, opens a file by them, and shows the name with the replacement
// character where a byte is not text.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

class QUrl;

namespace figcalc::ui {

class FileName {
  public:
    FileName() = default;
    // A name the toolkit gave as text (a file dialog's): the bytes the system takes for it.
    static FileName FromPath(const QString& path);
    // A name as the system gave it (an argument of the command line).
    static FileName FromBytes(QByteArray bytes);
    // The file a dropped address names: a file:// address on this machine, whose
    // percent-encoded bytes are the name; none for an address of another kind.
    static std::optional<FileName> FromUrl(const QUrl& url);

    bool isEmpty() const { return bytes_.isEmpty(); }
    const QByteArray& bytes() const { return bytes_; }
    // Whether the toolkit's file classes reach the file by path(): the name is UTF-8.
    bool isText() const;
    // The name as text, as the toolkit takes it; a byte that is not text becomes U+FFFD.
    QString path() const;
    // The whole name, and its last part, as a message or a title shows them (ShownText).
    QString shown() const;
    QString shownFileName() const;
    // The same file named from the root (the working folder before a relative name), without
    // "." and ".." parts.
    FileName Absolute() const;
    // The folder the file is in, as text for a dialog to start in.
    QString folder() const;

    bool operator==(const FileName&) const = default;

  private:
    explicit FileName(QByteArray bytes) : bytes_(std::move(bytes)) {}

    QByteArray bytes_;
};

}  // namespace figcalc::ui
