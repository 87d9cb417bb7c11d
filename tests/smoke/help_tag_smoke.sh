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
# The help-tag delay, less a little for the clocks' granularity.
earliest_ms=1500

now_ms() { echo $(($(date +%s%N) / 1000000)); }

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
tag=""
for _ in $(seq 1 100); do
    tag="$(other_windows | head -n 1)"
    [ -n "$tag" ] && break
    sleep 0.1
done
shown_at="$(now_ms)"
[ -n "$tag" ] || fail "no help-tag window appeared"
[ $((shown_at - entered_at)) -ge "$earliest_ms" ] ||
    fail "the help tag showed $((shown_at - entered_at)) ms after the pointer entered, before the delay"
read -r tag_x tag_y <<<"$(position_of "$tag")"
[ "$tag_x" -eq $((window_x + view_left)) ] && [ "$tag_y" -eq $((window_y + view_bottom)) ] ||
    fail "the help tag is at $tag_x,$tag_y; the view's bottom-left corner is at" \
        "$((window_x + view_left)),$((window_y + view_bottom))"

echo exit >&3
wait_for_line '^exited$'
for _ in $(seq 1 50); do
    [ -z "$(other_windows)" ] && break
    sleep 0.1
done
[ -z "$(other_windows)" ] || fail "the help tag stayed after the pointer left the view"

echo quit >&3
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after quit, expected 0"
echo "PASS"
