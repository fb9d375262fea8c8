# bash completion for lab7-list: its options, and file names after -f, in
# -fFILE and after --file=; nothing after "--".
_lab7_list() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -f | --file)
            _filedir
            return
            ;;
        --max-depth | --max-steps | --step | -j | --jobs)
            return  # a number
            ;;
    esac
    $split && return  # --file=FILE and the numbers after the '='

    # After "--" only TEXT may follow, which is no file; an option's own
    # argument is not "--".
    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -f | --file | --max-depth | --max-steps | --step | -j | --jobs) ((i++)) ;;
            --) return ;;
        esac
    done

    if [[ $cur == -f?* ]]; then  # -fFILE, written together
        cur=${cur#-f}
        _filedir
        COMPREPLY=("${COMPREPLY[@]/#/-f}")
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-f --file= --lines --dot --json --draw --svg --html
            --ascii --max-depth= --step= --trace --max-steps= --code -j --jobs= -h --help --version
            --' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _lab7_list lab7-list
