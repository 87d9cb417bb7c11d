#!/usr/bin/env bash
# Checks the test-only store tool (StoreTool.cpp) that the smoke tests of the real program use.
#
#   store_tool_smoke.sh round-trip TOOL          a seeded store dumps exactly as seeded, twice alike; a seed file with a
#                                                mistake ends with status 2, names its line and saves nothing;
#                                                settings values land in Settings.sqlite with their kinds
#   store_tool_smoke.sh penwick TOOL PENWICK CLOSER
#                                                penwick starts on a seeded store and settings (the chosen account
#                                                last selected), shows its window, closes with status 0, writes no
#                                                crash log and leaves the store's contents as they were
#
# Status 77 means skipped (no display or xdotool, or sqlite3 missing where needed).
set -u

mode="$1"
tool="$2"
penwick="${3:-}"
closer="${4:-}"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"

# The worked example of the register, a transfer, texts that need escapes, an unconfirmed and a void row, and two
# schedules due only in the future (penwick posts schedules that fell due when it starts).
cat >"$work/seed" <<'EOF'
# accounts first: the records below name them
account|Checking|100|scope=all
account|Savings|0|filter=outstanding
transaction|Checking|2024-03-01|ATM|Cash|50
transaction|Checking|2024-03-02|101|Grocer|-20.25|posted=2024-03-02|memo=weekly\tshop
transfer|Checking|Savings|2024-03-03|T1|25|memo=move
transaction|Savings|2024-03-04||Pipe \| and \\ back|10|confirmed=-
transaction|Savings|2024-03-05||Voided|5|void=2024-03-06
schedule|Checking|2099-04-01||Rent|-500|every=1:months
schedule|Checking|-|T|Someday|7|kind=someday|transfer=Savings|title=Move it|autoconfirm=yes
EOF

expected() {
    cat <<'EOF'
account|Checking|104.75|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-
transaction|Checking|2024-03-02|101|Grocer|-20.25|2024-03-02|2024-03-02|weekly\tshop|-|-
transaction|Checking|2024-03-03|T1|Transfer to Savings|-25.00|-|2024-03-03|move|Savings|-
schedule|Checking|2099-04-01||Rent|-500.00|title=Rent|mode=withdrawal|transfer=-|every=1:months|count=-1|kind=dated|advance=0|autoconfirm=no|posted=no|enabled=yes|memo=
schedule|Checking|-|T|Someday|7.00|title=Move it|mode=transfer|transfer=Savings|every=0:days|count=0|kind=someday|advance=0|autoconfirm=yes|posted=no|enabled=yes|memo=
account|Savings|25.00|2
transaction|Savings|2024-03-03|T1|Transfer from Checking|25.00|-|2024-03-03|move|Checking|-
transaction|Savings|2024-03-04||Pipe \| and \\ back|10.00|-|-||-|-
transaction|Savings|2024-03-05||Voided|5.00|-|2024-03-05||-|2024-03-06
EOF
}

seed_example() {
    "$tool" seed "$store" "$work/seed" || fail "seeding ended with status $?"
}

case "$mode" in
round-trip)
    seed_example
    [ "$(stat -c %a "$data/Accounts")" = 700 ] || fail "the store folder is not private"
    "$tool" dump "$store" >"$work/dump" || fail "dump ended with status $?"
    diff <(expected) "$work/dump" >&2 || fail "the dump differs from the seeded records"
    "$tool" dump "$store" | cmp -s - "$work/dump" || fail "a second dump differs"

    printf 'account|Brokerage|0\ntransaction|Nowhere|2024-03-01|||1\n' >"$work/bad"
    "$tool" seed "$store" "$work/bad" 2>"$work/stderr"
    status=$?
    [ "$status" -eq 2 ] || fail "a bad seed file ended with status $status"
    grep -q "bad:2: no account 'Nowhere'" "$work/stderr" || fail "the error was: $(cat "$work/stderr")"
    "$tool" dump "$store" | cmp -s - "$work/dump" || fail "a bad seed file changed the store"

    "$tool" settings "$data" last_account_id_selected account:Savings || fail "settings ended with status $?"
    "$tool" settings "$data" default_sort_ascending true || fail "settings ended with status $?"
    "$tool" settings "$data" default_window_position "120,80,900,640" || fail "settings ended with status $?"
    "$tool" settings "$data" last_account_id_selected account:Nowhere 2>/dev/null && fail "an unknown account was set"
    command -v sqlite3 >/dev/null || { echo "SKIP: sqlite3 is not installed, the settings are not read back"; exit 77; }
    settings="$(sqlite3 "$data/Settings.sqlite" "SELECT key, typeof(value), value FROM properties ORDER BY key")"
    [ "$settings" = "default_sort_ascending|integer|1
default_window_position|blob|120,80,900,640
last_account_id_selected|integer|2" ] || fail "the settings are: $settings"
    ;;
penwick)
    if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
    if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
    unset WAYLAND_DISPLAY
    seed_example
    "$tool" settings "$data" last_account_id_selected account:Checking || fail "settings ended with status $?"
    "$tool" dump "$store" >"$work/before" || fail "dump ended with status $?"

    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
    "$closer" "$window" || fail "could not send the close request"
    wait_for_exit
    [ "$status" -eq 0 ] || fail "exit status $status after closing the window"
    [ ! -e "$data/Crash Logs" ] || fail "penwick wrote a crash log: $(cat "$data/Crash Logs"/* 2>/dev/null)"
    "$tool" dump "$store" >"$work/after" || fail "dump ended with status $?"
    diff "$work/before" "$work/after" >&2 || fail "penwick changed the seeded store"
    ;;
*) unknown_mode "$mode" ;;
esac
