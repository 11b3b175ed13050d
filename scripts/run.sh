#!/usr/bin/env bash
# Sets everything up, then shows the dictionary answering from the shipped data file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo
echo "$ glossa-cli suggest appl"
build/bin/glossa-cli suggest appl
echo
echo "$ glossa-cli lookup 苹果 apple"
build/bin/glossa-cli lookup 苹果 apple
