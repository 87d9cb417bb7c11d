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
#   import_smoke.sh version2 PENWICK TOOL SQL_QUERY
#       File > Import... and Budget.pwk, a version-2 document of two rows, one row whose amount reads in no form and
#       two schedules, chosen as above. The result step lists exactly one text (the row left out); the store holds
#       the new account "Budget" with its two rows and the one occurrence of its due schedule, which has ended, and
#       the schedule due in 2099 untouched. A click on "Finished" closes the sheet; Ctrl+Q quits with status 0.
#
#   import_smoke.sh csv PENWICK TOOL SQL_QUERY
#       checking.csv (CR LF; a header row, a row without a date, one without an amount, a check number 12A) chosen as
#       above leads to the column mapping step; each column's kind is chosen in its menu with the mouse (Event Date,
#       Description, Amount, Check Number), "Skip first row" is clicked, and Return presses "Next". The store gets the
#       account checking.csv with its rows in date order and their balances (the undated row on the day of the import),
#       and the result step lists the three warnings; "Finished" closes the sheet and Ctrl+Q quits with status 0.
#
#   import_smoke.sh qif PENWICK TOOL SQL_QUERY
#       The same road with the sample Bank.qif (tests/importing/fixtures): the result step lists three texts (the
#       record of addresses left out, an unknown line type, the addresses not imported), the store holds the new
#       account "Bank.qif" beside "Checking", and after "Finished" and Ctrl+Q it dumps with the three imported
#       transactions (one of 0.00) in day order and their running balances.
#
#   import_smoke.sh qif-bad PENWICK TOOL SQL_QUERY
#       Two imports in one run. A picture named x.qif: the result step lists three texts (nothing imported, the file's
#       format, not text) and the store is byte-identical. Then Bank.qif with an unreadable date ("Dxx/yy", "T10",
#       "^" as lines 16 to 18): five texts (that record and its date, the record of addresses, the unknown line type,
#       the addresses) and the other three records in the store.
#
#   import_smoke.sh qif-de PENWICK TOOL SQL_QUERY
#       The program started with German numbers, money and dates (LANG=de_DE.UTF-8, messages in English) imports
#       Konto.qif as a German machine writes it: dates day first ("03.02.2024"), amounts with a decimal comma
#       ("-1.234,56") and "1.000" a thousand. The result step lists no text; the store holds the four rows in day
#       order, their running balances ending at 1252.94.
#
#   import_smoke.sh keys PENWICK TOOL SQL_QUERY
#       Two imports in one run, each result step closed from the keyboard: notes.txt ("Unsupported file type.") with
#       Return, then Bank.qif (three texts, its records stored) with Escape; Ctrl+Q quits with status 0.
#
#   import_smoke.sh v3 PENWICK TOOL SQL_QUERY
#       Accounts.pwkd, a version-3 document (tests/importing/fixtures): the result step lists one text (its undated row
#       was reset to today); the store holds "Checking" and "Savings" beside the seeded account, the transfer's two
#       halves naming each other's account, Savings' balances from its opening 100, the row posted by the schedule
#       and the schedule of kind "soon" in months. The document is byte-identical and nothing lies beside it.
#
#   import_smoke.sh v3-bad PENWICK TOOL SQL_QUERY
#       Two imports in one run. A text file named x.pwkd: "Cannot verify version: error 3" alone, the store
#       byte-identical. Then Accounts.pwkd with the event date "soon" on its Gym row: imported, that row on today,
#       three texts (the unreadable date by table and row, and each undated row reset to today).
#
#   import_smoke.sh v33 PENWICK TOOL SQL_QUERY
#       Household.pwkd, a version-3.3 document whose categories form a loop and whose monthly schedule steps 0 months:
#       imported without a hang, the loop's one text listed; the accounts, balances and the schedule, posted once and
#       ended, in the store; categories and splits stay behind. The document is byte-identical, alone in its folder.
#
#   import_smoke.sh v33-half|v33-noschedule PENWICK TOOL SQL_QUERY
#       Household.pwkd cut to half its size (SQLite cannot read its tables, so it has no version: "Cannot verify
#       version: error 3"), or without its "schedule" table ("Nothing was imported." and the missing table): refused
#       on screen, the store and the document byte-identical. One refusal a run: after a second refused import in the
#       same run LeakSanitizer reports 104 bytes that GIO keeps (whatever the file), with stacks that end inside GIO;
#       unwound in full they end in GLib, which the program's suppressions let through.
#
#   import_smoke.sh v33-soon PENWICK TOOL SQL_QUERY
#       Household.pwkd with the event date "soon" on a row: imported, that row on today, three texts listed (the
#       unreadable date by table and row, the row reset to today, the categories' loop).
#
#   import_smoke.sh qif-long PENWICK TOOL SQL_QUERY
#       Long.qif: one readable record, then 10,000 whose dates read in no form ("Dxx/yy"), each listed with its date.
#       The result step shows within two minutes (its time is measured by the import benchmark, not here), its list
#       full of texts from under the heading down to "Finished"; End and then Home, from the keyboard, show other
#       texts and the first ones again; a click on "Finished" closes the sheet, the store holds the one record, and
#       Ctrl+Q quits with status 0.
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
# at the top, the list from under it (55) to 340, and "Finished" at the bottom right, 20 from the sheet's right and
# bottom edges.
sheet_width=600
sheet_height=400
list_top=50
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

