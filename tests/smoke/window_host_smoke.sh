#!/usr/bin/env bash
# GUI smoke tests of a window host on the GTK backend, used as a user uses it, on the small program built from
# WindowHostSmoke.cpp. Every mode ends by closing the window, which must end the program with status 0.
#
#   window_host_smoke.sh buttons PROGRAM CLOSER   a click on OK fires it once; a press on OK shows it pressed, and
#                                                 its release outside the button or outside the window fires
#                                                 nothing and shows it at rest (&h1675BD) again; clicks on the
#                                                 checkbox's box show and hide its mark and fire 1 and 0
#   window_host_smoke.sh keys PROGRAM CLOSER      with no focus Return reaches only the window; a click focuses a
#                                                 field, Tab and Shift-Tab cycle the three fields and the
#                                                 checkbox both ways and wrap, Space ticks the checkbox; Return
#                                                 then fires OK
#   window_host_smoke.sh sheet PROGRAM CLOSER     a quick double click opens one sheet; the sheet dims the window;
#                                                 Tab and Shift-Tab stay in it; a click outside it does nothing;
#                                                 Return fires its OK and Escape its Cancel, never the window's;
#                                                 either closes it, lifting the dim, and the focus goes back to the
#                                                 field that had it; a press held on its OK while Escape closes it
#                                                 fires nothing at its release
#   window_host_smoke.sh help PROGRAM CLOSER      the pointer rests on the view with a help message: its help tag
#                                                 shows below it after the delay, and hides when the pointer leaves
#
# Status 77 means skipped (no display, or xdotool or ImageMagick's import missing). Input goes through the X server
# (XTEST), so it reaches the program exactly as a user's would.
set -u

mode="$1"
program="$2"
closer="$3"

if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
if ! command -v import >/dev/null; then echo "SKIP: ImageMagick's import is not installed"; exit 77; fi
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
export GTK_IM_MODULE=gtk-im-context-simple

# Points of the canvas (WindowHostSmoke.cpp).
ok_caption="330 265"        # the window's OK button, on its caption
ok_fill="290 265"           # the same button's fill, left of the caption
sheet_button="70 265"       # the button presenting the sheet
declare -A field_at=([a]="75 32" [b]="200 32")
help_view="60 110"          # the view with a help message, (20, 100) 150 x 24
help_tag_corner="20 124"    # its bottom-left corner, where its help tag belongs
plain_background="10 200"   # the window's own background, never covered by the sheet
sheet_background="200 150"  # the sheet's background, between its fields and its buttons
sheet_ok="255 191"          # the sheet's OK button
# The default button's fill at rest and held with the pointer inside; the window's background, and the same dimmed
# by the sheet (black at 20 % over white).
at_rest=1675BD
held=5B9ED0
white=FFFFFF
dimmed=CCCCCC

# How many lines of the program's output match the pattern.
count_lines() { grep -cE "$1" "$work/stdout"; }

