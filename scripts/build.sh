#!/usr/bin/env bash
# Configures and builds everything (programs, tests, benchmarks) into ./build, with warnings
# as errors: a warning of our code fails the build (and so CI).
# The build keeps line tables only (-g1): a crash's backtrace still names each function, file and
# line, while the compile takes about a quarter less time and the objects a fifth of the room;
# mold links the test programs in about a third of ld's time. Both keep CI within the time of a
# machine of two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTRINA_WARNINGS_AS_ERRORS=ON
         "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
         "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
if command -v mold >/dev/null; then
    options+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=mold)
fi
cmake -S . -B build "${options[@]}"
cmake --build build --parallel "$(nproc)"
