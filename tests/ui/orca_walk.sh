#!/bin/bash
# Runs the calculator under a screen reader on a private X display and AT-SPI bus, types into
# it with xdotool and prints what the reader spoke, one utterance a line.
# Usage: orca_walk.sh PROGRAM [XDOTOOL-KEY...]   (keys as xdotool names them: Tab, 5, ctrl+shift+b)
set -u
program=$1
shift
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# Speech goes nowhere; Orca logs what it hands to speech all the same.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge
log=$work/orca.log
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  openbox >/dev/null 2>&1 &
  sleep 1
  orca --replace --debug-file="'"$log"'" >/dev/null 2>&1 &
  sleep 4
  "'"$program"'" 2>"'"$work"'/stderr" &
  sleep 3
  for key in "$@"; do
    case "$key" in
      wait:*) sleep "${key#wait:}" ;;
      *) xdotool key --delay 0 "$key"; sleep 0.4 ;;
    esac
  done
  sleep 2
' walk "$@"
grep -E "^SPEECH OUTPUT: '" "$log" | sed "s/^SPEECH OUTPUT: //"
echo "--- program's standard error:"
cat "$work/stderr"
