#include "manual_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace figcalc::ui {
namespace {

// Where the install puts the page, from the folder it puts the program in (both follow the
// install's prefix and folders, GNU's standard ones by default).
constexpr const char* kManualFolder = FIGCALC_MANUAL_FOLDER;
constexpr const char* kManualFile = "tlr-figcalc.1.gz";
constexpr const char* kManualAddress = "man:tlr-figcalc(1)";

// A list of folders from a variable of the XDG base directories, or its default.
QStringList Folders(const char* variable, const char* fallback) {
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty()) value = QLatin1String(fallback);
    return value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// A folder of the user's own from the XDG base directories, or its place in the home folder.
QString UserFolder(const char* variable, const char* inHome) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::home().filePath(QLatin1String(inHome)) : value;
}

// The folders of the applications' desktop files, the user's first.
QStringList ApplicationFolders() {
    QStringList folders{UserFolder("XDG_DATA_HOME", ".local/share")};
    folders += Folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    for (QString& folder : folders)
        folder += QLatin1String("/applications");
    return folders;
}

// The mimeapps.list files, the first most binding: in each configuration folder and then each
// applications folder, those of the running desktops before the common one.
QStringList AssociationFiles() {
    QStringList desktops;
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops.append(desktop.toLower() + QLatin1String("-mimeapps.list"));
    desktops.append(QStringLiteral("mimeapps.list"));
    QStringList folders{UserFolder("XDG_CONFIG_HOME", ".config")};
    folders += Folders("XDG_CONFIG_DIRS", "/etc/xdg");
    folders += ApplicationFolders();
    QStringList files;
    for (const QString& folder : folders) {
        for (const QString& name : desktops)
            files.append(folder + QLatin1Char('/') + name);
    }
    return files;
}

// The desktop files named by `key` in the groups `groups` of a file in the desktop entries'
// form ("[Group]", then "key=a.desktop;b.desktop;"). A missing file names none.
QStringList Named(const QString& path, const QStringList& groups, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList named;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = groups.contains(line.mid(1, line.size() - 2));
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals < 0 || line.left(equals).trimmed() != key) continue;
        named += line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return named;
}

// Whether an application of the desktop file `id` is installed. An id names a file in an
// applications folder, or one in a subfolder of it, written with a dash for the slash.
bool Installed(const QString& id) {
    QString inSubfolder = id;
    const qsizetype dash = id.indexOf(QLatin1Char('-'));
    if (dash > 0) inSubfolder[dash] = QLatin1Char('/');
    for (const QString& folder : ApplicationFolders()) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + id) ||
            (dash > 0 && QFileInfo::exists(folder + QLatin1Char('/') + inSubfolder))) {
            return true;
        }
    }
    return false;
}

// The desktop files of `folder` that declare `type` themselves, where no cache lists them.
QStringList Declaring(const QString& folder, const QString& type) {
    QStringList declaring;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files);
    for (const QString& name : names) {
        const QStringList types =
            Named(folder + QLatin1Char('/') + name, {QStringLiteral("Desktop Entry")},
                  QStringLiteral("MimeType"));
        if (types.contains(type)) declaring.append(name);
    }
    return declaring;
}

}  // namespace

bool DesktopOpensScheme(const QString& scheme) {
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    // An association a more binding file removes counts for none of the files after it.
    QStringList removed;
    const QStringList chosen = {QStringLiteral("Default Applications"),
                                QStringLiteral("Added Associations")};
    for (const QString& file : AssociationFiles()) {
        for (const QString& id : Named(file, chosen, type)) {
            if (!removed.contains(id) && Installed(id)) return true;
        }
        for (const QString& id : Named(file, {QStringLiteral("Removed Associations")}, type))
            removed.append(id);
    }
    for (const QString& folder : ApplicationFolders()) {
        const QString cache = folder + QLatin1String("/mimeinfo.cache");
        const QStringList declaring = QFileInfo::exists(cache)
                                          ? Named(cache, {QStringLiteral("MIME Cache")}, type)
                                          : Declaring(folder, type);
        for (const QString& id : declaring) {
            if (!removed.contains(id) && Installed(id)) return true;
        }
    }
    return false;
}

QString InstalledManualPage(const QString& programFolder) {
    return QDir::cleanPath(QDir(programFolder).filePath(QLatin1String(kManualFolder)) +
                           QLatin1Char('/') + QLatin1String(kManualFile));
}

std::optional<QUrl> OpenableManualPage(const QString& programFolder) {
    // The page first: a program run from its build tree has none, and asks the desktop nothing.
    if (!QFileInfo::exists(InstalledManualPage(programFolder)) ||
        !DesktopOpensScheme(QStringLiteral("man"))) {
        return {};
    }
    return QUrl(QLatin1String(kManualAddress));
}

}  // namespace figcalc::ui
