#!/usr/bin/env bash
# GUI smoke test of the list view on the GTK backend, on the small program built from ListSmoke.cpp (1,000 rows of
# 20 pixels filling a 400 x 300 canvas, flexible theme, overlay bars), driven with xdotool:
#
#   list_smoke.sh PROGRAM CLOSER   a click on row 3 selects it (printed, and filled with the primary colour on the
#                                  screen); a Shift-click on row 6 selects rows 3 to 6; Down moves the selection to
#                                  row 7; the wheel scrolls (the first visible row printed) and the vertical bar
#                                  shows, then fades some 2 s later; a double click is printed once; a right click
#                                  on an unselected row asks for that row's menu, outlines the row and shows the
#                                  popup, which Escape closes; closing the window ends the program with status 0
#
# Status 77 means skipped (no display, or xdotool or ImageMagick's import missing).
set -u

program="$1"
closer="$2"

if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
if ! command -v import >/dev/null; then echo "SKIP: ImageMagick's import is not installed"; exit 77; fi
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"

# The list's rows (ListSmoke.cpp) and the colour of a selected one (the theme's primary colour).
row_height=20
selected=1675BD
# Probes go right of the rows' labels and left of the vertical bar.
probe_x=200

# How far the list has scrolled down, in pixels.
offset=0

# The vertical middle of a row in the canvas.
row_y() { echo $(($1 * row_height + row_height / 2 - offset)); }

# Moves the pointer to a point of the canvas.
point_at() { xdotool mousemove $((window_x + $1)) $((window_y + $2)); }

# The number of lines matching the pattern in the program's output.
count_lines() { grep -cE "$1" "$work/stdout"; }

# Waits up to 5 seconds for the colours at points of the canvas; each argument is "name|x|y|RRGGBB", or
# "name|x|y|!RRGGBB" for any colour other than that. The paint reaches the screen at the end of its frame, and a
# loaded machine may take a while: look again until all match.
wait_for_colours() {
    local probe name x y expected seen wrong
    for _ in $(seq 1 25); do
        screenshot
        wrong=""
        for probe in "$@"; do
            IFS='|' read -r name x y expected <<<"$probe"
            seen="$(pixel_at $((window_x + x)) $((window_y + y)))"
            if [ "${expected#!}" != "$expected" ]; then
                close_to "$seen" "${expected#!}" && wrong+="$name at $x,$y is &h$seen; "
            else
                close_to "$seen" "$expected" || wrong+="$name at $x,$y is &h$seen, expected &h$expected; "
            fi
        done
        [ -z "$wrong" ] && return 0
        sleep 0.2
    done
    fail "$wrong"
}

"$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
find_window '^Penwick List Smoke$'
wait_for_line '^opening$'
wait_for_line '^painted$'
read -r window_x window_y <<<"$(position_of "$window")"

# ---- a click selects a row ----
point_at "$probe_x" "$(row_y 3)"
xdotool click 1
wait_for_line '^select 0 3$'
wait_for_colours "row 3, selected|$probe_x|$(row_y 3)|$selected" "row 2|$probe_x|$(row_y 2)|!$selected"

# ---- a Shift-click fills the range ----
point_at "$probe_x" "$(row_y 6)"
xdotool keydown shift click 1 keyup shift
wait_for_line '^select 0 6$'
for row in 4 5; do grep -qx "select 0 $row" "$work/stdout" || fail "the Shift-click did not select row $row"; done
wait_for_colours "row 4|$probe_x|$(row_y 4)|$selected" "row 5|$probe_x|$(row_y 5)|$selected" \
    "row 6|$probe_x|$(row_y 6)|$selected" "row 7|$probe_x|$(row_y 7)|!$selected"

# ---- Down moves the selection from the anchor ----
xdotool key Down
wait_for_line '^select 0 7$'
wait_for_colours "row 7, selected by Down|$probe_x|$(row_y 7)|$selected" "row 3, deselected|$probe_x|$(row_y 3)|!$selected"

# ---- the wheel scrolls and the overlay bar shows, then fades ----
# A screenshot can take a second on a loaded machine, near the bar's 1.5 s: each try steps the wheel again, which
# shows the bar anew, and looks at once.
point_at "$probe_x" 150
shown=""
for step in $(seq 1 5); do
    xdotool click 5
    wheeled_at="$(now_ms)"
    for _ in $(seq 1 100); do
        [ "$(count_lines '^thumb ')" -gt "$step" ] && break
        sleep 0.1
    done
    [ "$(count_lines '^thumb ')" -gt "$step" ] || fail "no scroll was printed after wheel step $step"
    read -r _ thumb_x thumb_y thumb_w thumb_h <<<"$(grep '^thumb ' "$work/stdout" | tail -n 1)"
    read -r _ first _ offset <<<"$(grep '^first ' "$work/stdout" | tail -n 1)"
    [ "$first" -eq $((offset / row_height)) ] || fail "the first visible row is $first at the offset $offset"
    bar_x=$((thumb_x + thumb_w / 2))
    bar_y=$((thumb_y + thumb_h / 2))
    screenshot
    # What lies under the bar: the same row's band, left of the bar.
    band="$(pixel_at $((window_x + bar_x - 30)) $((window_y + bar_y)))"
    if ! close_to "$(pixel_at $((window_x + bar_x)) $((window_y + bar_y)))" "$band"; then
        shown=1
        break
    fi
done
[ -n "$shown" ] || fail "the bar's thumb did not show after the wheel"
[ "$first" -gt 0 ] || fail "the wheel did not scroll"
for _ in $(seq 1 80); do
    screenshot
    close_to "$(pixel_at $((window_x + bar_x)) $((window_y + bar_y)))" "$band" && break
    sleep 0.1
done
faded_at="$(now_ms)"
close_to "$(pixel_at $((window_x + bar_x)) $((window_y + bar_y)))" "$band" ||
    fail "the bar still showed $((faded_at - wheeled_at)) ms after the wheel"
# It waits 1.5 s after the last step, then fades over 0.25 s.
[ $((faded_at - wheeled_at)) -ge 1400 ] ||
    fail "the bar was gone $((faded_at - wheeled_at)) ms after the wheel, before its delay"

# ---- a double click is told once ----
row=$((first + 2))
point_at "$probe_x" "$(row_y $row)"
xdotool click --repeat 2 --delay 80 1
wait_for_line "^double 0 $row\$"
sleep 0.5
[ "$(count_lines '^double ')" -eq 1 ] || fail "a double click was told $(count_lines '^double ') times"

# ---- a right click on an unselected row: its menu, the row outlined, the popup; Escape closes it ----
row=$((first + 9))
row_top=$((row * row_height - offset))
point_at "$probe_x" "$(row_y $row)"
xdotool click 3
wait_for_line "^menu 0 $row\$"
popup=""
for _ in $(seq 1 100); do
    popup="$(other_windows | head -n 1)"
    [ -n "$popup" ] && break
    sleep 0.1
done
[ -n "$popup" ] || fail "no popup menu appeared after the right click"
wait_for_colours "the outline of the row whose menu is open|$probe_x|$((row_top + 1))|$selected"
xdotool key Escape
for _ in $(seq 1 50); do
    [ -z "$(other_windows)" ] && break
    sleep 0.1
done
[ -z "$(other_windows)" ] || fail "the popup menu stayed after Escape"
wait_for_colours "the row after its menu closed|$probe_x|$((row_top + 1))|!$selected"

"$closer" "$window" || fail "could not send the close request"
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after closing the window, expected 0"
echo "PASS"
