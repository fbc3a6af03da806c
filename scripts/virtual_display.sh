# Sourced by the scripts that run vestrina on a virtual screen. start_virtual_display FIRST WORK
# starts Xvfb (1366x768x24) on the first free display from FIRST on, exports DISPLAY, starts
# openbox, and sets xvfb_pid and openbox_pid for the caller to stop; the servers' logs go to WORK.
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
