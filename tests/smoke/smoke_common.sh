# Sourced by the smoke scripts. Makes the scratch folder $work, removed at exit together with the program
# $pid should it still run; private HOME and XDG folders inside it, so the program never sees the user's
# data; the tests' locale; GTK criticals treated as program faults; and the helpers below.
work="$(mktemp -d)"
pid=""
display_pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
    if [ -n "$display_pid" ]; then kill "$display_pid" 2>/dev/null; wait "$display_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Each script gets a virtual display of its own when it runs under one (xvfb-run): what one test leaves on a
# display (a grab, a focus, a window that outlived its program) cannot reach the next, and a shared server that
# resets when its last client leaves can no longer refuse a program starting at that moment. Without a display
# the scripts skip as before; PENWICK_SMOKE_SHARED_DISPLAY=1 keeps the display given.
if [ -n "${DISPLAY:-}" ] && [ -z "${PENWICK_SMOKE_SHARED_DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
    display_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        kill -0 "$display_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ -s "$work/display" ]; then
        export DISPLAY=":$(head -n 1 "$work/display")"
    else
        echo "FAIL: no private virtual display started" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
fi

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

# Prints "WIDTH HEIGHT" for a window's size.
size_of() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'
}

# Sets $x, $y, $width and $height to a popup's position and size once it lies on the screen: a menu can be mapped a
# moment before it is moved into place. Waits up to 5 seconds.
wait_until_placed() {
    local screen_w screen_h
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    for _ in $(seq 1 50); do
        read -r x y <<<"$(position_of "$1")"
        read -r width height <<<"$(size_of "$1")"
        if [ -n "$y" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_w" ] &&
            [ $((y + height)) -le "$screen_h" ]; then
            return 0
        fi
        sleep 0.1
    done
    fail "the window $1 stayed off the screen, at ${x:-?},${y:-?}"
}

# ---- dialogs and keys ----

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

# Presses the keys (none: Return, the default button; Escape: the cancel button) in $dialog until it has gone: a key
# sent before the dialog is ready is lost. Each press gets two seconds to close it, so that no second press reaches
# the window that has the focus after it.
dismiss_dialog() {
    local keys=("$@")
    [ "$#" -gt 0 ] || keys=(Return)
    for _ in $(seq 1 10); do
        keys_to "$dialog" "${keys[@]}"
        for _ in $(seq 1 20); do
            xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -qx "$dialog" || return 0
            sleep 0.1
        done
    done
    fail "the dialog did not go after ${keys[*]}"
}

# In the desktop's print dialog, "Print to File" by keyboard: GTK's file printer is the only one when the script set
# GTK_PRINT_BACKENDS=file, so Down selects it and Return prints, into output.pdf of the folder the program started in
# (start it in $HOME). Waits up to 20 seconds for the dialog and 30 for a complete file (pdfinfo reads it without a
# complaint); sets $printed to its path.
print_to_file() {
    printed="$HOME/output.pdf"
    find_dialog '^Print$'
    dismiss_dialog Down Return
    for _ in $(seq 1 150); do
        [ -s "$printed" ] && pdfinfo "$printed" >/dev/null 2>"$work/pdfinfo.err" && [ ! -s "$work/pdfinfo.err" ] &&
            return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended while printing"
        sleep 0.2
    done
    fail "no complete $printed was printed: $(cat "$work/pdfinfo.err" 2>/dev/null)"
}

# File > Export > Export Tab-Separated... by keyboard, then the path typed over the name the save dialog proposes,
# and Return; waits up to 10 seconds for the file. F10 opens File; Up reaches its last item, Quit, Up again Print...
# and a third Up Export.
export_to() {
    open_menu_bar
    xdotool key --clearmodifiers Up Up Up Right Return
    local main_window="$window"
    find_window '^Save$'
    keys ctrl+a
    type_text "$1"
    xdotool key --clearmodifiers Return
    window="$main_window"
    for _ in $(seq 1 50); do
        [ -s "$1" ] && return 0
        sleep 0.2
    done
    fail "the export wrote no file $1"
}

# Waits up to 10 seconds for at least $1 menus of the program to show (GTK shows each as a window of its own), none of
# them $2 when given (the menu that was open before Right or Left moved on to the next); sets $menu to the last one.
wait_for_menus() {
    local menus
    for _ in $(seq 1 100); do
        menus="$(other_windows)"
        if [ "$(grep -c . <<<"$menus")" -ge "$1" ] && ! grep -qx "${2:-none}" <<<"$menus"; then
            menu="$(tail -n 1 <<<"$menus")"
            return 0
        fi
        sleep 0.1
    done
    fail "fewer than $1 new menus showed"
}

# Gives the window the keyboard (there is no window manager to do it) and sends it keys.
keys_to() {
    local target="$1"
    shift
    xdotool windowfocus "$target" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers "$@"
}

# ---- the real penwick ----
# Its data folder, store and settings under the private HOME; for the helpers below, $penwick is the program,
# $sql_query the test-only SQLite reader (SqlQuery.cpp; the sqlite3 shell need not be installed) and $store_tool the
# test-only store tool (StoreTool.cpp). The helpers that look at the screen need screen_probe.sh.
data="$XDG_DATA_HOME/Penwick"
store="$data/Accounts/Accounts.sqlite"
settings="$data/Settings.sqlite"

# The account list's selected entry (the theme's primary colour) and where its probes go: right of the labels,
# inside the list's 250 pixels.
selected=1675BD
white=FFFFFF
probe_x=200
# The register's header shows its sort column (the first, "Date", unless changed) in this colour: the header's colour,
# each channel halved.
selected_header=757578
# The entries of the first account's section of the account list, as expect_entry_selected counts them.
transactions_entry=2
schedule_entry=3
quick_report_entry=4
# Where the dimming of a sheet's overlay is looked for: near the account list's bottom-left corner, below its rows.
# Sheets are centred and narrower than the window, and a wide one reaches over the list's right part (probe_x).
dim_probe_x=5
dim_probe_y=500

# Starts penwick and waits for its main window; sets $window, $window_x, $window_y and $window_width, and $canvas_y,
# the screen row where the canvas begins below the menu bar (the first white pixel of the account list).
start_penwick() {
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    read -r window_x window_y <<<"$(position_of "$window")"
    read -r window_width _ <<<"$(size_of "$window")"
    wait_for_colour_in_column $((window_x + probe_x)) "$window_y" $((window_y + 60)) "$white" \
        "no white account list below the menu bar"
    canvas_y="$found_y"
}

# Gives the main window the keyboard and sends it keys.
keys() { keys_to "$window" "$@"; }

# F10: opens the menu bar on File, and waits for the menu (sets $menu), since keys sent before it shows reach the
# window. Right and Left then move to the next and previous menus.
open_menu_bar() {
    keys F10
    wait_for_menus 1
}

# Types text into the focused view.
type_text() { xdotool type --delay 40 "$1"; }

# Takes a screenshot; true when a sheet's overlay dims the account list at the dim probe.
dimmed() {
    screenshot
    ! close_to "$(pixel_at $((window_x + dim_probe_x)) $((canvas_y + dim_probe_y)))" "$white"
}

# Waits up to 10 seconds for a sheet, then lets its fade-in end.
wait_for_sheet() {
    for _ in $(seq 1 50); do
        dimmed && {
            sleep 0.5
            return 0
        }
        sleep 0.2
    done
    fail "no sheet appeared"
}

# Waits up to 10 seconds for the overlay of a sheet to have gone, the account list white again.
wait_for_no_sheet() {
    for _ in $(seq 1 50); do
        dimmed || return 0
        sleep 0.2
    done
    fail "the sheet did not go"
}

# Fills the open sheet's fields from the first: the texts given (an empty one leaves its field as it is), Tab
# between them, then Return; waits for the sheet to go.
fill_sheet() {
    local text
    wait_for_sheet
    [ -z "$1" ] || type_text "$1"
    shift
    for text in "$@"; do
        xdotool key --clearmodifiers Tab
        [ -z "$text" ] || type_text "$text"
    done
    xdotool key --clearmodifiers Return
    wait_for_no_sheet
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

# Seeds the store with the records on standard input and selects "Checking" for the first start. The update check goes
# to a loopback port where nothing listens, so nothing leaves the machine.
seed() {
    cat >"$work/seed"
    "$store_tool" seed "$store" "$work/seed" || fail "seeding ended with status $?"
    "$store_tool" settings "$data" last_account_id_selected account:Checking || fail "settings ended with status $?"
    "$store_tool" settings "$data" update_check_address "http://127.0.0.1:9/" || fail "settings ended with status $?"
}

# After the program ended, fails unless the store dumps as standard input says; --balances dumps each transaction's
# running balance and position too.
expect_dump() {
    "$store_tool" dump "$@" "$store" >"$work/dump" || fail "dump ended with status $?"
    diff - "$work/dump" >&2 || fail "the store differs from the expected dump"
}

# Waits up to 5 seconds for the account list to show exactly one selected row, the entry ROW ($1) of the first
# account's section (0 the title, 1 the balance, 2 "Transactions", 3 "Schedule"): a band of the selected colour one
# row high, starting that many rows below the list's top. Sets $row_height, the list's row height.
expect_entry_selected() {
    local top bottom y colour
    for _ in $(seq 1 25); do
        screenshot
        top=""
        bottom=""
        while read -r y colour; do
            if close_to "$colour" "$selected"; then
                [ -z "$top" ] && top="$y"
                bottom="$y"
            elif [ -n "$top" ]; then
                break
            fi
        done < <(column_at $((window_x + probe_x)) "$canvas_y" $((canvas_y + 200)))
        if [ -n "$top" ]; then
            row_height=$((bottom - top + 1))
            [ $((top - canvas_y)) -eq $(($1 * row_height)) ] && return 0
        fi
        sleep 0.2
    done
    [ -n "$top" ] || fail "no row of the account list is selected"
    fail "the selected band runs from $((top - canvas_y)) to $((bottom - canvas_y)), not row $1"
}

# Clicks the entry ROW ($1) of the first account's section, as expect_entry_selected counts, and waits for it to
# be selected. Needs $row_height (from expect_entry_selected).
choose_entry() {
    xdotool mousemove $((window_x + probe_x / 2)) $((canvas_y + $1 * row_height + row_height / 2)) click 1
    expect_entry_selected "$1"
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
