#!/bin/bash
# completion_test.sh QUORVEL COMPLETION: the bash completion offers the body
# systems' names, the options and the title's own keywords.
set -u
quorvel=$1
source "$2"
status=0
# complete WORDS... EXPECTED: the words offered for the last word of WORDS.
complete_is() {
    local expected=$1
    shift
    COMP_WORDS=("$quorvel" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _quorvel
    local got
    got=$(printf '%s ' "${COMPREPLY[@]}")
    if [ "$got" != "$expected" ]; then
        echo "after '$*': got '$got', expected '$expected'"
        status=1
    fi
}
complete_is "respiratory " --system res
complete_is "all " lookup --system a
complete_is "window " --ui w
complete_is "heart heart\\ \\&\\ lungs " --system 4 he
complete_is "heart heart\\ \\&\\ lungs " lookup --system respiratory he
complete_is "stomach " lookup --system 1 stoma
complete_is "--json " lookup --js
complete_is "index " ind
exit $status
