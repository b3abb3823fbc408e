#!/bin/sh
# Checks the Debian package as a user meets it, without touching this
# machine's own system: what it holds, Debian's checker and the menu entry's,
# the program run from the unpacked tree, and an install, an upgrade over an
# older package and a removal in a throwaway root of dpkg's own.
#   check_package.sh DEB VERSION
# Ends with "package: N passed, N failed"; exits 1 when a check failed.
set -u
deb=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    echo "package: FAILED: $1" >&2
    [ -f "$scratch/out" ] && sed 's/^/    /' "$scratch/out" >&2
    return 0
}
# check NAME COMMAND...: runs the command with its output in $scratch/out.
check() {
    name=$1
    shift
    if "$@" >"$scratch/out" 2>&1; then pass; else fail "$name"; fi
    rm -f "$scratch/out"
}

field() { dpkg-deb -f "$deb" "$1"; }

# What the package says of itself.
check "the package is named quorvel" test "$(field Package)" = quorvel
check "the package's version is the program's ($version)" test "$(field Version)" = "$version"
check "the package's file name carries the version" \
    sh -c 'case "$(basename "$1")" in "quorvel_$2_amd64.deb") ;; *) exit 1 ;; esac' - "$deb" "$version"
check "the package depends on fonts-wine" sh -c 'dpkg-deb -f "$1" Depends | grep -q "fonts-wine"' - "$deb"
check "the package's dependencies are computed (libc6, SDL2)" \
    sh -c 'dpkg-deb -f "$1" Depends | grep -q "libc6 (>=" && dpkg-deb -f "$1" Depends | grep -q libsdl2' \
    - "$deb"

# What it holds.
root=$scratch/unpacked
dpkg-deb -x "$deb" "$root"
for f in usr/bin/quorvel usr/share/man/man1/quorvel.1.gz \
    usr/share/bash-completion/completions/quorvel usr/share/applications/quorvel.desktop \
    usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.gz \
    usr/share/doc/quorvel/README.md usr/share/quorvel/title/INDEX/mapfile \
    usr/share/quorvel/title/demo.qvs; do
    check "the package holds /$f" test -s "$root/$f"
done
for m in quorvel.so bitvue.so libwin16.so; do
    check "the package holds the module $m" sh -c 'ls "$1"/usr/lib/*/quorvel/"$2"' - "$root" "$m"
done
for size in 16 32 48 64 128; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/quorvel.png
    check "the icon of ${size} px is a PNG of $size x $size" \
        sh -c 'file "$1" | grep -q "PNG image data, $2 x $2"' - "$icon" "$size"
done

# Debian's checkers.  Warnings that stay are overridden in the package, each
# with its reason.
check "lintian finds no error or warning" \
    sh -c 'out=$(lintian --suppress-tags running-with-root-privileges "$1" 2>&1); echo "$out"; ! echo "$out" | grep -q "^[EW]:"' \
    - "$deb"
check "desktop-file-validate passes the menu entry" \
    desktop-file-validate "$root/usr/share/applications/quorvel.desktop"

# The program from the unpacked tree finds its modules and the sample title
# from where it is installed.
q=$root/usr/bin/quorvel
check "quorvel --version names $version" sh -c '"$1" --version | grep -qF "$2"' - "$q" "$version"
check "quorvel lookup --json finds the sample's articles for \"heart & lungs\"" \
    sh -c '"$1" lookup --json --system 4 "heart & lungs" </dev/null | grep -q "page"' - "$q"
check "man -l shows the installed manual page" \
    sh -c 'MANWIDTH=80 man -l "$1" 2>&1 | grep -q "quorvel lookup"' \
    - "$root/usr/share/man/man1/quorvel.1.gz"

# An older package, then this one over it, then removed: dpkg in a root of
# its own, where it keeps its own database.  The package has no maintainer
# scripts, so nothing runs inside that root.
inst=$scratch/root
mkdir -p "$inst/var/lib/dpkg/updates" "$inst/var/lib/dpkg/info"
: >"$inst/var/lib/dpkg/status"
: >"$inst/var/lib/dpkg/available"
dpkg_root() {
    dpkg --root="$inst" --force-not-root --force-depends --force-script-chrootless \
        --log=/dev/null "$@"
}
old=$scratch/old
dpkg-deb -R "$deb" "$old"
sed -i "s/^Version: .*/Version: 0.0.1/" "$old/DEBIAN/control"
printf 'an older file\n' >"$old/usr/share/doc/quorvel/only-in-the-older-package"
dpkg-deb --root-owner-group -b "$old" "$scratch/quorvel_0.0.1_amd64.deb" >/dev/null
check "an older package installs into a throwaway root" dpkg_root -i "$scratch/quorvel_0.0.1_amd64.deb"
check "this package installs over the older one" dpkg_root -i "$deb"
check "after the upgrade dpkg lists version $version" \
    sh -c 'dpkg-query --admindir="$1/var/lib/dpkg" -W -f="\${Version}" quorvel | grep -qx "$2"' \
    - "$inst" "$version"
check "the upgrade removed what only the older package had" \
    test ! -e "$inst/usr/share/doc/quorvel/only-in-the-older-package"
check "the installed quorvel runs" sh -c '"$1/usr/bin/quorvel" --version' - "$inst"
check "the package is removed" dpkg_root --purge quorvel
check "removal leaves no file behind" \
    sh -c 'left=$(find "$1" -path "$1/var/lib/dpkg" -prune -o ! -type d -print); echo "$left"; [ -z "$left" ]' \
    - "$inst"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
