#!/usr/bin/env bash
# cmake --install puts both programs, the menu entry, its icon and the
# filter's shell completion in place, and the installed filter runs.
# Usage: install_layout_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT

DESTDIR=$d "$cmake" --install "$build" --prefix /usr >/dev/null
test -x "$d/usr/bin/lab7"
test -x "$d/usr/bin/lab7-list"
grep -qx 'Exec=lab7' "$d/usr/share/applications/io.github.lab7.lab7.desktop"
test -s "$d/usr/share/icons/hicolor/scalable/apps/io.github.lab7.lab7.svg"
"$d/usr/bin/lab7-list" '(A()())' | grep -qx A
# The completion where bash-completion looks for it, by the command's name.
"$here/../cli/completion_test.sh" "$d/usr/share/bash-completion/completions/lab7-list" >/dev/null
echo "installed: $(cd "$d" && find . -type f | sort | tr '\n' ' ')"