# Waits up to 20 seconds until at least N lines match the pattern.
wait_for_count() {
    for _ in $(seq 1 200); do
        [ "$(count_lines "$1")" -ge "$2" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $2 lines matching '$1'"
        sleep 0.1
    done
    fail "fewer than $2 lines match '$1'"
}

# Fails unless exactly N lines match the pattern; the message says what that means.
expect_count() {
    [ "$(count_lines "$1")" -eq "$2" ] || fail "$3 ($(count_lines "$1") lines match '$1', expected $2)"
}

# Clicks at a point of the canvas, given as "X Y".
click_at() {
    local x y
    read -r x y <<<"$1"
    xdotool mousemove --window "$window" "$x" "$y" click 1
}

# Sends a key (an xdotool key name) and waits for the field it focuses, which must be the one named.
key_focuses() {
    local before
    before="$(count_lines '^focus ')"
    xdotool key --clearmodifiers "$1"
    wait_for_count '^focus ' $((before + 1))
    [ "$(grep -E '^focus ' "$work/stdout" | tail -n 1)" = "focus $2" ] ||
        fail "$1 focused '$(grep -E '^focus ' "$work/stdout" | tail -n 1)', expected field $2"
}

# Clicks a field and waits for its focus line: every input sent before has been handled by then.
click_field() {
    local before
    before="$(count_lines "^focus $1$")"
    click_at "${field_at[$1]}"
    wait_for_count "^focus $1$" $((before + 1))
}

# Waits up to 5 seconds for the colour at a point of the canvas ("X Y"): a paint reaches the screen at the end of
# its frame.
wait_for_colour() {
    local x y seen=""
    read -r x y <<<"$2"
    for _ in $(seq 1 25); do
        screenshot
        seen="$(pixel_at $((window_x + x)) $((window_y + y)))"
        close_to "$seen" "$3" && return 0
        sleep 0.2
    done
    fail "$1 at $x,$y is &h$seen, expected &h$3"
}

# How many pixels of a rectangle of the canvas (x, y, width, height) in the last screenshot are close to the colour:
# one read of the rows it spans, one pixel a line, of which awk keeps the rectangle's columns.
count_near() {
    od -An -v -tu1 -w3 -j $((pixels_at + ((window_y + $2) * screen_width + window_x + $1) * 3)) \
        -N $(((($4 - 1) * screen_width + $3) * 3)) "$work/screen.ppm" |
        awk -v width="$3" -v stride="$screen_width" -v tolerance="$tolerance" \
            -v r=$((0x$5 >> 16 & 255)) -v g=$((0x$5 >> 8 & 255)) -v b=$((0x$5 & 255)) '
            function near(a, b) { return a - b <= tolerance && b - a <= tolerance }
            (NR - 1) % stride < width && near($1, r) && near($2, g) && near($3, b) { count++ }
            END { print count + 0 }'
}

# Waits up to 5 seconds until the checkbox's box shows its mark (at least 4 pixels of it) or shows none.
wait_for_mark() {
    local seen=""
    for _ in $(seq 1 25); do
        screenshot
        seen="$(count_near "${box[@]}" "$at_rest")"
        if [ "$1" = shown ] && [ "$seen" -ge 4 ]; then return 0; fi
        if [ "$1" = none ] && [ "$seen" -eq 0 ]; then return 0; fi
        sleep 0.2
    done
    fail "the checkbox's box has $seen pixels of its mark, expected its mark $1"
}

# Away from where the window opens: the pointer resting on a view would start its hover before the test does.
xdotool mousemove 0 0
"$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!
find_window '^Penwick Window Host Smoke$'
wait_for_line '^opening$'
wait_for_line '^painted$'
read -r window_x window_y <<<"$(position_of "$window")"
# No window manager gives the window the focus: take it, as a click on the title bar would.
xdotool windowfocus "$window" 2>/dev/null || true
wait_for_line '^activated$'

case "$mode" in
buttons)
    click_at "$ok_caption"
    wait_for_line '^ok$'
    click_field a
    expect_count '^ok$' 1 "one click on OK did not fire it once"
    wait_for_colour "the OK button at rest" "$ok_fill" "$at_rest"

    # Held, then released outside the button, and then outside the window: the press ends with nothing fired.
    for release in "inside the window" "outside the window"; do
        read -r x y <<<"$ok_fill"
        xdotool mousemove --window "$window" "$x" "$y" mousedown 1
        wait_for_colour "the OK button held" "$ok_fill" "$held"
        if [ "$release" = "inside the window" ]; then
            xdotool mousemove --window "$window" 200 200
        else
            xdotool mousemove $((window_x - 100)) $((window_y - 100))
        fi
        xdotool mouseup 1
        click_field b
        click_field a
        expect_count '^ok$' 1 "a release outside OK, $release, fired it"
        wait_for_colour "the OK button after a release outside it, $release," "$ok_fill" "$at_rest"
    done

    # The checkbox: its box's place comes from the control font (the program says where it lies).
    read -r -a box <<<"$(sed -n 's/^checkbox box //p' "$work/stdout")"
    [ "${#box[@]}" -eq 4 ] || fail "the program did not say where the checkbox's box lies"
    wait_for_mark none
    for value in 1 0 1; do
        click_at "$((box[0] + box[2] / 2)) $((box[1] + box[3] / 2))"
        wait_for_line "^checkbox $value$"
        if [ "$value" = 1 ]; then wait_for_mark shown; else wait_for_mark none; fi
    done
    expect_count '^checkbox [0-9]+$' 3 "three clicks on the checkbox did not fire three times"
    ;;
