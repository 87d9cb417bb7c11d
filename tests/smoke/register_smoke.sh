#!/usr/bin/env bash
# GUI smoke test of the account list and the register of the real penwick program, on an empty private HOME,
# driven with xdotool and read back from the store files and the screen.
#
#   register_smoke.sh account PENWICK SQL_QUERY
#       File > New Account... by keyboard, "Checking", Tab, "100", Return: the store holds the account "Checking"
#       with the initial balance 100 and "last_account_id_selected" names it, and the account list shows its
#       "Transactions" entry selected; Ctrl+Q quits with status 0; the next start opens on the same entry.
#
# SQL_QUERY is the test-only SQLite reader (SqlQuery.cpp); the sqlite3 shell need not be installed. Status 77 means
# skipped (no display, no xdotool, or no ImageMagick import).
set -u

mode="$1"
penwick="$2"
sql_query="$3"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

# ---- the account list ----

# Waits up to 5 seconds for the account list to show exactly one selected row, the "Transactions" entry of the
# first account: a band of the selected colour one row high, starting two rows below the list's top.
expect_transactions_selected() {
    local top bottom y
    for _ in $(seq 1 25); do
        screenshot
        top=""
        bottom=""
        for y in $(seq "$canvas_y" $((canvas_y + 200))); do
            if close_to "$(pixel_at $((window_x + probe_x)) "$y")" "$selected"; then
                [ -z "$top" ] && top="$y"
                bottom="$y"
            elif [ -n "$top" ]; then
                break
            fi
        done
        [ -n "$top" ] && [ $((top - canvas_y)) -eq $((2 * (bottom - top + 1))) ] && return 0
        sleep 0.2
    done
    [ -n "$top" ] || fail "no row of the account list is selected"
    fail "the selected band runs from $((top - canvas_y)) to $((bottom - canvas_y)), not the third row"
}

case "$mode" in
account)
    start_penwick
    # F10 opens File; Down reaches its first item, New Account...
    keys F10
    sleep 0.5
    xdotool key --clearmodifiers Down Return
    wait_for_sheet
    type_text "Checking"
    xdotool key --clearmodifiers Tab
    type_text "100"
    xdotool key --clearmodifiers Return
    wait_for_store "SELECT z_title, z_initialbalance FROM z_account" "Checking|100.0"
    account_id="$(query "$store" "SELECT z_account_id FROM z_account")"
    [ "$(setting last_account_id_selected)" = "$account_id" ] ||
        fail "last_account_id_selected is '$(setting last_account_id_selected)', the account is $account_id"
    expect_transactions_selected
    quit_penwick

    start_penwick
    expect_transactions_selected
    [ "$(setting last_account_id_selected)" = "$account_id" ] || fail "the second start selected another account"
    quit_penwick
    ;;
*) unknown_mode "$mode" ;;
esac
echo "PASS"
