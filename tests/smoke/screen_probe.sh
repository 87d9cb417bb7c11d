# Sourced by the smoke scripts that read colours off the screen, after smoke_common.sh: screenshots of the whole
# screen with ImageMagick's import into $work/screen.ppm, and the colours at points of them as RRGGBB. Each
# channel may be off by $tolerance (rounding in the compositing).
tolerance=2

# Takes a screenshot into $work/screen.ppm and notes where its pixels begin and its width.
screenshot() {
    import -window root -depth 8 "$work/screen.ppm" 2>>"$work/stderr" || fail "import could not take a screenshot"
    local magic max
    { read -r magic && read -r screen_width _ && read -r max; } <"$work/screen.ppm"
    [ "$magic" = P6 ] && [ "$max" = 255 ] || fail "the screenshot is not an 8-bit PPM ($magic, $max)"
    pixels_at="$(head -n 3 "$work/screen.ppm" | wc -c)"
}

# Prints the colour at a point of the screenshot as RRGGBB.
pixel_at() {
    od -An -tx1 -j $((pixels_at + ($2 * screen_width + $1) * 3)) -N 3 "$work/screen.ppm" | tr -d ' \n' |
        tr 'a-f' 'A-F'
}

# Prints the colours of the screenshot's column X ($1) from row $2 through row $3, one "Y RRGGBB" a line; one od for
# the whole column, where pixel_at would take one a pixel.
column_at() {
    od -An -v -tx1 -w$((screen_width * 3)) -j $((pixels_at + ($2 * screen_width + $1) * 3)) \
        -N $((($3 - $2) * screen_width * 3 + 3)) "$work/screen.ppm" | awk -v y="$2" '{ print y++, toupper($1 $2 $3) }'
}

# Waits up to 10 seconds for a pixel close to the colour $4 in the screen's column $1 from row $2 through row $3, and
# sets $found_y to the first such row; fails saying what did not show ($5) when none does.
wait_for_colour_in_column() {
    local y colour
    for _ in $(seq 1 50); do
        screenshot
        while read -r y colour; do
            if close_to "$colour" "$4"; then
                found_y="$y"
                return 0
            fi
        done < <(column_at "$1" "$2" "$3")
        sleep 0.2
    done
    fail "$5"
}

# True when two RRGGBB colours differ by at most $tolerance in each channel.
close_to() {
    local shift difference
    for shift in 16 8 0; do
        difference=$(((0x$1 >> shift & 255) - (0x$2 >> shift & 255)))
        [ "${difference#-}" -le "$tolerance" ] || return 1
    done
}

# Skips the test (status 77) unless there is an X display, xdotool and ImageMagick's import; the program is kept off
# Wayland so that xdotool's input reaches it.
need_screen() {
    if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
    if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
    if ! command -v import >/dev/null; then echo "SKIP: ImageMagick's import is not installed"; exit 77; fi
    unset WAYLAND_DISPLAY
}

# Prints "X Y" for every pixel of the screenshot in the rectangle from X0,Y0 to X1,Y1 (corners included) whose colour
# is close to RRGGBB, row by row: pixels_near RRGGBB X0 Y0 X1 Y1. One pass over the rectangle's rows.
pixels_near() {
    local colour=$((0x$1))
    od -An -v -tu1 -w3 -j $((pixels_at + $3 * screen_width * 3)) -N $((($5 - $3 + 1) * screen_width * 3)) \
        "$work/screen.ppm" |
        awk -v width="$screen_width" -v x0="$2" -v x1="$4" -v y0="$3" -v tolerance="$tolerance" \
            -v red=$((colour >> 16 & 255)) -v green=$((colour >> 8 & 255)) -v blue=$((colour & 255)) '
            function near(a, b) { return a - b <= tolerance && b - a <= tolerance }
            {
                x = (NR - 1) % width
                if (x >= x0 && x <= x1 && near($1, red) && near($2, green) && near($3, blue))
                    print x, y0 + int((NR - 1) / width)
            }'
}

# Prints "LEFT TOP RIGHT BOTTOM" for a filled area of a colour: the first run of consecutive rows in the rectangle
# that each hold at least MIN pixels close to RRGGBB (so that stray pixels of text in the colour do not count), its
# left and right those of its first row; nothing when no row holds that many: area_of RRGGBB X0 Y0 X1 Y1 MIN.
area_of() {
    pixels_near "$1" "$2" "$3" "$4" "$5" |
        awk '
            $2 != y { if (NR > 1) print y, count, low, high; y = $2; count = 0; low = high = $1 }
            { count++; if ($1 < low) low = $1; if ($1 > high) high = $1 }
            END { if (NR) print y, count, low, high }' |
        awk -v min="$6" '
            top != "" && ($2 < min || $1 != bottom + 1) { exit }
            $2 < min { next }
            top == "" { top = $1; left = $3; right = $4 }
            { bottom = $1 }
            END { if (top != "") print left, top, right, bottom }'
}

# Prints "TOP BOTTOM LEFT" for each run of consecutive rows of the rectangle from X0,Y0 to X1,Y1 that hold a dark
# pixel (every channel at most D0: text and marks, not the light separators and halos of the theme), LEFT the leftmost
# dark pixel of the run: dark_runs X0 Y0 X1 Y1. The items of a menu show as such runs, one an item.
dark_runs() {
    od -An -v -tu1 -w3 -j $((pixels_at + $2 * screen_width * 3)) -N $((($4 - $2 + 1) * screen_width * 3)) \
        "$work/screen.ppm" |
        awk -v width="$screen_width" -v x0="$1" -v x1="$3" -v y0="$2" '
            {
                x = (NR - 1) % width
                if (row_left == "" && x >= x0 && x <= x1 && $1 <= 208 && $2 <= 208 && $3 <= 208) row_left = x
                if (x < width - 1) next
                y = y0 + int((NR - 1) / width)
                if (row_left != "") {
                    if (top == "") { top = y; left = row_left } else if (row_left < left) left = row_left
                    bottom = y
                } else if (top != "") {
                    print top, bottom, left
                    top = ""
                }
                row_left = ""
            }
            END { if (top != "") print top, bottom, left }'
}
