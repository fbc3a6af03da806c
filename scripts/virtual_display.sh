# Sourced by the scripts that run vestrina on a virtual screen: the screen itself, and vestrina
# on it with a private program folder and environment.

# start_virtual_display FIRST WORK starts Xvfb (1366x768x24) on the first free display from FIRST
# on, exports DISPLAY, starts openbox, and sets xvfb_pid and openbox_pid for the caller to stop;
# the servers' logs go to WORK. Each server tried takes its display's lock itself and tells when
# it listens (-displayfd), or ends when another server has the display: two scripts started at the
# same moment never share one server. The server lets in only the clients that show its cookie:
# a new one for each run, kept in an Xauthority file of the run's own in WORK (mode 600), which
# XAUTHORITY, exported with DISPLAY, names to the caller's clients; no other local user connects.
start_virtual_display()
{
    local display="$1" work="$2" told="$2/display" cookie
    cookie="$(mcookie)"
    virtual_xauthority="$(mktemp "$work/Xauthority.XXXXXX")"
    while :; do
        : >"$told"
        xauth -q -f "$virtual_xauthority" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"
        Xvfb ":$display" -displayfd 3 -screen 0 1366x768x24 -nolisten tcp \
            -auth "$virtual_xauthority" 3>"$told" >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        while [ ! -s "$told" ] && kill -0 "$xvfb_pid" 2>/dev/null; do
            sleep 0.05
        done
        [ -s "$told" ] && break
        wait "$xvfb_pid" 2>/dev/null || true
        display=$((display + 1))
        [ "$display" -lt 1000 ] || { echo "Xvfb não iniciou (veja $work/xvfb.log)" >&2; return 1; }
    done
    export DISPLAY=":$display" XAUTHORITY="$virtual_xauthority"
    # The window manager is up once it has named what it supports on the root window: a window
    # shown before that is not framed as on a desktop. It is started again when it ends first.
    local tries=0
    openbox_pid=""
    for _ in $(seq 600); do
        if [ -z "$openbox_pid" ] || ! kill -0 "$openbox_pid" 2>/dev/null; then
            tries=$((tries + 1))
            [ "$tries" -le 10 ] || break
            openbox --sm-disable >"$work/openbox.log" 2>&1 &
            openbox_pid=$!
        fi
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_FRAME_EXTENTS && return 0
        sleep 0.05
    done
    echo "openbox não iniciou em $DISPLAY (veja $work/openbox.log)" >&2
    return 1
}

# stop_virtual_display stops the window manager and the server start_virtual_display started.
stop_virtual_display()
{
    local pid
    for pid in "${openbox_pid:-}" "${xvfb_pid:-}"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
}

# The titles of vestrina's login window and main frame, as xdotool searches them.
login_title='^Controle De Vestrinaia$'
frame_title='Vestrinaia-KTW'

# vestrina_environment PROGRAM WORK: vestrina's program folder is PROGRAM, its settings, data and
# runtime folders are under WORK (config, share, runtime), and it runs on the X server whatever
# the caller's Qt platform and locale. The programs refuse root: a script run by root starts
# vestrina as the user nobody (start_vestrina), from a copy in WORK/bin that user reaches
# wherever the build is; WORK is opened to every user for it.
vestrina_environment()
{
    local program="$1" work="$2"
    mkdir -p "$program" "$work/config" "$work/share" "$work/runtime"
    chmod 700 "$work/runtime"
    vestrina_bin="$work/bin"
    if [ "$(id -u)" -eq 0 ]; then
        chmod 755 "$work"
        mkdir -p "$vestrina_bin" "$work/home"
    fi
    export VESTRINA_PASTA_PROGRAMA="$program"
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/runtime"
    unset QT_QPA_PLATFORM LC_ALL
}

# program_settings DATA [FONT SIZE] prints the vestrina.INI of a fresh program folder: the data
# folder DATA without asking, no help reminder, and, when given, the screen font's size.
program_settings()
{
    printf '[Preserved]\r\nGLO:DefaultPath=%s\r\nGLO:SetDefaultPath=1\r\n' "$1"
    printf '[Lembrete]\r\nLembrete=1\r\n'
    [ -z "${2:-}" ] || printf '[]\r\nFontName=DejaVu Sans\r\nFontSize=%s\r\nDisable=0\r\n' "$2"
}

# start_vestrina PROGRAM LOG [FOLDER...] starts PROGRAM (vestrina) as on a Brazilian computer
# (the file dialogs write dates in the system's language), its output appended to LOG, and sets
# vestrina_pid. Run by root, it starts it as the user nobody, to whom it first gives the program
# folder, the folders and home of vestrina_environment and each FOLDER (the data folders it
# opens), and a cookie of the display made for it, untrusted: the display's own cookie lets in
# the window manager and the tools that drive the screen as root, and any process of that user
# (an account daemons share) could read a file of it.
start_vestrina()
{
    local program="$1" log="$2"
    shift 2
    if [ "$(id -u)" -eq 0 ]; then
        install -m 755 "$program" "$vestrina_bin/vestrina"
        install -m 600 /dev/null "$vestrina_bin/Xauthority"
        xauth -q -f "$vestrina_bin/Xauthority" generate "$DISPLAY" . untrusted timeout 120
        chown 65534:65534 "$vestrina_bin/Xauthority"
        chown -R 65534:65534 "$VESTRINA_PASTA_PROGRAMA" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" \
            "$XDG_RUNTIME_DIR" "$vestrina_bin/../home" "$@"
        LANG=pt_BR.UTF-8 LANGUAGE=pt_BR setpriv --reuid=65534 --regid=65534 --clear-groups \
            env HOME="$vestrina_bin/../home" XAUTHORITY="$vestrina_bin/Xauthority" \
            "$vestrina_bin/vestrina" >>"$log" 2>&1 &
    else
        LANG=pt_BR.UTF-8 LANGUAGE=pt_BR "$program" >>"$log" 2>&1 &
    fi
    vestrina_pid=$!
}
