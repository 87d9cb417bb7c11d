#!/usr/bin/env bash
# GUI smoke test of the import assistant of the real penwick program, on a store seeded with the test-only store tool
# (one account "Checking", last selected), driven with xdotool and read back from the store and the screen.
#
#   import_smoke.sh unsupported PENWICK TOOL SQL_QUERY
#       File > Import... by keyboard (F10, then four Ups from Quit past Print... and Export), the assistant's sheet
#       shows; Return presses "Choose File...", and the path of a file named notes.txt, typed into the location of
#       GTK's open dialog (Ctrl+L), and Return choose it. Half a second after the check the result step shows its
#       heading and exactly one listed text ("Unsupported file type."), above "Finished"; the store holds the seeded
#       rows and is byte-identical. A click on "Finished" closes the sheet; Ctrl+Q quits with status 0, and the store
#       dumps as seeded.
#
#   import_smoke.sh qif PENWICK TOOL SQL_QUERY
#       The same road with the sample Bank.qif (tests/importing/fixtures): the result step lists two texts (an unknown
#       line type, the addresses not imported), the store holds the new account "Bank.qif" beside "Checking", and after
#       "Finished" and Ctrl+Q it dumps with the two imported transactions in day order and their running balances.
#
#   import_smoke.sh qif-bad PENWICK TOOL SQL_QUERY
#       Two imports in one run. A picture named x.qif: the result step lists three texts (nothing imported, the file's
#       format, not text) and the store is byte-identical. Then Bank.qif with an unreadable date ("Dxx/yy", "T10",
#       "^" as lines 16 to 18): three texts (that line, the unknown line type, the addresses) and the other two records
#       in the store.
#
# TOOL is penwick_store_tool (StoreTool.cpp), SQL_QUERY the test-only SQLite reader (SqlQuery.cpp). The update check
# goes to a loopback port where nothing listens, so nothing leaves the machine. Status 77 means skipped (no display, no
# xdotool, or no ImageMagick import).
set -u

mode="$1"
penwick="$2"
store_tool="$3"
sql_query="$4"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

# The assistant's sheet, centred over the window's canvas, and the places of its result step inside it: the heading
# at the top, the list from 170 to 340, and "Finished" at the bottom right, 20 from the sheet's right and bottom edges.
sheet_width=600
sheet_height=400
list_top=170
list_bottom=340
finished_from_right=52
finished_from_bottom=30

seed_store() {
    seed <<'EOF'
account|Checking|100|scope=all
transaction|Checking|2024-03-01|ATM|Cash|50
EOF
}

# Sets $sheet_x and $sheet_y, the screen point of the sheet's top-left corner.
place_sheet() {
    local window_height
    read -r _ window_height <<<"$(size_of "$window")"
    sheet_x=$((window_x + (window_width - sheet_width) / 2))
    sheet_y=$((canvas_y + (window_height - (canvas_y - window_y) - sheet_height) / 2))
}

# Waits up to 10 seconds for the result step: the heading above the list, ROWS (1 unless given) listed texts inside the
# list, and the button's caption below it, each a run of text rows in the sheet.
wait_for_result() {
    local rows="${1:-1}" runs tops top i
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before the result step showed"
        screenshot
        runs="$(dark_runs $((sheet_x + 10)) $((sheet_y + 5)) $((sheet_x + sheet_width - 10)) \
            $((sheet_y + sheet_height - 5)))"
        if [ "$(grep -c . <<<"$runs")" -eq $((rows + 2)) ]; then
            mapfile -t tops < <(cut -d' ' -f1 <<<"$runs")
            i=0
            for top in "${tops[@]}"; do
                if [ "$i" -eq 0 ]; then
                    [ "$top" -lt $((sheet_y + list_top)) ] || break
                elif [ "$i" -le "$rows" ]; then
                    [ "$top" -ge $((sheet_y + list_top)) ] && [ "$top" -lt $((sheet_y + list_bottom)) ] || break
                else
                    [ "$top" -ge $((sheet_y + list_bottom)) ] && return 0
                fi
                i=$((i + 1))
            done
        fi
        sleep 0.2
    done
    fail "the result step with $rows listed text(s) did not show; the text rows of the sheet: $(tr '\n' ';' <<<"$runs")"
}

