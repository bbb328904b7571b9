#!/usr/bin/env bash
# Serves the web edition (build-web/web, built by build-web.sh) on 127.0.0.1 and prints the
# address to open. PORT picks the port (default 8017). Files are sent precompressed (.br, .gz)
# where the browser takes it, with their types and cache rules, and with the cross-origin
# isolation headers the threaded engine needs (host/web/serve.py; ISOLATION=off leaves them
# out, and the page plays on one thread).
set -euo pipefail
cd "$(dirname "$0")/.."
WEB="${WEB_BUILD_DIR:-build-web}/web"
if [ ! -f "$WEB/index.html" ]; then bash scripts/build-web.sh; fi
PORT="${PORT:-8017}"
echo "Glimmerdale: open http://127.0.0.1:$PORT/ (Ctrl-C stops the server)"
# Compressed copies sent as they are, with the headers and cache rules of a real host.
ARGS=()
if [ "${ISOLATION:-on}" = "off" ]; then ARGS=(--no-isolation); fi
exec python3 host/web/serve.py --port "$PORT" --bind 127.0.0.1 --directory "$WEB" "${ARGS[@]}"
