#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error and no warning, and none of the
# informational tags of a program built without Debian's hardening or stripped carelessly), puts
# it into a throwaway root, checks the program's hardening with hardening-check and the desktop
# entry with desktop-file-validate, and runs the program from that root through a pipe with the
# standard answers; its bytes must equal the golden transcript.
# As root (as in CI) the package is installed there by dpkg, with its own database that holds
# only the packages it depends on, as this system has them: dpkg checks those dependencies and
# records the package installed. Otherwise it is only unpacked (dpkg-deb -x), and the last line
# says so.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dpkg-deb >/dev/null; then
    echo "package check skipped: no dpkg-deb"
    exit 0
fi
deb=$(bash scripts/package-deb.sh | tail -n 1)
command -v lintian >/dev/null || { echo "lintian is needed: apt-get install lintian"; exit 1; }
# lintian's notice that it runs as root is no finding about the package.
status=0
report=$(lintian -I --pedantic --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian finds errors or warnings in $(basename "$deb")"; exit 1; }
for tag in hardening-no-bindnow hardening-no-fortify-functions binary-has-unneeded-section; do
    if grep -q ": $tag " <<<"$report"; then
        echo "lintian reports $tag for $(basename "$deb")"
        exit 1
    fi
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# install_into ROOT: dpkg -i into ROOT, whose database is the host's entries of the package's
# dependencies (with empty file lists: their files are the host's, not ROOT's).
install_into() {
    local admin=$1/var/lib/dpkg depends=()
    mkdir -p "$admin/info" "$admin/updates"
    touch "$admin/available"
    mapfile -t depends < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
    dpkg-query -s "${depends[@]}" > "$admin/status"
    for p in "${depends[@]}"; do touch "$admin/info/$p.list"; done
    dpkg --instdir="$1" --admindir="$admin" -i "$deb" > "$1/dpkg.log" 2>&1 ||
        { cat "$1/dpkg.log"; echo "dpkg cannot install $(basename "$deb")"; return 1; }
    dpkg-query --admindir="$admin" -W -f='${Status}' geotime1 | grep -qx 'install ok installed' ||
        { echo "dpkg does not record $(basename "$deb") as installed"; return 1; }
}
if [ "$(id -u)" -eq 0 ]; then
    install_into "$root"
    placed="installs (dpkg, in a throwaway root)"
else
    dpkg-deb -x "$deb" "$root"
    placed="unpacks (not installed: dpkg -i needs root)"
fi
doc=usr/share/doc/geotime1
desktop=usr/share/applications/geotime1.desktop
for f in usr/bin/geotime1 usr/share/man/man1/geotime1.1.gz $doc/README $doc/copyright \
    $doc/changelog.gz $desktop usr/share/icons/hicolor/scalable/apps/geotime1.svg; do
    [ -e "$root/$f" ] || { echo "package lacks $f"; exit 1; }
done
# The developer's README links a picture that the package does not ship.
[ ! -e "$root/$doc/README.md" ] || { echo "package ships the developer's README.md"; exit 1; }
# The control-flow protection is not asked for: on Debian 12 no program has its mark, because
# the C library's start files carry none and the linker keeps the mark only where every input
# has it.
command -v hardening-check >/dev/null ||
    { echo "hardening-check is needed: apt-get install devscripts"; exit 1; }
hardening-check --nocfprotection --quiet "$root/usr/bin/geotime1" ||
    { hardening-check --nocfprotection "$root/usr/bin/geotime1"; exit 1; }
# terminfo's library is loaded by its soname only for a terminal, out of the shared-library
# scan's sight: the program must not link it, and the package must recommend the package of the
# library (a Recommends: without it the program falls back to its built-in table of terminals).
soname=$(sed -n 's/^GEOTIME_TINFO_SONAME:INTERNAL=//p' build/CMakeCache.txt)
if [ -n "$soname" ]; then
    ! grep -q "NEEDED *$soname\$" <<<"$(objdump -p "$root/usr/bin/geotime1")" ||
        { echo "the program links $soname, which it loads only for a terminal"; exit 1; }
    recommends=$(dpkg-deb -f "$deb" Recommends)
    holder=
    for p in $(sed 's/([^)]*)//g; s/[,|]/ /g' <<<"$recommends"); do
        files=$(dpkg -L "$p:$(dpkg --print-architecture)" 2>/dev/null) || continue
        grep -q "/$soname\$" <<<"$files" && holder=$p
    done
    [ -n "$holder" ] ||
        { echo "the package recommends no package of $soname (Recommends: $recommends)"; exit 1; }
fi
command -v desktop-file-validate >/dev/null ||
    { echo "desktop-file-validate is needed: apt-get install desktop-file-utils"; exit 1; }
desktop-file-validate "$root/$desktop"
grep -qx 'Exec=geotime1' "$root/$desktop" && grep -qx 'Icon=geotime1' "$root/$desktop" ||
    { echo "the desktop entry does not start the packaged program with its icon"; exit 1; }
setsid -w "$root/usr/bin/geotime1" < tests/golden/standard_lf.in > "$root/out.txt"
cmp tests/golden/standard_lf.out "$root/out.txt"
echo "package check: $(basename "$deb") is lintian clean and hardened, $placed with its menu entry, and runs from there"
