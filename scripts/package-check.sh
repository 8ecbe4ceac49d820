#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error and no warning), unpacks it into a
# temporary root and runs the unpacked program through a pipe with the standard answers; its
# bytes must equal the golden transcript.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dpkg-deb >/dev/null; then
    echo "package check skipped: no dpkg-deb"
    exit 0
fi
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/geotime1_*.deb | head -n 1)
command -v lintian >/dev/null || { echo "lintian is needed: apt-get install lintian"; exit 1; }
# lintian's notice that it runs as root is no finding about the package.
status=0
report=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian finds errors or warnings in $(basename "$deb")"; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
doc=usr/share/doc/geotime1
for f in usr/bin/geotime1 usr/share/man/man1/geotime1.1.gz $doc/README $doc/copyright \
    $doc/changelog.gz; do
    [ -e "$root/$f" ] || { echo "package lacks $f"; exit 1; }
done
# The developer's README links a picture that the package does not ship.
[ ! -e "$root/$doc/README.md" ] || { echo "package ships the developer's README.md"; exit 1; }
setsid -w "$root/usr/bin/geotime1" < tests/golden/standard_lf.in > "$root/out.txt"
cmp tests/golden/standard_lf.out "$root/out.txt"
echo "package check: $(basename "$deb") is lintian clean, installs and runs"
