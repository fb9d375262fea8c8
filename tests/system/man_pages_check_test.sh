#!/usr/bin/env bash
# CPack's check before packing: a staging tree without a manual page of
# each program stops the package with a message that names the page; one
# with both goes on.
# man_pages_check_test.sh CMAKE CHECK_SCRIPT
set -euo pipefail
cmake=$1 check=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
man=$stage/usr/share/man/man1
mkdir -p "$man"
run() { "$cmake" -DCPACK_TEMPORARY_INSTALL_DIRECTORY="$stage" -P "$check" 2>&1; }

touch "$man/lab7.1.gz"
if out=$(run); then echo "passed without lab7-list(1)"; exit 1; fi
grep -q 'lacks the manual page lab7-list(1)' <<<"$out" || { echo "$out"; exit 1; }
grep -q 'help2man' <<<"$out" || { echo "no word of help2man: $out"; exit 1; }

mv "$man/lab7.1.gz" "$man/lab7-list.1.gz"
if out=$(run); then echo "passed without lab7(1)"; exit 1; fi
grep -q 'lacks the manual page lab7(1)' <<<"$out" || { echo "$out"; exit 1; }

touch "$man/lab7.1.gz"
run >/dev/null || { echo "refused both pages"; exit 1; }
echo "the check stops a package without either page"
