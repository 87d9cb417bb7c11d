# Sourced by the smoke scripts. Makes the scratch folder $work, removed at exit together with the program
# $pid should it still run; private HOME and XDG folders inside it, so the program never sees the user's
# data; the tests' locale; GTK criticals treated as program faults; and the helpers below.
work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.cache" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
export LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 TZ=UTC
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
export G_DEBUG=fatal-criticals

# Fails the test, showing what the program wrote to $work/stdout and $work/stderr.
fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/stdout" ]; then
        echo "--- the program's output:" >&2
        cat "$work/stdout" >&2
    fi
    if [ -s "$work/stderr" ]; then
        echo "--- its standard error:" >&2
        cat "$work/stderr" >&2
    fi
    exit 1
}

# Ends a smoke script called with a mode it does not know (status 2, a usage error).
unknown_mode() {
    echo "unknown mode: $1" >&2
    exit 2
}

# Waits up to 20 seconds for a line matching the pattern in the program's output, $work/stdout.
wait_for_line() {
    for _ in $(seq 1 200); do
        grep -qE "$1" "$work/stdout" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for '$1'"
        sleep 0.1
    done
    fail "no line matching '$1'"
}

# Waits up to 30 seconds for the program $pid to end and sets $status.
wait_for_exit() {
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then fail "the program did not exit"; fi
    wait "$pid"
    status=$?
    pid=""
}

# Waits up to 30 seconds for a visible window of the program $pid whose title matches the pattern, and sets
# $window. Found by process as well as by title, so other programs' windows on a shared display do not
# count. Polled rather than `search --sync`: xdotool gives up on an X error when another program's window
# vanishes during its walk, which happens when tests share a display.
find_window() {
    window=""
    for _ in $(seq 1 300); do
        window="$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)"
        [ -n "$window" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
        sleep 0.1
    done
    fail "no visible window titled '$1' appeared"
}

# The visible windows of the program $pid other than its main window $window (popups, help tags), one id a line.
other_windows() {
    xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" || true
}

# Prints "X Y" for a window's position on the screen.
position_of() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'
}

# Each channel of a probed colour may be off by this much (rounding in the compositing).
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

# True when two RRGGBB colours differ by at most $tolerance in each channel.
close_to() {
    local shift difference
    for shift in 16 8 0; do
        difference=$(((0x$1 >> shift & 255) - (0x$2 >> shift & 255)))
        [ "${difference#-}" -le "$tolerance" ] || return 1
    done
}
