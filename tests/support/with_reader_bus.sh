#!/bin/bash
# Runs a command as the program runs beside a screen reader: on an X server of its own
# (with_x_server.sh), with a D-Bus session and an accessibility bus of its own, none of them the
# user's. The toolkit tells a screen reader anything only once it has found that bus; a test
# run so reads what a reader would be told, in the order it would be told. The command's status
# is this script's, or 77 (skipped) when the accessibility bus's launcher or D-Bus is missing.
set -u
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
[ -x "$launcher" ] || { echo "SKIP: $launcher is missing"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
# The launcher keeps its socket in the runtime folder: a folder of the test's own.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export XDG_RUNTIME_DIR=$runtime
# dbus-run-session ends the session bus when the command does; the launcher, stopped by the
# id it was started with, ends the accessibility bus it started.
bash "$here/with_x_server.sh" dbus-run-session -- bash -c '
    "$0" --launch-immediately >/dev/null 2>&1 &
    launched=$!
    "$@"
    status=$?
    kill "$launched"
    wait "$launched" 2>/dev/null
    exit "$status"' "$launcher" "$@"
