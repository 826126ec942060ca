// Starts the calculator window and ends at its first paint.
#include "calculator_window.h"
#include "first_paint.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    figcalc::ui::frmFigCalc window;
    new figcalc::bench::QuitAfterFirstPaint(&window);
    window.ShowCentred();
    const int status = QApplication::exec();
    figcalc::bench::ReportPeakMemory("calculator");
    return status;
}
