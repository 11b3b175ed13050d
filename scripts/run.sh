#!/usr/bin/env bash
# Sets everything up, then runs Glossa: open the address it prints in a web browser on this machine.
# Arguments are passed to glossa (for example --port 8080 or --device data/devices/handset.json).
# Ctrl+C ends the program in order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo
echo "Starting glossa; its files (settings, counters, cache) live in build/bin/."
exec build/bin/glossa "$@"
