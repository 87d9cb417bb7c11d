#!/usr/bin/env bash
# GUI smoke test of the account list and the register of the real penwick program, on an empty private HOME,
# driven with xdotool and read back from the store files and the screen.
#
#   register_smoke.sh account PENWICK SQL_QUERY
#       File > New Account... by keyboard, "Checking", Tab, "100", Return: the store holds the account "Checking"
#       with the initial balance 100 and "last_account_id_selected" names it, and the account list shows its
#       "Transactions" entry selected; Ctrl+Q quits with status 0; the next start opens on the same entry.
#
#   register_smoke.sh register PENWICK SQL_QUERY
#       The account "Checking" as above, then Ctrl+D, "1" (the 1st of this month), Tab, "ATM", Tab, "Cash", Tab,
#       "50", Return and Ctrl+E, "2", Tab, "101", Tab, "Grocer", Tab, "200", Return: the store's chain holds the
#       balances 150.00 and -50.00; below the header's selected "Date" cell the top row (the 2nd, newest first)
#       shows its balance in the negative colour; File > Export > Export Tab-Separated..., a path typed into the
#       save dialog, writes exactly the header and the two rows; the next start opens on "Checking" again.
#
#   register_smoke.sh withdrawal PENWICK SQL_QUERY STORE_TOOL
#       On a seeded store (the account "Checking", initial balance 100, last selected): Ctrl+E, Tab, "ATM", Tab,
#       "Groceries", Tab, "12.5", Return, then Ctrl+Q: the store holds the withdrawal -12.50 dated and confirmed
#       today, and the account's balance is 87.50.
#
#   register_smoke.sh fullstore PENWICK SQL_QUERY STORE_TOOL
#       On a seeded store, penwick's files are limited to one byte (prlimit, as a full disk: writes fail): Ctrl+E,
#       Tab, "ATM", Tab, "Groceries", Tab, "12.5", Return shows a message box saying the change could not be saved,
#       and the window stays; with the limit lifted, Ctrl+E, Tab, "ATM", Tab, "Rent", Tab, "40", Return saves, and
#       after Ctrl+Q the store holds the second withdrawal only.
#
#   register_smoke.sh large PENWICK SQL_QUERY STORE_TOOL
#       On a seeded store of 100,000 transactions over ten years ("Groceries" among the last 90 days): Ctrl+E, Tab,
#       "ATM", Tab, "Groc" (the description suggested completes it), Tab, "12.5", Return: the store holds the
#       withdrawal "Groceries" -12.50 as the last row of the chain with the balance before it less 12.50, while
#       penwick runs; then Ctrl+Q.
#
# SQL_QUERY is the test-only SQLite reader (SqlQuery.cpp); the sqlite3 shell need not be installed. STORE_TOOL is the
# test-only store tool (StoreTool.cpp). Status 77 means skipped (no display, no xdotool, or no ImageMagick import).
set -u

mode="$1"
penwick="$2"
sql_query="$3"
store_tool="${4:-}"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

# The register: the lines between the header's cells (the theme's panel separator) and a balance below zero; the
# selected cell of its header is $selected_header.
header_separator=D9D9D9
negative_balance=800000

# ---- the account list ----

# File > New Account... by keyboard (F10 opens File; Down reaches its first item), then the title, Tab, the initial
# balance and Return; waits for the account in the store.
new_account() {
    open_menu_bar
    xdotool key --clearmodifiers Down Return
    fill_sheet "$1" "$2"
    wait_for_store "SELECT z_title, z_initialbalance FROM z_account" "$1|$2.0"
}

# ---- the register ----

# Waits up to 5 seconds for the register's top row to show its balance in the negative colour. The header is found by
# its selected cell, "Date", the first; its cells end in separator lines, read along the header's first row below its
# top line (the titles never reach it): the balance cell, the sixth, lies between the fifth and the sixth line. The
# top row lies below the header's bottom line and is at least as high as the header.
expect_top_balance_negative() {
    local right_edge=$((window_x + window_width - 1)) left top right bottom separators=() row_top row_bottom
    local deadline=$(($(now_ms) + 5000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        screenshot
        read -r left top right bottom <<<"$(area_of "$selected_header" "$window_x" "$canvas_y" "$right_edge" \
            $((canvas_y + 400)) 50)"
        if [ -n "$left" ]; then
            read -r -a separators <<<"$(pixels_near "$header_separator" $((right + 1)) "$top" "$right_edge" "$top" |
                cut -d ' ' -f 1 | tr '\n' ' ')"
            row_top=$((bottom + 2))
            row_bottom=$((bottom + 1 + bottom - top + 1))
            [ "${#separators[@]}" -ge 6 ] &&
                [ -n "$(pixels_near "$negative_balance" $((separators[4] + 1)) "$row_top" $((separators[5] - 1)) \
                    "$row_bottom")" ] && return 0
        fi
        sleep 0.2
    done
    [ -n "$left" ] || fail "no selected header cell (&h$selected_header) in the register"
    [ "${#separators[@]}" -ge 6 ] ||
        fail "the header right of its selected cell has ${#separators[@]} cell separators: ${separators[*]}"
    fail "no balance of colour &h$negative_balance in the top row: x $((separators[4] + 1))-$((separators[5] - 1))," \
        "y $row_top-$row_bottom"
}

case "$mode" in
account)
    start_penwick
    new_account Checking 100
    account_id="$(query "$store" "SELECT z_account_id FROM z_account")"
    [ "$(setting last_account_id_selected)" = "$account_id" ] ||
        fail "last_account_id_selected is '$(setting last_account_id_selected)', the account is $account_id"
    expect_entry_selected "$transactions_entry"
    quit_penwick

    start_penwick
    expect_entry_selected "$transactions_entry"
    [ "$(setting last_account_id_selected)" = "$account_id" ] || fail "the second start selected another account"
    quit_penwick
    ;;
