#!/usr/bin/env bash
# GUI smoke tests of remote entry: the real penwick program on a private HOME, driven with xdotool, talking to the
# tests' loopback HTTP server (penwick_loopback_server) in place of the remote-entry service, the version service
# and the web site, inside a D-Bus session of its own whose keyring is a gnome-keyring-daemon unlocked for the test.
#
#   remote_smoke.sh setup PENWICK TOOL SQL_QUERY SERVER
#       "Checking" seeded: File > Remote Setup..., a click on "Login to Penwick Remote", "alice" Tab "Home Computer"
#       Return, a click in the PIN field, the PIN, clicks on "Validate Pin" and "Done"; Ctrl+Shift+D twice; Help >
#       Check for Update... and Return on "No Update Found."; Ctrl+Q, a second start and Ctrl+Shift+D. Then
#       Ctrl+Shift+D to an answer whose records have an amount that is no number and no date: a message box, Return;
#       and Ctrl+Shift+D to a service that never answers: a click on the download's "Cancel" closes it at once. The
#       server's log holds the exact bodies in order and the GET; Checking holds one -12.50, posted, with its remote
#       id; no file under HOME, no output and no log holds the PIN.
#   remote_smoke.sh keyring PENWICK TOOL SQL_QUERY SERVER
#       A PIN in "syncentry_securitypin": start, Ctrl+Q: secret-tool finds the PIN in the keyring and Settings.sqlite no
#       longer holds it. The same with the session bus disabled: the PIN stays in the settings.
#
# TOOL is penwick_store_tool (StoreTool.cpp), SQL_QUERY the test-only SQLite reader (SqlQuery.cpp). Status 77 means
# skipped (no display, no xdotool, no ImageMagick import, or no gnome-keyring-daemon, secret-tool or
# dbus-run-session).
set -u

mode="$1"
penwick="$2"
store_tool="$3"
sql_query="$4"
loopback_server="$5"

for program in gnome-keyring-daemon secret-tool dbus-run-session; do
    command -v "$program" >/dev/null || {
        echo "skipped: no $program" >&2
        exit 77
    }
done

# The whole test runs in a D-Bus session of its own, with the keyring daemon unlocked by a password of the test.
if [ -z "${PENWICK_REMOTE_SMOKE_SESSION:-}" ]; then
    export PENWICK_REMOTE_SMOKE_SESSION=1
    exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

start_keyring() {
    printf 'PW' | gnome-keyring-daemon --unlock --components=secrets >"$work/keyring.env" 2>"$work/keyring.err" ||
        fail "gnome-keyring-daemon did not start: $(cat "$work/keyring.err")"
    # GNOME_KEYRING_CONTROL for secret-tool and the program.
    set -a
    source "$work/keyring.env"
    set +a
}

# The service's token, agreed with the client, and what the test registers.
token=0123456789abcdefghijABCDEFGHIJ01
pin=482916

# Starts the loopback server with the answers in $work/answers (PATH STATUS FILE a line; STATUS "silent" with no
# FILE for an answer that never comes) for up to 120 seconds and points the program's services at it; sets $port.
start_server() {
    local args=()
    while read -r path status file; do
        if [ "$status" = silent ]; then
            args+=(--silent "$path")
        else
            args+=(--answer "$path" "$status" "$file")
        fi
    done <"$work/answers"
    "$loopback_server" --port-file "$work/port" --log "$work/server.log" --seconds 120 "${args[@]}" \
        >"$work/server.out" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/port" ] && break
        sleep 0.1
    done
    [ -s "$work/port" ] || fail "the loopback server did not start: $(cat "$work/server.out")"
    port="$(cat "$work/port")"
    local base="http://127.0.0.1:$port"
    "$store_tool" settings "$data" syncentry_basepath "$base/api/" || fail "settings ended with status $?"
    "$store_tool" settings "$data" syncentry_token "$token" || fail "settings ended with status $?"
    "$store_tool" settings "$data" syncentry_website "$base" || fail "settings ended with status $?"
    "$store_tool" settings "$data" update_check_address "$base/api/version/penwick/desktop" ||
        fail "settings ended with status $?"
}
server_pid=""
stop_server() { if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi; }
trap 'stop_server; cleanup' EXIT

# The set-up sheet (400 x 400) or the download (400 x 200), centred over the window's canvas: sets $sheet_x and
# $sheet_y, the screen point of its top-left corner.
place_sheet() {
    local height="$1" window_height
    read -r _ window_height <<<"$(size_of "$window")"
    sheet_x=$((window_x + (window_width - 400) / 2))
    sheet_y=$((canvas_y + (window_height - (canvas_y - window_y) - height) / 2))
}

