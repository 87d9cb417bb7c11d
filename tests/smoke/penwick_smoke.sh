#!/usr/bin/env bash
# GUI smoke tests of the real penwick program.
#
#   penwick_smoke.sh window PENWICK CLOSER   a first start on $DISPLAY: the data folder and its files with their
#                                            modes, the main window's title and size; closing it ends with
#                                            status 0 and stores the window's frame in the settings
#   penwick_smoke.sh shortcut PENWICK        Ctrl+Q, the menu shortcut, quits with status 0 and stores the frame
#   penwick_smoke.sh frame PENWICK CLOSER SQL_QUERY
#                                            the frame stored at a close is the window's (1024x750 at first); a
#                                            window moved and closed opens there again and stores the same frame;
#                                            a frame larger than the screen opens within it
#   penwick_smoke.sh private PENWICK CLOSER  under umask 000, then 022, with the data folder made before the start
#                                            (wide open, then as an older version left it): every folder in it is
#                                            0700 and every file 0600 while the program runs and after it closed
#   penwick_smoke.sh crash PENWICK           a store of plain text brings the crash dialog; Escape ("Quit") ends
#                                            with status 1, one crash log (0600 under umask 000) names the
#                                            exception, the store is as it was
#   penwick_smoke.sh open-document PENWICK   `penwick x.pwkd y.pwkd` opens the main window and refuses each file
#                                            with a message box; Ctrl+Q then quits with status 0
#   penwick_smoke.sh second-copy PENWICK CLOSER
#                                            while one copy runs, a second one says "Penwick is already running."
#                                            on standard error and in a message box, and ends with status 1 once
#                                            the box is closed; the first goes on and closes with status 0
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

# Fails unless every folder in the data folder is 0700 and every file 0600; $1 says when.
expect_private_data() {
    local open
    open="$(find "$data" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) -printf '%m %P\n')"
    [ -z "$open" ] || fail "$1, these are open to others:"$'\n'"$open"
}

# Starts penwick under the umask $1 and waits for its main window.
start_under_umask() {
    (
        umask "$1"
        exec "$penwick" >"$work/stdout" 2>"$work/stderr"
    ) &
    pid=$!
    find_window '^Penwick$'
}

# Closes the main window with the closer and expects status 0.
close_penwick() {
    "$closer" "$window" || fail "could not send the close request"
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after closing the window"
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
frame)
    need_display
    sql_query="${4:?the SQLite reader}"
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    close_penwick
    first="$(setting default_window_position)"
    [[ "$first" =~ ^-?[0-9]+,-?[0-9]+,1024,750$ ]] || fail "the first close stored the frame '$first'"

    # Moved, it opens where it closed: each start the same frame, never a menu bar lower and shorter.
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    xdotool windowmove "$window" 40 60
    for _ in $(seq 1 50); do
        [ "$(position_of "$window")" = "40 60" ] && break
        sleep 0.1
    done
    close_penwick
    stored="$(setting default_window_position)"
    [ "$stored" = "40,60,1024,750" ] || fail "the moved window stored '$stored', expected 40,60,1024,750"
    for start in 1 2; do
        "$penwick" >"$work/stdout" 2>"$work/stderr" &
        pid=$!
        find_window '^Penwick$'
        [ "$(position_of "$window")" = "40 60" ] || fail "start $start opened at $(position_of "$window")"
        [ "$(size_of "$window")" = "1024 750" ] || fail "start $start opened $(size_of "$window") large"
        close_penwick
        again="$(setting default_window_position)"
        [ "$again" = "$stored" ] || fail "start $start stored '$again' after '$stored'"
    done

    # A frame kept on a 1920x1080 screen opens within this smaller one, its far edges in reach.
    "$sql_query" --write "$settings" \
        "UPDATE properties SET value = '0,0,1920,1080' WHERE key = 'default_window_position'" ||
        fail "could not store a large frame"
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    read -r width height < <(size_of "$window")
    read -r left top < <(position_of "$window")
    [ "$((left + width))" -le "$screen_width" ] && [ "$((top + height))" -le "$screen_height" ] ||
        fail "a 1920x1080 frame opened ${width}x${height} at $left,$top on a ${screen_width}x${screen_height} screen"
    close_penwick
    ;;
private)
    need_display
    # Wide open, as a umask of 000 makes them.
    (
        umask 000
        mkdir -p "$data/Accounts" "$data/Crash Logs"
        echo "an old crash" >"$data/Crash Logs/2020-01-02-030405.text"
        echo "Rent" >"$data/DescriptionExclude"
    )
    start_under_umask 000
    expect_private_data "under umask 000, with the folders made before"
    close_penwick
    expect_private_data "after the close under umask 000"

    # As an older version left them, the store and the settings among them.
    find "$data" -type d -exec chmod 755 {} +
    find "$data" -type f -exec chmod 644 {} +
    start_under_umask 022
    expect_private_data "under umask 022, with the store made before"
    close_penwick
    expect_private_data "after the close under umask 022"
    ;;
crash)
    need_display
    mkdir -p "$data/Accounts"
    echo "these are my accounts" >"$data/Accounts/Accounts.sqlite"
    cp "$data/Accounts/Accounts.sqlite" "$work/store-before"
    (
        umask 000
        exec "$penwick" >"$work/stdout" 2>"$work/stderr"
    ) &
    pid=$!
    find_dialog
    keys_to "$dialog" Escape
    wait_for_exit
    [ "$status" -eq 1 ] || fail "exit status $status after the crash dialog's Quit"
    logs=("$data/Crash Logs"/*.text)
    [ "${#logs[@]}" -eq 1 ] && [ -f "${logs[0]}" ] || fail "expected one crash log, found: ${logs[*]}"
    grep -qx "Exception: OskeraStorage.StorageException" "${logs[0]}" || fail "the crash log names no StorageException"
    [ "$(stat -c %a "${logs[0]}")" = 600 ] || fail "the crash log's mode is $(stat -c %a "${logs[0]}") under umask 000"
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
    # Started from the desktop nobody reads standard error: the second copy says it in a message box too.
    find_dialog
    [ "$dialog" != "$window" ] || fail "the second copy's box is the first copy's window"
    "$closer" "$dialog" || fail "could not close the second copy's message box"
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
    open_menu_bar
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
