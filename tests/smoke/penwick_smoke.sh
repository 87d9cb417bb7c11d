#!/usr/bin/env bash
# GUI smoke tests of the real penwick program.
#
#   penwick_smoke.sh window PENWICK CLOSER   opens the main window on $DISPLAY, checks its title and size,
#                                            closes it and expects exit status 0
#   penwick_smoke.sh no-display PENWICK      without any display expects a non-zero status and the message
#
# Status 77 means skipped (no display, or xdotool missing). The window is closed with a WM_DELETE_WINDOW
# message (CLOSER, built from CloseWindow.cpp), as a window manager would; Xvfb has none, and
# `xdotool windowclose` destroys the X window under GTK instead of asking it to close.
set -u

mode="$1"
penwick="$2"
closer="${3:-}"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"

case "$mode" in
window)
    if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
    if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
    unset WAYLAND_DISPLAY

    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    title="$(xdotool getwindowname "$window")"
    [ "$title" = "Penwick" ] || fail "window title is '$title'"
    geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: *//p')"
    [ "$geometry" = "1024x750" ] || fail "window size is '$geometry', expected 1024x750"

    "$closer" "$window" || fail "could not send the close request"
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after closing the window"
    ;;
no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY "$penwick" >"$work/stdout" 2>"$work/stderr" </dev/null &
    pid=$!
    wait_for_exit
    [ "$status" -ne 0 ] || fail "exit status 0 without a display"
    grep -q "^penwick: cannot open a display" "$work/stderr" || fail "no 'cannot open a display' message"
    ;;
*) unknown_mode "$mode" ;;
esac
echo "PASS"
