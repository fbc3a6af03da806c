# Sourced by the scripts that run vestrina on a virtual screen: the screen itself, and vestrina
# on it with a private program folder and environment.

# start_virtual_display FIRST WORK starts Xvfb (1366x768x24) on the first free display from FIRST
# on, exports DISPLAY, starts openbox, and sets xvfb_pid and openbox_pid for the caller to stop;
# the servers' logs go to WORK.
start_virtual_display()
{
    local display="$1" work="$2"
    while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
        display=$((display + 1))
    done
    export DISPLAY=":$display"
    Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb não iniciou em $DISPLAY" >&2; return 1; }
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    openbox_pid=$!
    sleep 1
}

# The titles of vestrina's login window and main frame, as xdotool searches them.
login_title='^Controle De Vestrinaia$'
frame_title='Vestrinaia-KTW'

# vestrina_environment PROGRAM WORK: vestrina's program folder is PROGRAM, its settings, data and
# runtime folders are under WORK (config, share, runtime), and it runs on the X server whatever
# the caller's Qt platform and locale.
vestrina_environment()
{
    local program="$1" work="$2"
    mkdir -p "$program" "$work/config" "$work/share" "$work/runtime"
    chmod 700 "$work/runtime"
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

# start_vestrina PROGRAM LOG starts PROGRAM (vestrina) as on a Brazilian computer (the file
# dialogs write dates in the system's language), its output appended to LOG, and sets
# vestrina_pid.
start_vestrina()
{
    LANG=pt_BR.UTF-8 LANGUAGE=pt_BR "$1" >>"$2" 2>&1 &
    vestrina_pid=$!
}