register)
    start_penwick
    new_account Checking 100
    keys ctrl+d
    fill_sheet 1 ATM Cash 50
    keys ctrl+e
    fill_sheet 2 101 Grocer 200
    wait_for_store "SELECT printf('%.2f', z_balance) FROM z_transaction ORDER BY z_sortorder" "150.00
-50.00"
    # The new withdrawal is selected, and a selected row shows its texts in the selection's colours: Down selects
    # the row below it.
    keys Down
    expect_top_balance_negative

    export_to "$work/Checking.txt"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' Date Code Description Debit Credit Marked Memo \
        "$(date +%m/02/%Y)" 101 Grocer -200.00 "" 0 "" "$(date +%m/01/%Y)" ATM Cash "" 50.00 0 "" >"$work/expected"
    cmp -s "$work/expected" "$work/Checking.txt" ||
        fail "the export differs: $(diff "$work/expected" "$work/Checking.txt" | cat -A)"
    quit_penwick

    start_penwick
    expect_entry_selected "$transactions_entry"
    quit_penwick
    ;;
withdrawal)
    seed <<<"account|Checking|100"
    start_penwick
    keys ctrl+e
    # The date field has the focus and shows today.
    fill_sheet "" ATM Groceries 12.5
    quit_penwick
    today="$(date +%F)"
    expect_dump <<EOF
account|Checking|87.50|1
transaction|Checking|$today|ATM|Groceries|-12.50|-|$today||-|-
EOF
    ;;
fullstore)
    command -v prlimit >/dev/null || exit 77
    seed <<<"account|Checking|100"
    # A write past the limit fails instead of raising SIGXFSZ, which the program would die of.
    trap '' XFSZ
    start_penwick
    prlimit --pid "$pid" --fsize=1: || exit 77
    keys ctrl+e
    wait_for_sheet
    for text in ATM Groceries 12.5; do
        xdotool key --clearmodifiers Tab
        type_text "$text"
    done
    xdotool key --clearmodifiers Return
    find_dialog
    dismiss_dialog
    wait_for_no_sheet
    kill -0 "$pid" 2>/dev/null || fail "the window went with the failed save"
    grep -q "crash log" "$work/stderr" && fail "the failed save reached the crash handler"
    prlimit --pid "$pid" --fsize=unlimited: || fail "the limit could not be lifted"
    keys ctrl+e
    fill_sheet "" ATM Rent 40
    quit_penwick
    today="$(date +%F)"
    expect_dump <<EOF
account|Checking|60.00|1
transaction|Checking|$today|ATM|Rent|-40.00|-|$today||-|-
EOF
    ;;
large)
    # Ten years up to yesterday, oldest first: every tenth a grocery bill, every fifteenth a salary, what is older
    # than 45 days posted.
    {
        echo "account|Checking|100|scope=all"
        awk 'BEGIN {
            for (i = 0; i < 100000; i++) {
                age = 3650 - int(i * 3649 / 100000)
                if (i % 15 == 0) { line = "transaction|Checking|today-" age "|DEP|Salary|1500" }
                else if (i % 10 == 0) { line = "transaction|Checking|today-" age "|ATM|Groceries|-" (i % 90 + 10) ".25" }
                else { line = "transaction|Checking|today-" age "||Payee " (i % 487) "|-" (i % 40 + 1) }
                if (age > 45) line = line "|posted=today-" age
                print line
            }
        }'
    } | seed
    last_row="SELECT z_description, printf('%.2f', z_amount), printf('%.2f', z_balance) FROM z_transaction
        ORDER BY z_sortorder DESC LIMIT 1"
    before="$(query "$store" "$last_row")"
    [ "$(query "$store" "SELECT count(*) FROM z_transaction")" = 100000 ] || fail "the seed did not make 100,000 rows"
    start_penwick
    keys ctrl+e
    fill_sheet "" ATM Groc 12.5
    expected_balance="$(awk -F '|' '{ printf "%.2f", $3 - 12.50 }' <<<"$before")"
    wait_for_store "$last_row" "Groceries|-12.50|$expected_balance"
    [ "$(query "$store" "SELECT count(*) FROM z_transaction")" = 100001 ] || fail "the store does not hold one new row"
    quit_penwick
    ;;
*) unknown_mode "$mode" ;;
esac
echo "PASS"
