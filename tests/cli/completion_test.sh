#!/usr/bin/env bash
# The bash completion of lab7-list completes its options and, after -f, file
# names. Usage: completion_test.sh COMPLETION_FILE
set -uo pipefail
completion=$1
source /usr/share/bash-completion/bash_completion
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/trees.txt" "$work/tree two.txt"
mkdir "$work/folder"

failed=0
# complete WORD... : what the completion offers for the last word.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_LINE=${COMP_LINE// = /=}  # bash splits --file=FILE at the '='
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  # compopt works only inside a real completion: its complaint is left out.
  _lab7_list lab7-list "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local want=$1; shift
  local got
  got=$(complete_line "$@")
  if [[ $got == "$want" ]]; then
    echo "ok: '$*' -> $got"
  else
    echo "FAIL: '$*' gives '$got', not '$want'"
    failed=$((failed + 1))
  fi
}

expect '--dot --draw' lab7-list --d
expect '--ascii' lab7-list --draw --as
expect '--file=' lab7-list --fi
expect '--help' lab7-list -f x --he
expect '-- --ascii --code --dot --draw --file= --help --html --jobs= --json --lines --max-depth= --max-steps= --step= --svg --trace --version -f -h -j' lab7-list -
expect '--jobs=' lab7-list --lines --jo
expect '--trace' lab7-list --tr
expect '--max-depth= --max-steps=' lab7-list --trace --max
expect "$work/folder $work/tree two.txt $work/trees.txt" lab7-list -f "$work/"
expect "$work/trees.txt" lab7-list --lines -f "$work/trees"
expect "$work/trees.txt" lab7-list --file = "$work/trees"
expect '' lab7-list --draw --max-depth 1
expect '' lab7-list --lines -j 1
# -fFILE written together, as the program takes it.
expect "-f$work/trees.txt" lab7-list "-f$work/trees"
expect "-f$work/folder -f$work/tree two.txt -f$work/trees.txt" lab7-list "-f$work/"
# After "--" comes TEXT only: neither options nor file names.
expect '' lab7-list -- -
expect '' lab7-list -- --d
expect '' lab7-list --json -- "$work/trees"
# A "--" that is an option's argument ends nothing.
expect '--dot --draw' lab7-list -f -- --d
[[ $failed -eq 0 ]]
