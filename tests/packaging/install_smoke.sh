#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a shop machine gets: the three
# programs and their menu entries (valid for desktop-file-validate, naming the installed program
# by its full path, and the icon), the icon, the manual, Opiniao.txt and Info.txt where the
# programs look for them, no library missing, the installed vestrina, started offscreen on a
# fresh program folder by the shop's user (nobody, when the test runs as root), reaching its
# first window (the login asking for the first administrator of an empty data folder), and run
# by root stopping at once (status 4) with nothing made; the programs, built and installed, with
# no library search path of their own (the loader would take an empty entry of it as the folder
# they are started in); and the backup script installed beside the programs, which, run by hand
# from elsewhere by the data folder's owner, copies the data folder named in the GUARDIX.INI of
# bin/ (run as root, it does nothing: status 4); and the shop's folders made by the README's own
# commands, where the shop's user saves a theme in "Temas".
#
#   install_smoke.sh CMAKE BUILD_DIR README TEMAS_CHILD AS_USER
set -euo pipefail
cmake="$1"
build="$2"
readme="$3"
temas_child="$4"
as_user="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failed=0
fail()
{
    echo "FALHA: $*" >&2
    failed=1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; echo "FALHA: cmake --install" >&2; exit 1; }

command -v desktop-file-validate >/dev/null \
    || { echo "FALHA: desktop-file-validate ausente (bash scripts/install-deps.sh)" >&2; exit 1; }
icon="$prefix/share/icons/hicolor/128x128/apps/vestrina.png"
[ -s "$icon" ] || fail "ícone ausente: $icon"
for program in vestrina menu_vesk apagalote; do
    entry="$prefix/share/applications/$program.desktop"
    [ -x "$prefix/bin/$program" ] || { fail "programa ausente: bin/$program"; continue; }
    [ -f "$entry" ] || { fail "entrada de menu ausente: $entry"; continue; }
    desktop-file-validate "$entry" || fail "entrada de menu inválida: $entry"
    grep -qE "^Exec=(env VESTRINA_PASTA_PROGRAMA=[^ ]+ )?$prefix/bin/$program\$" "$entry" \
        || fail "$entry não chama bin/$program"
    grep -qx "Icon=vestrina" "$entry" || fail "$entry sem o ícone vestrina"
    if ldd "$prefix/bin/$program" | grep "not found"; then
        fail "bibliotecas ausentes para bin/$program"
    fi
    for binary in "$prefix/bin/$program" "$build/$program"; do
        if LC_ALL=C readelf -d "$binary" | grep -E "\((RPATH|RUNPATH)\)"; then
            fail "$binary procura bibliotecas num caminho próprio"
        fi
    done
done
# The documents the launcher's three buttons and F1 open when the program folder holds none,
# where the programs look for them: <bin>/../share/doc/vestrina. The manual is a web page.
docs="$prefix/bin/../share/doc/vestrina"
for document in VESTRINA_TUTORIAL.html Opiniao.txt Info.txt; do
    [ -s "$docs/$document" ] || fail "documento ausente: share/doc/vestrina/$document"
done
if [ -s "$docs/VESTRINA_TUTORIAL.html" ]; then
    grep -q "<title>Manual do Sistema</title>" "$docs/VESTRINA_TUTORIAL.html" \
        || fail "o manual não é uma página com o título \"Manual do Sistema\""
    grep -q "\[Portas\]" "$docs/VESTRINA_TUTORIAL.html" \
        || fail "o manual não traz o README (a seção de impressão)"
fi
[ -x "$prefix/bin/backup.py" ] || fail "script de cópia ausente: bin/backup.py"
[ "$failed" -eq 0 ] || exit 1

# A fresh program folder whose vestrina.INI names an empty data folder, and a home of its own.
home="$work/home"
program="$work/programa"
data="$work/dados"
mkdir -p "$home/runtime" "$home/tmp" "$program" "$data" "$work/copias"
chmod 700 "$home/runtime"
printf '[Preserved]\r\nGLO:DefaultPath=%s\r\nGLO:SetDefaultPath=1\r\n' "$data" \
    >"$program/vestrina.INI"
# The program the menu entry starts, on this program folder rather than one the entry may name.
vestrina="$(sed -n 's/^Exec=.* //p; s/^Exec=\([^ ]*\)$/\1/p' \
                "$prefix/share/applications/vestrina.desktop")"
