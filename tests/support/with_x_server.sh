#!/bin/bash
# Runs a command on an X server of its own and stops the server after it; the command's status
# is this script's. The server picks a free display number itself (-displayfd), so that tests
# running side by side never share one: two sharing a server would take each other's clipboard.
# It does not reset when its last client leaves, which would refuse the next test's connection.
set -u
number_file=$(mktemp)
trap 'rm -f "$number_file"; [ -n "${server:-}" ] && kill "$server" 2>/dev/null' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
server=$!
for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$number_file" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$number_file") "$@"