# On the assistant's first step: Return presses "Choose File...", the sheet's default button, and the file's path is
# chosen in GTK's open dialog: Ctrl+L opens the dialog's location entry, the path is typed, Return opens it. Ctrl+L is
# let go only once the entry is ready, or the release reaches an entry not realized yet (a GTK critical); the entry's
# completion likewise gets a moment after the typing.
choose_file() {
    local main_window="$window"
    keys Return
    find_window '^Open$'
    xdotool windowfocus "$window" 2>/dev/null || true
    sleep 0.3
    xdotool keydown ctrl keydown l
    sleep 1
    xdotool keyup l keyup ctrl
    type_text "$1"
    sleep 1
    xdotool key --clearmodifiers Return
    window="$main_window"
}

# Clicks "Finished" on the result step and waits for the sheet to go.
click_finished() {
    xdotool mousemove $((sheet_x + sheet_width - finished_from_right)) \
        $((sheet_y + sheet_height - finished_from_bottom)) click 1
    wait_for_no_sheet
}

# File > Import... by keyboard (F10, then four Ups from Quit past Print... and Export), and the file chosen.
import_file() {
    open_menu_bar
    xdotool key --clearmodifiers Up Up Up Up Return
    wait_for_sheet
    choose_file "$1"
}

fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/../importing/fixtures" && pwd)"

case "$mode" in
unsupported)
    seed_store
    "$store_tool" dump --balances "$store" >"$work/seeded" || fail "dump ended with status $?"
    cp "$store" "$work/before.sqlite"
    printf 'not an import\n' >"$work/notes.txt"
    start_penwick
    place_sheet

    open_menu_bar
    xdotool key --clearmodifiers Up Up Up Up Return
    wait_for_sheet
    choose_file "$work/notes.txt"
    wait_for_result
    # The store tool cannot open a store the program holds; the SQLite reader can.
    [ "$(query "$store" "SELECT count(*) FROM z_account") $(query "$store" "SELECT count(*) FROM z_transaction")" = \
        "1 1" ] || fail "the store holds other rows"
    cmp -s "$store" "$work/before.sqlite" || fail "the store file is not byte-identical"

    click_finished
    quit_penwick
    expect_dump --balances <"$work/seeded"
    ;;
qif)
    seed_store
    cp "$fixtures/Bank.qif" "$work/Bank.qif"
    start_penwick
    place_sheet
    import_file "$work/Bank.qif"
    wait_for_result 2
    wait_for_store "SELECT z_title FROM z_account ORDER BY z_account_id" "$(printf 'Checking\nBank.qif')"
    click_finished
    quit_penwick
    expect_dump --balances <<'EOF'
account|Bank.qif|1454.80|2
transaction|Bank.qif|1999-12-31||Paycheck|1500.00|-|1999-12-31||-|-|balance=1500.00|order=0
transaction|Bank.qif|2005-01-05|101|Grocery Store|-45.20|2005-01-05|2005-01-05||-|-|balance=1454.80|order=1
account|Checking|150.00|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
EOF
    ;;
qif-bad)
    seed_store
    printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01' >"$work/x.qif"
    awk 'NR == 16 { print "Dxx/yy"; print "T10"; print "^" } { print }' "$fixtures/Bank.qif" >"$work/Bank.qif"
    [ "$(sed -n 16p "$work/Bank.qif")" = "Dxx/yy" ] || fail "the unreadable date is not line 16"
    cp "$work/x.qif" "$work/x-before.qif"
    cp "$store" "$work/before.sqlite"
    start_penwick
    place_sheet
    import_file "$work/x.qif"
    wait_for_result 3
    cmp -s "$store" "$work/before.sqlite" || fail "the store file is not byte-identical after the picture"
    cmp -s "$work/x.qif" "$work/x-before.qif" || fail "reading changed the picture"
    click_finished

    import_file "$work/Bank.qif"
    wait_for_result 3
    wait_for_store "SELECT group_concat(z_description, ',') FROM (SELECT t.z_description FROM z_transaction t JOIN \
z_account a ON a.z_account_id = t.z_account_id WHERE a.z_title = 'Bank.qif' ORDER BY t.z_sortorder)" \
        "Paycheck,Grocery Store"
    click_finished
    quit_penwick
    ;;
*)
    unknown_mode "$mode"
    ;;
esac
