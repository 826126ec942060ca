// Starts the calculator: one window; closing it ends the program.
#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "about_links.h"
#include "calculator_window.h"
#include "file_name.h"
#include "message_text.h"
#include "pricing_command.h"
#include "program_version.h"
#include "scale_setting.h"

namespace {

constexpr const char* kProgram = "tlr-figcalc";

constexpr std::string_view kUsage =
    "Usage: tlr-figcalc [OPTION]... [FILE]\n"
    "  or:  tlr-figcalc --cost [FILE]...\n"
    "  or:  tlr-figcalc --breakdown [FILE]...\n"
    "Prices one figure of the tabletop miniatures game Talonreach from its combat dial.\n"
    "With a FILE, the window opens with the figure that figure file holds.\n"
    "\n"
    "  --cost         print the cost of every figure in the figure texts of the FILEs,\n"
    "                 one line each, without opening a window\n"
    "  --breakdown    print where each figure's cost comes from, a term per line\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "  --             end the options: every argument after it is a FILE\n"
    "\n"
    "With --cost or --breakdown and no FILE, or where FILE is -, the figure texts are read\n"
    "from standard input; each figure is priced as soon as it is read. Unless one plain\n"
    "file holds one figure, each line starts with the file's name and the line the\n"
    "figure starts on, tab-separated. A figure that cannot be read leaves the line\n"
    "'cannot be read', is reported as FILE:LINE: reason, and the others are still priced.\n"
    "\n"
    "The toolkit's own options (-platform, -display, -style and the like) work as Qt\n"
    "defines them, except that the window is never mirrored (-reverse).\n"
    "\n"
    "Exit status: 0 once the window is closed or every figure was priced, 1 if no window\n"
    "can be opened, a figure could not be read or the output cannot be written, 2 for an\n"
    "option or argument it does not know.\n"
    "\n";

// Where people reach the maker: the about panel's addresses, so that both always agree.
constexpr std::string_view kMailScheme = "mailto:";
static_assert(std::string_view(figcalc::ui::kMakerMail.address).starts_with(kMailScheme));
constexpr std::string_view kBugAddress =
    std::string_view(figcalc::ui::kMakerMail.address).substr(kMailScheme.size());
constexpr std::string_view kHomePage = figcalc::ui::kMakerWebsite.address;

// Who holds the copyright, and under which licence the program is given, as LICENSE says.
constexpr std::string_view kCopyright = "Copyright (C) 2026 Embervale";
constexpr std::string_view kLicence =
    "License Expat (the MIT licence): <https://spdx.org/licenses/MIT.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Qt's own command-line options, which QApplication takes out of the arguments itself: those
// that take the next argument as their value, and those that stand alone. Either may be
// written with one dash or two.
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "name",          "title",  "icon",
    "visual"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb",
                                         "dograb",  "sync",        "testability"};

template <std::size_t N>
bool Contains(const std::string_view (&names)[N], std::string_view name) {
    for (std::string_view known : names) {
        if (known == name) return true;
    }
    return false;
}

enum class Request { Run, Help, Version, Price };

[[noreturn]] void RejectArgument(const char* what, const char* argument) {
    std::fprintf(stderr, "%s: %s '%s' (see %s --help)\n", kProgram, what,
                 figcalc::ShownBytes(argument).c_str(), kProgram);
    std::exit(2);
}

// The figure file named on the command line, which the window opens; empty for none.
std::string_view figureFile;

// Reads the arguments before the toolkit starts, so that --help, --version and a mistyped
// option are answered without a display. Exits with status 2 on an argument it does not know.
// The program takes nothing but options: an argument that is not one, or any after "--", is
// unexpected.
Request ReadArguments(int argc, char* argv[]) {
    // Pricing reads its own arguments, figure files among them; --help and --version still win.
    const bool pricing = figcalc::AsksForPricing(argc, argv);
    Request request = Request::Run;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            // After it nothing is an option: pricing takes the rest as files, the window one file.
            if (pricing) break;
            for (int rest = i + 1; rest < argc; ++rest) {
                if (!figureFile.empty()) RejectArgument("unexpected argument", argv[rest]);
                figureFile = argv[rest];
            }
            break;
        }
        if (argument == "-h" || argument == "--help") {
            request = Request::Help;
            continue;
        }
        if (argument == "-v" || argument == "--version") {
            if (request == Request::Run) request = Request::Version;
            continue;
        }
        if (pricing) continue;
        std::string_view name = argument;
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with("-"))
            name.remove_prefix(1);
        else
            name = {};
        const std::size_t equals = name.find('=');
        const std::string_view bare = name.substr(0, equals);
        if (!name.empty() && (Contains(kQtFlags, bare) || bare == "qmljsdebugger")) continue;
        if (!name.empty() && Contains(kQtOptionsWithValue, bare)) {
            if (equals == std::string_view::npos) ++i;  // its value is the next argument
            continue;
        }
        if (name.empty() && figureFile.empty() && !argument.starts_with("-")) {
            figureFile = argument;
            continue;
        }
        RejectArgument(name.empty() ? "unexpected argument" : "unknown option", argv[i]);
    }
    return pricing && request == Request::Run ? Request::Price : request;
}

