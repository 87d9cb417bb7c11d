#!/usr/bin/env bash
# GUI smoke tests of the main window's actions on a seeded store: the real penwick program on a private HOME,
# driven with xdotool, its store read back with the store tool and the SQLite reader.
#
#   actions_smoke.sh verify PENWICK TOOL SQL_QUERY
#       A store whose Checking chain runs backwards and whose running balances are all 0 (damaged with plain SQL):
#       Help > Tools > Verify Accounts... by keyboard, Escape on the question: Ctrl+Q quits with status 0 and the
#       store is byte-identical. The next start, Return on the question: the running balances come right, the wait
#       card goes, Ctrl+Q quits with status 0, and the dump shows both accounts in date order with their balances.
#   actions_smoke.sh delete PENWICK TOOL SQL_QUERY
#       Oldest first: a click on the register's top row, Edit > Delete, Return on "Delete Transactions": the row is
#       gone from the store and the balances after it are computed again.
#   actions_smoke.sh transfer PENWICK TOOL SQL_QUERY
#       Account > New Transfer, "25", Return: the store holds both sides of type "Transfer" dated today, -25.00
#       "Transfer to Savings" in Checking and 25.00 "Transfer from Checking" in Savings, and both accounts' balances
#       follow.
#   actions_smoke.sh transfer-keys PENWICK TOOL SQL_QUERY
#       The transfer editor by keys alone, a third account "Brokerage" in the store (the popup starts on it): Account >
#       New Transfer, "25" into the amount, Tab twice to "Posted" and Space, Tab three times to the To/From switch and
#       Space ("From"), Tab to the account popup and Down ("Savings"), Return: the store holds -25.00 "Transfer to
#       Checking" in Savings and 25.00 "Transfer from Savings" in Checking, both posted today.
#   actions_smoke.sh preferences PENWICK TOOL SQL_QUERY
#       Ctrl+, opens the preferences sheet; Tab, Space unticks "Alternate Row Color In Lists" and Return ("OK") closes
#       the sheet and stores it. Opened again: Tab three times to the font sizes, Right ("Large"), Space on nothing
#       else, and Escape ("Cancel") closes the sheet without storing the size. Ctrl+Q quits with status 0.
#   actions_smoke.sh menus PENWICK TOOL SQL_QUERY
#       F10 opens File, two Rights reach View: no item of File shows anything in the place of a check mark (no empty
#       box beside "New Account..."), while View shows the mark of its checked filter, "Reconciled & Outstanding",
#       left of the labels, and nothing beside the two other filters.
#   actions_smoke.sh orphan PENWICK TOOL SQL_QUERY
#       A Checking register whose middle row names an account that is not in the store (changed with plain SQL; the
#       file's integrity check still passes): Ctrl+D, a deposit "Paycheck" 100 dated today, before that row, and
#       Return: the deposit is stored with the balances around it. Help > Tools > Verify Accounts..., Return: the
#       program is still running, Ctrl+Q quits with status 0, and the row is still in the store, out of every chain.
#
# TOOL is penwick_store_tool (StoreTool.cpp), SQL_QUERY the test-only SQLite reader (SqlQuery.cpp). The update
# check goes to a loopback port where nothing listens, so nothing leaves the machine. Status 77 means skipped (no
# display, no xdotool, or no ImageMagick import).
set -u

mode="$1"
penwick="$2"
store_tool="$3"
sql_query="$4"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

# Where the register's probes go: inside the Date column left of its title (its header cell is $selected_header),
# and in the Type column right of the seeded types.
header_x=260
row_x=450

# ---- the store ----

# Two accounts, Checking last selected, each transaction on its own day.
seed_store() {
    seed <<'EOF'
account|Checking|100|scope=all
account|Savings|0|scope=all
transaction|Checking|2024-03-01|ATM|Cash|50
transaction|Checking|2024-03-02|101|Grocer|-20.25
transaction|Checking|2024-03-05||Rent|-30
transaction|Savings|2024-03-03||Interest|5
transaction|Savings|2024-03-04||Gift|10
EOF
}

# Runs SQL statements on the store, for damage the program's own code would never do.
damage_store() { "$sql_query" --write "$store" "$1" || fail "could not change the store"; }

# ---- the window ----

