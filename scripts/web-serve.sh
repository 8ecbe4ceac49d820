#!/usr/bin/env bash
# Serves build-web/site/ on localhost for a person to try: PORT (8080) and PREFIX (/) from the
# environment.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || { echo "build the site first: make web" >&2; exit 1; }
exec node tests/web/static_server.js build-web/site "${PORT:-8080}" "${PREFIX:-/}"
