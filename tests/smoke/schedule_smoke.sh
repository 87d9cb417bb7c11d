#!/usr/bin/env bash
# GUI smoke test of the schedule screen of the real penwick program, on a store seeded with the test-only store
# tool (one account "Checking", last selected), driven with xdotool and read back from the store and the screen.
#
#   schedule_smoke.sh new PENWICK STORE_TOOL SQL_QUERY
#       A click on the account's "Schedule" entry, Ctrl+D, Tab, Tab, "Paycheck", Tab, "100", Return: the store
#       holds the schedule, due today, and the list shows one row; a click on "Transactions" leaves the screen,
#       which posts what fell due: the store holds the deposit +100.00 "Paycheck" dated today and the schedule
#       has no next date; Ctrl+Q quits with status 0.
#   schedule_smoke.sh delete PENWICK STORE_TOOL SQL_QUERY
#       With a monthly schedule seeded, due today (entered as penwick starts), a click on its row, Edit > Delete
#       through the menu bar by keyboard (F10), and Return in the dialog "Delete Scheduled Transactions": the store
#       holds no schedule and the list no row; the transaction it entered stays, unlinked.
#   schedule_smoke.sh unpostable PENWICK STORE_TOOL SQL_QUERY
#       A schedule due yesterday, confirmed when entered, whose amount no balance can hold beside Checking's 1.00:
#       penwick starts with a message box, before any main window; after Return the main window opens, and Ctrl+Q
#       quits with status 0. The store holds no transaction and the schedule disabled. The next start shows the main
#       window and no message.
#   schedule_smoke.sh print PENWICK STORE_TOOL SQL_QUERY
#       With two schedules seeded, due later, Ctrl+P on the schedule screen opens the desktop's print dialog; Down
#       and Return print on GTK's file printer into ~/output.pdf, which reads "Schedule for Checking", the totals and
#       both rows; Ctrl+Q then quits with status 0.
#
# Status 77 means skipped (no display, no xdotool, no ImageMagick import, or no poppler tools).
set -u

mode="$1"
penwick="$2"
store_tool="$3"
sql_query="$4"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

today="$(date +%F)"
# The schedule list's first row is striped in this colour; its probes go to the right of the account list, and its
# rows' text lies between the account list and the window's right edge. Its rows are as high as the account list's
# (both the theme's standard table row height).
stripe=E9F0F5
list_x=600
text_left=260
text_width=740

# ---- the schedule list ----

# Waits up to 10 seconds for the schedule screen's list and sets $list_top, the screen row where its first row
# begins (its first striped pixel below the toolbar and the column headers).
find_schedule_list() {
    wait_for_colour_in_column $((window_x + list_x)) "$canvas_y" $((canvas_y + 200)) "$stripe" \
        "no schedule list appeared"
    list_top="$found_y"
}

# True when the row ($1) of the schedule list in the screenshot shows text: a pixel with a channel below 100 (the
# backgrounds, stripes and lines are all lighter).
row_has_text() {
    local top=$((list_top + $1 * row_height + 2)) lines=$((row_height - 4))
    od -An -v -tu1 -w$((screen_width * 3)) -j $((pixels_at + (top * screen_width + window_x + text_left) * 3)) \
        -N $(((lines - 1) * screen_width * 3 + text_width * 3)) "$work/screen.ppm" |
        awk -v n=$((text_width * 3)) '{ for (i = 1; i <= n && i <= NF; i++) if ($i < 100) dark = 1 } END { exit !dark }'
}

# Waits up to 10 seconds for the schedule list to show exactly $1 rows (text in the first $1 rows, none in the next).
wait_for_rows() {
    local row ok
    for _ in $(seq 1 50); do
        screenshot
        ok=1
        for row in $(seq 0 "$1"); do
            if [ "$row" -lt "$1" ]; then row_has_text "$row" || ok=""; else row_has_text "$row" && ok=""; fi
        done
        [ -n "$ok" ] && return 0
        sleep 0.2
    done
    fail "the schedule list does not show $1 rows"
}

# Clicks the schedule list's first row and waits up to 5 seconds for it to show selected.
choose_first_row() {
    local y=$((list_top + row_height / 2))
    xdotool mousemove $((window_x + list_x)) "$y" click 1
    for _ in $(seq 1 25); do
        screenshot
        close_to "$(pixel_at $((window_x + list_x)) "$y")" "$selected" && return 0
        sleep 0.2
    done
    fail "a click did not select the schedule list's first row"
}