# A digest of the dark pixels of the result step's list left of its scroll bar (which shows and fades by itself), to
# tell whether it shows other texts.
list_digest() {
    od -An -v -tu1 -w3 -j $((pixels_at + (sheet_y + list_top) * screen_width * 3)) \
        -N $(((list_bottom - list_top) * screen_width * 3)) "$work/screen.ppm" |
        awk -v width="$screen_width" -v x0=$((sheet_x + 10)) -v x1=$((sheet_x + sheet_width - 40)) '
            { x = (NR - 1) % width }
            x >= x0 && x <= x1 && $1 <= 208 && $2 <= 208 && $3 <= 208 { print x, int((NR - 1) / width) }' | md5sum
}

# Joins the runs of dark_runs on standard input that lie at most 4 pixel rows apart: the lines of one wrapped text,
# which stand closer together than two texts of a list.
join_wrapped_lines() {
    awk '$1 - bottom <= 5 && NR > 1 { bottom = $2; next }
        NR > 1 { print top, bottom, left }
        { top = $1; bottom = $2; left = $3 }
        END { if (NR > 0) print top, bottom, left }'
}

# Waits up to 10 seconds for the result step: the heading above the list, ROWS (1 unless given) listed texts inside the
# list, and the button's caption below it, each a run of text rows in the sheet (a wrapped text's lines count as one).
wait_for_result() {
    local rows="${1:-1}" runs tops top i
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before the result step showed"
        screenshot
        runs="$(dark_runs $((sheet_x + 10)) $((sheet_y + 5)) $((sheet_x + sheet_width - 10)) \
            $((sheet_y + sheet_height - 5)) | join_wrapped_lines)"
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

# ---- checking.csv through the column mapping step ----
# The mapping step's text rows in the sheet: the heading, one a column (its kind menu and grey samples), the two
# checkboxes and the buttons. Waits up to 10 seconds for them and sets $mapping_runs ("TOP BOTTOM LEFT" a line).
wait_for_mapping_step() {
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before the column mapping step showed"
        screenshot
        mapping_runs="$(dark_runs $((sheet_x + 10)) $((sheet_y + 5)) $((sheet_x + sheet_width - 10)) \
            $((sheet_y + sheet_height - 5)))"
        [ "$(grep -c . <<<"$mapping_runs")" -eq "$1" ] && return 0
        sleep 0.2
    done
    fail "the column mapping step with $1 text rows did not show; its rows: $(tr '\n' ';' <<<"$mapping_runs")"
}

# Clicks the kind menu of the column mapping step's row at the text run $1 and, in the menu that opens, the item at the
# menu's text run $2 (the empty first item has none, so "Event Date" is run 1). Waits for the menu to go.
choose_kind() {
    local top bottom x y width height items item_top item_bottom
    read -r top bottom _ <<<"$(sed -n "$1p" <<<"$mapping_runs")"
    xdotool mousemove $((sheet_x + 30)) $(((top + bottom) / 2)) click 1
    wait_for_menus 1
    wait_until_placed "$menu"
    for _ in $(seq 1 25); do
        screenshot
        items="$(dark_runs $((x + 1)) $((y + 1)) $((x + width - 2)) $((y + height - 2)))"
        [ "$(grep -c . <<<"$items")" -ge 6 ] && break
        sleep 0.2
    done
    read -r item_top item_bottom _ <<<"$(sed -n "$2p" <<<"$items")"
    [ -n "$item_bottom" ] || fail "the kind menu shows no item $2: $(tr '\n' ';' <<<"$items")"
    xdotool mousemove $((x + width / 2)) $(((item_top + item_bottom) / 2)) click 1
    for _ in $(seq 1 25); do
        [ -z "$(other_windows)" ] && return 0
        sleep 0.2
    done
    fail "the kind menu did not close"
}

# Waits up to 10 seconds for the result step to list $1 texts between its heading and "Finished".
wait_for_listed() {
    local runs
    for _ in $(seq 1 50); do
        screenshot
        runs="$(dark_runs $((sheet_x + 10)) $((sheet_y + list_top)) $((sheet_x + sheet_width - 10)) \
            $((sheet_y + list_bottom)) | join_wrapped_lines)"
        [ "$(grep -c . <<<"$runs")" -eq "$1" ] && return 0
        sleep 0.2
    done
    fail "the result step does not list $1 texts; its rows: $(tr '\n' ';' <<<"$runs")"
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
csv)
    seed_store
    printf 'Date,Desc,Amount,Check\r\n2014-03-02,Coffee,-3.50,\r\n2014-03-01,Salary,1000.00,\r\n,Mystery,5,12A\r\n%s\r\n' \
        '2014-03-03,Fee,,0012' >"$work/checking.csv"
    start_penwick
    place_sheet

    open_menu_bar
    xdotool key --clearmodifiers Up Up Up Up Return
    wait_for_sheet
    choose_file "$work/checking.csv"
    # The heading, four columns, two checkboxes, the buttons.
    wait_for_mapping_step 8
    choose_kind 2 1 # Date: "Event Date"
    choose_kind 3 2 # Desc: "Description"
    choose_kind 4 3 # Amount: "Amount"
    choose_kind 5 4 # Check: "Check Number"
    read -r top bottom left <<<"$(sed -n 6p <<<"$mapping_runs")"
    xdotool mousemove $((left + 5)) $(((top + bottom) / 2)) click 1 # "Skip first row"
    sleep 0.3
    keys Return
    wait_for_store "SELECT count(*) FROM z_transaction" 5
    wait_for_store "SELECT group_concat(r, ';') FROM (SELECT date(t.z_eventdate) || ' ' || t.z_amount || ' ' || \
t.z_balance || ' ' || t.z_mode || ' ' || t.z_type || ' ' || t.z_description AS r FROM z_transaction t JOIN z_account a \
ON a.z_account_id = t.z_account_id WHERE a.z_title = 'checking.csv' ORDER BY t.z_sortorder)" \
        "2014-03-01 1000.0 1000.0 1  Salary;2014-03-02 -3.5 996.5 2  Coffee;2014-03-03 0.0 996.5 2 12 Fee;\
$(date -u +%F) 5.0 1001.5 1  Mystery"
    # "Some dates were missing, used current date", "Some entries did not have amount entered", "Found non-numeric
    # check number entries".
    wait_for_listed 3
    click_finished
    quit_penwick
    "$store_tool" dump --balances "$store" >"$work/dump" || fail "dump ended with status $?"
    grep -q 'checking.csv' "$work/dump" || fail "the dump has no account checking.csv: $(cat "$work/dump")"
    ;;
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
version2)
    seed_store
    # Lines end with CR, as the documents were written; \001 starts a tagged line. The schedule that runs once is due
    # long before any day the test runs on, the other long after.
    printf '%s\r' 'versiononepasswordblocker' $'\001KEYVnickname=Budget' $'\001SIGNpenwickData' \
        $'\001SCHD<SHLD desc="Loan" amt="-100" next="2024-01-15" unit="2" schint="1" runsleft="1" conf="1">' \
        $'\001SCHD<SHLD nick="Rent" desc="Rent for the flat" amt="-850" next="2099-01-15" unit="2" schint="1" runsleft="-1" type="EFT">' \
        $'DEP\t2024-01-02\tPaycheck\t1500.00\t0\t\t1\t0\t0\t0' \
        $'101\t2024-01-05\tGrocery Store\t-45.20\t1\tweekly\t1\t0\t0\t0' \
        $'ATM\t2024-01-06\tCash\t1,5' >"$work/Budget.pwk"
    start_penwick
    place_sheet

    open_menu_bar
    xdotool key --clearmodifiers Up Up Up Up Return
    wait_for_sheet
    choose_file "$work/Budget.pwk"
    wait_for_result
    wait_for_store "SELECT count(*) FROM z_account WHERE z_title = 'Budget'" 1
    wait_for_store "SELECT count(*) FROM z_transaction" 4

    click_finished
    quit_penwick
    expect_dump --balances <<'EOF'
