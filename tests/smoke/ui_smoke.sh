#!/usr/bin/env bash
# GUI smoke tests of the GTK desktop layer, on the small program built from UiSmoke.cpp.
#
#   ui_smoke.sh input PROGRAM          clicks, types and uses the menu shortcut and a contextual menu; the
#                                      shortcut must run only once the click has enabled it; Ctrl+Q must
#                                      end the program with status 3
#   ui_smoke.sh close PROGRAM CLOSER   closes the window as a window manager would; auto-quit must end the
#                                      program with status 0
#
# Status 77 means skipped (no display, or xdotool missing). Input goes through the X server (XTEST), so it
# reaches the program exactly as a user's would.
set -u

mode="$1"
program="$2"
closer="${3:-}"

if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
export GTK_IM_MODULE=gtk-im-context-simple

# Sends one key combination and then a marker key, and waits for the marker: everything the first key caused
# has been handled by then.
key_then_marker() {
    local marker_count
    marker_count="$(grep -c '^key 122$' "$work/stdout")"
    xdotool key --clearmodifiers "$1"
    xdotool key --clearmodifiers z
    for _ in $(seq 1 200); do
        [ "$(grep -c '^key 122$' "$work/stdout")" -gt "$marker_count" ] && return 0
        sleep 0.1
    done
    fail "the marker key after '$1' did not arrive"
}

"$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
find_window '^Penwick UI Smoke$'
wait_for_line '^opening$'
# The canvas has the size asked for, below the menu bar.
wait_for_line '^paint [0-9]+ 400x300$'

case "$mode" in
input)
    # No window manager gives the window the focus: take it, as a click on the title bar would.
    xdotool windowfocus "$window" 2>/dev/null || true
    wait_for_line '^activated$'

    # The shortcut before the click: validated, refused, and the key goes on to the canvas as a plain key.
    key_then_marker ctrl+n
    grep -q '^validate$' "$work/stdout" || fail "the shortcut did not validate the menus"
    grep -q '^menu new$' "$work/stdout" && fail "a disabled item's shortcut ran its handler"

    # A click on the canvas (below the menu bar) enables the item.
    xdotool mousemove --window "$window" 60 120 click 1
    wait_for_line '^down 60 [0-9]+$'
    wait_for_line '^up 60 [0-9]+$'

    # Typed text and a special key.
    xdotool type --delay 50 'a'
    wait_for_line '^key 97$'
    xdotool key --clearmodifiers Return
    wait_for_line '^key 13$'

    key_then_marker ctrl+n
    [ "$(grep -c '^menu new$' "$work/stdout")" -eq 1 ] || fail "the enabled shortcut did not run exactly once"

    # A secondary click opens the contextual menu; the keyboard picks its second item.
    xdotool mousemove --window "$window" 100 150 click 3
    sleep 0.5
    xdotool key Down Down Return
    wait_for_line '^contextual Beta$'

    xdotool key --clearmodifiers ctrl+q
    wait_for_exit
    [ "$status" -eq 3 ] || fail "exit status $status after Ctrl+Q, expected 3"
    grep -q '^close-query quitting$' "$work/stdout" || fail "quitting did not ask the window"
    grep -q '^closing$' "$work/stdout" || fail "the window did not close"
    ;;
close)
    "$closer" "$window" || fail "could not send the close request"
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after closing the window, expected 0"
    grep -q '^close-query window$' "$work/stdout" || fail "closing did not ask the window"
    ;;
*) unknown_mode "$mode" ;;
esac
echo "PASS"
