#!/bin/sh
# check_dlls.sh OBJDUMP DIR: the Windows build's DLLs in DIR export what the
# module definitions say, under the same names and ordinals, and QUORVEL
# imports the viewer's export 4 by its ordinal.  Exit 77 (skipped) when the
# Windows build is not there.
set -eu
objdump=$1
dir=$2
[ -f "$dir/quorvel.dll" ] && [ -f "$dir/bitvue.dll" ] || {
    echo "no Windows build in $dir (cmake --preset windows && cmake --build --preset windows)"
    exit 77
}
status=0
# "[   4] DISPLAYDIALOG" is export index 4, ordinal 5 (the base is 1).
exports() {
    "$objdump" -p "$1" | sed -n '/Ordinal\/Name Pointer/,/^$/p' |
        sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\] \(.*\)$/\2 @\1/p' |
        awk '{ sub("@", "", $2); print $1 " @" $2 + 1 }' | sort
}
expect() {
    got=$(exports "$dir/$1")
    want=$(printf '%s\n' "$2" | sort)
    if [ "$got" != "$want" ]; then
        echo "$1 exports:"; echo "$got"; echo "expected:"; echo "$want"
        status=1
    fi
}
expect quorvel.dll "LIBMAIN @1
WEP @2
QUORVELDLGPROC @3
GLOSSWNDPROC @4
DISPLAYDIALOG @5
___EXPORTEDSTUB @6"
expect bitvue.dll "LIBMAIN @1
WEP @2
SHOWBITMAP @4"
# The import table: after "DLL Name: bitvue.dll", an entry by ordinal 4.
if ! "$objdump" -p "$dir/quorvel.dll" | sed -n '/DLL Name: bitvue.dll/,/^$/p' |
    grep -q '^[[:space:]]*8000000000000004'; then
    echo "quorvel.dll does not import bitvue.dll's ordinal 4"
    status=1
fi
[ "$status" -eq 0 ] && echo "exports and the import of BITVUE.4 as the module definitions say"
exit $status