# Waits up to 5 seconds for the menu window $menu to show at least $1 items, and sets $runs to its dark runs inside
# its border, one an item (see dark_runs): "TOP BOTTOM LEFT" a line, LEFT counted from the menu's left edge.
read_menu() {
    local x y width height
    wait_until_placed "$menu"
    for _ in $(seq 1 25); do
        screenshot
        runs="$(dark_runs $((x + 1)) $((y + 1)) $((x + width - 2)) $((y + height - 2)) |
            awk -v x="$x" '{ print $1, $2, $3 - x }')"
        [ "$(grep -c . <<<"$runs")" -ge "$1" ] && return 0
        sleep 0.2
    done
    fail "the menu shows fewer than $1 items: $runs"
}

# Help > Tools > Verify Accounts...: F10 opens File, Left wraps round to Help; its fifth item is Tools, whose
# third is Verify Accounts...
choose_verify_accounts() {
    open_menu_bar
    local file_menu="$menu"
    # Help, the last menu; its items are taken only once it shows.
    xdotool key --clearmodifiers Left
    wait_for_menus 1 "$file_menu"
    xdotool key --clearmodifiers Down Down Down Down Down Right
    wait_for_menus 2
    xdotool key --clearmodifiers Down Down Return
}

# Clicks the register's top row, the one right below the header's "Date" cell (a band of its colour at least 10
# pixels high), and waits up to 5 seconds for the row to show selected.
select_top_row() {
    local y colour top="" bottom="" row_y
    screenshot
    while read -r y colour; do
        if close_to "$colour" "$selected_header"; then
            [ -n "$top" ] || top="$y"
            bottom="$y"
        elif [ -n "$top" ]; then
            [ $((bottom - top)) -ge 10 ] && break
            top=""
        fi
    done < <(column_at $((window_x + header_x)) "$canvas_y" $((canvas_y + 300)))
    [ -n "$top" ] && [ $((bottom - top)) -ge 10 ] || fail "no selected Date cell in the register's header"
    row_y=$((bottom + 10))
    xdotool mousemove $((window_x + row_x)) "$row_y" click 1
    for _ in $(seq 1 25); do
        screenshot
        close_to "$(pixel_at $((window_x + row_x)) "$row_y")" "$selected" && return 0
        sleep 0.2
    done
    fail "the click did not select the register's top row"
}

case "$mode" in
verify)
    seed_store
    # Checking's chain reversed (links, ends and positions) and every running balance 0.
    damage_store "
        UPDATE z_transaction SET z_nexttransaction_id = z_previoustransaction_id,
            z_previoustransaction_id = z_nexttransaction_id, z_firstinaccount_id = z_lastinaccount_id,
            z_lastinaccount_id = z_firstinaccount_id,
            z_sortorder = (SELECT COUNT(*) - 1 FROM z_transaction AS t
                           WHERE t.z_account_id = z_transaction.z_account_id) - z_sortorder
        WHERE z_account_id = (SELECT z_account_id FROM z_account WHERE z_title = 'Checking');
        UPDATE z_account SET z_firsttransaction_id = z_lasttransaction_id,
            z_lasttransaction_id = z_firsttransaction_id WHERE z_title = 'Checking';
        UPDATE z_transaction SET z_balance = 0;"
    expect_dump --balances <<'EOF'
account|Checking|0.00|1
transaction|Checking|2024-03-05||Rent|-30.00|-|2024-03-05||-|-|balance=0.00|order=0
transaction|Checking|2024-03-02|101|Grocer|-20.25|-|2024-03-02||-|-|balance=0.00|order=1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=0.00|order=2
account|Savings|0.00|2
transaction|Savings|2024-03-03||Interest|5.00|-|2024-03-03||-|-|balance=0.00|order=0
transaction|Savings|2024-03-04||Gift|10.00|-|2024-03-04||-|-|balance=0.00|order=1
EOF
    cp "$store" "$work/damaged"

    start_penwick
    choose_verify_accounts
    find_dialog '^Verify Accounts$'
    dismiss_dialog Escape
    quit_penwick
    cmp -s "$work/damaged" "$store" || fail "cancelling Verify Accounts changed the store"

    start_penwick
    choose_verify_accounts
    find_dialog '^Verify Accounts$'
    dismiss_dialog
    wait_for_store "SELECT z_balance FROM z_transaction ORDER BY z_account_id, z_sortorder" \
        "$(printf '150.0\n129.75\n99.75\n5.0\n15.0')"
    wait_for_no_sheet
    quit_penwick
    expect_dump --balances <<'EOF'
