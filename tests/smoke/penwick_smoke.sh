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

work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/stderr" ]; then
        echo "--- penwick's standard error:" >&2
        cat "$work/stderr" >&2
    fi
    exit 1
}

# Private HOME and XDG folders: the program never sees the user's data.
source "$(dirname "${BASH_SOURCE[0]}")/private_env.sh"

# Waits up to 30 seconds for the program to end and sets $status.
wait_for_exit() {
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then fail "penwick did not exit"; fi
    wait "$pid"
    status=$?
    pid=""
}

case "$mode" in
window)
    if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
    if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
    unset WAYLAND_DISPLAY

    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    # Found by process as well as by title, so other programs' windows on a shared display do not count.
    # Polled rather than `search --sync`: xdotool gives up on an X error when another program's window
    # vanishes during its walk, which happens when tests share a display.
    window=""
    for _ in $(seq 1 300); do
        window="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Penwick$' 2>/dev/null | head -n 1)"
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "penwick ended before its window appeared"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no visible window titled Penwick appeared"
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
*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
echo "PASS"
