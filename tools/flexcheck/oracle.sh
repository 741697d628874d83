#!/bin/bash
# Usage: oracle.sh trees.json > truth.json — lays the trees out in headless Chromium.
# FLEXCHECK_MIN=auto drops the page's min-width:0/min-height:0, leaving CSS's automatic minimum size.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
python3 - "$1" "$here/oracle.html.in" "$tmp/page.html" "${FLEXCHECK_MIN:-zero}" <<'PY'
import sys; trees=open(sys.argv[1]).read(); page=open(sys.argv[2]).read().replace('__TREES__', trees)
if sys.argv[4] == 'auto': page = page.replace('min-width:0;min-height:0;', '')
open(sys.argv[3],'w').write(page)
PY
browser=$(command -v chromium || command -v chromium-browser) || { echo "oracle.sh: chromium not found on PATH" >&2; exit 1; }
# Chromium refuses to start as root with its sandbox on.
sandbox=(); [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
"$browser" --headless --disable-gpu "${sandbox[@]}" --no-first-run --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$tmp/profile" --window-size=2000,2000 --dump-dom "file://$tmp/page.html" 2>/dev/null \
  | python3 -c 'import sys,re,html; m=re.search(r"<pre id=\"out\">(.*?)</pre>", sys.stdin.read(), re.S); print(html.unescape(m.group(1)))'
