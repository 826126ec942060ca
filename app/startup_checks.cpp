#include "startup_checks.h"

#include <QByteArray>
#include <QLatin1String>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "command_line.h"
#include "scale_setting.h"
#include "window_layout.h"

namespace figcalc::app {
namespace {

bool IsSet(const Environment& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0';
}

// Without a window system named, the toolkit's message is a trace of plugin errors ending in
// an abort; a person starting the program without a desktop reads one line instead.
std::optional<std::string> NoDisplayToShowOn(const Environment& environment) {
    if (IsSet(environment, "QT_QPA_PLATFORM") || IsSet(environment, "DISPLAY") ||
        IsSet(environment, "WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    return "no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set); start it "
           "from a desktop session.";
}

// A scale the toolkit would take as it is and then show no window, crash or take gigabytes
// for, or one it would drop without a word: QT_SCALE_FACTOR and each screen's factor in
// QT_SCREEN_SCALE_FACTORS (scale_setting.h says how they are read).
std::optional<std::string> UnusableScaleFactor(const Environment& environment) {
    const std::string why =
        UnusableScale(environment("QT_SCALE_FACTOR"), environment("QT_SCREEN_SCALE_FACTORS"));
    if (why.empty()) return std::nullopt;
    return "cannot open a window: " + why;
}

// The checks before the toolkit starts, in the order they are made.
using Check = std::optional<std::string> (*)(const Environment&);
constexpr Check kChecksBeforeTheToolkit[] = {
    &NoDisplayToShowOn,
    &UnusableScaleFactor,
};

// What the toolkit says of a window system it could not use, by how the message starts, and
// what the person is told of it.
QString NoXServer(const QString& said, const Environment&) {
    const QString display = said.section(QLatin1Char(' '), 5).trimmed();
    return display.isEmpty() ? QStringLiteral("no X display is set (DISPLAY)")
                             : QStringLiteral("no X server answers on display %1").arg(display);
}

QString NoWaylandCompositor(const QString&, const Environment& environment) {
    const char* wayland = environment("WAYLAND_DISPLAY");
    return QStringLiteral("no Wayland compositor answers on %1")
        .arg(wayland == nullptr || *wayland == '\0' ? QStringLiteral("wayland-0")
                                                    : QString::fromLocal8Bit(wayland));
}

QString NoSuchPlatform(const QString& said, const Environment&) {
    return QStringLiteral("there is no window system platform named %1")
        .arg(said.section(QLatin1Char('"'), 1, 1));
}

struct ToolkitFailure {
    const char* start;
    QString (*cause)(const QString& said, const Environment& environment);
};
constexpr ToolkitFailure kToolkitFailures[] = {
    {"could not connect to display", &NoXServer},
    {"Failed to create wl_display", &NoWaylandCompositor},
    {"Could not find the Qt platform plugin", &NoSuchPlatform},
};

}  // namespace

const char* ProcessEnvironment(const char* name) {
    return std::getenv(name);
}

std::optional<std::string> WhyNoWindowCanOpen(const Environment& environment) {
    for (const Check check : kChecksBeforeTheToolkit) {
        if (std::optional<std::string> why = check(environment)) return why;
    }
    return std::nullopt;
}

QString WhyTheToolkitCannotStart(const QList<ToolkitMessage>& said, const QString& fatal,
                                 const Environment& environment) {
    QStringList causes;
    for (const ToolkitMessage& message : said) {
        for (const ToolkitFailure& failure : kToolkitFailures) {
            if (message.text.startsWith(QLatin1String(failure.start)))
                causes.append(failure.cause(message.text, environment));
        }
    }
    if (causes.isEmpty()) causes.append(fatal.section(QLatin1Char('\n'), 0, 0));
    return causes.join(QStringLiteral("; "));
}

StartupMessages::StartupMessages() {
    previous_ = qInstallMessageHandler(&StartupMessages::Hold);
}

void StartupMessages::Release() {
    qInstallMessageHandler(previous_);
    // Through the handler now installed, whichever it is: they are printed as any other.
    for (const ToolkitMessage& message : held_) {
        const QByteArray text = message.text.toLocal8Bit();
        switch (message.type) {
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

void StartupMessages::Hold(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", kProgram,
                     qPrintable(WhyTheToolkitCannotStart(held_, text)));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    held_.append({type, text});
}

}  // namespace figcalc::app
