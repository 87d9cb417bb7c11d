#!/usr/bin/env bash
# GUI smoke test of the themed parts on the GTK backend, on the small program built from ThemePartsSmoke.cpp.
#
#   theme_parts_smoke.sh PROGRAM CLOSER   once the window has painted, a screenshot of the whole screen shows the
#                                         flexible theme's colours at known points of the canvas; closing the
#                                         window ends the program with status 0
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

# What the screen shows at points of the canvas (ThemePartsSmoke.cpp): name, x, y, colour.
probes=(
    "the window's background (the theme's)|10|10|FFFFFF"
    "the default button's fill|32|35|1675BD"
    "the pressed default button's fill|152|35|5B9ED0"
    "the check mark's short stroke|25|85|1675BD"
    "the check mark's long stroke|31|83|1675BD"
    "the scroll bar's wash (black at 10 % over white)|308|105|E5E5E5"
    "a black view at 0.5 in a container at 0.5 (25 % over white)|190|110|BFBFBF"
)
# Probes every point; prints what differs, one line each, and fails (status 1) when anything does.
check_probes() {
    local probe name x y expected seen wrong=0
    for probe in "${probes[@]}"; do
        IFS='|' read -r name x y expected <<<"$probe"
        seen="$(pixel_at $((window_x + x)) $((window_y + y)))"
        if ! close_to "$seen" "$expected"; then
            echo "$name at $x,$y is &h$seen, expected &h$expected"
            wrong=1
        fi
    done
    return "$wrong"
}

"$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
find_window '^Penwick Theme Parts Smoke$'
wait_for_line '^opening$'
wait_for_line '^painted$'
read -r window_x window_y <<<"$(position_of "$window")"

# The paint reaches the screen at the end of its frame: look again for a while.
for _ in $(seq 1 25); do
    screenshot
    differences="$(check_probes)" && break
    sleep 0.2
done
[ -z "$differences" ] || fail "$differences"

"$closer" "$window" || fail "could not send the close request"
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after closing the window, expected 0"
echo "PASS"
