#!/usr/bin/env bash
# The real lab7 on the accessibility bus: Xvfb, a private D-Bus session with
# its own AT-SPI bus and registry, and atspi_test.py reading and driving the
# window as a screen reader would.
# Usage: atspi_test.sh LAB7
set -uo pipefail
lab7=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb=

cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR=$work LANG=C.UTF-8

# Debian's pyatspi is for the system's Python, whatever python3 is first on
# the PATH.
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/bus.log" 2>&1 &
  launcher=$!
  /usr/bin/python3 "$2" "$3"
  status=$?
  kill $launcher 2>/dev/null
  exit $status' atspi "$work" "$here/atspi_test.py" "$lab7" 2> >(grep -v 'fd limit' >&2)
