# Sourced by the smoke scripts. Makes the scratch folder $work, removed at exit together with the program
# $pid should it still run; private HOME and XDG folders inside it, so the program never sees the user's
# data; the tests' locale; GTK criticals treated as program faults; and the helpers below. The helpers of the
# section "the real program" need $penwick (the program), $sql_query (SqlQuery.cpp) and screen_probe.sh.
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

# The real program's files under the private HOME.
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

# ---- the real program ----

# The account list's selected entry (the theme's primary colour) and where its probes go: right of the labels,
# inside the list's 250 pixels.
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
    local y colour
    canvas_y=""
    for _ in $(seq 1 50); do
        screenshot
        y="$window_y"
        while read -r colour; do
            if close_to "$colour" "$white"; then
                canvas_y="$y"
                break
            fi
            y=$((y + 1))
        done < <(column_at $((window_x + probe_x)) "$window_y" $((window_y + 60)))
        [ -n "$canvas_y" ] && return 0
        sleep 0.2
    done
    fail "no white account list below the menu bar"
}

# Gives a window the keyboard (there is no window manager to do it) and sends it keys.
keys_to() {
    local target="$1"
    shift
    xdotool windowfocus "$target" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers "$@"
}

# Sends keys to the main window.
keys() { keys_to "$window" "$@"; }

# Waits up to 5 seconds for at least $1 menus of the program to show (GTK shows each as a window of its own).
wait_for_menus() {
    for _ in $(seq 1 50); do
        [ "$(other_windows | wc -l)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "fewer than $1 menus showed"
}

# F10: opens the menu bar on File, and waits for the menu, since keys sent before it shows reach the window.
open_menu_bar() {
    keys F10
    wait_for_menus 1
}

# Types text into the focused view.
type_text() { xdotool type --delay 40 "$1"; }

# Waits up to 10 seconds for a sheet or wait card: the overlay dims the account list. Then lets its fade-in end.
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

# Waits up to 10 seconds for the account list to show undimmed: no sheet or wait card is up.
wait_for_no_sheet() {
    for _ in $(seq 1 50); do
        screenshot
        close_to "$(pixel_at $((window_x + probe_x)) $((canvas_y + 300)))" "$white" && return 0
        sleep 0.2
    done
    fail "the sheet or wait card stayed"
}

# Ctrl+Q, then expects status 0.
quit_penwick() {
    keys ctrl+q
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"
}

# Waits up to 20 seconds for a visible window of the program $pid other than $window (none: any), and sets
# $dialog to it; with a title pattern, fails unless the dialog's title matches it.
find_dialog() {
    dialog=""
    for _ in $(seq 1 200); do
        dialog="$(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -vx "${window:-none}" | head -n 1)"
        [ -n "$dialog" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its dialog appeared"
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no dialog appeared"
    [ -z "${1:-}" ] || [[ "$(xdotool getwindowname "$dialog")" =~ $1 ]] ||
        fail "the dialog is titled '$(xdotool getwindowname "$dialog")', expected '$1'"
}

# Presses the key (Return: the default button, Escape: the cancel button) in $dialog until it has gone: a key sent
# before the dialog is ready is lost. Waits 2 seconds after each press, so no second press reaches the main window.
close_dialog_with() {
    for _ in $(seq 1 10); do
        keys_to "$dialog" "$1"
        for _ in $(seq 1 20); do
            xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -qx "$dialog" || return 0
            sleep 0.1
        done
    done
    fail "the dialog did not go after $1"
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