run_vestrina()
{
    status=0
    (
        cd "$work"
        env -u LC_ALL HOME="$home" QT_QPA_PLATFORM=offscreen \
            VESTRINA_PASTA_PROGRAMA="$program" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp" \
            XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
            timeout 60 "$@" "$vestrina" --sair-apos-abrir
    ) >"$work/vestrina.log" 2>&1 || status=$?
    cat "$work/vestrina.log"
}
# The programs refuse root: run by root, vestrina stops first, makes nothing, and the test runs
# it as the shop's user (nobody), in folders of that user's.
if [ "$(id -u)" -eq 0 ]; then
    before="$(ls -laR "$home" "$program" "$data")"
    run_vestrina
    [ "$status" -eq 4 ] || fail "vestrina instalado, como root, terminou com $status"
    grep -q "^Este programa não roda como root" "$work/vestrina.log" \
        || fail "vestrina instalado, como root, não disse que não roda como root"
    [ "$(ls -laR "$home" "$program" "$data")" = "$before" ] \
        || fail "vestrina instalado, como root, fez algo nas pastas"
    chmod 755 "$work"
    chown -R 65534:65534 "$home" "$program" "$data"
    run_vestrina setpriv --reuid=65534 --regid=65534 --clear-groups
else
    run_vestrina
fi
[ "$status" -eq 0 ] || fail "vestrina instalado terminou com $status"
grep -q "^pasta de dados: $data\$" "$work/vestrina.log" || fail "vestrina não abriu $data"
grep -q "^janela aberta: shell::SplashLogin\$" "$work/vestrina.log" \
    || fail "vestrina instalado não mostrou a janela de login"

# The program folder as installed is bin/: the GUARDIX.INI the main program writes there at its
# closing names the data folder, and the script run by hand, from another folder, finds it. Run
# by root it stops at once with status 4, makes nothing and reads nothing; the tests running as
# root then run it as the data folder's owner (nobody here), as the shop's user would.
printf '[Diretório Cópia]\r\nDiretórioPath=%s/\r\n' "$data" >"$prefix/bin/GUARDIX.INI"
run_backup()
{
    backup_status=0
    (
        cd "$home"
        env -u VESTRINA_PASTA_PROGRAMA -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" \
            timeout 60 "$@" "$prefix/bin/backup.py" --destino "$work/copias"
    ) >"$work/backup.log" 2>&1 || backup_status=$?
    cat "$work/backup.log"
}
if [ "$(id -u)" -eq 0 ]; then
    run_backup
    [ "$backup_status" -eq 4 ] || fail "backup.py como root terminou com $backup_status"
    grep -q "^Este script não roda como root." "$work/backup.log" \
        || fail "backup.py como root não disse que não roda como root"
    [ -z "$(ls -A "$work/copias")" ] || fail "backup.py como root fez algo no destino"
    chown -R 65534:65534 "$home" "$data" "$work/copias"
    run_backup setpriv --reuid=65534 --regid=65534 --clear-groups
else
    run_backup
fi
[ "$backup_status" -eq 0 ] || fail "backup.py instalado terminou com $backup_status"
ls -d "$work/copias"/VESTRINA-* >/dev/null 2>&1 || fail "backup.py instalado não fez a cópia"

# The shop's folders as the README's install makes them, by its own commands run under this
# test's folder (/srv is $work/srv, the shop's user "loja" the one the test runs the programs
# as), and "Temas" choosing a style file and switching it on there as the shop's user: the
# choice is kept in ESTILOS beside the program folder, which that user must be able to write.
srv="$work/srv"
shop="$(id -u):$(id -g)"
as_shop=()
if [ "$(id -u)" -eq 0 ]; then
    shop="65534:65534"
    as_shop=("$as_user" 65534 65534)
fi
folders="$(sed -n 's/^    sudo \(mkdir -p \/srv\/.*\)$/\1/p; s/^    sudo \(chown loja:loja \/srv\/.*\)$/\1/p' \
                "$readme")"
[ -n "$folders" ] || fail "o README não traz os comandos que fazem as pastas da loja"
while read -r command; do
    command="${command//\/srv\//$srv/}"
    command="${command//loja:loja/$shop}"
    $command || fail "comando do README falhou: $command"
done <<<"$folders"
printf 'QPushButton { color: blue; }\n' >"$work/azul.qss"
chmod 644 "$work/azul.qss"
theme_status=0
(
    cd "$home"
    env -u LC_ALL HOME="$home" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home/runtime" \
        TMPDIR="$home/tmp" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" \
        timeout 60 "${as_shop[@]}" "$temas_child" "$srv/vestrina/programa" "$work/azul.qss"
) >"$work/temas.log" 2>&1 || theme_status=$?
cat "$work/temas.log"
[ "$theme_status" -eq 0 ] \
    || fail "o usuário da loja não gravou o tema nas pastas do README (status $theme_status)"
[ "$failed" -eq 0 ]
