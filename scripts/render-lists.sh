#!/usr/bin/env bash
# Prints the five catalogue lists (garments, fabrics, colours, deliverers, prices) of a whole
# shop to PDF and then to one PNG per page, so a person can look at them.
#
#   scripts/render-lists.sh [output folder]
#
# The shop is the catalogue list test's: a temporary data folder filled with real-looking
# registers (accented names, two prices per garment), each list running as the menu starts it
# and previewed into "<procedure>.PDF". Without a folder the pictures go to a new temporary
# folder; the script names it at the end. BUILD_DIR picks the build folder ("build" by
# default), DPI the resolution of the pictures (100 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
dpi="${DPI:-100}"
out="${1:-$(mktemp -d "${TMPDIR:-/tmp}/vestrina-listas-XXXXXX")}"

for tool in pdftoppm pdftotext; do
    command -v "$tool" >/dev/null || { echo "$tool not found (package poppler-utils)" >&2; exit 1; }
done
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$(nproc)" --target reports_uitest

mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/Listagem*.PDF "$out"/Listagem*-*.png
VESTRINA_LISTS_PDF="$out" QT_QPA_PLATFORM=offscreen \
    "$build/tests/reports/reports_uitest" CatalogueListsUiTest \
    everyListPrintsWholeRowsInsideTheMarginsOfA4

for pdf in "$out"/Listagem*.PDF; do
    pdftoppm -r "$dpi" -png "$pdf" "${pdf%.PDF}"
done
echo "Listas em $out:"
ls -1 "$out"