account|Checking|99.75|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
transaction|Checking|2024-03-02|101|Grocer|-20.25|-|2024-03-02||-|-|balance=129.75|order=1
transaction|Checking|2024-03-05||Rent|-30.00|-|2024-03-05||-|-|balance=99.75|order=2
account|Savings|15.00|2
transaction|Savings|2024-03-03||Interest|5.00|-|2024-03-03||-|-|balance=5.00|order=0
transaction|Savings|2024-03-04||Gift|10.00|-|2024-03-04||-|-|balance=15.00|order=1
EOF
    ;;
delete)
    seed_store
    "$store_tool" settings "$data" default_sort_ascending true || fail "settings ended with status $?"
    start_penwick
    select_top_row
    # F10 opens File, Right moves to Edit; Undo, Redo, Cut, Copy and Paste are disabled, so Down reaches Delete.
    open_menu_bar
    xdotool key --clearmodifiers Right Down Return
    find_dialog '^Delete Transactions$'
    dismiss_dialog
    wait_for_store "SELECT z_description, z_balance FROM z_transaction WHERE z_account_id = 1 ORDER BY z_sortorder" \
        "$(printf 'Grocer|79.75\nRent|49.75')"
    quit_penwick
    expect_dump --balances <<'EOF'
account|Checking|49.75|1
transaction|Checking|2024-03-02|101|Grocer|-20.25|-|2024-03-02||-|-|balance=79.75|order=0
transaction|Checking|2024-03-05||Rent|-30.00|-|2024-03-05||-|-|balance=49.75|order=1
account|Savings|15.00|2
transaction|Savings|2024-03-03||Interest|5.00|-|2024-03-03||-|-|balance=5.00|order=0
transaction|Savings|2024-03-04||Gift|10.00|-|2024-03-04||-|-|balance=15.00|order=1
EOF
    ;;
transfer)
    seed_store
    start_penwick
    # F10 opens File, three Rights reach Account; Up wraps round to its last item, Reconcile Mode, and again to
    # New Transfer. The amount field has the keyboard.
    open_menu_bar
    xdotool key --clearmodifiers Right Right Right Up Up Return
    wait_for_sheet
    type_text "25"
    xdotool key --clearmodifiers Return
    wait_for_store "SELECT COUNT(*) FROM z_transaction" 7
    wait_for_no_sheet
    quit_penwick
    today="$(date +%F)"
    expect_dump --balances <<EOF
account|Checking|74.75|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
transaction|Checking|2024-03-02|101|Grocer|-20.25|-|2024-03-02||-|-|balance=129.75|order=1
transaction|Checking|2024-03-05||Rent|-30.00|-|2024-03-05||-|-|balance=99.75|order=2
transaction|Checking|$today|Transfer|Transfer to Savings|-25.00|-|$today||Savings|-|balance=74.75|order=3
account|Savings|40.00|2
transaction|Savings|2024-03-03||Interest|5.00|-|2024-03-03||-|-|balance=5.00|order=0
transaction|Savings|2024-03-04||Gift|10.00|-|2024-03-04||-|-|balance=15.00|order=1
transaction|Savings|$today|Transfer|Transfer from Checking|25.00|-|$today||Checking|-|balance=40.00|order=2
EOF
    ;;
transfer-keys)
    seed <<'EOF'
account|Brokerage|0|scope=all
account|Checking|100|scope=all
account|Savings|0|scope=all
transaction|Checking|2024-03-01|ATM|Cash|50
transaction|Savings|2024-03-03||Interest|5
EOF
    start_penwick
    # As for "transfer"; then every choice by keys, from the amount field that has the keyboard.
    open_menu_bar
    xdotool key --clearmodifiers Right Right Right Up Up Return
    wait_for_sheet
    type_text "25"
    xdotool key --clearmodifiers Tab Tab space Tab Tab Tab space Tab Down Return
    wait_for_store "SELECT COUNT(*) FROM z_transaction" 4
    wait_for_no_sheet
    quit_penwick
    today="$(date +%F)"
    expect_dump --balances <<EOF
account|Brokerage|0.00|1
account|Checking|175.00|2
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
transaction|Checking|$today|Transfer|Transfer from Savings|25.00|$today|$today||Savings|-|balance=175.00|order=1
account|Savings|-20.00|3
transaction|Savings|2024-03-03||Interest|5.00|-|2024-03-03||-|-|balance=5.00|order=0
transaction|Savings|$today|Transfer|Transfer to Checking|-25.00|$today|$today||Checking|-|balance=-20.00|order=1
EOF
    ;;