keys)
    # With no focus view only the window's own KeyDown hears Return: the default button stays.
    xdotool key --clearmodifiers Return
    wait_for_line '^window key 13$'
    expect_count '^ok$' 0 "Return with no focus view pushed the default button"

    click_field a
    key_focuses Tab b
    key_focuses Tab c
    key_focuses Tab checkbox
    # Space ticks the focused checkbox.
    xdotool key --clearmodifiers space
    wait_for_line '^checkbox 1$'
    key_focuses Tab a
    key_focuses shift+Tab checkbox
    key_focuses shift+Tab c
    key_focuses shift+Tab b

    # The focused field leaves Return to the default button, and Escape with no cancel button to the window.
    xdotool key --clearmodifiers Return
    wait_for_line '^ok$'
    xdotool key --clearmodifiers Escape
    wait_for_line '^window key 27$'
    expect_count '^ok$' 1 "Return with a focus view did not push the default button once"
    expect_count '^window key 13$' 1 "Return pushed the default button but reached the window as well"
    ;;
sheet)
    click_field b
    for key in Return Escape; do
        opened="$(count_lines '^sheet appeared$')"
        focused_d="$(count_lines '^focus d$')"
        # A quick double click: the second click comes before the sheet's fade has shown anything, and must land on
        # the sheet (a beep), not on the button under it.
        read -r x y <<<"$sheet_button"
        xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 --delay 10 1
        wait_for_count '^sheet appeared$' $((opened + 1))
        # It gives its first field the focus once it has appeared.
        wait_for_count '^focus d$' $((focused_d + 1))
        wait_for_colour "the window's background under the sheet" "$plain_background" "$dimmed"
        wait_for_colour "the sheet's background" "$sheet_background" "$white"

        key_focuses Tab e
        key_focuses Tab d
        key_focuses shift+Tab e
        # A click outside the sheet, on the window's OK, only beeps; the Tab after it shows it has been handled.
        click_at "$ok_caption"
        key_focuses Tab d
        expect_count '^sheet appeared$' $((opened + 1)) "a quick double click on Sheet opened two sheets"

        if [ "$key" = Escape ]; then
            # Escape while the sheet's OK is held: the release after the sheet closed must not push it.
            read -r x y <<<"$sheet_ok"
            xdotool mousemove --window "$window" "$x" "$y" mousedown 1
        fi
        gone="$(count_lines '^sheet gone$')"
        xdotool key "$key"
        wait_for_count '^sheet gone$' $((gone + 1))
        if [ "$key" = Escape ]; then xdotool mouseup 1; fi
        if [ "$key" = Return ]; then answer="sheet ok"; else answer="sheet cancel"; fi
        expect_count "^$answer$" 1 "$key in the sheet did not push its button once"
        [ "$(grep -E '^focus ' "$work/stdout" | tail -n 1)" = "focus b" ] ||
            fail "after $key closed the sheet the focus is not back on field b"
        wait_for_colour "the window's background after the sheet closed" "$plain_background" "$white"
    done
    # The window's own Tab order again; by then the last release has been handled.
    key_focuses Tab c
    expect_count '^sheet (ok|cancel)$' 2 "the sheet's buttons fired other than once each"
    expect_count '^ok$' 0 "a key or a click in the sheet pushed the window's OK"
    ;;
help)
    read -r x y <<<"$help_view"
    rested_at="$(now_ms)"
    xdotool mousemove --window "$window" "$x" "$y"
    # shellcheck disable=SC2086 # the corner is two words
    expect_help_tag "$rested_at" $help_tag_corner
    xdotool mousemove --window "$window" 300 180
    expect_no_help_tag
    ;;
*) unknown_mode "$mode" ;;
esac

"$closer" "$window" || fail "could not send the close request"
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after closing the window, expected 0"
echo "PASS"
