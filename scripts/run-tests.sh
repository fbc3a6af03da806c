#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# Both suites run whatever the other's outcome; the run fails when either failed.
failed=0
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)" \
    --timeout 600 || failed=1
# The window places and the clerk's keys on a virtual desktop with a window manager.
bash scripts/run-x11-window-tests.sh build || failed=1
exit "$failed"
