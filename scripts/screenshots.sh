#!/usr/bin/env bash
# Takes pictures of vestrina on a virtual 1366x768 screen (Xvfb with openbox), on a fresh
# program folder and data folder: the first administrator's login, the frame, each of the 19
# menu styles with a menu open, the shop settings form at its default size with a field's
# right-click menu, the order browse and a new order (also once another browse over it closed),
# the label definitions browse and the clients' export (their letters clear of the menu bar's),
# the client browse, the audit browse and "Altera Senha" (their letters by the keyboard),
# the printer set-up, a report's questions, Qt's own dialogs (file, font), and the frame, a menu,
# the form, the order browse, the label browse and the export come back with a 14-point screen
# font, the start waiting for a table another station keeps locked, the start told that the data
# folder is a loop of links, and a data folder a restore left half done refused at the start and
# at the login. Installs what it uses (xvfb, openbox, imagemagick, xdotool) when missing.
#
#   bash scripts/screenshots.sh [picture folder]        (default: ./screenshots)
#
# BUILD_DIR names the build folder holding vestrina (default: build, built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-screenshots}")"
build="$(realpath -m "${BUILD_DIR:-build}")"

bash scripts/install-deps.sh xvfb openbox xauth imagemagick xdotool x11-utils
if [ ! -x "$build/vestrina" ]; then
    [ -z "${BUILD_DIR:-}" ] || { echo "vestrina não encontrado em $build" >&2; exit 1; }
    bash scripts/build.sh
fi

