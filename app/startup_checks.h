// Why no window can be opened, said in one line and with exit status 1 in place of what the
// toolkit would do: a trace of plugin errors ending in a core dump, a scale it takes as it is
// and then crashes on or shows no window at, or one it drops without a word. Two kinds of
// check: those that read the environment before the toolkit starts (a display to show on, a
// usable QT_SCALE_FACTOR), one function each in one table; and what the toolkit says while it
// connects to the window system (no X server, no Wayland compositor, no such platform).
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <string>

namespace figcalc::app {

// The environment as the checks read it: a variable's value, null where it is not set.
using Environment = std::function<const char*(const char* name)>;
// This process's own environment.
const char* ProcessEnvironment(const char* name);

// The first fault the checks before the toolkit find, as the line that says it after the
// program's name ("cannot open a window: QT_SCALE_FACTOR '0' is not a scale from 0.05 to
// 15"); none where the toolkit may start.
std::optional<std::string> WhyNoWindowCanOpen(const Environment& environment = ProcessEnvironment);

// One message the toolkit said while it connected.
struct ToolkitMessage {
    QtMsgType type;
    QString text;
};
// Why the toolkit could not connect: every window system it tried, and why each could not be
// used, joined by "; "; the fatal message's first line where none is recognised.
QString WhyTheToolkitCannotStart(const QList<ToolkitMessage>& said, const QString& fatal,
                                 const Environment& environment = ProcessEnvironment);

// While the toolkit connects to the window system, its messages are held back. Should it find
// no window system to show the window on, the program says why in one line and exits with
// status 1; once the toolkit is up, Release says what it said meanwhile, as it would have.
class StartupMessages {
  public:
    StartupMessages();
    void Release();

  private:
    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text);

    static inline QtMessageHandler previous_ = nullptr;
    static inline QList<ToolkitMessage> held_;
};

}  // namespace figcalc::app