preferences)
    seed_store
    start_penwick
    keys ctrl+comma
    wait_for_sheet
    xdotool key --clearmodifiers Tab space Return
    wait_for_no_sheet
    [ "$(setting alternate_row_color_in_lists)" = 0 ] ||
        fail "Return did not store the unticked option: '$(setting alternate_row_color_in_lists)'"
    keys ctrl+comma
    wait_for_sheet
    xdotool key --clearmodifiers Tab Tab Tab Right Escape
    wait_for_no_sheet
    [ -z "$(setting fontSizeAdjustment)" ] || fail "Escape stored the font size '$(setting fontSizeAdjustment)'"
    quit_penwick
    [ -z "$(setting fontSizeAdjustment)" ] || fail "the font size '$(setting fontSizeAdjustment)' was stored"
    ;;
menus)
    seed_store
    start_penwick
    open_menu_bar
    file_menu="$menu"
    read_menu 10
    file_runs="$runs"
    xdotool key --clearmodifiers Right
    wait_for_menus 1 "$file_menu"
    edit_menu="$menu"
    xdotool key --clearmodifiers Right
    wait_for_menus 1 "$edit_menu"
    read_menu 3
    [ "$(grep -c . <<<"$runs")" -eq 3 ] || fail "View shows other than its three filters: $runs"
    # The two filters not chosen begin at their labels; the chosen one's mark lies well left of them.
    read -r _ _ label_left <<<"$(sed -n 1p <<<"$runs")"
    read -r _ _ second_left <<<"$(sed -n 2p <<<"$runs")"
    read -r _ _ mark_left <<<"$(sed -n 3p <<<"$runs")"
    [ "$second_left" -ge $((label_left - 2)) ] && [ "$second_left" -le $((label_left + 2)) ] ||
        fail "Outstanding Only begins at $second_left, Reconciled Only at $label_left: $runs"
    [ "$mark_left" -le $((label_left - 12)) ] ||
        fail "no check mark left of Reconciled & Outstanding: it begins at $mark_left, the labels at $label_left"
    while read -r top bottom left; do
        [ "$left" -ge $((label_left - 2)) ] ||
            fail "File's item at rows $top-$bottom shows something at $left, left of the labels ($label_left)"
    done <<<"$file_runs"
    keys Escape
    quit_penwick
    ;;
orphan)
    seed <<'EOF'
account|Checking|100|scope=all
account|Savings|0|scope=all
transaction|Checking|today-2|ATM|Cash|50
transaction|Checking|today+3||Orphan|-20.25
transaction|Checking|today+5||Rent|-30
transaction|Savings|today-1||Interest|5
EOF
    damage_store "UPDATE z_transaction SET z_account_id = 999 WHERE z_description = 'Orphan'"
    [ "$(query "$store" "PRAGMA integrity_check")" = ok ] || fail "the damaged store fails its integrity check"

    start_penwick
    keys ctrl+d
    fill_sheet "" "" Paycheck 100
    wait_for_store "SELECT z_description, z_balance FROM z_transaction WHERE z_account_id = 1 ORDER BY z_sortorder" \
        "$(printf 'Cash|150.0\nPaycheck|250.0\nRent|220.0')"
    choose_verify_accounts
    find_dialog '^Verify Accounts$'
    dismiss_dialog
    wait_for_no_sheet
    kill -0 "$pid" 2>/dev/null || fail "the program ended during Verify Accounts"
    quit_penwick
    # No link is stored as 0 (or NULL).
    orphan="$(query "$store" "SELECT z_account_id, COALESCE(z_nexttransaction_id, 0) | COALESCE(z_previoustransaction_id, 0)
        FROM z_transaction WHERE z_description = 'Orphan'")"
    [ "$orphan" = "999|0" ] || fail "the row without account is gone or still linked: '$orphan'"
    today="$(date +%F)"
    expect_dump --balances <<EOF
account|Checking|220.00|1
transaction|Checking|$(date -d '-2 days' +%F)|ATM|Cash|50.00|-|$(date -d '-2 days' +%F)||-|-|balance=150.00|order=0
transaction|Checking|$today||Paycheck|100.00|-|$today||-|-|balance=250.00|order=1
transaction|Checking|$(date -d '+5 days' +%F)||Rent|-30.00|-|$(date -d '+5 days' +%F)||-|-|balance=220.00|order=2
account|Savings|5.00|2
transaction|Savings|$(date -d '-1 day' +%F)||Interest|5.00|-|$(date -d '-1 day' +%F)||-|-|balance=5.00|order=0
EOF
    ;;
*) unknown_mode "$mode" ;;
esac
echo "PASS"
