#!/usr/bin/env bash
# The real lab7 on the accessibility bus: Xvfb, a private D-Bus session with
# its own AT-SPI bus and registry, and atspi_test.py reading and driving the
# window as a screen reader would.
# Usage: atspi_test.sh LAB7 [SCRIPT.py [ARGS...]], atspi_test.py by default;
# the script gets LAB7 and ARGS.
set -uo pipefail
lab7=$1 script=${2:-atspi_test.py}
here=$(cd "$(dirname "$0")" && pwd)
mode=atspi
source "$here/x_session.sh"
start_xvfb
export XDG_RUNTIME_DIR=$work LANG=C.UTF-8

# Debian's pyatspi is for the system's Python, whatever python3 is first on
# the PATH.
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/bus.log" 2>&1 &
  launcher=$!
  /usr/bin/python3 "$2" "${@:3}"
  status=$?
  kill $launcher 2>/dev/null
  exit $status' atspi "$work" "$here/$script" "$lab7" "${@:3}" 2> >(grep -v 'fd limit' >&2)
