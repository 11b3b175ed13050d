#!/usr/bin/env bash
# Sets everything up, installs Glossa's package into its program folder, then runs Glossa from
# there: open the address it prints in a web browser on this machine.
# The program folder is $GLOSSA_PROGRAM_FOLDER, or ~/.local/share/glossa when that is not set.
# Arguments are passed to glossa (for example --port 8080 or --device data/devices/handset.json).
# Ctrl+C ends the program in order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
folder="${GLOSSA_PROGRAM_FOLDER:-$HOME/.local/share/glossa}"
echo
build/bin/glossa-pkg build build/package
build/bin/glossa-pkg install build/package "$folder"
echo "Starting glossa from $folder; its files (settings, counters, cache) live there."
exec "$folder/glossa" "$@"
