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
# penwick's data folder in the private HOME, its store and its settings.
data="$XDG_DATA_HOME/Penwick"
store="$data/Accounts/Accounts.sqlite"
settings="$data/Settings.sqlite"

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
# $window to it, or the variable named by the second argument. Found by process as well as by title, so other
# programs' windows on a shared display do not count. Polled rather than `search --sync`: xdotool gives up on an
# X error when another program's window vanishes during its walk, which happens when tests share a display.
find_window() {
    local found=""
    for _ in $(seq 1 300); do
        found="$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)"
        [ -n "$found" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
        sleep 0.1
    done
    [ -n "$found" ] || fail "no visible window titled '$1' appeared"
    printf -v "${2:-window}" '%s' "$found"
}

# The visible windows of the program $pid other than its main window $window (popups, help tags), one id a line.
other_windows() {
    xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" || true
}

# Prints "X Y" for a window's position on the screen.
position_of() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'
}

# ---- help tags ----

# The time in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits up to 10 seconds for the help tag of a view that the pointer entered at $1 (now_ms), and fails unless it
# showed no sooner than the help-tag delay (1.6 s, less a little for the clocks' granularity) with its top-left
# corner at the point $2,$3 of the canvas (the view's bottom-left corner). Needs $window_x and $window_y.
expect_help_tag() {
    local tag="" shown_at tag_x tag_y
    for _ in $(seq 1 100); do
        tag="$(other_windows | head -n 1)"
        [ -n "$tag" ] && break
        sleep 0.1
    done
    shown_at="$(now_ms)"
    [ -n "$tag" ] || fail "no help-tag window appeared"
    [ $((shown_at - $1)) -ge 1500 ] ||
        fail "the help tag showed $((shown_at - $1)) ms after the pointer entered, before the delay"
    read -r tag_x tag_y <<<"$(position_of "$tag")"
    [ "$tag_x" -eq $((window_x + $2)) ] && [ "$tag_y" -eq $((window_y + $3)) ] ||
        fail "the help tag is at $tag_x,$tag_y; the view's bottom-left corner is at" \
            "$((window_x + $2)),$((window_y + $3))"
}

# Waits up to 5 seconds for the help tag to go.
expect_no_help_tag() {
    for _ in $(seq 1 50); do
        [ -z "$(other_windows)" ] && return 0
        sleep 0.1
    done
    fail "the help tag stayed after the pointer left the view"
}

# ---- keys ----

# Gives the window the keyboard (there is no window manager to do it) and sends it keys.
keys_to() {
    local target="$1"
    shift
    xdotool windowfocus "$target" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers "$@"
}

# Sends keys to the window $window.
keys() { keys_to "$window" "$@"; }

# Types text into the focused view.
type_text() { xdotool type --delay 40 "$1"; }

# Presses Return in $dialog until it has gone (a key sent before the dialog is ready is lost). Each press gets
# two seconds to close it, so that no second Return reaches the window that has the focus after it.
dismiss_dialog() {
    for _ in $(seq 1 10); do
        keys_to "$dialog" Return
        for _ in $(seq 1 20); do
            xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -qx "$dialog" || return 0
            sleep 0.1
        done
    done
    fail "the dialog did not go"
}

# ---- the penwick program ----
# For the scripts that drive the real program: they set $penwick and source screen_probe.sh, and for the store
# helpers $sql_query (the test-only SQLite reader, SqlQuery.cpp).

# The theme's primary colour, which marks selected rows, and white; the account list is probed right of its
# labels, inside its 250 pixels.
selected=1675BD
white=FFFFFF
probe_x=200

# Starts penwick and waits for its main window; sets $window, $window_x and $window_y, and $canvas_y, the screen
# row where the canvas begins below the menu bar (the first white pixel of the account list).
start_penwick() {
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    read -r window_x window_y <<<"$(position_of "$window")"
    canvas_y=""
    for _ in $(seq 1 50); do
        screenshot
        for y in $(seq "$window_y" $((window_y + 60))); do
            if close_to "$(pixel_at $((window_x + probe_x)) "$y")" "$white"; then
                canvas_y="$y"
                break
            fi
        done
        [ -n "$canvas_y" ] && return 0
        sleep 0.2
    done
    fail "no white account list below the menu bar"
}

# Waits up to 10 seconds for a sheet: the overlay dims the account list. Then lets its fade-in end.
wait_for_sheet() {
    for _ in $(seq 1 50); do
        screenshot
        close_to "$(pixel_at $((window_x + probe_x)) $((canvas_y + 300)))" "$white" || {
            sleep 0.5
            return 0
        }
        sleep 0.2
    done
    fail "no sheet appeared"
}

# Ctrl+Q, then expects status 0.
quit_penwick() {
    keys ctrl+q
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"
}

# Prints the query's rows from an SQLite file.
query() { "$sql_query" "$1" "$2" || fail "could not read $1"; }

# The setting's value.
setting() { query "$settings" "SELECT value FROM properties WHERE key = '$1'"; }

# Waits up to 10 seconds for the query on the store to print the expected rows.
wait_for_store() {
    local seen=""
    for _ in $(seq 1 50); do
        seen="$(query "$store" "$1")"
        [ "$seen" = "$2" ] && return 0
        sleep 0.2
    done
    fail "the store answers '$seen' to '$1', expected '$2'"
}
