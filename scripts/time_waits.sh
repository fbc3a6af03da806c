#!/usr/bin/env bash
# Times what the operator waits for in the real vestrina on a real X server (Xvfb with openbox),
# driven with the keyboard as a person would, on a data folder written by gen_folder:
#
#   1. from starting the program to its login window on the screen (RUNS starts), and from the
#      login's Return to the main frame;
#   2. "&C-Relatórios/Listagens", "&B-Relatórios Gerenciais", "&4-Notas Pagas" over the payments
#      of 11/08/2025 to 31/12/2025 (about 100,000 of a million orders), preview "Sim", output
#      "PDF" (or "HTML" with OUTPUT=HTML): from the menu entry to the file written ("Relatório
#      gravado em ..."), then the preview, and the resident size before, with the preview and
#      after it closes;
#   3. "&6-Grades", "&0-Grade Movimento de Itens" over 10/2025 to 12/2025, output "PDF": from
#      the menu entry to the PDF written ("Relatório PDF gerado");
#   4. "&1-Relação de Entradas", "&0-Completa" over three months (01/10/2025 to 31/12/2025) and
#      over three years (01/01/2023 to 31/12/2025): the collection, from the selection's "&Sim"
#      to the preview question (answered "&Cancela"), wall and CPU seconds; then three years
#      again with Esc pressed in the collection's progress window: the time to the window's end
#      and that nothing more is asked; then three years once more, preview "Sim", output "PDF",
#      with Esc pressed while the rows are put in the report's order: the time to the cancel
#      question, answered "&Sim", and that nothing more is asked or shown;
#   5. "&0-Grade Movimento de Itens" over three months and over three years: the fill, from the
#      parameters' "&Sim" to the grid settings (answered with Esc), wall and CPU seconds; then
#      three years again with Esc pressed during the fill.
#
# Every step has a time limit: a window that does not come stops the run with a picture of the
# screen and the program's log. Pictures of the key moments go to the picture folder (progress
# windows with their bars, the login window, the preview, the grid's PDF page) for looking at.
#
# Run (after `cmake --build build --target vestrina gen_folder`):
#
#   build/benchmarks/gen_folder /tmp/loja --pedidos 1000000        (about 30 s, 0.5 GB)
#   QUIET=1 bash scripts/time_waits.sh /tmp/loja [picture folder]   (default /tmp/tempos-vestrina)
#   rm -rf /tmp/loja
#
# Environment: OUTPUT (the paid-orders report's output, PDF or HTML, default PDF), BUILD_DIR
# (default build), RUNS (login starts, default 3), KEEP_PDF=1 keeps the files written (PDF,
# HTML) in the picture folder (they are removed otherwise), STEP_LIMIT (seconds a long step may
# take, default 900), TOTAL_LIMIT (seconds for the whole run, default 3600), QUIET=1 takes no
# pictures while the program works (the pictures grab the X server, which holds the program up:
# time with QUIET=1, look with the pictures of a run without it), POLL (seconds between looks
# at the X server, default 0.05), DISPLAY_FROM (the first display number tried, default 77).
# The data folder is only read.
#
# The times are taken by polling the X server (xdotool); "operator" time (the script typing into
# the windows and reacting to them) is told apart from the program's own. A window inside the
# frame, which the X server does not see, is waited for where it is drawn (scripts/screen_region.c
# reads the pixels of a small rectangle of the screen), or else until the program stands still.
set -euo pipefail
cd "$(dirname "$0")/.."

data="$(realpath -m "${1:?uso: time_waits.sh <pasta gerada por gen_folder> [pasta de figuras]}")"
out="$(realpath -m "${2:-/tmp/tempos-vestrina}")"
build="$(realpath -m "${BUILD_DIR:-build}")"
runs="${RUNS:-3}"
report_output="${OUTPUT:-PDF}"
case "$report_output" in
    PDF) report_ext=pdf ;;
    HTML) report_ext=html ;;
    *) echo "OUTPUT: PDF ou HTML" >&2; exit 2 ;;