// Ends a --help or --version run as GNU programs do: text that could not all be written (a
// full disk, a closed standard output) is a failure, said in one line on standard error. Most
// such faults show only when the buffer is flushed, so standard output is closed here and
// every step checked; writing is assumed to have started with errno cleared.
int FinishWriting() {
    const bool failedWhileWriting = std::ferror(stdout) != 0;
    const int writingError = errno;
    const bool failedToClose = std::fclose(stdout) != 0;
    if (!failedWhileWriting && !failedToClose) return EXIT_SUCCESS;
    const int cause = failedToClose ? errno : writingError;
    if (cause != 0)
        std::fprintf(stderr, "%s: write error: %s\n", kProgram, std::strerror(cause));
    else
        std::fprintf(stderr, "%s: write error\n", kProgram);
    return EXIT_FAILURE;
}

// Writes the pieces one after another; whether they arrived, the stream's error flag tells.
void Write(std::FILE* stream, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces)
        std::fwrite(piece.data(), 1, piece.size(), stream);
}

int ShowHelp() {
    errno = 0;
    Write(stdout, {kUsage, "Report bugs to: ", kBugAddress, "\nHome page: <", kHomePage, ">\n"});
    return FinishWriting();
}

int ShowVersion() {
    errno = 0;
    Write(stdout, {kProgram, " ", figcalc::ui::kPackageVersion, " (", figcalc::ui::kVersionAndBuild,
                   ")\n", kCopyright, "\n", kLicence});
    return FinishWriting();
}

// Qt's own message for a missing display is a trace of plugin errors ending in an abort; a
// person starting the program without a desktop gets one line instead.
bool NoDisplayToShowOn() {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return !isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
}

// While the toolkit connects to the window system, its messages are held back. Should it find
// no window system to show the window on, it would end the program with a core dump after a
// screenful of plugin names; the person starting it reads one line saying why instead, and
// the program exits with status 1.
class StartupMessages {
  public:
    StartupMessages() { previous_ = qInstallMessageHandler(&StartupMessages::Handle); }

    // The toolkit is up: what it said meanwhile is said now, as it would have been.
    void Release() {
        qInstallMessageHandler(previous_);
        // Through the handler now installed, whichever it is: they are printed as any other.
        for (const Held& held : held_) {
            const QByteArray text = held.text.toLocal8Bit();
            switch (held.type) {
                case QtDebugMsg:
                    qDebug("%s", text.constData());
                    break;
                case QtInfoMsg:
                    qInfo("%s", text.constData());
                    break;
                default:
                    qWarning("%s", text.constData());
                    break;
            }
        }
        held_.clear();
    }

  private:
    struct Held {
        QtMsgType type;
        QString text;
    };

    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s: cannot open a window: %s\n", kProgram,
                         qPrintable(Cause(text)));
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
        held_.append({type, text});
    }

    // Every window system the toolkit tried, and why it could not be used.
    static QString Cause(const QString& fatal) {
        QStringList causes;
        for (const Held& held : held_) {
            const QString& text = held.text;
            if (text.startsWith(QLatin1String("could not connect to display"))) {
                const QString display = text.section(QLatin1Char(' '), 5).trimmed();
                causes.append(
                    display.isEmpty()
                        ? QStringLiteral("no X display is set (DISPLAY)")
                        : QStringLiteral("no X server answers on display %1").arg(display));
            } else if (text.startsWith(QLatin1String("Failed to create wl_display"))) {
                const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
                causes.append(QStringLiteral("no Wayland compositor answers on %1")
                                  .arg(wayland.isEmpty() ? QStringLiteral("wayland-0")
                                                         : QString::fromLocal8Bit(wayland)));
            } else if (text.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
                causes.append(QStringLiteral("there is no window system platform named %1")
                                  .arg(text.section(QLatin1Char('"'), 1, 1)));
            }
        }
        if (causes.isEmpty()) causes.append(fatal.section(QLatin1Char('\n'), 0, 0));
        return causes.join(QStringLiteral("; "));
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline QList<Held> held_;
};

}  // namespace

int main(int argc, char* argv[]) {
    switch (ReadArguments(argc, argv)) {
        case Request::Help:
            return ShowHelp();
        case Request::Version:
            return ShowVersion();
        case Request::Price:  // needs no display
            return figcalc::RunPricingCommand(argc, argv, kProgram);
        case Request::Run:
            break;
    }
    if (NoDisplayToShowOn()) {
        std::fprintf(stderr,
                     "%s: no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "start it from a desktop session.\n",
                     kProgram);
        return EXIT_FAILURE;
    }
    if (const std::string why = figcalc::UnusableScale(std::getenv("QT_SCALE_FACTOR"),
                                                       std::getenv("QT_SCREEN_SCALE_FACTORS"));
        !why.empty()) {
        Write(stderr, {kProgram, ": cannot open a window: ", why, "\n"});
        return EXIT_FAILURE;
    }
    StartupMessages startup;
    QApplication application(argc, argv);
    startup.Release();
    QApplication::setApplicationName(QLatin1String(kProgram));
    // The layout is drawn left to right; -reverse would mirror it and hide the lists' texts.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.embervale.figcalc"));
    figcalc::ui::frmFigCalc window;
    window.ShowCentred();
    // Shown first, so that a file that cannot be opened is said over the window at its start.
    // By the name's bytes, which need not be text: the window opens the file they name.
    if (!figureFile.empty()) {
        window.OpenFigureFile(figcalc::ui::FileName::FromBytes(
            QByteArray(figureFile.data(), static_cast<qsizetype>(figureFile.size()))));
    }
    return QApplication::exec();
}
