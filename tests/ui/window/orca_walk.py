#!/usr/bin/python3
"""Walks the calculator with the Orca screen reader and checks what Orca speaks.

The program runs on a private X display with its own D-Bus session and accessibility bus;
Orca speaks through speech-dispatcher's dummy output, and what it would say is read from its
debug log. Keys are typed with xdotool as a person would type them.

Orca's launcher looks for every process of its user named "orca": started beside the user's
own screen reader it refuses to run, and told to replace it, it kills it. So the whole walk
runs in a process namespace of its own (unshare), where the only Orca is the walk's; a
process named "orca" that the walk starts outside it, as the user's screen reader would be,
must outlive the walk. Where no such namespace can be had, the walk is skipped.

Usage: orca_walk.py PROGRAM [--keep]   (--keep leaves the work folder with the logs)
Exit status: 0 when every step was heard as expected, 1 when one was not, 77 when a tool it
needs (Orca, Xvfb, openbox, xdotool, dbus-daemon, speech-dispatcher, unshare) is missing or
the walk cannot have a process namespace of its own.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TOOLS = ["orca", "Xvfb", "openbox", "xdotool", "dbus-daemon", "speech-dispatcher", "unshare"]
AT_SPI_BUS = "/usr/libexec/at-spi-bus-launcher"
AT_SPI_REGISTRY = "/usr/libexec/at-spi2-registryd"
DUMMY_SPEECH = "/usr/lib/speech-dispatcher-modules/sd_dummy"

# One step: what is typed (keys, then text, in which {work} stands for the walk's own folder,
# then keys after it), how long the walk then waits, what must be heard in that time (regular
# expressions over the step's spoken lines joined by " | "), what must not be, and how often
# "Figure Cost" may be announced in it.
STEPS = [
    {"name": "start", "keys": [], "wait": 0.5,
     "heard": [r"Faction combo box", r"Amber Syndicate"]},
    {"name": "Tab to the first cell", "keys": ["Tab"] * 5, "wait": 1.5,
     "heard": [r"Speed, click 1 text"], "costs": 0},
    {"name": "type 57", "type": "57", "wait": 2.0,
     "heard": [r"notification Figure Cost 4\.75"], "costs": 1, "after_keys": 0.6},
    {"name": "hold 9, then let go", "hold": "9", "wait": 2.0,
     "heard": [r"notification Figure Cost"], "costs": 1, "after_keys": 0.6},
    {"name": "clear the cell and type 57 again", "keys": ["ctrl+a", "BackSpace"], "type": "57",
     "wait": 2.0, "heard": [r"notification Figure Cost 4\.75"], "costs": 1, "after_keys": 0.6},
    {"name": "Where Am I", "keys": ["KP_Enter"], "wait": 1.5,
     "heard": [r"Speed, click 1 text", r"\b57\b"]},
    # Orca's status-bar command: Orca+KP_Enter twice in quick succession.
    {"name": "the status bar from the cell", "orca_keys": ["KP_Enter", "KP_Enter"],
     "wait": 1.5, "heard": [r"Figure Cost 4\.75 status ?bar"]},
    {"name": "away and back: the cell reads 57", "keys": ["Tab", "shift+Tab"], "wait": 1.5,
     "heard": [r"'57 selected\.'|\b57 selected"], "not_heard": [r"'5'"]},
    {"name": "eight Tabs between rows", "keys": ["Tab"] * 8 + ["shift+Tab"] * 8, "wait": 1.0,
     "heard": [r"Speed, click 3 text"], "costs": 0},
    {"name": "Space: the cell's ability list", "keys": ["space"], "wait": 1.5,
     "heard": [r"Speed special ability combo box", r"\bNone\b", r"Speed, click 1"]},
    {"name": "Escape: back to the cell", "keys": ["Escape"], "wait": 1.0,
     "heard": [r"Speed, click 1 text"]},
    {"name": "Ctrl+Shift+B: the breakdown", "keys": ["ctrl+shift+b"], "wait": 1.5,
     "heard": [r"notification Speed average 4\.75.*Cost 4\.75"]},
    {"name": "Escape hides it", "keys": ["Escape"], "wait": 0.5},
    {"name": "Ctrl+Shift+C: the copy confirmed", "keys": ["ctrl+shift+c"], "wait": 1.5,
     "heard": [r"notification Copied Figure Cost 4\.75"]},
    {"name": "back to About", "keys": ["shift+Tab"] * 6, "wait": 1.5,
     "heard": [r"About push button"]},
    {"name": "Space opens the about panel", "keys": ["space"], "wait": 2.0,
     "heard": [r"About .*Figure Cost Calculator", r"Escape closes it"]},
    {"name": "Escape closes it", "keys": ["Escape"], "wait": 1.5,
     "heard": [r"About push button"]},
    # The menu bar: F10 opens its first menu on its first entry, each entry read with its key.
    {"name": "F10: the File menu on its first entry", "keys": ["F10"], "wait": 1.0,
     "heard": [r"Open.*Ctrl\+O"]},
    {"name": "Right: the Edit menu on its first entry that can act", "keys": ["Right"],
     "wait": 1.0, "heard": [r"Copy Cost.*Ctrl\+Shift\+C"], "not_heard": [r"push button"]},
    {"name": "Escape twice: back to About", "keys": ["Escape", "Escape"], "wait": 1.0,
     "heard": [r"About push button"]},
    {"name": "Alt+E, a mnemonic, then Down to Copy Figure", "keys": ["alt+e", "Down", "Down"],
     "wait": 1.0, "heard": [r"Copy Figure.*Ctrl\+Alt\+C"]},
    {"name": "Return: the figure copied, said once", "keys": ["Return"], "wait": 1.5,
     "heard": [r"notification Copied the figure"],
     "not_heard": [r"notification Figure Cost", r"Copied the figure.*Copied the figure"]},
    {"name": "Ctrl+Alt+V: the same figure pasted, the cost said with it", "keys": ["ctrl+alt+v"],
     "wait": 1.5, "heard": [r"notification Pasted the figure, cost 4\.75"],
     "not_heard": [r"notification Figure Cost"]},
    # The typed figure was never saved: Clear asks first, as a desktop editor does.
    {"name": "Return on Clear: the question for a figure never saved", "keys": ["shift+Tab", "Return"],
     "wait": 1.5, "heard": [r"Clear push button", r"Save the figure before clearing it\?"]},
    # Two steps: with Return 0.35 s after Tab, a loaded machine's Orca had not yet said the
    # button when the question closed, and then never said it.
    {"name": "Tab: Clear without Saving", "keys": ["Tab"], "wait": 1.0,
     "heard": [r"Clear without Saving push button"]},
    {"name": "Return: cleared", "keys": ["Return"], "wait": 1.5,
     "heard": [r"notification Cleared"], "not_heard": [r"notification Figure Cost"]},
    {"name": "the window's menu by keyboard: Undo named by its step",
     "keys": ["ctrl+shift+m"] + ["Down"] * 5, "wait": 1.0,
     "heard": [r"Copy Figure.*Ctrl\+Alt\+C", r"Undo Clear.*Ctrl\+Z"]},
    {"name": "Return: the undo said with its step and the cost", "keys": ["Return"], "wait": 1.5,
     "heard": [r"notification Undid Clear, cost 4\.75"],
     "not_heard": [r"notification Figure Cost"]},
    {"name": "the window's menu by keyboard: Copy Figure", "keys": ["ctrl+shift+m"] + ["Down"] * 3,
     "then": ["Return"], "wait": 1.5,
     "heard": [r"Copy Figure.*Ctrl\+Alt\+C", r"notification Copied the figure"]},
    {"name": "the window's menu by keyboard: Paste Figure", "keys": ["ctrl+shift+m"] + ["Down"] * 4,
     "then": ["Return"], "wait": 1.5,
     "heard": [r"Paste Figure.*Ctrl\+Alt\+V", r"notification Pasted the figure, cost 4\.75"],
     "not_heard": [r"notification Figure Cost"]},
    {"name": "Ctrl+S: the figure has no file yet, a name is asked", "keys": ["ctrl+s"],
     "wait": 2.5, "heard": [r"Save Figure As"]},
    {"name": "a name in the walk's folder, Return: saved", "keys": ["ctrl+a"],
     "type": "{work}/fig1.tlrfig", "then": ["Return"], "wait": 2.5,
     "heard": [r"notification Saved fig1\.tlrfig"]},
    {"name": "Ctrl+S again: saved to its file at once", "keys": ["ctrl+s"], "wait": 1.5,
     "heard": [r"notification Saved fig1\.tlrfig"], "not_heard": [r"Save Figure As"]},
    # The tuning view. Its grid is a table whose name says what the colours mean; entering a
    # cell Orca reads the cell's row, then the cell's description, which names the cell; Where
    # Am I reads its headers.
    {"name": "Ctrl+Shift+T: the tuning view, on its grid's first cell", "keys": ["ctrl+shift+t"],
     "wait": 1.2, "heard": [r"Tuning — TLR Figure Cost Calculator frame",
                            r"What each cell is worth, blue where the cost falls, orange where "
                            r"it rises", r"\+0\.08 / -0\.08",
                            r"Speed, click 1 at 57: 58 gives 4\.83"]},
    {"name": "Where Am I: the cell's click and row headers", "keys": ["KP_Enter"], "wait": 1.0,
     "heard": [r"Click 1\. \| Speed\.", r"column 1 of 12 row 1 of 4"]},
    # Typing a target makes the list anew; the reader stays in the field.
    {"name": "Alt+T, then 50: the target's field", "keys": ["alt+t"], "type": "50", "wait": 0.8,
     "heard": [r"Target cost: text"], "not_heard": [r"List with"]},
    {"name": "Down: the nearest change, with the cost it gives", "keys": ["Down"], "wait": 1.0,
     "heard": [r"Changes nearest the target cost", r"Defense, click 1: 0 -> 99 gives 16\.4"]},
    {"name": "Return: the change made, said with its cost once", "keys": ["Return"], "wait": 1.0,
     "heard": [r"notification Applied Defense, click 1: 0 -> 99, cost 16\.4"],
     "not_heard": [r"notification Figure Cost"]},
    # The list follows the figure in place: nothing is read over the undo's confirmation.
    {"name": "Ctrl+Z: the change undone, from the view", "keys": ["ctrl+z"], "wait": 1.0,
     "heard": [r"notification Undid Apply Suggestion, cost 4\.75"], "not_heard": [r"gives"]},
    {"name": "Escape: back to the window, where the focus was", "keys": ["Escape"], "wait": 1.0,
     "heard": [r"TLR Figure Cost Calculator frame", r"Clear push button"]},
]

SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)$")
VOICE = re.compile(r"'\s*\{.*$")


# Ways into a process namespace of the walk's own, tried in turn: root needs no user
# namespace; anyone else keeps their own user id in one where the system allows it (Debian
# does), or is root there where the tools are too old to keep it. /proc is mounted afresh, so
# that Orca's search for other Orcas sees the namespace's processes alone. When the walk's
# first process ends, the kernel ends every process left in the namespace (speech-dispatcher,
# which leaves its parent, among them); and should unshare be stopped (a test's time running
# out), --kill-child ends the walk with it.
NAMESPACE = ["--pid", "--fork", "--mount-proc", "--kill-child"]
NAMESPACES = [["unshare"] + NAMESPACE,
              ["unshare", "--map-current-user"] + NAMESPACE,
              ["unshare", "--map-root-user"] + NAMESPACE]

# Variables that would reach the user's own servers from inside the walk: their display, D-Bus
# session, accessibility bus, speech server and session manager. The walk starts its own.
USERS_SERVERS = ["DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                 "AT_SPI_BUS_ADDRESS", "SPEECHD_ADDRESS", "SPEECHD_HOST", "SPEECHD_PORT",
                 "SESSION_MANAGER"]


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "--inside":
        return inside(sys.argv[2], sys.argv[3])
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    keep = "--keep" in sys.argv[2:]
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    missing += [path for path in (AT_SPI_BUS, AT_SPI_REGISTRY, DUMMY_SPEECH)
                if not os.path.exists(path)]
    if missing:
        print("SKIP: missing " + ", ".join(missing))
        return SKIP
    namespace, refusals = own_namespace()
    if namespace is None:
        print("SKIP: the walk's Orca cannot have a process namespace of its own, and beside "
              "the user's screen reader it would refuse to start or stop it (" +
              "; ".join(refusals) + ")")
        return SKIP
    print("in a process namespace of its own: " + " ".join(namespace), flush=True)
    work = tempfile.mkdtemp(prefix="orca-walk.")
    standin = None
    try:
        standin = start_standin()
        walked = subprocess.run(namespace + [sys.executable, os.path.abspath(__file__),
                                             "--inside", program, work],
                                stdin=subprocess.DEVNULL, check=False).returncode
        survived = standin.poll() is None
        print("%s: a process named orca outside the walk outlived it%s" %
              ("ok" if survived else "FAIL",
               "" if survived else " (it ended with status %s)" % standin.returncode))
        return 0 if walked == 0 and survived else 1
    finally:
        if standin is not None and standin.poll() is None:
            standin.terminate()
            standin.wait()
        if keep:
            print("logs kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def own_namespace():
    """The first of NAMESPACES this user may enter, and why the others were refused."""
    refusals = []
    for command in NAMESPACES:
        probe = subprocess.run(command + ["true"], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               check=False)
        if probe.returncode == 0:
            return command, refusals
        refusals.append(" ".join(command[1:]) + ": " +
                        (probe.stderr.strip().splitlines() or ["status %d" % probe.returncode])[-1])
    return None, refusals


def start_standin():
    """A process named orca, as the user's screen reader would be; it waits to be stopped."""
    standin = subprocess.Popen(
        [sys.executable, "-c",
         "import ctypes, signal\n"
         "ctypes.CDLL(None, use_errno=True).prctl(15, b'orca', 0, 0, 0)  # PR_SET_NAME\n"
         "print(flush=True)\n"
         "signal.pause()\n"],
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    standin.stdout.readline()  # named by now
    standin.stdout.close()
    with open("/proc/%d/comm" % standin.pid) as comm:
        name = comm.read().strip()
    if name != "orca":
        standin.terminate()
        standin.wait()
        raise RuntimeError("the stand-in is named %r, not orca" % name)
    return standin


def inside(program, work):
    """The walk itself, as the first process of its own namespace."""
    if os.getpid() != 1:
        print("--inside runs only as the first process of a namespace of its own",
              file=sys.stderr)
        return 2
    return Walk(program, work).run()


class Walk:
    def __init__(self, program, work):
        self.program = program
        self.work = work
        self.processes = []
        self.env = {name: value for name, value in os.environ.items()
                    if name not in USERS_SERVERS}
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME",
                     "XDG_CACHE_HOME"):
            folder = os.path.join(work, name.lower())
            os.makedirs(folder, mode=0o700)
            self.env[name] = folder
        self.env["QT_QPA_PLATFORM"] = "xcb"
        speechd = os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(speechd)
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')

    def start(self, command, log, **options):
        with open(os.path.join(self.work, log), "w") as out:
            process = subprocess.Popen(command, env=self.env, stdout=out,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       **options)
        self.processes.append(process)
        return process

    def start_display(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp"], "xvfb.log", pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def start_session_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)

    def run(self):
        try:
            self.start_display()
            self.start_session_bus()
            if shutil.which("gsettings"):  # some toolkits wait for this before they speak
                subprocess.run(["gsettings", "set", "org.gnome.desktop.interface",
                                "toolkit-accessibility", "true"], env=self.env,
                               stderr=subprocess.DEVNULL, check=False)
            self.start([AT_SPI_BUS, "--launch-immediately"], "at-spi-bus.log")
            time.sleep(0.5)
            self.start([AT_SPI_REGISTRY], "at-spi-registry.log")
            self.start(["openbox"], "openbox.log")
            orca_log = os.path.join(self.work, "orca.log")
            # Never --replace: alone in this namespace, it has no other Orca to replace.
            orca = self.start(["orca", "--debug-file=" + orca_log], "orca.out")
            # Orca writes its log in blocks, so the log cannot tell when it is ready: it is
            # given the time it takes here, with room to spare.
            time.sleep(5)
            if orca.poll() is not None:
                with open(os.path.join(self.work, "orca.out"), errors="replace") as out:
                    said = " ".join(out.read().split())
                print("FAIL: Orca stopped at its start, with status %d%s" %
                      (orca.returncode, ": " + said if said else ""))
                return 1
            self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            self.start([self.program], "program.err")
            self.xdotool("search", "--sync", "--name", "TLR Figure Cost Calculator")
            time.sleep(3)
            marks = self.walk()
            # Orca writes its log in blocks: a clean stop (which the terminate signal is)
            # writes out the rest. It heeds the signal only once an event wakes it: after a
            # last step that leaves nothing moving (the tuning view's, back in the window) it
            # waited out the 20 seconds below, its log's last block lost. A key wakes it.
            orca.send_signal(signal.SIGTERM)
            try:
                orca.wait(timeout=0.5)
            except subprocess.TimeoutExpired:
                self.xdotool("key", "shift")
            try:
                orca.wait(timeout=20)
            except subprocess.TimeoutExpired:
                orca.kill()
            return self.check(marks)
        finally:
            for process in reversed(self.processes):
                if process.poll() is None:
                    process.terminate()
                    try:
                        process.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        process.kill()

    # Types each step's keys; returns per step the time it began and its keys' last moment.
    def walk(self):
        marks = []
        for step in STEPS:
            began = time.time()
            for key in step.get("keys", []):
                self.xdotool("key", "--clearmodifiers", key)
                time.sleep(0.35)
            if "orca_keys" in step:  # with Orca's modifier key held
                self.xdotool("keydown", "Insert")
                self.xdotool("key", "--delay", "150", *step["orca_keys"])
                self.xdotool("keyup", "Insert")
            if "type" in step:
                self.xdotool("type", "--delay", "150", step["type"].format(work=self.work))
            for key in step.get("then", []):  # keys after the typed text
                time.sleep(0.35)
                self.xdotool("key", "--clearmodifiers", key)
            if "hold" in step:
                self.xdotool("keydown", step["hold"])
                time.sleep(2.0)
                self.xdotool("keyup", step["hold"])
            keys_done = time.time()
            time.sleep(step["wait"])
            marks.append((began, keys_done))
        return marks

    def spoken(self):
        lines = []
        today = time.strftime("%Y-%m-%d ")
        with open(os.path.join(self.work, "orca.log"), errors="replace") as log:
            for line in log:
                match = SPEECH.match(line)
                if not match:
                    continue
                hours, minutes, seconds, text = match.groups()
                moment = time.mktime(time.strptime(today + hours + ":" + minutes + ":00",
                                                   "%Y-%m-%d %H:%M:%S")) + float(seconds)
                # The log has a line's voice after its closing quote: keep the words only.
                lines.append((moment, VOICE.sub("", text).strip()))
        return lines

    def check(self, marks):
        lines = self.spoken()
        failures = 0
        ends = [began for began, _ in marks[1:]] + [float("inf")]
        for step, (began, keys_done), end in zip(STEPS, marks, ends):
            # The first step is what Orca said on finding the window, before any key.
            heard = [(moment, text) for moment, text in lines
                     if (step["name"] == "start" or moment >= began) and moment < end]
            said = " | ".join(text for _, text in heard)
            problems = []
            for pattern in step.get("heard", []):
                if not re.search(pattern, said):
                    problems.append("missing " + pattern)
            for pattern in step.get("not_heard", []):
                if re.search(pattern, said):
                    problems.append("unwanted " + pattern)
            costs = [moment for moment, text in heard if "Figure Cost" in text
                     and not text.startswith("notification Copied")]
            if "costs" in step and len(costs) != step["costs"]:
                problems.append("cost said %d times" % len(costs))
            if "after_keys" in step and any(m < keys_done + step["after_keys"] for m in costs):
                problems.append("cost said before the pause after the last key")
            print("%s: %s\n    heard: %s" % ("FAIL" if problems else "ok", step["name"], said))
            for problem in problems:
                print("    " + problem)
            failures += bool(problems)
        with open(os.path.join(self.work, "program.err"), errors="replace") as err:
            complaints = [line.rstrip() for line in err
                          if "WARNING" in line or "Fix my children" in line]
        if complaints:
            print("FAIL: the program complained on standard error:\n    " +
                  "\n    ".join(complaints[:10]))
            failures += 1
        passed = len(STEPS) + 1 - failures
        print("%d passed, %d failed" % (passed, failures))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
