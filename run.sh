#!/usr/bin/env bash
# Installs what is missing, builds and starts Tessaline.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: Tessaline is a desktop application and needs one." >&2
    echo "On a machine without a screen, start it in a virtual display:" >&2
    echo "    xvfb-run -a -s '-screen 0 1280x1024x24' $root/build/bin/tessaline" >&2
    exit 1
fi
exec "$root/build/bin/tessaline"
