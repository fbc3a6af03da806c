#!/usr/bin/env bash
# The virtual display of the scripts (scripts/virtual_display.sh) lets in only the clients given
# its cookie, through the XAUTHORITY it exports to the caller's clients: not a client with no
# Xauthority, nor one with another cookie, nor another local user, who cannot read the run's
# Xauthority file (mode 600, the caller's, in the run's own folder).
#
#   virtual_display_test.sh SOURCE_DIR AS_USER
set -euo pipefail
source_dir="$1"
as_user="$2"
source "$(dirname "$0")/on_virtual_display.sh" "$source_dir"

# A client the server refuses: it answered, with its reason, rather than not being there.
refused()
{
    local said status=0
    said="$("$@" 2>&1)" || status=$?
    [ "$status" -ne 0 ] && grep -qE "Authorization required|Invalid MIT-MAGIC-COOKIE-1 key" <<<"$said"
}

[ -n "${XAUTHORITY:-}" ] || fail "XAUTHORITY não foi exportado para os clientes da tela"
[ "$(stat -c '%a %u %d' "$XAUTHORITY")" = "600 $(id -u) $(stat -c %d "$work")" ] \
    || fail "o Xauthority da tela não é um arquivo 600 do chamador na pasta da execução"
[ "$(dirname "$XAUTHORITY")" = "$work" ] || fail "o Xauthority da tela não está na pasta $work"
xdpyinfo >/dev/null 2>&1 || fail "o cliente com o cookie não abriu $DISPLAY"
refused env -u XAUTHORITY HOME="$work/sem-casa" xdpyinfo \
    || fail "um cliente sem cookie abriu $DISPLAY"
xauth -q -f "$work/outro" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$(mcookie)"
refused env XAUTHORITY="$work/outro" xdpyinfo || fail "um cliente com outro cookie abriu $DISPLAY"
if [ "$(id -u)" -eq 0 ]; then
    # Another local user, with everything the caller's clients are given but the right to read
    # the Xauthority file.
    chmod 755 "$work"
    refused "$as_user" 65534 65534 "$(command -v xdpyinfo)" \
        || fail "outro usuário abriu $DISPLAY"
fi
finished
