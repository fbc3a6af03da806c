#!/usr/bin/env bash
# Runs the tests whose names hold "_x11_" on a virtual X server with a window manager (Xvfb and
# openbox), where windows are framed after they show, as on a desktop, and keys and clicks go
# through the server (XTEST): the window places, and the program driven as a clerk drives it.
# The offscreen platform cannot show what goes wrong there. Usage:
# scripts/run-x11-window-tests.sh [build folder, default build] [ctest options …]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: apt-get install -y xvfb openbox" >&2
        exit 1
    fi
done

# The server takes the first display number nobody uses and tells which: it takes the display's
# lock itself, so that two runs started at the same moment never share one server (each would
# type into the other's windows).
told=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$told" >/dev/null 2>&1 &
server=$!
manager=""
stop() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$told"
}
trap stop EXIT
for _ in $(seq 100); do
    [ -s "$told" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
display=$(head -n 1 "$told")
if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
# The window manager is started again when it ends at once (the server was not ready for it).
for _ in $(seq 10); do
    DISPLAY=":$display" openbox >/dev/null 2>&1 &
    manager=$!
    sleep 0.5
    kill -0 "$manager" 2>/dev/null && break
done

# The window manager is up once it has named itself on the root window with what it supports:
# a program connecting before that takes the server for one without a manager and works out its
# windows' frames wrongly.
for _ in $(seq 300); do
    DISPLAY=":$display" xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_FRAME_EXTENTS && break
    sleep 0.1
done

unset QT_QPA_PLATFORM
# The tests fail, rather than skip, when the display or the window manager does not come up.
DISPLAY=":$display" VESTRINA_X11_TESTS=1 ctest --test-dir "$build" -R _x11_ --output-on-failure --timeout 300 "${@:2}"
