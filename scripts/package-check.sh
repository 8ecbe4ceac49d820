#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error and no warning, and none of the
# informational tags of a program built without Debian's hardening or stripped carelessly),
# unpacks it into a temporary root, checks the program's hardening with hardening-check and the
# desktop entry with desktop-file-validate, and runs the unpacked program through a pipe with the
# standard answers; its bytes must equal the golden transcript.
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
dpkg-deb -x "$deb" "$root"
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
echo "package check: $(basename "$deb") is lintian clean and hardened, installs with its menu entry and runs"