account|Budget|1354.80|2
transaction|Budget|2024-01-02|DEP|Paycheck|1500.00|-|2024-01-02||-|-|balance=1500.00|order=0
transaction|Budget|2024-01-05|101|Grocery Store|-45.20|2024-01-05|2024-01-05|weekly|-|-|balance=1454.80|order=1
transaction|Budget|2024-01-15||Loan|-100.00|-|2024-01-15||-|-|balance=1354.80|order=2
schedule|Budget|-||Loan|-100.00|title=Loan|mode=withdrawal|transfer=-|every=1:months|count=0|kind=dated|advance=0|autoconfirm=yes|posted=no|enabled=yes|memo=
schedule|Budget|2099-01-15|EFT|Rent for the flat|-850.00|title=Rent|mode=withdrawal|transfer=-|every=1:months|count=-1|kind=dated|advance=0|autoconfirm=no|posted=no|enabled=yes|memo=
account|Checking|150.00|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
EOF
    ;;
qif)
    seed_store
    cp "$fixtures/Bank.qif" "$work/Bank.qif"
    start_penwick
    place_sheet
    import_file "$work/Bank.qif"
    wait_for_result 3
    wait_for_store "SELECT z_title FROM z_account ORDER BY z_account_id" "$(printf 'Checking\nBank.qif')"
    click_finished
    quit_penwick
    expect_dump --balances <<'EOF'