# Clicks at a point of the sheet, given from its top-left corner, and lets the next step show.
click_sheet() {
    xdotool mousemove $((sheet_x + $1)) $((sheet_y + $2)) click 1
    sleep 1
}

# The text rows of the set-up sheet's middle (clear of the buttons at its sides) in the last screenshot, "TOP BOTTOM
# LEFT" a line.
middle_runs() { dark_runs $((sheet_x + 150)) $((sheet_y + 5)) $((sheet_x + 250)) $((sheet_y + 300)); }

# Waits up to 20 seconds for the server's log to hold N ($1) requests, the last of them the line $2.
wait_for_request() {
    for _ in $(seq 1 200); do
        [ "$(wc -l <"$work/server.log" 2>/dev/null)" -ge "$1" ] && [ "$(sed -n "$1p" "$work/server.log")" = "$2" ] &&
            return 0
        sleep 0.1
    done
    fail "the server's request $1 was not: $2 (its log: $(cat "$work/server.log" 2>/dev/null))"
}

# File > Remote Setup...: F10 opens File; Up from the bottom passes Quit, Print..., Export, Import... and Visit Remote
# Website... ("Download Transactions" is disabled until remote entry is on).
choose_remote_setup() {
    open_menu_bar
    xdotool key --clearmodifiers Up Up Up Up Up Up Return
}

# Help > Check for Update...: F10 opens File, Left wraps round to Help, whose sixth item it is.
choose_check_for_update() {
    open_menu_bar
    local file_menu="$menu"
    xdotool key --clearmodifiers Left
    wait_for_menus 1 "$file_menu"
    xdotool key --clearmodifiers Down Down Down Down Down Down Return
}

# The authentication value of the requests: Base64 of the hexadecimal MD5 of user, device id, PIN and token; and the
# requests the set-up, a download and the update check make, as the server's log shows them.
secret="$(printf '%s' "aliceD-77$pin$token" | md5sum | cut -c1-32 | tr -d '\n' | base64)"
device_request="POST /api/software_registration/device device_name=Home%20Computer&user_name=alice&software_type=1"
account_request="POST /api/penwick/account user_name=alice&device_id=D-77&account_name=Checking"
account_request+="&account_description=&secret=$secret"
list_request="POST /api/penwick/account_transactions user_name=alice&account_id=A1&device_id=D-77"
list_request+="&secret=${secret%=}%3D&downloaded=0&download=1"
update_request="GET /api/version/penwick/desktop "

case "$mode" in
setup)
    start_keyring
    seed <<'EOF'
account|Checking|100|scope=all
EOF
    printf '<xml><device><device_id>D-77</device_id></device></xml>' >"$work/device.xml"
    printf '<xml><account_id>A1</account_id></xml>' >"$work/account.xml"
    cat >"$work/list.xml" <<'EOF'
<xml><item><transaction_id>T-1</transaction_id><account_id>A1</account_id><source_id>S</source_id>
<type_id>2</type_id><description>Lunch</description><memo>Noon</memo><date>2024-03-10</date>
<amount>12.50</amount><posted>1</posted><estimate>0</estimate><type>POS</type><downloaded>0</downloaded></item></xml>
EOF
    # A corrected list would be entered; these records are not: an amount with a comma, a date that is none.
    sed -e 's/T-1/T-2/; s/12\.50/12,50/' "$work/list.xml" >"$work/bad.xml"
    sed -e 's/T-1/T-3/; s/2024-03-10/soon/' "$work/list.xml" >>"$work/bad.xml"
    sed -i -e '3s|</xml>$||; 4s|^<xml>||' "$work/bad.xml"
    printf '{"version":"4.0.1.0","date":"2024-01-02","info":"https://example.test/n"}' >"$work/version.json"
    cat >"$work/answers" <<EOF
