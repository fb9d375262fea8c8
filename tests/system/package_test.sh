#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it:
# lintian finds no error, it holds exactly the expected files, the menu entry
# and the AppStream metadata validate, the manual page names every option of
# --help, and the unpacked lab7-list runs.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
debs=("$work"/out/lab7_*_amd64.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "no package was made"; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# lintian: errors fail the test; everything it says is shown.
lintian --no-cfg --display-info "$deb" 2>&1 | grep -v 'root privileges' | tee "$work/lintian.txt" || true
if grep -q '^E:' "$work/lintian.txt"; then
  echo "lintian reports errors"; exit 1
fi

dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sed 's#^\./##' | sort > "$work/files.txt"
cat > "$work/expected.txt" <<'LIST'
usr/bin/lab7
usr/bin/lab7-list
usr/share/applications/io.github.lab7.lab7.desktop
usr/share/bash-completion/completions/lab7-list
usr/share/doc/lab7/changelog.gz
usr/share/doc/lab7/README.md
usr/share/doc/lab7/copyright
usr/share/doc/lab7/docs/lab7-window.png
usr/share/doc/lab7/examples/dark.qss
usr/share/doc/lab7/examples/tree.txt
usr/share/doc/lab7/examples/trees.txt
usr/share/icons/hicolor/scalable/apps/io.github.lab7.lab7.svg
usr/share/man/man1/lab7-list.1.gz
usr/share/man/man1/lab7.1.gz
usr/share/metainfo/io.github.lab7.lab7.metainfo.xml
LIST
# The browser's page, where emscripten built it.
if grep -qx 'LAB7_WEB:BOOL=ON' "$build/CMakeCache.txt"; then
  echo usr/share/lab7/lab7.html >> "$work/expected.txt"
fi
sort -o "$work/expected.txt" "$work/expected.txt"
diff -u "$work/expected.txt" "$work/files.txt" || { echo "the package's files differ"; exit 1; }

root=$work/root
dpkg-deb -x "$deb" "$root"
entry=$root/usr/share/applications/io.github.lab7.lab7.desktop
desktop-file-validate "$entry"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.lab7.lab7.metainfo.xml"
grep -qx 'Icon=io.github.lab7.lab7' "$entry"
# The window's class under X11, which the real-window test reads.
grep -qx 'StartupWMClass=lab7' "$entry" || { echo "the menu entry lacks StartupWMClass=lab7"; exit 1; }

# No address in the AppStream file or either program's --help leads to a
# placeholder host (RFC 2606 and 6761's reserved names), and every file
# they, lab7(1) or the guides name under /usr/share/doc/lab7 is packaged.
said=$(cat "$root/usr/share/metainfo/io.github.lab7.lab7.metainfo.xml"
       "$root/usr/bin/lab7-list" --help
       env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/lab7" --help)
addresses=$(grep -oE '[a-z][a-z0-9+.-]*://[^][ <>"]+|[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+' \
  <<<"$said" | sort -u || true)
for address in $addresses; do
  host=${address#*://}; host=${host#*@}; host=${host%%/*}; host=${host%%:*}
  host=${host,,}
  case $host in
    example|example.*|*.example|*.example.*|invalid|*.invalid|test|*.test|localhost|*.localhost)
      echo "an address leads to a placeholder host: $address"; exit 1 ;;
  esac
done
grep -q 'README.md' <<<"$said" || { echo "--help does not say where to report a fault"; exit 1; }
here=$(dirname "$0")/../..
named=$( { echo "$said"; zcat "$root/usr/share/man/man1/lab7.1.gz" | sed 's/\\-/-/g'
           cat "$here/README.md" "$here"/docs/*.md; } |
  grep -oE '/usr/share/doc/lab7/[A-Za-z0-9._/-]*[A-Za-z0-9_]' | sort -u)
for path in $named; do
  [[ -e $root$path ]] || { echo "$path is named but not packaged"; exit 1; }
done
echo "addresses: ${addresses:-none}; packaged files named: $(echo $named)"

# What the window needs: Qt's widgets and, with libqt6gui6, its X11 plugin;
# the SVG plugins for the icon. Debian 12's qt6-qpa-plugins holds only the
# VNC and TUIO plugins, which it does not use.
depends=$(dpkg-deb -f "$deb" Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
for package in libqt6widgets6 libqt6gui6 libqt6svg6; do
  grep -qx "$package" <<<"$depends" || { echo "Depends lacks $package: $depends"; exit 1; }
done
if grep -qx qt6-qpa-plugins <<<"$depends"; then
  echo "Depends names qt6-qpa-plugins"; exit 1
fi
dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland || { echo "qt6-wayland is not recommended"; exit 1; }
echo "Depends: $(echo $depends); Recommends: $(dpkg-deb -f "$deb" Recommends)"

# Both programs' manual pages, each read by man without a warning.
for name in lab7 lab7-list; do
  file=$root/usr/share/man/man1/$name.1.gz
  [[ -f $file ]] || { echo "the package lacks the manual page $name(1)"; exit 1; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "man warns of $name(1): $warnings"; exit 1; }
done
echo "manual pages: lab7(1), lab7-list(1)"

# lab7(1) names every option of lab7 --help, which the unpacked window
# answers without a display, and has its options and exit status.
window_page=$(zcat "$root/usr/share/man/man1/lab7.1.gz" | sed 's/\\-/-/g')
window_options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/lab7" --help |
  grep -E '^ +-' | sed 's/^ *//; s/  .*//' | grep -oE -- '--?[a-z]+')
[[ -n $window_options ]] || { echo "no options found in lab7 --help"; exit 1; }
for option in $window_options; do
  grep -qF -- "$option" <<<"$window_page" || { echo "lab7(1) lacks $option"; exit 1; }
done
for section in OPTIONS '"EXIT STATUS"'; do
  grep -qx "\.SH $section" <<<"$window_page" || { echo "lab7(1) lacks $section"; exit 1; }
done
echo "lab7(1) names: $(echo $window_options)"

# Every option that --help lists is in the manual page.
page=$(zcat "$root/usr/share/man/man1/lab7-list.1.gz" | sed 's/\\-/-/g')
options=$("$root/usr/bin/lab7-list" --help | grep -oE '^ +-(-[a-z-]+|[a-z])' | tr -d ' ')
[[ -n $options ]] || { echo "no options found in --help"; exit 1; }
for option in $options; do
  grep -qF -- "$option" <<<"$page" || { echo "manual page lacks $option"; exit 1; }
done
echo "manual page names: $(echo $options)"

# The manual page's own sections, from lab7-list --version and its include
# file, and the example trace that lab7-list itself wrote into it.
grep -q '^58  ListPaths    CutPath' <<<"$page" || { echo "manual page lacks the example trace"; exit 1; }
for section in EXAMPLES '"EXIT STATUS"' '"WATCHING THE WALKS"' COPYRIGHT '"SEE ALSO"'; do
  grep -qx "\.SH $section" <<<"$page" || { echo "manual page lacks $section"; exit 1; }
done
if grep -q '^\.SS "Exit status:"' <<<"$page"; then
  echo "manual page has the exit status twice"; exit 1
fi

"$(dirname "$0")/../cli/completion_test.sh" "$root/usr/share/bash-completion/completions/lab7-list" >/dev/null \
  || { echo "the packaged completion fails"; exit 1; }

out=$("$root/usr/bin/lab7-list" '(A(B()())(C()()))')
[[ $out == $'B\nA\nC\nA -> B\nA -> C' ]] || { echo "unpacked lab7-list printed: $out"; exit 1; }
echo "unpacked lab7-list lists the example"