account|Bank.qif|1454.80|2
transaction|Bank.qif|1998-03-15||Zero|0.00|-|1998-03-15||-|-|balance=0.00|order=0
transaction|Bank.qif|1999-12-31||Paycheck|1500.00|-|1999-12-31||-|-|balance=1500.00|order=1
transaction|Bank.qif|2005-01-05|101|Grocery Store|-45.20|2005-01-05|2005-01-05||-|-|balance=1454.80|order=2
account|Checking|150.00|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
EOF
    ;;
keys)
    seed_store
    printf 'not an import\n' >"$work/notes.txt"
    cp "$fixtures/Bank.qif" "$work/Bank.qif"
    start_penwick
    place_sheet
    import_file "$work/notes.txt"
    wait_for_result
    keys Return
    wait_for_no_sheet

    import_file "$work/Bank.qif"
    wait_for_result 3
    wait_for_store "SELECT z_title FROM z_account ORDER BY z_account_id" "$(printf 'Checking\nBank.qif')"
    keys Escape
    wait_for_no_sheet
    quit_penwick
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
    wait_for_result 5
    wait_for_store "SELECT group_concat(z_description, ',') FROM (SELECT t.z_description FROM z_transaction t JOIN \
z_account a ON a.z_account_id = t.z_account_id WHERE a.z_title = 'Bank.qif' ORDER BY t.z_sortorder)" \
        "Zero,Paycheck,Grocery Store"
    click_finished
    quit_penwick
    ;;
