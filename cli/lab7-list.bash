# bash completion for lab7-list: its options, and file names after -f and
# --file=.
_lab7_list() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -f | --file)
            _filedir
            return
            ;;
        --max-depth | --max-steps | -j | --jobs)
            return  # a number
            ;;
    esac
    $split && return  # --file=FILE and the numbers after the '='

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-f --file= --lines --dot --json --draw
            --ascii --max-depth= --trace --max-steps= -j --jobs= -h --help --version
            --' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _lab7_list lab7-list