esac
quiet="${QUIET:-}"
poll="${POLL:-0.05}"
step_limit="${STEP_LIMIT:-900}"
deadline=$(($(date +%s) + ${TOTAL_LIMIT:-3600}))
[ -f "$data/SERVICO.TPS" ] || { echo "sem SERVICO.TPS em $data: gere a pasta com gen_folder" >&2; exit 1; }
[ -x "$build/vestrina" ] || { echo "vestrina não encontrado em $build" >&2; exit 1; }

bash scripts/install-deps.sh xvfb openbox xauth imagemagick xdotool x11-utils poppler-utils libx11-dev

# The operator gen_folder creates.
login_name='medidas'
login_password='medidas-2025'

work="$(mktemp -d)"
program="$work/programa"
pdfs="$work/pdf"
mkdir -p "$pdfs" "$work/cache" "$work/tmp" "$out"
rm -f "$out"/*.png "$out"/*.pdf "$out"/*.html "$out"/tempos.txt
report="$out/tempos.txt"

xvfb_pid=""
openbox_pid=""
vestrina_pid=""
# Ends the process $1 (one of ours): politely, then after 5 s by force.
end_process()
{
    local pid="$1"
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
finish()
{
    for pid in "$vestrina_pid" "$openbox_pid" "$xvfb_pid"; do
        end_process "$pid"
    done
    if [ "${KEEP_PDF:-}" = 1 ]; then
        cp "$pdfs"/*.pdf "$pdfs"/*.html "$out"/ 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT

# Says a line on the terminal and in the report file.
say()
{
    echo "$*" | tee -a "$report"
}

now()
{
    date +%s.%N
}

# Seconds from $1 to $2 (or to now), three decimals.
since()
{
    awk -v a="$1" -v b="${2:-$(now)}" 'BEGIN { printf "%.3f", b - a }'
}

load()
{
    cut -d' ' -f1-3 /proc/loadavg
}

rss_mb()
{
    awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$vestrina_pid/status" 2>/dev/null || echo "?"
}

# CPU time the program has used, in clock ticks.
cpu_ticks()
{
    awk '{ print $14 + $15 }' "/proc/$vestrina_pid/stat" 2>/dev/null || echo 0
}

# The program's CPU seconds since the ticks $1.
cpu_since()
{
    awk -v a="$1" -v b="$(cpu_ticks)" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", (b - a) / hz }'
}

shot()
{
    import -display "$DISPLAY" -window root "$out/$1.png" 2>/dev/null || true
}

# A picture taken while the program works: none with QUIET=1.
work_shot()
{
    [ -n "$quiet" ] || shot "$1"
}

# A series of pictures while the program works, for a look at its progress windows: from the
# moment $2 on, the first after $3 s, then one every $4 s, at most $5, named $1-01.png, -02 …
# (none with QUIET=1). watch_shots, called at each look of wait_window, takes them.
shots_name=""
shots_from=""
shots_first=0
shots_every=1
shots_most=0
shots_taken=0
start_shots()
{
    shots_name="$1" shots_from="$2" shots_first="$3" shots_every="$4" shots_most="$5"
    shots_taken=0
}
watch_shots()
{
    if [ "$shots_taken" -lt "$shots_most" ] &&
       awk -v t="$(since "$shots_from")" -v f="$shots_first" -v e="$shots_every" -v n="$shots_taken" \
           'BEGIN { exit !(t > f + e * n) }'; then
        shots_taken=$((shots_taken + 1))
        work_shot "$(printf '%s-%02d' "$shots_name" "$shots_taken")"
    fi
}

# One picture of the place where a progress window stands (the frame's top left corner, or with
# $3 = centro the middle of the screen, where the report's stands), from each of the pictures
# named $1-*.png, one under the other, in $2.png.
strip()
{
    local files=("$out/$1"-*.png) crop=(-crop 330x140+0+78)
    [ -e "${files[0]}" ] || return 0
    [ "${3:-}" != centro ] || crop=(-gravity center -crop 420x200+0+0)
    convert "${files[@]}" "${crop[@]}" +repage -append "$out/$2.png" 2>/dev/null || true
}

# The report file being written: it takes its name only once it is whole (until then the
# program writes a temporary file beside it), so the moment its name appears is the moment the
# writing ended. start_file PATH FROM; watch_file leaves in $file_seen the seconds from FROM to
# that moment.
file_path=""
file_from=""
file_seen=""
start_file()
{
    file_path="$1" file_from="$2" file_seen=""
}
watch_file()
{
    [ -n "$file_seen" ] || [ ! -e "$file_path" ] || file_seen="$(since "$file_from")"
}
# The watcher of a file's writing: the file and the pictures.
watch_writing()
{
    watch_file
    watch_shots
}

file_size()
{
    stat -c %s "$1" 2>/dev/null || echo 0
}

# True once more than $2 seconds have gone by since the moment $1.
past_limit()
{
    awk -v s="$(since "$1")" -v l="$2" 'BEGIN { exit !(s > l) }'
}

# Between two looks of a wait that began at $1 and may last $2 seconds: stops the run when the
# program has ended (it was waiting for $3), when the whole run or this wait ($4 says what did
# not come) has gone on too long; else sleeps until the next look.
look_again()
{
    kill -0 "$vestrina_pid" 2>/dev/null || fail "o programa terminou esperando $3"
    check_deadline
    ! past_limit "$1" "$2" || fail "$4"
    sleep "$poll"
}

# Stops the run once it has gone on longer than TOTAL_LIMIT.
check_deadline()
{
    [ "$(date +%s)" -le "$deadline" ] || fail "a medição passou de ${TOTAL_LIMIT:-3600} s"
}

fail()
{
    echo "ERRO: $*" >&2
    shot erro
    echo "tela em $out/erro.png; registro do programa:" >&2
    tail -n 40 "$work/vestrina.log" >&2 || true
    exit 1
}

# The id of a visible window whose title matches the pattern, or nothing. The patterns write
# "[^ ]*" for a letter outside ASCII: xdotool matches none of them with "." (it does with "[^ ]*").
find_window()
{
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true
}

# Waits (at most $2 seconds) for a visible window whose title matches $1 and leaves its id in
# $window_id. While waiting, calls the function named in $3 (if any) at each look, for pictures
# and watching. (Not to be called in $(...): the watchers keep what they see in globals.)
window_id=""
wait_window()
{
    local pattern="$1" limit="$2" watch="${3:-}" start id
    start="$(now)"
    while :; do
        # The watcher first: what it sees comes before the window, never after.
        [ -z "$watch" ] || "$watch"
        id="$(find_window "$pattern")"
        if [ -n "$id" ]; then
            window_id="$id"
            return 0
        fi
        look_again "$start" "$limit" "\"$pattern\"" "a janela \"$pattern\" não apareceu em $limit s"
    done
}

# Waits (at most $2 seconds) until no visible window matches $1.
wait_gone()
{
    local pattern="$1" limit="$2" start
    start="$(now)"
    while [ -n "$(find_window "$pattern")" ]; do
        if past_limit "$start" "$limit"; then
            fail "a janela \"$pattern\" não fechou em $limit s"
        fi
        check_deadline
        sleep "$poll"
    done
}

# Waits (at most $1 seconds) until the program has used no CPU for 0.4 s: it is waiting for the
# operator. Used for the windows inside the frame, which the X server does not see. Leaves in
# $idle_since the moment the program was last seen working.
idle_since=""
wait_idle()
{
    local limit="$1" start before after
    start="$(now)"
    before="$(cpu_ticks)"
    idle_since="$(now)"
    while :; do
        sleep 0.4
        after="$(cpu_ticks)"
        [ "$after" != "$before" ] || return 0
        idle_since="$(now)"
        before="$after"
        if past_limit "$start" "$limit"; then
            fail "o programa não ficou parado em $limit s"
        fi
        check_deadline
    done
}

# A rectangle of the screen ("X Y WIDTH HEIGHT"): its pixels' digest, read from the X server
# (that rectangle only), by a small program made here.
cc -O2 -o "$work/screen_region" scripts/screen_region.c -lX11 ||
    { echo "scripts/screen_region.c não compilou (faltam as bibliotecas do X?)" >&2; exit 1; }
region_digest()
{
    "$work/screen_region" "$@" 2>/dev/null || echo "?"
}

# Waits (at most $2 seconds) for a window inside the frame, which the X server does not see as a
# window: until the rectangle $1 ("X Y WIDTH HEIGHT", where the window's title bar comes) no
# longer holds what $3 (its digest before the window was asked for) says, and holds the same at
# two looks in a row (drawn, not being drawn). Leaves in $drawn_at the moment it was first seen
# changed.
drawn_at=""
wait_drawn()
{
    local rectangle="$1" limit="$2" before="$3" start now_digest last=""
    start="$(now)"
    drawn_at=""
    while :; do
        now_digest="$(region_digest $rectangle)"
        if [ "$now_digest" != "$before" ] && [ "$now_digest" != "?" ]; then
            [ -n "$drawn_at" ] || drawn_at="$(now)"
            [ "$now_digest" != "$last" ] || return 0
        else
            drawn_at=""
        fi
        last="$now_digest"
        look_again "$start" "$limit" "a janela em $rectangle" "nada foi desenhado em $rectangle em $limit s"
    done
}

keys()
{
    xdotool key --delay 60 "$@"
}

type_text()
{
    xdotool type --delay 25 "$1"
}

# The operator's own time: each reaction to a window, from seeing it to the last key sent.
operator_total=0
operator_from=""
operator_begin()
{
    operator_from="$(now)"
}
operator_end()
{
    operator_total="$(awk -v t="$operator_total" -v d="$(since "$operator_from")" \
                          'BEGIN { printf "%.3f", t + d }')"
}

# Run by root, the program is the user nobody's (the programs refuse root): the data folder, and
# the temporary, cache and report folders it writes, are given to that user.
start_program()
{
    start_vestrina "$build/vestrina" "$work/vestrina.log" "$data" "$work/tmp" "$work/cache" "$pdfs"
}

stop_program()
{
    end_process "$vestrina_pid"
    vestrina_pid=""
}

# A display nobody uses (the first free from DISPLAY_FROM, default 77), 1366x768, with openbox.
source scripts/virtual_display.sh
start_virtual_display "${DISPLAY_FROM:-77}" "$work"

# The program folder: the data folder without asking, no help reminder; nothing of the user's
# own (home, temporary and cache folders under the work folder too).
vestrina_environment "$program" "$work"
program_settings "$data" >"$program/vestrina.INI"
export HOME="$work" TMPDIR="$work/tmp" XDG_CACHE_HOME="$work/cache"

say "vestrina: $build/vestrina"
say "pasta de dados: $data ($(du -sh "$data" | cut -f1))"
say "tela: $DISPLAY 1366x768x24 com openbox; $(nproc) processadores"
say "carga no início: $(load)"

# The files of the data folder the program holds open, one a line, sorted.
open_data_files()
{
    local fd target
    for fd in /proc/"$vestrina_pid"/fd/*; do
        target="$(readlink "$fd" 2>/dev/null || true)"
        case "$target" in "$data"/*) echo "$target" ;; esac
    done | sort -u
}

# Waits (at most $1 seconds) until the login window is the active window and the program has
# opened its data files (the files of the data folder it holds open stay the same for 0.4 s). The
# login's scrolling banner keeps the program working while it waits for the operator, so its
# CPU time says nothing here.
wait_login_ready()
{
    local limit="$1" start before after
    start="$(now)"
    before="$(open_data_files)"
    while :; do
        sleep 0.4
        after="$(open_data_files)"
        if [ "$after" = "$before" ] &&
           xdotool getactivewindow getwindowname 2>/dev/null | grep -q -- "$login_title"; then
            return 0
        fi
        before="$after"
        kill -0 "$vestrina_pid" 2>/dev/null || fail "o programa terminou na janela de login"
        if past_limit "$start" "$limit"; then
            fail "a janela de login não ficou pronta em $limit s"
        fi
        check_deadline
    done
}

# Logs in on the login window $window_id and waits for the frame; leaves in $frame_seconds the
# seconds from Return to the frame on the screen. The keys wait for the window to be active and
# the program's files open: typed while it still sets the window up, letters get lost (on a
# loaded machine the login was refused).
frame_seconds=""
log_in()
{
    local sent
    xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || true
    wait_login_ready 30
    type_text "$login_name"; keys Tab
    type_text "$login_password"
    sent="$(now)"
    keys Return
    wait_window "$frame_title" 60
    frame_seconds="$(since "$sent")"
}

# ---------------------------------------------------------------------------------------------
# 1. Start to login window.
say ""
say "== início do programa até a janela de login ($runs partidas) =="
for i in $(seq "$runs"); do
    started="$(now)"
    start_program
    wait_window "$login_title" 60
    seconds="$(since "$started")"
    [ "$i" != 1 ] || shot 01-login
    log_in
    say "  partida $i: janela de login em $seconds s; do Enter do login ao quadro em $frame_seconds s (CPU do programa $(cpu_since 0) s; carga $(load))"
    stop_program
    sleep 1
done

# ---------------------------------------------------------------------------------------------
# 2. "Relatório de Notas Pagas" to a PDF.
start_program
wait_window "$login_title" 60
log_in
sleep 3
wait_idle 60
shot 02-quadro
rss_before="$(rss_mb)"

# The report windows inside the frame (the selection window, the grid's parameters), where the X
# server does not see them, open at the top of the frame's free room, right of the quick-access
# panel: their title bar is looked for there (its right end, clear of the menus that open them).
title_bar="960 82 80 14"
selection_before="$(region_digest $title_bar)"

say ""
say "== Relatório de Notas Pagas, 11/08/2025 a 31/12/2025, em $report_output =="
say "  carga: $(load); memória residente antes: $rss_before MB"
operator_total=0
keys alt+c; sleep 0.3
keys b; sleep 0.3
menu_at="$(now)"
menu_cpu="$(cpu_ticks)"
keys 4
wait_drawn "$title_bar" 60 "$selection_before"
window_at="$drawn_at"
window_cpu="$(cpu_since "$menu_cpu")"
operator_from="$window_at"
shot 10-notas-selecao
keys Tab Tab ctrl+a; type_text 11082025
keys Tab ctrl+a; type_text 31122025
keys Tab
sleep 0.3
shot 11-notas-selecao-preenchida
keys alt+s
operator_end
wait_window '^Previs[^ ]*o$' 60
operator_begin
keys Return
operator_end
wait_window '^Selecione uma Sa[^ ]*da$' 60
operator_begin
# The outputs: Papel, TEXTO, HTML, PDF.
if [ "$report_output" = HTML ]; then keys Down Down; else keys Down Down Down; fi
sleep 0.2
shot 12-notas-saida
keys alt+o
operator_end
read_from="$(now)"
read_cpu="$(cpu_ticks)"

# The read: the "Classificando" notice (a window of its own), then the progress window (inside
# the frame, where the X server does not see it: pictures every second show it), then the save
# dialog.
notice_seen=""
notice_gone=""
notice_shots=0
start_shots 14-notas-leitura "$read_from" 0.5 1 10
watch_read()
{
    local t id
    t="$(since "$read_from")"
    id="$(find_window '^Aviso$')"
    if [ -n "$id" ]; then
        [ -n "$notice_seen" ] || notice_seen="$t"
        if [ "$notice_shots" -lt 3 ]; then
            notice_shots=$((notice_shots + 1))
            [ -n "$quiet" ] || sleep 0.2
            work_shot "13-notas-aviso-$notice_shots"
        fi
    elif [ -n "$notice_seen" ] && [ -z "$notice_gone" ]; then
        notice_gone="$t"
    fi
    watch_shots
}
wait_window "^Salvar $report_output\$" "$step_limit" watch_read
read_seconds="$(since "$read_from")"
read_cpu="$(cpu_since "$read_cpu")"
strip 14-notas-leitura 14-notas-leitura-tira centro
operator_begin
shot 15-notas-salvar
report_file="$pdfs/NotasPagas.$report_ext"
type_text "$report_file"
save_from="$(now)"
write_cpu="$(cpu_ticks)"
keys Return
operator_end

# Pages and file, behind the "Gerando Relatório" progress window, until the message says the
# file is written.
start_file "$report_file" "$save_from"
start_shots 16-notas-gravando "$save_from" 1 3 2
wait_window "^$report_output\$" "$step_limit" watch_writing
written_at="$(now)"
file_bytes="$(file_size "$report_file")"
write_seconds="$(since "$save_from" "$written_at")"
write_cpu="$(cpu_since "$write_cpu")"
total_seconds="$(since "$menu_at" "$written_at")"
sleep 0.3
shot 17-notas-gravado
if [ "$report_output" = HTML ]; then
    pages="$(grep -o 'class="nav" id=' "$report_file" 2>/dev/null | wc -l)"
else
    pages="$(pdfinfo "$report_file" 2>/dev/null | awk '/^Pages:/ { print $2 }')"
fi
operator_begin
keys Return
operator_end
preview_from="$(now)"
wait_window '^Previs[^ ]*o do Relat[^ ]*rio$' 120
preview_seconds="$(since "$preview_from")"
sleep 1
shot 18-notas-previsao
rss_preview="$(rss_mb)"
program_seconds="$(awk -v t="$total_seconds" -v o="$operator_total" 'BEGIN { printf "%.3f", t - o }')"
say "  do menu à janela de seleção: $(since "$menu_at" "$window_at") s (CPU do programa $window_cpu s)"
say "  leitura (do OK da saída ao diálogo Salvar, a ordenação na janela de progresso): $read_seconds s (CPU do programa $read_cpu s)${notice_seen:+; aviso \"Classificando\" de $notice_seen a ${notice_gone:-?} s}"
say "  páginas e $report_output (do Enter no Salvar à mensagem \"$report_output\"): $write_seconds s (CPU $write_cpu s); arquivo completo com o seu nome em ${file_seen:-?} s; $file_bytes bytes, $pages páginas"
say "  do menu ao $report_output gravado: $total_seconds s no relógio, dos quais $operator_total s do operador (digitação e reação): $program_seconds s do programa"
say "  previsão na tela $preview_seconds s após o OK; memória com a previsão: $rss_preview MB"
closed_from="$(now)"
keys Escape
wait_gone '^Previs[^ ]*o do Relat[^ ]*rio$' 60
wait_idle 120
say "  previsão fechada: programa parado após $(since "$closed_from") s; memória depois: $(rss_mb) MB (antes: $rss_before MB)"
say "  carga no fim: $(load)"
shot 19-notas-depois

# ---------------------------------------------------------------------------------------------
# 3. "Grade Movimento de Itens" to a PDF.
say ""
say "== Grade Movimento de Itens, 10/2025 a 12/2025, em PDF =="
say "  carga: $(load)"
operator_total=0
parameters_before="$(region_digest $title_bar)"
keys alt+c; sleep 0.3
keys b; sleep 0.3
keys 6; sleep 0.3
menu_at="$(now)"
keys 0
wait_window '^Selecione uma Sa[^ ]*da$' 60
output_window="$(since "$menu_at")"
operator_begin
keys Down
sleep 0.2
shot 20-grade-saida
keys alt+o
operator_end
wait_window '^Escolha o diret[^ ]*rio$' 60
operator_begin
type_text "$pdfs/Grade.pdf"
keys Return
operator_end
parameters_from="$(now)"
wait_gone '^Escolha o diret[^ ]*rio$' 30
wait_drawn "$title_bar" 60 "$parameters_before"
parameters_seconds="$(since "$parameters_from" "$drawn_at")"
operator_from="$drawn_at"
shot 21-grade-parametros
# Entregador de, Até, Cliente, "...", then the months and years.
keys Tab Tab Tab Tab ctrl+a; type_text 10
keys Tab ctrl+a; type_text 2025
keys Tab ctrl+a; type_text 12
keys Tab ctrl+a; type_text 2025
sleep 0.3
shot 22-grade-parametros-preenchidos
fill_from="$(now)"
fill_cpu="$(cpu_ticks)"
keys alt+s
operator_end

# The fill's progress window is inside the frame too: pictures every 0.7 s.
start_shots 23-grade-progresso "$fill_from" 0.3 0.7 12
wait_window '^Configura[^ ]*o da Grade$' "$step_limit" watch_shots
fill_seconds="$(since "$fill_from")"
fill_cpu="$(cpu_since "$fill_cpu")"
strip 23-grade-progresso 23-grade-progresso-tira
operator_begin
sleep 0.3
shot 24-grade-configuracao
draw_from="$(now)"
draw_cpu="$(cpu_ticks)"
keys alt+s
operator_end
# Pages and PDF, without a window of their own, until the notice says the PDF is written.
pdf="$pdfs/Grade.pdf"
start_file "$pdf" "$draw_from"
wait_window '^Aviso$' "$step_limit" watch_file
written_at="$(now)"
file_bytes="$(file_size "$pdf")"
draw_seconds="$(since "$draw_from" "$written_at")"
draw_cpu="$(cpu_since "$draw_cpu")"
total_seconds="$(since "$menu_at" "$written_at")"
sleep 0.3
shot 25-grade-gerado
pages="$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')"
pdftoppm -r 100 -png -f 1 -l 1 "$pdf" "$out/26-grade-pdf" 2>/dev/null || true
keys Return
program_seconds="$(awk -v t="$total_seconds" -v o="$operator_total" 'BEGIN { printf "%.3f", t - o }')"
say "  do menu à escolha da saída: $output_window s; do Salvar aos parâmetros: $parameters_seconds s"
say "  preenchimento e carga (do Sim dos parâmetros à Configuração da Grade): $fill_seconds s (CPU do programa $fill_cpu s)"
say "  páginas e PDF (do Sim da configuração ao aviso): $draw_seconds s (CPU $draw_cpu s); PDF completo com o seu nome em ${file_seen:-?} s; $file_bytes bytes, $pages página(s)"
say "  do menu ao PDF gravado: $total_seconds s no relógio, dos quais $operator_total s do operador: $program_seconds s do programa"
say "  carga no fim: $(load); memória: $(rss_mb) MB"
sleep 1
shot 27-grade-depois
stop_program

# ---------------------------------------------------------------------------------------------
# 4. "Relação de Entradas - Completa": the collection over three months and over three years.
start_program
wait_window "$login_title" 60
log_in
sleep 3
wait_idle 60

# Opens the intake's selection window and types deliverers 1 to 12 (every one of the generated
# folder: a code not on file opens the deliverer lookup) and the days $1 to $2.
intake_window()
{
    keys alt+c; sleep 0.3
    keys b; sleep 0.3
    keys 1; sleep 0.3
    keys 0
    wait_idle 60
    # Cliente (blank: every client), "...", deliverers, days.
    keys Tab Tab ctrl+a; type_text 1
    keys Tab ctrl+a; type_text 12
    keys Tab ctrl+a; type_text "$1"
    keys Tab ctrl+a; type_text "$2"
    keys Tab
    sleep 0.3
}

# The collection of the days $2 to $3 (named $1 in the pictures) up to the preview question.
intake_collection()
{
    local name="$1" from cpu seconds
    say ""
    say "== Relação de Entradas - Completa, $2 a $3: a coleta =="
    say "  carga: $(load)"
    intake_window "$2" "$3"
    shot "30-entradas-$name-selecao"
    from="$(now)"
    cpu="$(cpu_ticks)"
    keys alt+s
    start_shots "31-entradas-$name-coleta" "$from" 0.3 0.7 6
    wait_window '^Previs[^ ]*o$' "$step_limit" watch_shots
    seconds="$(since "$from")"
    cpu="$(cpu_since "$cpu")"
    strip "31-entradas-$name-coleta" "31-entradas-$name-coleta-tira" centro
    shot "32-entradas-$name-previsao"
    keys alt+c
    wait_gone '^Previs[^ ]*o$' 30
    wait_idle 60
    say "  coleta (do Sim da seleção à pergunta da previsão): $seconds s (CPU do programa $cpu s)"
    say "  carga no fim: $(load)"
}
intake_collection 3meses 01102025 31122025
intake_collection 3anos 01012023 31122025

say ""
say "== Relação de Entradas - Completa, 01/01/2023 a 31/12/2025: Esc durante a coleta =="
intake_window 01012023 31122025
from="$(now)"
keys alt+s
wait_window '^Processando Registros$' 60
sleep 1.5
shot 33-entradas-esc-antes
esc_at="$(now)"
keys Escape
wait_gone '^Processando Registros$' 30
gone="$(since "$esc_at")"
wait_idle 60
asked="$(find_window '^Previs[^ ]*o$')"
shot 34-entradas-esc-depois
say "  Esc $(since "$from" "$esc_at") s após o Sim: janela de progresso fechada em $gone s; ${asked:+PERGUNTOU A PREVISÃO}${asked:-nada mais perguntado}"

say ""
say "== Relação de Entradas - Completa, 01/01/2023 a 31/12/2025: Esc durante a ordenação =="
intake_window 01012023 31122025
keys alt+s
wait_window '^Previs[^ ]*o$' "$step_limit"
keys Return
wait_window '^Selecione uma Sa[^ ]*da$' 60
keys Down Down Down
sleep 0.2
sort_from="$(now)"
keys alt+o
# The rows are put in the report's order behind the report's bar (inside the frame).
sleep 0.8
shot 35-entradas-ordenacao
esc_at="$(now)"
keys Escape
wait_window '^Quest[^ ]*o$' 30
asked_in="$(since "$esc_at")"
shot 36-entradas-ordenacao-pergunta
keys alt+s
wait_gone '^Quest[^ ]*o$' 30
wait_idle 60
asked="$(find_window '^Salvar PDF$')$(find_window '^Previs[^ ]*o do Relat[^ ]*rio$')"
shot 37-entradas-ordenacao-depois
say "  Esc $(since "$sort_from" "$esc_at") s após o OK da saída: pergunta de cancelamento em $asked_in s; depois do Sim, ${asked:+AINDA PERGUNTOU OU MOSTROU ALGO}${asked:-nada mais perguntado}"

# ---------------------------------------------------------------------------------------------
# 5. "Grade Movimento de Itens": the fill over three months and over three years.

# Opens the item grid, chooses the PDF output into $pdfs/Grade.pdf and types the months $1/$2
# to $3/$4.
grid_parameters()
{
    rm -f "$pdfs/Grade.pdf"   # the PDF of the run before: no question about replacing it
    keys alt+c; sleep 0.3
    keys b; sleep 0.3
    keys 6; sleep 0.3
    keys 0
    wait_window '^Selecione uma Sa[^ ]*da$' 60
    keys Down
    sleep 0.2
    keys alt+o
    wait_window '^Escolha o diret[^ ]*rio$' 60
    type_text "$pdfs/Grade.pdf"
    keys Return
    wait_gone '^Escolha o diret[^ ]*rio$' 30
    wait_idle 60
    keys Tab Tab Tab Tab ctrl+a; type_text "$1"
    keys Tab ctrl+a; type_text "$2"
    keys Tab ctrl+a; type_text "$3"
    keys Tab ctrl+a; type_text "$4"
    sleep 0.3
}

grid_fill()
{
    local name="$1" from cpu seconds
    say ""
    say "== Grade Movimento de Itens, $2/$3 a $4/$5: o preenchimento =="
    say "  carga: $(load)"
    grid_parameters "$2" "$3" "$4" "$5"
    from="$(now)"
    cpu="$(cpu_ticks)"
    keys alt+s
    start_shots "40-grade-$name-progresso" "$from" 0.2 0.5 6
    wait_window '^Configura[^ ]*o da Grade$' "$step_limit" watch_shots
    seconds="$(since "$from")"
    cpu="$(cpu_since "$cpu")"
    strip "40-grade-$name-progresso" "40-grade-$name-progresso-tira"
    keys Escape
    wait_gone '^Configura[^ ]*o da Grade$' 30
    wait_idle 60
    say "  preenchimento e carga (do Sim dos parâmetros à Configuração da Grade): $seconds s (CPU do programa $cpu s)"
    say "  carga no fim: $(load)"
}
grid_fill 3meses 10 2025 12 2025
grid_fill 3anos 1 2023 12 2025

say ""
say "== Grade Movimento de Itens, 1/2023 a 12/2025: Esc durante o preenchimento =="
grid_parameters 1 2023 12 2025
from="$(now)"
keys alt+s
sleep 1
shot 41-grade-esc-antes
esc_at="$(now)"
keys Escape
wait_idle 60
settings="$(find_window '^Configura[^ ]*o da Grade$')"
shot 42-grade-esc-depois
say "  Esc $(since "$from" "$esc_at") s após o Sim: programa parado $(since "$esc_at" "$idle_since") s depois; ${settings:+A GRADE CONTINUOU}${settings:-preenchimento interrompido}"
stop_program

say ""
say "Figuras e tempos em $out"
