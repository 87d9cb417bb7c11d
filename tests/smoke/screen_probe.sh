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

# Prints the colours of the screenshot's column X from row Y0 to row Y1, one RRGGBB a line, top to bottom: one read
# of the file for the whole run, where pixel_at reads once per point.
column_at() {
    od -An -v -tx1 -w$((screen_width * 3)) -j $((pixels_at + $2 * screen_width * 3)) \
        -N $((($3 - $2 + 1) * screen_width * 3)) "$work/screen.ppm" |
        awk -v x="$1" '{ print toupper($(3 * x + 1) $(3 * x + 2) $(3 * x + 3)) }'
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
