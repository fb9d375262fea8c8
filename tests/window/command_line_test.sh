#!/usr/bin/env bash
# lab7's command line without a display: --help and --version answered
# without opening one, a clear message and status 1 where no display opens,
# Qt's own options taken and anything else refused with status 2.
# Usage: command_line_test.sh LAB7 STYLE-SHEET
set -uo pipefail
lab7=$1 sheet=$2
mode=command-line
source "$(dirname "$0")/x_session.sh"

# Runs lab7 with ARGS... in an environment with no display at all; sets out,
# err and status.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 "$@" >"$work/out" 2>"$work/err"
  status=$? out=$(cat "$work/out") err=$(cat "$work/err")
}

for help in --help -h; do
  run "$lab7" "$help"
  check "$help: status" "$status" 0
  check "$help: the usage comes first" "$(head -n1 <<<"$out")" "Usage: lab7 [QT-OPTION]..."
  check "$help: names --version and -stylesheet" \
    "$(grep -oE -- '--version|-stylesheet FILE' <<<"$out" | paste -sd' ')" "--version -stylesheet FILE"
  check "$help: ends with where to report a fault" "$(tail -n2 <<<"$out")" \
    "Report bugs as «Reporting a fault» in /usr/share/doc/lab7/README.md says
(README.md in the source)."
  check "$help: nothing on standard error" "$err" ""
done
# After Qt's options too, and before an argument lab7 would refuse.
run "$lab7" -platform xcb --help stray
check "--help among other arguments: status" "$status" 0
check "--help among other arguments: the usage" "$(head -n1 <<<"$out")" "Usage: lab7 [QT-OPTION]..."

run "$lab7" --version
check "--version: status" "$status" 0
check "--version: the program and its version" "$(head -n1 <<<"$out")" \
  "lab7 $(sed -n 's/^project(lab7 VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")"
check "--version: the licence" "$(grep -c '^License MIT' <<<"$out")" 1

# No display: neither variable set, then an X display that is not there.
run "$lab7"
check "no display: status" "$status" 1
check "no display: what lab7 tried" "$(head -n1 <<<"$err")" \
  "lab7: cannot open the display (DISPLAY not set, WAYLAND_DISPLAY not set)"
check "no display: what Qt said" "$(grep -c '^lab7: Qt said: could not connect to display' <<<"$err")" 1
check "no display: no advice to reinstall" "$(grep -ci 'reinstall' <<<"$err")" 0
# A display is taken by its socket file or by its abstract socket, which a
# chroot or a container on the host's network still sees.
free=0
while [[ -e /tmp/.X11-unix/X$free ]] || grep -q "@/tmp/.X11-unix/X$free\$" /proc/net/unix 2>/dev/null; do
  free=$((free + 1))
done
run env DISPLAY=":$free" "$lab7"
check "absent X display: status" "$status" 1
check "absent X display: what lab7 tried" "$(head -n1 <<<"$err")" \
  "lab7: cannot open the display (DISPLAY=:$free, WAYLAND_DISPLAY not set)"
check "absent X display: what Qt said" \
  "$(grep -c "^lab7: Qt said: could not connect to display :$free\$" <<<"$err")" 1
run env WAYLAND_DISPLAY=no-such-compositor "$lab7" -platform wayland
check "absent compositor: status" "$status" 1
check "absent compositor: what lab7 tried" "$(head -n1 <<<"$err")" \
  "lab7: cannot open the display (DISPLAY not set, WAYLAND_DISPLAY=no-such-compositor)"

# Qt takes its own options; what it leaves is refused, and no window opens.
run "$lab7" -platform offscreen -stylesheet "$sheet" --frobnicate
check "an unknown option: status" "$status" 2
check "an unknown option: named, and nothing of Qt's" "$err" \
  "lab7: unrecognized argument '--frobnicate'
Try 'lab7 --help' for more information."
run "$lab7" -platform offscreen tree.txt
check "an argument: status" "$status" 2
check "an argument: named" "$(head -n1 <<<"$err")" "lab7: unrecognized argument 'tree.txt'"

report "lab7's command line"
