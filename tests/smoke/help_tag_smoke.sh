#!/usr/bin/env bash
# GUI smoke test of a view's help tag on the GTK backend, on the small program built from HelpTagSmoke.cpp.
#
#   help_tag_smoke.sh PROGRAM   the pointer enters the view: the help-tag window shows no sooner than 1.6 s later,
#                               with its top-left corner at the view's bottom-left corner on the screen; the
#                               pointer leaves: the window hides
#
# Status 77 means skipped (no display, or xdotool missing). The program takes its commands through a FIFO.
set -u

program="$1"

if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"

# The view's place in the canvas (HelpTagSmoke.cpp): the tag belongs at its left edge, below its bottom.
view_left=30
view_bottom=65

mkfifo "$work/commands"
"$program" <"$work/commands" >"$work/stdout" 2>"$work/stderr" &
pid=$!
exec 3>"$work/commands"
find_window '^Penwick Help Tag Smoke$'
wait_for_line '^opening$'
read -r window_x window_y <<<"$(position_of "$window")"

entered_at="$(now_ms)"
echo enter >&3
wait_for_line '^entered$'
expect_help_tag "$entered_at" "$view_left" "$view_bottom"

echo exit >&3
wait_for_line '^exited$'
expect_no_help_tag

echo quit >&3
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after quit, expected 0"
echo "PASS"