qif-de)
    seed_store
    printf '%s\n' '!Type:Bank' 'D15.01.2024' 'T1.500,00' 'PGehalt' '^' 'D04.02.2024' 'T-12,50' 'PBäcker' 'C*' '^' \
        'D03.02.2024' 'T-1.234,56' 'PMiete' 'N101' '^' 'D05.02.2024' 'T1.000' 'PBonus' '^' >"$work/Konto.qif"
    # German numbers, money and dates; GTK's dialogs keep their English titles.
    unset LC_ALL
    export LANG=de_DE.UTF-8 LC_MESSAGES=en_US.UTF-8
    start_penwick
    export LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8
    unset LC_MESSAGES
    place_sheet
    import_file "$work/Konto.qif"
    wait_for_result 0
    wait_for_store "SELECT group_concat(r, ';') FROM (SELECT date(t.z_eventdate) || ' ' || t.z_amount || ' ' || \
t.z_balance AS r FROM z_transaction t JOIN z_account a ON a.z_account_id = t.z_account_id WHERE a.z_title = \
'Konto.qif' ORDER BY t.z_sortorder)" \
        "2024-01-15 1500.0 1500.0;2024-02-03 -1234.56 265.44;2024-02-04 -12.5 252.94;2024-02-05 1000.0 1252.94"
    click_finished
    quit_penwick
    expect_dump --balances <<'EOF'
account|Checking|150.00|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
account|Konto.qif|1252.94|2
transaction|Konto.qif|2024-01-15||Gehalt|1500.00|-|2024-01-15||-|-|balance=1500.00|order=0
transaction|Konto.qif|2024-02-03|101|Miete|-1234.56|-|2024-02-03||-|-|balance=265.44|order=1
transaction|Konto.qif|2024-02-04||Bäcker|-12.50|2024-02-04|2024-02-04||-|-|balance=252.94|order=2
transaction|Konto.qif|2024-02-05||Bonus|1000.00|-|2024-02-05||-|-|balance=1252.94|order=3
EOF
    ;;
v3)
    seed_store
    mkdir -p "$work/documents"
    cp "$fixtures/Accounts.pwkd" "$work/documents/Accounts.pwkd"
    start_penwick
    place_sheet
    import_file "$work/documents/Accounts.pwkd"
    # "A missing date was reset to today."
    wait_for_result 1
    wait_for_store "SELECT group_concat(z_title, ',') FROM (SELECT z_title FROM z_account ORDER BY z_account_id)" \
        "Checking,Checking,Savings"
    click_finished
    quit_penwick
    cmp -s "$fixtures/Accounts.pwkd" "$work/documents/Accounts.pwkd" || fail "reading changed the document"
    [ "$(ls "$work/documents")" = "Accounts.pwkd" ] || fail "files beside the document: $(ls "$work/documents")"
    today="$(date -u +%F)"
    expect_dump --balances <<EOF
account|Checking|150.00|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
account|Checking|-50.00|2
transaction|Checking|2014-03-01|TXFR|Transfer To Savings|-50.00|-|2014-03-01||Savings|-|balance=-50.00|order=0
transaction|Checking|2014-03-05|101|Gym|-12.50|2014-03-06|-|March|-|-|balance=-50.00|order=1
schedule|Checking|2014-04-05|EFT|Gym|-12.50|title=Gym|mode=withdrawal|transfer=-|every=1:months|count=-1|kind=soon|advance=3|autoconfirm=yes|posted=no|enabled=yes|memo=monthly
account|Savings|170.00|3
transaction|Savings|2014-03-01|TXFR|Transfer From Checking|50.00|-|2014-03-01||Checking|-|balance=150.00|order=0
transaction|Savings|$today|INT|Interest|20.00|-|2014-02-20||-|-|balance=170.00|order=1
EOF
    ;;
