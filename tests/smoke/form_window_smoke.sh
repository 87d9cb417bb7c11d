#!/usr/bin/env bash
# GUI smoke test of the GTK form window, on the small program built from FormWindowSmoke.cpp.
#
#   form_window_smoke.sh return PROGRAM   types into the text field and presses Return: OK closes the window
#                                          with the typed text, and the edit ticked the check box
#   form_window_smoke.sh escape PROGRAM   the same, ended with Escape: Cancel closes it
#   form_window_smoke.sh message PROGRAM  "bad" and Return: OK shows a message box over the window, Return closes
#                                          it, the window stays until Escape
#
# Both check the window's size (fixed, 406 x 295) and that the program's own set before the run ran the change
# handler once. Status 77 means skipped (no display, or xdotool missing).
set -u

mode="$1"
program="$2"

if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
export GTK_IM_MODULE=gtk-im-context-simple

"$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
find_window '^Batch Change$'
wait_for_line '^opening$'
[ "$(grep -c '^changed start$' "$work/stdout")" -eq 1 ] || fail "the program's own set did not run the handler once"
grep -q '^changed .*o' "$work/stdout" && fail "a change ran before the user typed"
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')"
[ "$geometry" = "406x295" ] || fail "the window is $geometry, expected 406x295"

# No window manager gives the window the focus: take it, then click into the text field and replace its text.
xdotool windowfocus "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 200 215 click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 'office'
wait_for_line '^changed office$'

case "$mode" in
return)
    xdotool key --clearmodifiers Return
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q '^pressed OK$' "$work/stdout" || fail "Return did not press OK"
    ;;
escape)
    xdotool key --clearmodifiers Escape
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q '^pressed Cancel$' "$work/stdout" || fail "Escape did not press Cancel"
    ;;
message)
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 'bad'
    wait_for_line '^changed bad$'
    xdotool key --clearmodifiers Return
    wait_for_line '^message$'
    dialog=""
    for _ in $(seq 1 100); do
        dialog="$(other_windows | head -n 1)"
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no message box appeared over the form window"
    xdotool windowfocus "$dialog" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    wait_for_line '^message closed$'
    kill -0 "$pid" 2>/dev/null || fail "the form window closed with the message box"
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key --clearmodifiers Escape
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q '^pressed Cancel$' "$work/stdout" || fail "Escape did not press Cancel after the message box"
    grep -q '^memo bad$' "$work/stdout" || fail "the field did not keep its text"
    echo "PASS"
    exit 0
    ;;
*) unknown_mode "$mode" ;;
esac
grep -q '^memo office$' "$work/stdout" || fail "the field did not hold the typed text"
grep -q '^ticked 1$' "$work/stdout" || fail "typing did not tick the check box"
grep -q '^combo POS$' "$work/stdout" || fail "the combo box lost the program's text"
echo "PASS"
