#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitizers and runs every test under them, those on an X server included (Xvfb with
# openbox, as scripts/run-x11-window-tests.sh runs them). Any report of either fails its test.
# Leaks of Qt's and fontconfig's own caches are suppressed (scripts/sanitizers.supp).
# Usage: bash scripts/sanitizers.sh [parallel jobs, default: the number of processors]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
                                         -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-sanitizers -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-sanitizers --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen
# The runtime of GCC 12 takes, by a test of its address alone, a thread's dynamic TLS block for
# one of a glibc older than 2.25 and reads the two words before it: now and then the leak check's
# tracer then dies at exit ("Tracer caught signal 11"), after a test that passed. The blocks are
# still scanned through the threads' own TLS.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers.supp:print_suppressions=0"
# The build runs several times slower than a release one: a window test's function (a report of
# 900 pages written to a file) may take longer than Qt Test's own five minutes; CTest's limit
# below still holds for each test.
export QTEST_FUNCTION_TIMEOUT=1800000
ctest --test-dir build-sanitizers --output-on-failure --parallel "$jobs" --timeout 1800
# The tests on an X server (the program driven through the server as a clerk drives it) run too:
# a window freed under a click that is still being delivered is reported there. They run without
# OpenGL: Mesa's software driver, loaded for the camera's preview and unloaded again before the
# leak check, leaves blocks that no longer name their library and cannot be suppressed.
QT_XCB_GL_INTEGRATION=none bash scripts/run-x11-window-tests.sh build-sanitizers
