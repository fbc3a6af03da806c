#!/usr/bin/env bash
# Sets up the machine, builds, and starts vestrina.
#
# The programs refuse root. Run by root (a container, a fresh machine), the script starts
# vestrina as the user nobody, from a copy that user reaches, with a program folder and a home of
# that user's in a temporary folder that is removed when vestrina ends (a data folder chosen
# inside that program folder goes with it). The X server's cookie, when there is one, is handed
# to that home.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ "$(id -u)" -ne 0 ]; then
    exec ./build/vestrina "$@"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/bin" "$work/programa" "$work/home/runtime"
chmod 700 "$work/home/runtime"
install -m 755 build/vestrina "$work/bin/vestrina"
if [ -n "${DISPLAY:-}" ] && command -v xauth >/dev/null; then
    xauth extract - "$DISPLAY" 2>/dev/null | xauth -f "$work/home/.Xauthority" merge - 2>/dev/null \
        || true
fi
chown -R 65534:65534 "$work/programa" "$work/home"
echo "vestrina não roda como root: roda como o usuário nobody, com a pasta do programa" \
     "$work/programa (apagada ao fechar o programa)." >&2
status=0
env HOME="$work/home" XAUTHORITY="$work/home/.Xauthority" XDG_RUNTIME_DIR="$work/home/runtime" \
    VESTRINA_PASTA_PROGRAMA="$work/programa" \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$work/bin/vestrina" "$@" || status=$?
exit "$status"
