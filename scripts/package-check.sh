#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and runs the unpacked program
# through a pipe with the standard answers; its bytes must equal the golden transcript.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dpkg-deb >/dev/null; then
    echo "package check skipped: no dpkg-deb"
    exit 0
fi
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/geotime1_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/geotime1 usr/share/man/man1/geotime1.1.gz usr/share/doc/geotime1/README.md; do
    [ -e "$root/$f" ] || [ -e "$root/${f%.gz}" ] || { echo "package lacks $f"; exit 1; }
done
setsid -w "$root/usr/bin/geotime1" < tests/golden/standard_lf.in > "$root/out.txt"
cmp tests/golden/standard_lf.out "$root/out.txt"
echo "package check: $(basename "$deb") installs and runs"
