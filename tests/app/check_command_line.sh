#!/usr/bin/env bash
# The program's command line and its start where no window can be opened, run as a person runs
# it: what it prints where, and how it exits. None of these opens a window.
set -uo pipefail
program=$1
status=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# expect WHAT STATUS STDOUT-LINES STDERR-LINES PATTERN -- COMMAND...: runs the command and checks
# its exit status, how many lines it wrote to each stream, and a pattern in what it wrote.
expect() {
    local what=$1 want_status=$2 want_out=$3 want_err=$4 pattern=$5
    shift 6
    "$@" >"$out" 2>"$err"
    local got=$?
    local lines_out lines_err
    lines_out=$(wc -l <"$out") lines_err=$(wc -l <"$err")
    if [ "$got" -ne "$want_status" ] || { [ "$want_out" != any ] && [ "$lines_out" -ne "$want_out" ]; } ||
        [ "$lines_err" -ne "$want_err" ] || ! grep -qE "$pattern" "$out" "$err"; then
        echo "FAIL $what: exit $got (want $want_status), $lines_out lines out, $lines_err lines err"
        sed 's/^/  out: /' "$out"
        sed 's/^/  err: /' "$err"
        status=1
    else
        echo "ok   $what: $(cat "$out" "$err" | head -n 1)"
    fi
}

# No display and no window system from the environment, unless a case sets one.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)

expect "--help" 0 any 0 '^Usage: tlr-figcalc' -- "${bare[@]}" "$program" --help
expect "-h" 0 any 0 '^Usage: tlr-figcalc' -- "${bare[@]}" "$program" -h
expect "--version" 0 1 0 '^tlr-figcalc [0-9]+\.[0-9]+\.[0-9]+ \(Version 1\.00 / Build 111302\)$' -- \
    "${bare[@]}" "$program" --version
expect "an unknown option" 2 0 1 "unknown option '--bogus'" -- "${bare[@]}" "$program" --bogus
expect "a stray argument" 2 0 1 "unexpected argument 'figure.txt'" -- \
    "${bare[@]}" "$program" -style fusion figure.txt
expect "Qt's options are Qt's" 0 1 0 '^tlr-figcalc ' -- \
    "${bare[@]}" "$program" -reverse -platform offscreen --style=fusion --version
expect "no display at all" 1 0 1 'no graphical display found' -- "${bare[@]}" "$program"
expect "a display nobody serves" 1 0 1 'no X server answers on display :987$' -- \
    "${bare[@]}" DISPLAY=:987 "$program"
expect "an unknown platform" 1 0 1 'no window system platform named nosuch$' -- \
    "${bare[@]}" QT_QPA_PLATFORM=nosuch "$program"
expect "a Wayland session without a compositor" 1 0 1 'no Wayland compositor answers on wayland-77' -- \
    "${bare[@]}" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-77 XDG_RUNTIME_DIR="$(mktemp -d)" \
    "$program"
exit "$status"
