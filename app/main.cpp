// Starts the calculator. The command line is read first: --help, --version, a refused argument
// and pricing are answered without a display. Then the checks that a window can be opened,
// the toolkit, and the one window; closing it ends the program.
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "calculator_window.h"
#include "command_line.h"
#include "file_name.h"
#include "help_and_version.h"
#include "pricing_command.h"
#include "startup_checks.h"

namespace {

using namespace figcalc::app;

// The calculator window, over the figure file the command line names, if any, until it is
// closed.
int RunWindow(int& argc, char* argv[], const std::string& figureFile) {
    if (const std::optional<std::string> why = WhyNoWindowCanOpen()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, why->c_str());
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

}  // namespace

int main(int argc, char* argv[]) {
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    switch (commandLine.request) {
        case Request::Refused:
            return RefuseCommandLine(commandLine.complaint);
        case Request::Help:
            return ShowHelp();
        case Request::Version:
            return ShowVersion();
        case Request::Price:  // needs no display
            return figcalc::RunPricingCommand(argc, argv, kProgram);
        case Request::Window:
            break;
    }
    return RunWindow(argc, argv, commandLine.figureFile);
}
