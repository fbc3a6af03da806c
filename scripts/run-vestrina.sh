#!/usr/bin/env bash
# Sets up the machine, builds, and starts vestrina.
#
# The programs refuse root. Run by root (a container, a fresh machine), the script starts
# vestrina as the user nobody, in a folder that only this run uses: made in the system's
# temporary folder (/tmp: a private TMPDIR of root's is closed to that user), that user's and
# closed to every other (mode 700), and removed when vestrina ends. It holds the copy of the
# program that user starts, the program folder (a data folder chosen inside it goes with it), a
# home, and the runtime and temporary folders. Root's X cookie is never handed over: vestrina
# gets one made for this run, untrusted (xauth generate … untrusted), which lets it show its own
# windows but neither read nor drive root's, nor use the server's extensions for that; nothing
# else of root's environment goes with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ "$(id -u)" -ne 0 ]; then
    exec ./build/vestrina "$@"
fi
work="$(mktemp -d -p /tmp vestrina.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/programa" "$work/home" "$work/runtime" "$work/tmp"
install -m 755 build/vestrina "$work/bin/vestrina"
xauthority="$work/Xauthority"
if [ -n "${DISPLAY:-}" ]; then
    install -m 600 /dev/null "$xauthority"
    # Untrusted, and valid until two minutes after the last connection made with it ends.
    if ! xauth -q -f "$xauthority" generate "$DISPLAY" . untrusted timeout 120; then
        echo "O servidor gráfico de $DISPLAY não deu ao root uma autorização limitada" \
             "(extensão SECURITY) para vestrina: rode este script como um usuário comum." >&2
        exit 1
    fi
fi
chown -R 65534:65534 "$work"
chmod 700 "$work" "$work/runtime" "$work/tmp"
echo "vestrina não roda como root: roda como o usuário nobody, com a pasta do programa" \
     "$work/programa (apagada ao fechar o programa)." >&2
status=0
env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" ${LANGUAGE:+LANGUAGE="$LANGUAGE"} \
    ${TERM:+TERM="$TERM"} ${DISPLAY:+DISPLAY="$DISPLAY"} XAUTHORITY="$xauthority" \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
    VESTRINA_PASTA_PROGRAMA="$work/programa" \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$work/bin/vestrina" "$@" || status=$?
exit "$status"
