#!/usr/bin/env bash
# GUI smoke test of the batch change window of the real penwick program, on a store seeded by the test-only store
# tool (StoreTool.cpp) and read back by it and by the SQLite reader (SqlQuery.cpp).
#
#   batch_smoke.sh PENWICK STORE_TOOL SQL_QUERY
#       The register of "Checking" shows four rows of different amounts, one of them the side of a transfer with
#       "Savings", whose side lies between two other rows of its own. A click on a row gives the list the focus,
#       Ctrl+A selects all four and Ctrl+I asks "Change Selected Transactions"; Return there opens the form window
#       "Batch Change" (406 x 295). A click into its amount field and "30" tick "Amount:"; Return presses OK: every
#       Checking row holds 30.00 and the transfer's side in Savings -30.00, and the running balances of both
#       accounts follow the new amounts row by row. Ctrl+Q quits with status 0 and no crash log.
#
# Status 77 means skipped (no display, no xdotool, or no ImageMagick import).
set -u

penwick="$1"
store_tool="$2"
sql_query="$3"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

# Checking shows all its rows whatever today's date (scope=all).
seed <<'EOF'
account|Checking|100|scope=all
account|Savings|0
transaction|Savings|2024-03-01||Opening|200
transaction|Checking|2024-03-02|ATM|Cash|50
transaction|Checking|2024-03-03|101|Grocer|-20.25
transfer|Checking|Savings|2024-03-04|T1|25
transaction|Checking|2024-03-05||Rent|-12.5
transaction|Savings|2024-03-06||Interest|1.5
EOF

# ---- the register ----

# The register's rows, 22 pixels high, begin below its column headers; the probes go into the description column.
first_row=206
row_height=22
list_x=600

# Prints the window row of the middle of the register's row (from 0).
row_y() { echo $((canvas_y - window_y + first_row + row_height * $1 + row_height / 2)); }

# Prints the register's first five rows as a pattern, "1" for a selected row, "0" for any other.
selection_pattern() {
    local row
    for row in 0 1 2 3 4; do
        if close_to "$(pixel_at $((window_x + list_x)) $((window_y + $(row_y "$row"))))" "$selected"; then
            printf 1
        else
            printf 0
        fi
    done
}

# Waits up to 5 seconds for the register to show the selection pattern.
expect_selection() {
    local seen=""
    for _ in $(seq 1 25); do
        screenshot
        seen="$(selection_pattern)"
        [ "$seen" = "$1" ] && return 0
        sleep 0.2
    done
    fail "the register's selected rows are $seen, expected $1"
}

# ---- the batch change window ----

# Points of the window: the amount field's frame is 85 x 22 at 157,109 (its tenth control); a click goes into its
# middle, since its edges are the entry's border and padding, which take no click. The option boxes of "Date:" and
# "Amount:" are probed inside their top-left corners, away from the tick. Below the type and description combo
# boxes (frames 20 high at 157,45 and 157,77) lies the window's background, as in the empty row above "Memo:".
amount_field_x=$((157 + 85 / 2))
amount_field_y=$((109 + 22 / 2))
box_x=27
date_box_y=20
amount_box_y=116
below_type_y=71
below_description_y=103
background_y=180

# Prints the colour at a point of the batch change window in the last screenshot.
batch_pixel() { pixel_at $((batch_x + $1)) $((batch_y + $2)); }

# Waits up to 5 seconds for the box of "Amount:" to look other than the unticked one of "Date:"; then checks that the
# combo boxes keep to their frames.
expect_amount_ticked() {
    local date_box="" amount_box="" background y
    for _ in $(seq 1 25); do
        screenshot
        date_box="$(batch_pixel "$box_x" "$date_box_y")"
        amount_box="$(batch_pixel "$box_x" "$amount_box_y")"
        close_to "$date_box" "$amount_box" || break
        sleep 0.2
    done
    close_to "$date_box" "$amount_box" && fail "typing left \"Amount:\" unticked (its box is $amount_box, as \"Date:\"'s)"
    background="$(batch_pixel 200 "$background_y")"
    for y in "$below_type_y" "$below_description_y"; do
        close_to "$(batch_pixel 200 "$y")" "$background" ||
            fail "a combo box reaches down to row $y of the window ($(batch_pixel 200 "$y"), not $background)"
    done
}

# ---- the run ----

start_penwick
main="$window"
xdotool mousemove --window "$main" "$list_x" "$(row_y 0)" click 1
expect_selection 10000
keys ctrl+a
expect_selection 11110
keys ctrl+i
find_window '^Change Selected Transactions$' dialog
dismiss_dialog

find_window '^Batch Change$' batch
geometry="$(xdotool getwindowgeometry "$batch" | sed -n 's/^ *Geometry: //p')"
[ "$geometry" = "406x295" ] || fail "the batch change window is $geometry, expected 406x295"
xdotool windowfocus "$batch" 2>/dev/null || true
xdotool mousemove --window "$batch" "$amount_field_x" "$amount_field_y" click 1
type_text 30
read -r batch_x batch_y <<<"$(position_of "$batch")"
expect_amount_ticked
keys_to "$batch" Return

wait_for_store "SELECT a.z_title, t.z_sortorder, t.z_amount, t.z_balance FROM z_transaction t
        JOIN z_account a ON a.z_account_id = t.z_account_id ORDER BY a.z_title, t.z_sortorder" \
    "Checking|0|30.0|130.0
Checking|1|30.0|160.0
Checking|2|30.0|190.0
Checking|3|30.0|220.0
Savings|0|200.0|200.0
Savings|1|-30.0|170.0
Savings|2|1.5|171.5"
window="$main"
quit_penwick
[ ! -e "$data/Crash Logs" ] || fail "penwick wrote a crash log: $(cat "$data/Crash Logs"/* 2>/dev/null)"

expect_dump <<'EOF'
account|Checking|220.00|1
transaction|Checking|2024-03-02|ATM|Cash|30.00|-|2024-03-02||-|-
transaction|Checking|2024-03-03|101|Grocer|30.00|-|2024-03-03||-|-
transaction|Checking|2024-03-04|T1|Transfer to Savings|30.00|-|2024-03-04||Savings|-
transaction|Checking|2024-03-05||Rent|30.00|-|2024-03-05||-|-
account|Savings|171.50|2
transaction|Savings|2024-03-01||Opening|200.00|-|2024-03-01||-|-
transaction|Savings|2024-03-04|T1|Transfer from Checking|-30.00|-|2024-03-04||Checking|-
transaction|Savings|2024-03-06||Interest|1.50|-|2024-03-06||-|-
EOF
echo "PASS"
