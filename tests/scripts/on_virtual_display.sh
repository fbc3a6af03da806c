# Sourced by the scripts' tests: a work folder of the test's own (WORK) with the virtual display
# of scripts/virtual_display.sh started in it (from display 150 on), both gone when the test
# ends; `fail` says what went wrong and marks the test failed, `finished` ends it with its result.
#
#   source on_virtual_display.sh SOURCE_DIR
work="$(mktemp -d)"
xvfb_pid=""
openbox_pid=""
failed=0
source "$1/scripts/virtual_display.sh"
trap 'stop_virtual_display; wait 2>/dev/null || true; rm -rf "$work"' EXIT
unset XAUTHORITY
start_virtual_display 150 "$work"

fail()
{
    echo "FALHA: $*" >&2
    failed=1
}

finished()
{
    [ "$failed" -eq 0 ]
}
