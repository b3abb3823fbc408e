# Bash completion for quorvel: its commands and options, the body systems'
# names, and the title's own keywords (from `quorvel index`).
_quorvel()
{
    local cur prev words cword
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local systems="digestive musculoskeletal nervous respiratory urinary"
    local command="" title="" system="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        run | lookup | index | check | build) [ -z "$command" ] && command=${COMP_WORDS[i]} ;;
        --title) title=${COMP_WORDS[i+1]} ;;
        --system) system=${COMP_WORDS[i+1]} ;;
        esac
    done
    case $prev in
    --system)
        local all=""
        [ "$command" = lookup ] || [ "$command" = index ] && all=all
        COMPREPLY=($(compgen -W "$systems 1 2 3 4 5 $all" -- "$cur"))
        return
        ;;
    --title | --screens | --bitmaps)
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    --ui)
        COMPREPLY=($(compgen -W "window terminal" -- "$cur"))
        return
        ;;
    --transcript)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        local opts="--help --version --title --system"
        case $command in
        "") opts="$opts --ui --scale" ;;
        run) opts="--help --transcript --screens --scale" ;;
        lookup) opts="$opts --json" ;;
        check) opts="--help --prefix --json" ;;
        build) opts="--help --bitmaps" ;;
        esac
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        return
    fi
    case $command in
    run)
        COMPREPLY=($(compgen -f -- "$cur"))
        ;;
    check | build)
        COMPREPLY=($(compgen -d -- "$cur"))
        ;;
    *)
        # A keyword, from the title: several words stay one argument.
        local IFS=$'\n' args=(index)
        [ -n "$title" ] && args+=(--title "$title")
        [ -n "$system" ] && args+=(--system "$system")
        local keys
        keys=$("${COMP_WORDS[0]}" "${args[@]}" -- "$cur" 2>/dev/null) || return
        [ -z "$command" ] && [ "$COMP_CWORD" -eq 1 ] && keys=$(printf 'run\nlookup\nindex\ncheck\nbuild\n%s' "$keys")
        COMPREPLY=($(compgen -W "$keys" -- "$cur"))
        local n
        for n in "${!COMPREPLY[@]}"; do
            COMPREPLY[n]=$(printf '%q' "${COMPREPLY[n]}")
        done
        ;;
    esac
}
complete -F _quorvel quorvel
