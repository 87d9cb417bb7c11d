#!/usr/bin/env bash
# GUI smoke tests of the real penwick program.
#
#   penwick_smoke.sh window PENWICK CLOSER   a first start on $DISPLAY: the data folder and its files with their
#                                            modes, the main window's title and size; closing it ends with
#                                            status 0 and stores the window's frame in the settings
#   penwick_smoke.sh shortcut PENWICK        Ctrl+Q, the menu shortcut, quits with status 0 and stores the frame
#   penwick_smoke.sh crash PENWICK           a store of plain text brings the crash dialog; Escape ("Quit") ends
#                                            with status 1, one crash log names the exception, the store is as it was
#   penwick_smoke.sh open-document PENWICK   `penwick x.pwkd y.pwkd` opens the main window and refuses each file
#                                            with a message box; Ctrl+Q then quits with status 0
#   penwick_smoke.sh second-copy PENWICK CLOSER
#                                            while one copy runs, a second one says "Penwick is already running."
#                                            and ends with status 1; the first goes on and closes with status 0
#   penwick_smoke.sh about PENWICK CLOSER    Help > About Penwick by keyboard opens "About Penwick", 285x179, beside
#                                            the main window; Ctrl+W closes it and the main window stays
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

# Skips unless there is a display and xdotool.
need_display() {
    if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
    if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
    unset WAYLAND_DISPLAY
}

# Checks that the settings hold a frame of the main window's width (sqlite3 reads them; without it the
# check is left out).
expect_stored_frame() {
    command -v sqlite3 >/dev/null || { echo "note: sqlite3 is not installed, the stored frame is not checked"; return 0; }
    local frame
    frame="$(sqlite3 "$data/Settings.sqlite" "SELECT value FROM properties WHERE key = 'default_window_position'")"
    [[ "$frame" =~ ^-?[0-9]+,-?[0-9]+,1024,[0-9]+$ ]] || fail "the stored window frame is '$frame'"
}

# Waits up to 20 seconds for a visible window of the program $pid other than $window (none: any), and sets
# $dialog to it.
find_dialog() {
    dialog=""
    for _ in $(seq 1 200); do
        dialog="$(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -vx "${window:-none}" | head -n 1)"
        [ -n "$dialog" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its dialog appeared"
        sleep 0.1
    done
    fail "no dialog appeared"
}

case "$mode" in
window)
    need_display
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    title="$(xdotool getwindowname "$window")"
    [ "$title" = "Penwick" ] || fail "window title is '$title'"
    geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: *//p')"
    [ "$geometry" = "1024x750" ] || fail "window size is '$geometry', expected 1024x750"

    [ "$(stat -c %a "$data")" = 700 ] || fail "the data folder's mode is $(stat -c %a "$data")"
    [ "$(stat -c %a "$data/Settings.sqlite")" = 600 ] || fail "Settings.sqlite's mode is not 600"
    [ -f "$data/Accounts/Accounts.sqlite" ] || fail "no Accounts/Accounts.sqlite"
    [ ! -e "$data/Crash Logs" ] || fail "a first start made a crash-log folder"

    "$closer" "$window" || fail "could not send the close request"
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after closing the window"
    expect_stored_frame
    ;;
shortcut)
    need_display
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    keys_to "$window" ctrl+q
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"
    expect_stored_frame
    ;;
crash)
    need_display
    mkdir -p "$data/Accounts"
    echo "these are my accounts" >"$data/Accounts/Accounts.sqlite"
    cp "$data/Accounts/Accounts.sqlite" "$work/store-before"
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_dialog
    keys_to "$dialog" Escape
    wait_for_exit
    [ "$status" -eq 1 ] || fail "exit status $status after the crash dialog's Quit"
    logs=("$data/Crash Logs"/*.text)
    [ "${#logs[@]}" -eq 1 ] && [ -f "${logs[0]}" ] || fail "expected one crash log, found: ${logs[*]}"
    grep -qx "Exception: OskeraStorage.StorageException" "${logs[0]}" || fail "the crash log names no StorageException"
    cmp -s "$work/store-before" "$data/Accounts/Accounts.sqlite" || fail "the store was changed"
    ;;
open-document)
    need_display
    "$penwick" "$work/x.pwkd" "$work/y.pwkd" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    # One refusal per file, each dismissed with Return before the next shows.
    for _ in x y; do
        find_dialog
        dismiss_dialog
    done
    sleep 1
    if xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -qvx "$window"; then
        fail "a third dialog appeared"
    fi
    keys_to "$window" ctrl+q
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"
    ;;
second-copy)
    need_display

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
about)
    need_display
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    main="$window"
    # F10 opens File; Left wraps round to Help, whose first item is About Penwick.
    keys_to "$main" F10
    sleep 0.5
    xdotool key --clearmodifiers Left Down Return
    find_window '^About Penwick$'
    about="$window"
    geometry="$(xdotool getwindowgeometry "$about" | sed -n 's/^ *Geometry: *//p')"
    [ "$geometry" = "285x179" ] || fail "the about box is '$geometry', expected 285x179"
    keys_to "$about" ctrl+w
    for _ in $(seq 1 50); do
        xdotool search --all --onlyvisible --pid "$pid" --name '^About Penwick$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool search --all --onlyvisible --pid "$pid" --name '^About Penwick$' >/dev/null 2>&1 &&
        fail "Ctrl+W did not close the about box"
    kill -0 "$pid" 2>/dev/null || fail "closing the about box ended the program"
    "$closer" "$main" || fail "could not send the close request"
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after closing the main window"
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