v3-bad)
    seed_store
    mkdir -p "$work/documents"
    printf 'Date,Amount\n2014-03-01,5\n' >"$work/documents/x.pwkd"
    cp "$fixtures/Accounts.pwkd" "$work/documents/Soon.pwkd"
    "$sql_query" --write "$work/documents/Soon.pwkd" "UPDATE trans_entry SET event_date = 'soon' WHERE id = 3" ||
        fail "could not change the document"
    cp "$work/documents/x.pwkd" "$work/x-before.pwkd"
    cp "$work/documents/Soon.pwkd" "$work/soon-before.pwkd"
    cp "$store" "$work/before.sqlite"
    start_penwick
    place_sheet
    import_file "$work/documents/x.pwkd"
    # "Cannot verify version: error 3"
    wait_for_result 1
    cmp -s "$store" "$work/before.sqlite" || fail "the store file is not byte-identical after the text file"
    click_finished

    import_file "$work/documents/Soon.pwkd"
    # The unreadable date and each undated row reset to today.
    wait_for_result 3
    wait_for_store "SELECT group_concat(d, ',') FROM (SELECT date(z_eventdate) AS d FROM z_transaction WHERE \
z_description IN ('Gym', 'Interest') ORDER BY z_description)" "$(date -u +%F),$(date -u +%F)"
    click_finished
    quit_penwick
    cmp -s "$work/documents/x.pwkd" "$work/x-before.pwkd" || fail "reading changed the text file"
    cmp -s "$work/documents/Soon.pwkd" "$work/soon-before.pwkd" || fail "reading changed the document"
    [ "$(ls "$work/documents" | tr '\n' ' ')" = "Soon.pwkd x.pwkd " ] ||
        fail "files beside the documents: $(ls "$work/documents")"
    ;;
v33)
    seed_store
    mkdir -p "$work/documents"
    cp "$fixtures/Household.pwkd" "$work/documents/Household.pwkd"
    start_penwick
    place_sheet
    import_file "$work/documents/Household.pwkd"
    # The categories' loop.
    wait_for_result 1
    wait_for_store "SELECT group_concat(z_title, ',') FROM (SELECT z_title FROM z_account ORDER BY z_account_id)" \
        "Checking,Checking,savings"
    click_finished
    quit_penwick
    cmp -s "$fixtures/Household.pwkd" "$work/documents/Household.pwkd" || fail "reading changed the document"
    [ "$(ls "$work/documents")" = "Household.pwkd" ] || fail "files beside the document: $(ls "$work/documents")"
    expect_dump --balances <<'EOF'
account|Checking|150.00|1
transaction|Checking|2024-03-01|ATM|Cash|50.00|-|2024-03-01||-|-|balance=150.00|order=0
account|Checking|-85.50|2
transaction|Checking|2015-03-01|TXFR|Transfer To savings|-50.00|-|2015-03-01||savings|-|balance=-50.00|order=0
transaction|Checking|2015-03-02|101|Hardware store|-35.50|-|2015-03-02|paint|-|-|balance=-85.50|order=1
transaction|Checking|2015-03-15|EFT|Rent|-900.00|-|-||-|-|balance=-85.50|order=2
schedule|Checking|-|EFT|Rent|-900.00|title=Rent|mode=withdrawal|transfer=-|every=0:months|count=-1|kind=dated|advance=0|autoconfirm=no|posted=no|enabled=yes|memo=
account|savings|150.00|3
transaction|savings|2015-03-01|TXFR|Transfer From Checking|50.00|-|2015-03-01||Checking|-|balance=150.00|order=0
EOF
    ;;
