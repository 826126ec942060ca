// Starts the calculator: one window; closing it ends the program.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "calculator_window.h"

namespace {

// Qt's own message for a missing display is a trace of plugin errors ending in an abort; a
// person starting the program without a desktop gets one line instead.
bool NoDisplayToShowOn() {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return !isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (NoDisplayToShowOn()) {
        std::fputs(
            "tlr-figcalc: no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set); "
            "start it from a desktop session.\n",
            stderr);
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tlr-figcalc"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.embervale.figcalc"));
    figcalc::ui::frmFigCalc window;
    window.ShowCentred();
    return QApplication::exec();
}
