#!/usr/bin/env bash
# Sets up the machine, builds, and starts vestrina.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/vestrina "$@"