/api/software_registration/device 200 $work/device.xml
/api/penwick/account 200 $work/account.xml
/api/penwick/account_transactions 200 $work/list.xml
/api/penwick/account_transactions 200 $work/list.xml
/api/penwick/account_transactions 200 $work/list.xml
/api/penwick/account_transactions 200 $work/bad.xml
/api/penwick/account_transactions silent
/api/version/penwick/desktop 200 $work/version.json
EOF
    start_server
    start_penwick

    choose_remote_setup
    wait_for_sheet
    place_sheet 400
    # The check step: the heading and the explanation (which ends 60 points and a title below the sheet's top), then
    # the two centred buttons, each a frame round a caption: the first caption below the explanation is "Login to
    # Penwick Remote".
    for _ in $(seq 1 25); do
        screenshot
        runs="$(middle_runs | awk -v below=$((sheet_y + 90)) '$1 > below && $2 - $1 >= 5')"
        [ -n "$runs" ] && break
        sleep 0.2
    done
    [ -n "$runs" ] || fail "the set-up's first step did not show: $(middle_runs | tr '\n' ';')"
    read -r top bottom _ <<<"$(head -n 1 <<<"$runs")"
    click_sheet 200 $(((top + bottom) / 2 - sheet_y))
    # The device step: the user name has the focus; Return presses "Register Computer".
    type_text alice
    xdotool key --clearmodifiers Tab
    type_text "Home Computer"
    xdotool key --clearmodifiers Return
    wait_for_request 1 "$device_request"
    sleep 1
    # The PIN step: the field right of "Security Pin:" below the 60-point explanation, "Validate Pin" under its right
    # end.
    click_sheet 200 118
    type_text "$pin"
    click_sheet 280 150
    wait_for_request 2 "$account_request"
    sleep 1
    # "Done", at the bottom right, finishes the set-up.
    click_sheet 370 378
    wait_for_no_sheet

    for request in 3 4; do
        keys ctrl+shift+d
        wait_for_request "$request" "$list_request"
        wait_for_no_sheet
    done
    choose_check_for_update
    find_dialog
    dismiss_dialog
    quit_penwick
    # The next start downloads as this one did: the link and the PIN (read back from the keyring) were kept.
    start_penwick
    keys ctrl+shift+d
    wait_for_request 6 "$list_request"
    wait_for_no_sheet
    # Records that are not entered are told in a message box over the download.
    keys ctrl+shift+d
    wait_for_request 7 "$list_request"
    find_dialog
    dismiss_dialog
    wait_for_no_sheet
    # A service that never answers: the download's "Cancel" (at its bottom right) ends the wait at once.
    keys ctrl+shift+d
    wait_for_request 8 "$list_request"
    wait_for_sheet
    place_sheet 200
    cancelled_at=$(now_ms)
    click_sheet 365 175
    wait_for_no_sheet
    [ $(($(now_ms) - cancelled_at)) -lt 15000 ] || fail "Cancel did not end the download at once"
    quit_penwick
    stop_server

    printf '%s\n' "$device_request" "$account_request" "$list_request" "$list_request" "$update_request" \
        "$list_request" "$list_request" "$list_request" >"$work/expected.log"
    diff "$work/expected.log" "$work/server.log" >&2 || fail "the server did not get the expected requests"
    stored="$(query "$store" \
        "SELECT printf('%.2f', z_amount), z_remoteid, z_posteddate IS NOT NULL FROM z_transaction")"
    [ "$stored" = "-12.50|T-1|1" ] || fail "Checking does not hold the one downloaded transaction: $stored"
    [ "$(query "$store" "SELECT z_remoteid FROM z_account")" = "A1" ] || fail "Checking has no remote id"
    [ "$(setting syncentry_enabled)" = "1" ] || [ "$(setting syncentry_enabled)" = "true" ] ||
        fail "remote entry is not enabled: $(setting syncentry_enabled)"
    # The PIN is in the keyring only: no file under HOME (the keyring's own file is encrypted), no output, no log.
    if grep -rlF -- "$pin" "$HOME" "$work/stdout" "$work/stderr" "$work/server.log" 2>/dev/null; then
        fail "the PIN is written in the files above"
    fi
    [ "$(secret-tool lookup user_name alice device_id D-77 2>/dev/null)" = "$pin" ] ||
        fail "the keyring does not hold the PIN"
    ;;
keyring)
    start_keyring
    seed <<'EOF'
account|Checking|100|scope=all
EOF
    "$store_tool" settings "$data" syncentry_username alice || fail "settings ended with status $?"
    "$store_tool" settings "$data" syncentry_deviceid D-77 || fail "settings ended with status $?"
    "$store_tool" settings "$data" syncentry_securitypin 73915 || fail "settings ended with status $?"
    start_penwick
    quit_penwick
    [ "$(secret-tool lookup user_name alice device_id D-77)" = 73915 ] || fail "the keyring does not hold the PIN"
    [ -z "$(setting syncentry_securitypin)" ] || fail "Settings.sqlite still holds the PIN"
    if grep -qaF 73915 "$settings"; then fail "the PIN's bytes are still in Settings.sqlite"; fi

    # Without a session bus the PIN stays where it is.
    secret-tool clear user_name alice device_id D-77
    "$store_tool" settings "$data" syncentry_securitypin 73915 || fail "settings ended with status $?"
    DBUS_SESSION_BUS_ADDRESS=disabled: start_penwick
    quit_penwick
    [ "$(setting syncentry_securitypin)" = 73915 ] || fail "the PIN left the settings without a keyring"
    ;;
*)
    unknown_mode "$mode"
    ;;
esac
echo "ok"