v33-half | v33-noschedule)
    seed_store
    mkdir -p "$work/documents"
    if [ "$mode" = v33-half ]; then
        size="$(stat -c %s "$fixtures/Household.pwkd")"
        head -c $((size / 2)) "$fixtures/Household.pwkd" >"$work/documents/Household.pwkd"
        # SQLite cannot read the cut document's tables: no version to check, "Cannot verify version: error 3".
        listed=1
    else
        cp "$fixtures/Household.pwkd" "$work/documents/Household.pwkd"
        "$sql_query" --write "$work/documents/Household.pwkd" "DROP TABLE schedule" || fail "could not change the document"
        # "Nothing was imported." and the missing table.
        listed=2
    fi
    cp "$work/documents/Household.pwkd" "$work/before.pwkd"
    cp "$store" "$work/before.sqlite"
    start_penwick
    place_sheet
    import_file "$work/documents/Household.pwkd"
    wait_for_result "$listed"
    cmp -s "$store" "$work/before.sqlite" || fail "the store file is not byte-identical after the refused document"
    click_finished
    quit_penwick
    cmp -s "$work/documents/Household.pwkd" "$work/before.pwkd" || fail "reading changed the document"
    [ "$(ls "$work/documents")" = "Household.pwkd" ] || fail "files beside the document: $(ls "$work/documents")"
    ;;
v33-soon)
    seed_store
    mkdir -p "$work/documents"
    cp "$fixtures/Household.pwkd" "$work/documents/Soon.pwkd"
    "$sql_query" --write "$work/documents/Soon.pwkd" "UPDATE trans_entry SET event_date = 'soon' WHERE id = 3" ||
        fail "could not change the document"
    cp "$work/documents/Soon.pwkd" "$work/soon-before.pwkd"
    start_penwick
    place_sheet
    import_file "$work/documents/Soon.pwkd"
    # The unreadable date, the row reset to today, the categories' loop.
    wait_for_result 3
    wait_for_store "SELECT date(z_eventdate) FROM z_transaction WHERE z_description = 'Hardware store'" \
        "$(date -u +%F)"
    click_finished
    quit_penwick
    cmp -s "$work/documents/Soon.pwkd" "$work/soon-before.pwkd" || fail "reading changed the document"
    [ "$(ls "$work/documents")" = "Soon.pwkd" ] || fail "files beside the document: $(ls "$work/documents")"
    ;;
qif-long)
    seed_store
    awk 'BEGIN { print "!Type:Bank"; print "D01/02/2024"; print "T5"; print "PFirst"; print "^"
        for (i = 0; i < 10000; i++) { print "Dxx/yy"; print "T10"; print "^" } }' >"$work/Long.qif"
    start_penwick
    place_sheet
    import_file "$work/Long.qif"
    # The heading above the list, rows of text all down the list, the caption of "Finished" below it.
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before the result step showed"
        screenshot
        runs="$(dark_runs $((sheet_x + 10)) $((sheet_y + 5)) $((sheet_x + sheet_width - 10)) \
            $((sheet_y + sheet_height - 5)))"
        listed="$(awk -v top=$((sheet_y + list_top)) -v bottom=$((sheet_y + list_bottom)) \
            '$1 >= top && $2 < bottom' <<<"$runs" | grep -c .)"
        [ "$(head -n 1 <<<"$runs" | cut -d' ' -f1)" -lt $((sheet_y + list_top)) ] 2>/dev/null &&
            [ "$(tail -n 1 <<<"$runs" | cut -d' ' -f1)" -ge $((sheet_y + list_bottom)) ] && [ "$listed" -ge 8 ] && break
        sleep 0.2
    done
    [ "${listed:-0}" -ge 8 ] || fail "the result step did not show a full list; the text rows: $(tr '\n' ';' <<<"$runs")"
    first="$(list_digest)"
    keys End
    sleep 1
    screenshot
    [ "$(list_digest)" != "$first" ] || fail "End did not scroll the list"
    keys Home
    sleep 1
    screenshot
    [ "$(list_digest)" = "$first" ] || fail "Home did not bring back the first texts"
    click_finished
    wait_for_store "SELECT group_concat(z_description, ',') FROM z_transaction t JOIN z_account a ON \
a.z_account_id = t.z_account_id WHERE a.z_title = 'Long.qif'" "First"
    quit_penwick
    ;;
*)
    unknown_mode "$mode"
    ;;
esac
