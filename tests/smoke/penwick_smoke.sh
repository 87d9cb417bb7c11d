#!/usr/bin/env bash
# GUI smoke tests of the real penwick program.
#
#   penwick_smoke.sh window PENWICK CLOSER   opens the main window on $DISPLAY, checks its title and size,
#                                            closes it and expects exit status 0
#   penwick_smoke.sh second-copy PENWICK CLOSER
#                                            while one copy runs, a second one says "Penwick is already running."
#                                            and ends with status 1; the first goes on and closes with status 0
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
second-copy)
    if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
    if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
    unset WAYLAND_DISPLAY

    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    first="$pid"
    [ -f "$XDG_DATA_HOME/Penwick/Accounts/Accounts.sqlite" ] || fail "the first copy made no Accounts/Accounts.sqlite"

    "$penwick" >"$work/stdout2" 2>"$work/stderr2" &
    pid=$!
    wait_for_exit
    [ "$status" -eq 1 ] || fail "the second copy ended with status $status, expected 1"
    grep -qx "penwick: Penwick is already running." "$work/stderr2" || fail "the second copy said: $(cat "$work/stderr2")"

    pid="$first"
    kill -0 "$pid" 2>/dev/null || fail "the first copy did not survive the second"
    "$closer" "$window" || fail "could not send the close request"
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after closing the first copy"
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
