#!/usr/bin/env bash
# Runs the tests whose names hold "_x11_" on a virtual X server with a window manager (Xvfb and
# openbox), where windows are framed after they show, as on a desktop, and keys and clicks go
# through the server (XTEST): the window places, and the program driven as a clerk drives it.
# The offscreen platform cannot show what goes wrong there. Usage:
# scripts/run-x11-window-tests.sh [build folder, default build] [ctest options …]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
for tool in Xvfb openbox xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: apt-get install -y xvfb openbox xauth" >&2
        exit 1
    fi
done

# The virtual screen with its window manager, on the first display nobody uses from :90 (the
# server takes its display's lock itself: two runs started together never share one server).
work=$(mktemp -d)
xvfb_pid=""
openbox_pid=""
stop() {
    for pid in "$openbox_pid" "$xvfb_pid"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
source scripts/virtual_display.sh
start_virtual_display 90 "$work"

unset QT_QPA_PLATFORM
# The tests fail, rather than skip, when the display or the window manager does not come up.
VESTRINA_X11_TESTS=1 ctest --test-dir "$build" -R _x11_ --output-on-failure --timeout 300 "${@:2}"
