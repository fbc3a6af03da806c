#!/usr/bin/env bash
# Configures and builds everything (programs, tests, benchmarks) into ./build, with warnings
# as errors: a warning of our code fails the build (and so CI).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTRINA_WARNINGS_AS_ERRORS=ON
cmake --build build --parallel "$(nproc)"
