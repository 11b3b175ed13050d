#!/usr/bin/env bash
# Sets everything up, then runs every test (unit tests, tool tests and a bounded fuzzing run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j2 "$@"
