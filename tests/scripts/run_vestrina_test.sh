#!/usr/bin/env bash
# The README's first command run by root (scripts/run-vestrina.sh), on a display of root's (a
# virtual display whose cookie is root's, with its window manager) and with a private TMPDIR of
# root's (mode 700): vestrina runs as the user nobody, in a folder only that run uses (in /tmp,
# that user's, mode 700, removed at the end), with a cookie made for the run, untrusted, never
# root's; and it works there. The script runs from a copy of the tree whose set-up and build are
# stand-ins, and whose build holds first a probe in vestrina's place, which writes down what it
# was given, then vestrina itself, which opens its first window and ends (--sair-apos-abrir).
#
#   run_vestrina_test.sh SOURCE_DIR VESTRINA
set -euo pipefail
source_dir="$1"
vestrina="$2"
[ "$(id -u)" -eq 0 ] || { echo "o script só passa a vestrina para outro usuário quando é root"; exit 77; }
source "$(dirname "$0")/on_virtual_display.sh" "$source_dir"
roots_cookie="$(xauth -f "$XAUTHORITY" list "$DISPLAY" | awk '{print $3}')"

tree="$work/arvore"
mkdir -p "$tree/scripts" "$tree/build"
cp "$source_dir/scripts/run-vestrina.sh" "$tree/scripts/"
printf 'exit 0\n' >"$tree/scripts/install-deps.sh"
printf 'exit 0\n' >"$tree/scripts/build.sh"
private="$work/tmp-do-root"
mkdir -m 700 "$private"

# What the started program was given, written where that user may write.
report="$work/relatorio"
install -m 600 -o 65534 -g 65534 /dev/null "$report"
chmod 755 "$work"
cat >"$tree/build/vestrina" <<PROBE
#!/bin/sh
{
    echo "usuario \$(id -u)"
    echo "pasta \$(cd "\$(dirname "\$0")/.." && pwd) \$(stat -c '%a %u' "\$(dirname "\$0")/..")"
    echo "tmpdir \$TMPDIR \$(stat -c '%a %u' "\$TMPDIR")"
    echo "cookie \$(xauth -f "\$XAUTHORITY" list "\$DISPLAY" | awk '{print \$3}')"
    if xdpyinfo -queryExtensions | grep -q XTEST; then echo "xtest sim"; else echo "xtest nao"; fi
} >"$report" 2>&1
PROBE
chmod 755 "$tree/build/vestrina"
status=0
TMPDIR="$private" timeout 120 bash "$tree/scripts/run-vestrina.sh" >"$work/sonda.log" 2>&1 \
    || status=$?
cat "$work/sonda.log" "$report"
[ "$status" -eq 0 ] || fail "run-vestrina.sh com a sonda terminou com $status"
field() { sed -n "s/^$1 //p" "$report"; }
[ "$(field usuario)" = 65534 ] || fail "a vestrina não rodou como nobody"
read -r folder folder_mode <<<"$(field pasta)"
[[ "$folder" == /tmp/vestrina.* ]] || fail "a pasta da execução não está em /tmp: $folder"
[ "$folder_mode" = "700 65534" ] || fail "a pasta da execução não é só de nobody: $folder_mode"
[ ! -e "$folder" ] || fail "a pasta da execução ficou: $folder"
read -r tmpdir tmpdir_mode <<<"$(field tmpdir)"
[[ "$tmpdir" == "$folder"/* && "$tmpdir_mode" = "700 65534" ]] \
    || fail "a vestrina não recebeu uma pasta temporária própria: $tmpdir $tmpdir_mode"
cookie="$(field cookie)"
[ -n "$cookie" ] || fail "a vestrina não recebeu cookie"
[ "$cookie" != "$roots_cookie" ] || fail "a vestrina recebeu o cookie do root"
[ "$(field xtest)" = nao ] || fail "a vestrina recebeu um cookie de confiança (vê XTEST)"

# vestrina itself, on the same display with the same private TMPDIR.
install -m 755 "$vestrina" "$tree/build/vestrina"
status=0
TMPDIR="$private" timeout 120 bash "$tree/scripts/run-vestrina.sh" --sair-apos-abrir \
    >"$work/vestrina.log" 2>&1 || status=$?
cat "$work/vestrina.log"
[ "$status" -eq 0 ] || fail "run-vestrina.sh terminou com $status"
grep -q "^janela aberta: " "$work/vestrina.log" || fail "a vestrina não mostrou sua primeira janela"
[ -z "$(ls -A "$private")" ] || fail "algo ficou no TMPDIR do root: $(ls -A "$private")"
finished