work="$(mktemp -d)"
program="$work/programa"
data="$work/dados"
mkdir -p "$data" "$out"
rm -f "$out"/*.png

xvfb_pid=""
openbox_pid=""
vestrina_pid=""
holder_pid=""
finish()
{
    for pid in "$holder_pid" "$vestrina_pid" "$openbox_pid" "$xvfb_pid"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# A display nobody uses.
source scripts/virtual_display.sh
start_virtual_display 90 "$work"

vestrina_environment "$program" "$work"
password='senha-da-loja-1'

# The settings of the fresh program folder: the data folder without asking, no help reminder,
# and, when given, the screen font.
write_settings()
{
    program_settings "$data" "${1:-}" >"$program/vestrina.INI"
}

# Waits for a visible window whose title matches, and prints its id.
window()
{
    local id
    for _ in $(seq 150); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    echo "janela \"$1\" não apareceu; veja $work/vestrina.log" >&2
    cat "$work/vestrina.log" >&2
    return 1
}

keys()
{
    xdotool key --delay 80 "$@"
    sleep 0.4
}

type_text()
{
    xdotool type --delay 30 "$1"
}

shot()
{
    sleep 0.8
    import -display "$DISPLAY" -window root "$out/$1.png"
    echo "$out/$1.png"
}

start()
{
    start_vestrina "$build/vestrina" "$work/vestrina.log" "$data"
}

stop()
{
    kill "$vestrina_pid" 2>/dev/null || true
    wait "$vestrina_pid" 2>/dev/null || true
    vestrina_pid=""
}

# Logs in: the first start asks for the first administrator, later ones for the login.
login()
{
    local id
    id="$(window "$login_title")"
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    sleep 0.5
    if [ "${1:-}" = first ]; then
        type_text admin; keys Tab
        type_text Administrador; keys Tab
        type_text "$password"; keys Tab
        type_text "$password"
    else
        type_text admin; keys Tab
        type_text "$password"
    fi
    keys Return
    id="$(window "$frame_title")"
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    sleep 1
}

# Clicks a button of the frame's toolbar, by its place in the row (0 for 2000 … 18 for 2018).
toolbar()
{
    local id x y
    id="$(window "$frame_title")"
    x="$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')"
    y="$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')"
    xdotool mousemove $((x + 29 + 33 * $1)) $((y + 41)) click 1
    sleep 1
}

# Saves the window whose title matches, alone.
shot_window()
{
    local id
    id="$(window "$1")"
    sleep 0.8
    import -display "$DISPLAY" -window "$id" "$out/$2.png"
    echo "$out/$2.png"
}

# The windows whose letters a clerk without a mouse needs: the client browse ("&A-Cadastros",
# "&1-Clientes") with its tab "&2-Telefone" chosen by Alt+2, the audit browse ("&H-Segurança",
# "&5-Auditoria") with its tab "&3-Data" chosen by Alt+3, and "Altera Senha" ("&H-Segurança",
# "&1-Altera Senha"), whose "S&aída" (its S is "&Sim"'s) closes it by Alt+A. $1 ends the names.
letter_windows()
{
    keys alt+a 1
    sleep 1
    keys alt+2
    shot "09g-pesquisa-clientes$1"
    keys alt+s
    sleep 0.5
    keys alt+h 5
    sleep 1
    keys alt+3
    shot "09h-auditoria$1"
    keys alt+s
    sleep 0.5
    keys alt+h 1
    window '^Altera Senha$' >/dev/null
    shot "09i-altera-senha$1"
    keys alt+a
    sleep 0.5
}

# 1. The first administrator's login, then the frame.
write_settings
start
window "$login_title" >/dev/null
shot 00-primeiro-administrador
login first
shot 01-quadro

# 2. Each menu style, chosen from "&D-Outras Rotinas", "&X-Estilos de Menu", and shown with
#    that menu open on its own entry.
styles=(WindowsClassic WindowsClassicLight WindowsClassicLightWhite VistaBlack VistaAero
        VistaAeroWhite Window2K XPLunaBlue XPLunaBlueLight XPLunaGreen XPLunaGreenLight
        XPLunaSilver XPEnergyBlue VistaEnergyBlue EnergyBlueLight BabyBlue BabyBlueWhite AUTO
        AUTONOBAR)
for i in "${!styles[@]}"; do
    downs=()
    for _ in $(seq "$i"); do downs+=(Down); done
    keys alt+d x "${downs[@]}" Return
    keys alt+d x "${downs[@]}"
    shot "$(printf '%02d-estilo-%s' $((i + 10)) "${styles[$i]}")"
    keys Escape Escape Escape
done

# 3. The shop settings: "&A-Cadastros", "&0-Configuração", then a new record's form at its
#    default size, and a field's right-click menu.
keys alt+a 0
sleep 1
shot 02-pesquisa-configuracao
keys F2
shot 03-formulario-configuracao
type_text Lavanderia
keys Menu
shot 04-menu-do-campo
keys Escape
keys alt+s
shot 04b-formulario-fechado

# 3b. The road of one order: "&A-Cadastros", "&9-Movimento" (the order browse), then "F2 Inclui"
#     (a new order's form, its number asked of the receipt book: with no deliverer the form
#     says so), and back. The notice has "Ok" alone, which Esc does not answer: Enter closes
#     it, and the form with it; the browse, like the settings form, closes by its Saída button.
keys alt+a 9
sleep 1.5
shot 09-pesquisa-servico
keys F2
sleep 1.5
shot 09b-formulario-servico
keys Return
sleep 0.5
# The settings browse opened over the order browse and left by its Saída: the order browse
# comes back with the keyboard, so F2 opens a new order again at once.
keys alt+a 0
sleep 1
keys alt+s
sleep 0.5
shot 09c-pesquisa-servico-de-volta
keys F2
sleep 1.5
shot 09d-formulario-servico-de-novo
keys Return
sleep 0.5
keys alt+s
sleep 0.5

# 3c. Windows whose buttons' letters the menu bar also marks: the label definitions browse
#     ("&C-Relatórios", "&8-Modelos de Etiquetas", its tab "Matricial" chosen by Alt+2) and the
#     export of the clients ("&F-Saída", "&4-Exporta Cadastros", "&0-Clientes"), each showing
#     its own letters; Alt+S and Alt+L ("Cance&la": its N is "&Nomes dos Campos") close them.
keys alt+c 8
sleep 1
keys alt+2
shot 09e-etiquetas-matricial
keys alt+s
sleep 0.5
keys alt+f 4 0
sleep 1
shot 09f-exporta-clientes
keys alt+l
sleep 0.5
letter_windows ""

# 4. Qt's own dialogs: the printer set-up, the style file choice ("Temas", then
#    "1-Seleciona um tema") and the font choice ("Fontes", then "Seleciona uma Fonte").
keys alt+c 0
shot_window 'da Impressora$' 05-configuracao-impressora
keys Return

# 4b. A report from the menu, "&C-Relatórios/Listagens", "&2-Roupas": its question "Previsão"
#     and, after "Sim" (Enter), the output choice, each over the frame; Esc cancels the run.
keys alt+c 2
window '^Previs' >/dev/null
shot 05b-pergunta-previsao
keys Return
window '^Selecione uma Sa' >/dev/null
shot 05c-selecione-uma-saida
keys Escape
sleep 0.5
toolbar 15
keys space
shot_window 'Selecione Arquivo de Estilo' 06-dialogo-de-arquivo
keys Escape
toolbar 17
keys space
shot_window 'Selecione uma Fonte' 07-dialogo-de-fonte
keys Escape
shot 08-aviso-fontes
keys Return
stop

# 5. The frame with a 14-point screen font, the plain menu style.
rm -f "$program/MENUTHEME.INI"
write_settings 14
start
window "$login_title" >/dev/null
shot 29-login-fonte-14
login
shot 30-quadro-fonte-14
keys alt+a
shot 31-menu-fonte-14
keys Escape
keys alt+c 8
sleep 1
keys alt+2
shot 35-etiquetas-matricial-fonte-14
keys alt+s
sleep 0.5
keys alt+f 4 0
sleep 1
shot 36-exporta-clientes-fonte-14
keys alt+l
sleep 0.5
letter_windows -fonte-14
keys alt+a 0
sleep 1
keys F2
shot 32-formulario-fonte-14
keys alt+s
sleep 0.5
keys alt+s
sleep 0.5
keys alt+a 9
sleep 1.5
keys alt+a 0
sleep 1
keys alt+s
sleep 0.5
shot 33-pesquisa-servico-de-volta-fonte-14
keys F2
sleep 1.5
shot 34-formulario-servico-fonte-14
stop

# 6. Another station frozen in the middle of a commit on BLOBS, which the start opens once the
#    operator has logged in: the window that names the file, with the plain font and with the
#    14-point screen font; once the station lets go, "Tentar novamente" goes on to the frame.
hold_blobs()
{
    # SQLite's exclusive lock of the file: its pending, reserved and shared bytes from 1 GiB on.
    python3 -c 'import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 512, 0x40000000)
time.sleep(600)' "$data/BLOBS.TPS" &
    holder_pid=$!
}
locked_window()
{
    local id
    for _ in $(seq 60); do
        id="$(xdotool search --onlyvisible --name '^Arquivo Travado$' 2>/dev/null | head -n 1 || true)"
        [ -z "$id" ] || break
        sleep 1
    done
    [ -n "$id" ] || { echo "janela \"Arquivo Travado\" não apareceu" >&2; cat "$work/vestrina.log" >&2; return 1; }
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
}
for font in "" 14; do
    write_settings "$font"
    hold_blobs
    start
    xdotool windowactivate --sync "$(window "$login_title")" >/dev/null 2>&1 || true
    sleep 0.5
    type_text admin; keys Tab
    type_text "$password"; keys Return
    locked_window
    shot "40-arquivo-travado${font:+-fonte-$font}"
    shot_window '^Arquivo Travado$' "41-janela-arquivo-travado${font:+-fonte-$font}"
    kill "$holder_pid"; wait "$holder_pid" 2>/dev/null || true
    holder_pid=""
    keys Return
    window "$frame_title" >/dev/null
    shot "42-depois-de-tentar${font:+-fonte-$font}"
    stop
done

# 7. A kept data folder that is two links pointing at each other: the start tells the loop and
#    how to mend the link, with the plain font and with the 14-point screen font.
ln -s "$work/dados-laco-2" "$work/dados-laco"
ln -s "$work/dados-laco" "$work/dados-laco-2"
for font in "" 14; do
    program_settings "$work/dados-laco" "$font" >"$program/vestrina.INI"
    start
    # The title as X holds it need not be UTF-8: its first letters are matched.
    shot_window '^Aten' "50-pasta-em-laco${font:+-fonte-$font}"
    shot "51-tela-pasta-em-laco${font:+-fonte-$font}"
    stop
done

# 8. A data folder a restore left half done (its mark in the folder): the start refuses it
#    before the login, naming the copy and the restore to repeat; a station at its login window
#    when the restore begins refuses it at the login. With the plain font and with the 14-point
#    screen font.
mark="$data/RESTAURACAO.INCOMPLETA"
mark_folder()
{
    printf '{"formato": 2, "copia": "%s", "pasta": "%s"}\n' \
        /media/backup/VESTRINA-2026-12-15-070000 "$data" >"$mark"
}
for font in "" 14; do
    write_settings "$font"
    mark_folder
    start
    shot_window '^Restaura' "60-restauracao-incompleta${font:+-fonte-$font}"
    shot "61-tela-restauracao-incompleta${font:+-fonte-$font}"
    stop
    rm -f "$mark"
    start
    xdotool windowactivate --sync "$(window "$login_title")" >/dev/null 2>&1 || true
    sleep 0.5
    mark_folder
    type_text admin; keys Tab
    type_text "$password"; keys Return
    shot_window '^Restaura' "62-restauracao-incompleta-no-login${font:+-fonte-$font}"
    stop
    rm -f "$mark"
done

echo "Figuras em $out"