case "$mode" in
new)
    seed <<<"account|Checking|0"
    start_penwick
    expect_entry_selected "$transactions_entry"
    choose_entry "$schedule_entry"
    find_schedule_list
    wait_for_rows 0
    keys ctrl+d
    # The editor opens with today's date in the date field, which has the focus; Tab goes on to the type, the
    # description and the amount.
    fill_sheet "" "" Paycheck 100
    wait_for_store "SELECT z_description, z_amount, date(z_eventdate) FROM z_scheduledtransaction" \
        "Paycheck|100.0|$today"
    wait_for_rows 1
    [ "$(query "$store" "SELECT count(*) FROM z_transaction")" = 0 ] || fail "the schedule was posted on the screen"

    choose_entry "$transactions_entry"
    wait_for_store "SELECT z_description, z_amount, date(z_eventdate) FROM z_transaction" "Paycheck|100.0|$today"
    wait_for_store "SELECT z_eventdate IS NULL FROM z_scheduledtransaction" 1
    quit_penwick
    # Unconfirmed (no auto-confirm), the deposit leaves the balance as it was. The repeat rule off stores the count
    # 0 with the editor's default unit.
    expect_dump <<EOF
account|Checking|0.00|1
transaction|Checking|$today||Paycheck|100.00|-|-||-|-
schedule|Checking|-||Paycheck|100.00|title=|mode=deposit|transfer=-|every=1:months|count=0|kind=dated|advance=0|autoconfirm=no|posted=no|enabled=yes|memo=
EOF
    ;;
delete)
    # Due today, the monthly schedule is entered once when penwick starts, and stays for next month.
    seed <<'EOF'
account|Checking|0
schedule|Checking|today||Rent|-500|every=1:months
EOF
    start_penwick
    wait_for_store "SELECT z_description, z_amount, date(z_eventdate), z_scheduledtransaction_id FROM z_transaction" \
        "Rent|-500.0|$today|1"
    expect_entry_selected "$transactions_entry"
    choose_entry "$schedule_entry"
    find_schedule_list
    wait_for_rows 1
    choose_first_row
    # F10 opens File; Right moves to Edit, whose first enabled item is Delete (Undo to Paste are disabled).
    open_menu_bar
    xdotool key --clearmodifiers Right
    wait_for_menus 1 "$menu"
    xdotool key --clearmodifiers Down Return
    find_dialog '^Delete Scheduled Transactions$'
    dismiss_dialog
    wait_for_store "SELECT count(*) FROM z_scheduledtransaction" 0
    wait_for_rows 0
    # What the schedule entered stays, no longer linked to it.
    wait_for_store "SELECT z_description, coalesce(z_scheduledtransaction_id, 0) FROM z_transaction" "Rent|0"
    quit_penwick
    expect_dump <<EOF
account|Checking|0.00|1
transaction|Checking|$today||Rent|-500.00|-|-||-|-
EOF
    ;;
unpostable)
    seed <<'EOF'
account|Checking|1
schedule|Checking|today-1||Absurd|922337203685477|autoconfirm=yes
EOF
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_dialog
    [ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Penwick$' 2>/dev/null | grep -vx "$dialog")" ] ||
        fail "the main window opened before the message box"
    read -r dialog_width _ <<<"$(size_of "$dialog")"
    [ "$dialog_width" -lt 1024 ] || fail "the first window is $dialog_width pixels wide: the main window, not a box"
    dismiss_dialog
    find_window '^Penwick$'
    quit_penwick
    "$store_tool" dump "$store" >"$work/dump" || fail "dump ended with status $?"
    grep -q '^transaction|' "$work/dump" && fail "the failed posting left a transaction: $(cat "$work/dump")"
    grep -q '^schedule|Checking|.*|Absurd|.*|enabled=no|' "$work/dump" ||
        fail "the schedule is not disabled: $(cat "$work/dump")"

    start_penwick
    sleep 1
    [ -z "$(other_windows)" ] || fail "the second start showed another window beside the main window"
    quit_penwick
    ;;
print)
    for tool in pdfinfo pdftotext; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    # Only the file printer: no print server is asked, and nothing reaches a real printer. It writes into the folder
    # the program started in.
    export GTK_PRINT_BACKENDS=file
    cd "$HOME"
    seed <<'EOF'
account|Checking|0
schedule|Checking|today+5||Rent|-500|every=1:months
schedule|Checking|today+9||Paycheck|1200|every=1:months
EOF
    start_penwick
    expect_entry_selected "$transactions_entry"
    choose_entry "$schedule_entry"
    find_schedule_list
    wait_for_rows 2
    keys ctrl+p
    print_to_file
    pdftotext "$printed" "$work/printed.txt" || fail "pdftotext could not read $printed"
    for text in "Schedule for Checking" 'Total Deposits: \$1,200.00' 'Total Withdrawals: -\$500.00' Rent Paycheck; do
        grep -q "$text" "$work/printed.txt" 2>/dev/null || fail "the printed schedule lacks '$text'"
    done
    quit_penwick
    ;;
*) unknown_mode "$mode" ;;
esac
echo "PASS"
