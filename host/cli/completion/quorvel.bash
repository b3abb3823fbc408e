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
        run | lookup | index | check | build | web) [ -z "$command" ] && command=${COMP_WORDS[i]} ;;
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
        lookup) opts="$opts --json --quiet" ;;
        check) opts="--help --prefix --json" ;;
        build) opts="--help --bitmaps" ;;
        web) opts="--help --title --single-file" ;;
        esac
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        return
    fi
    case $command in
    run)
        COMPREPLY=($(compgen -f -- "$cur"))
        ;;
    check | build | web)
        COMPREPLY=($(compgen -d -- "$cur"))
        ;;
    *)
        # A keyword, from the title: its words stay one argument, however
        # it is quoted.  After an open quote bash puts the reply inside the
        # quotes as it is; else the reply is the word as typed, each
        # special character behind a backslash.
        local quote="" word="" c n
        case $cur in
        \'*) quote="'" word=${cur#\'} ;;
        \"*) quote='"' word=${cur#\"} ;;
        *)
            for ((n = 0; n < ${#cur}; n++)); do
                c=${cur:n:1}
                [ "$c" = "\\" ] && ((++n)) && c=${cur:n:1}
                word+=$c
            done
            ;;
        esac
        local IFS=$'\n' args=(index)
        [ -n "$title" ] && args+=(--title "$title")
        [ -n "$system" ] && args+=(--system "$system")
        local keys key
        keys=$("${COMP_WORDS[0]}" "${args[@]}" -- "$word" 2>/dev/null) || return
        for key in $keys; do
            # A key that holds a control character is shown escaped
            # (\x1B): it is no text to type, and none is offered.
            [[ $key == *\\x[0-9A-F][0-9A-F]* ]] && continue
            case $quote in
            \') COMPREPLY+=("${key//\'/\'\\\'\'}") ;;
            \") COMPREPLY+=("$(printf '%s' "$key" | sed 's/[$`"\\]/\\&/g')") ;;
            *) COMPREPLY+=("$(printf '%q' "$key")") ;;
            esac
        done
        if [ -z "$command" ] && [ "$COMP_CWORD" -eq 1 ] && [ -z "$quote" ]; then
            COMPREPLY+=($(compgen -W $'run\nlookup\nindex\ncheck\nbuild\nweb' -- "$cur"))
        fi
        ;;
    esac
}
complete -F _quorvel quorvel
