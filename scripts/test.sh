#!/usr/bin/env bash
# Sets everything up, then runs every test: the main tree's (unit tests, tool tests, browser tests and
# a bounded fuzzing run), then the unit tests again in two sanitizer trees. build-asan runs every
# unit-test executable under AddressSanitizer and UndefinedBehaviorSanitizer; build-tsan runs the
# tests that exercise threads (label "threads": the UI and shell tests) under ThreadSanitizer.
# Arguments go to every ctest run (e.g. -R PATTERN). Exits non-zero when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS=0
phase() { echo "test: $1 after ${SECONDS} s"; }
scripts/setup.sh
phase "main tree set up and built"

status=0
ctest --test-dir build --output-on-failure -j2 "$@" || status=1
phase "main tree tested"

# Configures (once) and builds a sanitizer tree: only the named test executables and what they need.
build_sanitized() {
  local dir=$1 sanitizer=$2
  shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DGLOSSA_SANITIZE="$sanitizer" >/dev/null
  fi
  echo "test: building $dir ($sanitizer): $*"
  cmake --build "$dir" -j2 --target "$@"
  phase "$dir built"
}

# Any finding fails its test: ASan and UBSan stop at the first report, leaks included.
build_sanitized build-asan address glossa_tests glossa_ui_tests glossa_shell_tests glossa_installer_tests \
  glossa_platform_tests glossa_device_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j2 "$@" || status=1
phase "build-asan tested"

build_sanitized build-tsan thread glossa_ui_tests glossa_shell_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j2 -L threads "$@" || status=1
phase "build-tsan tested"

exit "$status"
