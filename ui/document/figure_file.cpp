#include "figure_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "figure_text.h"
#include "shown_text.h"

namespace figcalc::ui {
namespace {

// What an attempt on a file was, for the words of its failure.
enum class Attempt { Look, Read, Write, WriteInFolder };

// The system's cause of a failure, said as a person reads it; `folder` names the folder of a
// file that cannot be made in it.
QString Cause(int error, Attempt attempt, const QString& folder = QString()) {
    switch (error) {
        case ENOENT:
            return attempt == Attempt::WriteInFolder
                       ? QStringLiteral("its folder %1 does not exist").arg(folder)
                       : QStringLiteral("there is no such file");
        case ELOOP:
            return QStringLiteral("its name leads round a loop of symbolic links");
        case ENOTDIR:
            return QStringLiteral("a part of its path is a file, not a folder");
        case ENAMETOOLONG:
            return QStringLiteral("its name is longer than the system allows");
        case EROFS:
            return QStringLiteral("the file system it is on is read-only");
        case EACCES:
        case EPERM:
            switch (attempt) {
                case Attempt::Look:
                    return QStringLiteral(
                        "permission denied: you may not look into a folder on its path");
                case Attempt::Read:
                    return QStringLiteral("permission denied: you may not read it");
                case Attempt::Write:
                    return QStringLiteral("permission denied: you may not write to it");
                case Attempt::WriteInFolder:
                    return QStringLiteral("permission denied: you may not write in its folder %1")
                        .arg(folder);
            }
            break;
        case ENOSPC:
            return QStringLiteral("there is no room left on its disk");
        case EDQUOT:
            return QStringLiteral("your disk quota is used up");
        case EFBIG:
            return QStringLiteral("it would be larger than the system allows a file to be");
        case ETXTBSY:
            return QStringLiteral("it is a program that is running");
        default:
            break;
    }
    return ShownText(QString::fromLocal8Bit(std::strerror(error)));
}

// Why the file is not even read, if it is not: it is not there, not a plain file, or larger
// than the program reads.
std::optional<QString> RefusalBeforeReading(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return QStringLiteral("it is a folder, not a figure file");
    // A named pipe, a socket or a device may never end, or end only when another program
    // says so: none of them is a figure kept in a file.
    if (!S_ISREG(info.st_mode)) return QStringLiteral("it is not a plain file");
    if (info.st_size > kLargestFigureFile) {
        const QString size = SizeText(info.st_size);
        const QString largest = SizeText(kLargestFigureFile);
        return size == largest
                   ? QStringLiteral("it is a little larger than the %1 the program reads")
                         .arg(largest)
                   : QStringLiteral("it is %1, larger than the %2 the program reads")
                         .arg(size, largest);
    }
    return std::nullopt;
}

std::variant<FigureFile, QString> ReadText(std::string_view text) {
    FigureTextReader reader(text);
    std::optional<FigureTextEntry> first = reader.Next();
    if (!first) return QStringLiteral("it holds no figure (it is empty or has only empty lines)");
    if (const FigureTextError* error = first->Error()) return ShownUtf8(error->Message());
    FigureFile file{*first->Figure(), false};
    // Only whether another figure starts, not whether it reads: this one is what opens.
    file.moreFigures = reader.Next().has_value();
    return file;
}

std::variant<FigureFile, QString> ReadOpenFile(QFile& file, const ReadProgress& progress) {
    try {
        const qint64 size = file.size();
        QByteArray text(size, Qt::Uninitialized);
        qint64 read = 0;
        while (read < size) {
            const qint64 piece =
                file.read(text.data() + read, std::min<qint64>(kFigureFileReadPiece, size - read));
            if (piece < 0) return ShownText(file.errorString());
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

// Where a save writes, and how.
struct SaveTarget {
    QByteArray file;  // the file itself, a symbolic link followed to where it leads
    bool exists = false;
    off_t oldBytes = 0;    // the disk the old file takes
    bool inPlace = false;  // its folder refuses a new file beside it: written in place
};

QByteArray FolderOf(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : file.first(slash);
}

// Whether this process may reach `path` for `mode`, as its writes will: by its effective user.
bool MayAccess(const QByteArray& path, int mode) {
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

// Why the file `name` cannot be written, before a byte is; or where it is written.
std::variant<SaveTarget, QString> ExamineTarget(const FileName& name) {
    SaveTarget target;
    target.file = name.Absolute().bytes();
    // The save replaces the file a link leads to, not the link, as editors do.
    struct stat info {};
    if (::stat(target.file.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return QStringLiteral("it is a folder");
        if (!MayAccess(target.file, W_OK)) return Cause(errno, Attempt::Write);
        if (char* resolved = ::realpath(target.file.constData(), nullptr)) {
            target.file = resolved;
            std::free(resolved);
        }
        target.exists = true;
        target.oldBytes = info.st_blocks * 512;
    } else if (errno != ENOENT) {
        return Cause(errno, Attempt::Look);
    }
    const QByteArray folder = FolderOf(target.file);
    const QString shownFolder = ShownText(QFile::decodeName(folder));
    if (!MayAccess(folder, W_OK | X_OK)) {
        // A file the user may write, in a folder where no file may be made beside it: the
        // atomic way is refused, and the file is written in place.
        if (errno == EACCES && target.exists) {
            target.inPlace = true;
        } else {
            return Cause(errno, Attempt::WriteInFolder, shownFolder);
        }
    }
    return target;
}

// Written in place, a file is cut short first: a write that then finds the disk full would
// leave a part of the figure in place of the old one. So the room is looked for first.
std::optional<QString> RoomForInPlace(const SaveTarget& target, std::size_t bytes) {
    struct statvfs disk {};
    if (::statvfs(target.file.constData(), &disk) != 0) return std::nullopt;  // unknown: tried
    const auto available = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize +
                           static_cast<unsigned long long>(target.oldBytes);
    if (available >= bytes) return std::nullopt;
    return QStringLiteral("there is no room on its disk for the %1 it takes")
        .arg(SizeText(static_cast<std::int64_t>(bytes)));
}

}  // namespace

QString SizeText(std::int64_t bytes) {
    if (bytes < 1024) {
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    }
    constexpr std::array<const char*, 5> kUnits = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    // Tenths of `size`, rounded; the rest below one unit times ten stays well inside 64 bits.
    const auto tenthsOf = [bytes](std::int64_t size) {
        return bytes / size * 10 + (bytes % size * 10 + size / 2) / size;
    };
    std::size_t unit = 0;
    std::int64_t size = std::int64_t{1} << 10;
    // The next unit once the number would read 1024 or more, rounded.
    while (unit + 1 < kUnits.size() && (tenthsOf(size) + 5) / 10 >= 1024) {
        ++unit;
        size <<= 10;
    }
    const std::int64_t tenths = tenthsOf(size);
    char digits[24];
    char* end = std::to_chars(std::begin(digits), std::end(digits), tenths / 10).ptr;
    if (tenths < 100 && tenths % 10 != 0) {
        *end++ = '.';
        *end++ = static_cast<char>('0' + tenths % 10);
    } else if (tenths >= 100) {
        end = std::to_chars(std::begin(digits), std::end(digits), (tenths + 5) / 10).ptr;
    }
    return QString::fromLatin1(digits, end - digits) + QLatin1Char(' ') +
           QLatin1String(kUnits[unit]);
}

std::variant<FigureFile, QString> ReadFigureFile(const FileName& name,
                                                 const ReadProgress& progress) {
    // By the name's bytes, which need not be text.
    const QByteArray& path = name.bytes();
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return Cause(errno, Attempt::Look);
    if (std::optional<QString> refusal = RefusalBeforeReading(info)) return *refusal;
    // Without waiting: should the file have become a named pipe since, opening it returns at
    // once, and it is refused below.
    const int handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0) return Cause(errno, Attempt::Read);
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return ShownText(file.errorString());
    }
    if (::fstat(handle, &info) != 0) return Cause(errno, Attempt::Read);
    if (std::optional<QString> refusal = RefusalBeforeReading(info)) return *refusal;
    return ReadOpenFile(file, progress);
}

std::optional<QString> SaveFigureFile(const FileName& name, const FigureRecord& figure) {
    // The toolkit's atomic save takes a name as text; by a name that is not, it would write
    // another file than this one.
    if (!name.isText()) {
        return QStringLiteral(
            "its name holds bytes that are not text (UTF-8), under which the program cannot "
            "save; Save As gives the figure a name it can");
    }
    std::variant<SaveTarget, QString> examined = ExamineTarget(name);
    if (const auto* why = std::get_if<QString>(&examined)) return *why;
    const SaveTarget& target = std::get<SaveTarget>(examined);
    std::string text;
    try {
        text = WriteFigureText(figure);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("there is not enough memory to write the figure");
    }
    if (target.inPlace) {
        if (std::optional<QString> noRoom = RoomForInPlace(target, text.size())) return noRoom;
    }
    // Written beside the old file and put in its place only when complete: a full disk or a
    // vanished folder leaves the old file as it was. Where the folder refuses a file beside
    // it, the file is written in place.
    QSaveFile file(name.path());
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a write the disk refuses fails in write(): this Qt's commit() does not
    // notice a failure of the buffered write it flushes, and would put a cut-short file in
    // place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return ShownText(file.errorString());
    }
    const auto size = static_cast<qint64>(text.size());
    const auto failed = [&target](const QString& why) {
        return target.inPlace ? why + QStringLiteral(
                                          "; as its folder takes no new file, it was being "
                                          "written in place, and may now hold a part of the "
                                          "figure only: the whole figure is still shown")
                              : why;
    };
    if (file.write(text.data(), size) != size) {
        const QString why = ShownText(file.errorString());
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit()) return failed(ShownText(file.errorString()));
    return std::nullopt;
}

}  // namespace figcalc::ui
