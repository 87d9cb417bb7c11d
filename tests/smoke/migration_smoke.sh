#!/usr/bin/env bash
# GUI smoke test of the first-start migration of the real penwick program: an earlier installation generated in the
# private HOME, penwick started on an empty data folder, the store read back with the store tool and the settings
# with the SQLite reader.
#
#   migration_smoke.sh version3 PENWICK TOOL SQL_QUERY
#       A version-3 installation: the preference database (only "print_memo" true) and "Penwick Accounts.pwkd" with
#       the accounts A and B (a transaction and a schedule each), the remote-entry user bob and the PIN 73915. The
#       main window opens without a message; Ctrl+Q quits with status 0. The store dumps the two accounts with their
#       transactions and schedules; the settings hold print_memo, the user, remote entry off, the alternate row
#       colour on and the migration finished, the PIN where the remote-entry settings keep it, and the PIN in
#       nothing the program wrote to its output. The sources' SHA-256 sums and the folders' listings are unchanged.
#       A second start migrates nothing and keeps the two accounts.
#
#   migration_smoke.sh version3-left-behind PENWICK TOOL SQL_QUERY
#       The same document beside a preference file that is no database, and a folder named "Version" in the data
#       folder. A message names the folder and Return closes it; a second message says the preferences were not
#       carried over and Return closes it; the main window opens and Ctrl+Q quits. The store holds A and B, the
#       document's settings came over, print_memo did not, the migration is finished, the folder is as it was and no
#       crash log was written.
#
#   migration_smoke.sh version2-corrupt PENWICK TOOL SQL_QUERY
#       A version-2 installation whose folder holds Checking.pwk, Savings.PWK, notes.txt and a Broken.pwk that is no
#       account document. A message window says what failed; Return closes it and the main window opens; Ctrl+Q quits
#       with status 0; the store holds no account, the migration is not marked finished, and the sources are
#       unchanged. Without Broken.pwk the next start migrates the two accounts.
#
# TOOL is penwick_store_tool (StoreTool.cpp), SQL_QUERY the test-only SQLite reader (SqlQuery.cpp). The update check
# goes to a loopback port where nothing listens. Status 77 means skipped (no display or no xdotool).
set -u

mode="$1"
penwick="$2"
store_tool="$3"
sql_query="$4"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"

if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "SKIP: xdotool is not installed"; exit 77; fi
unset WAYLAND_DISPLAY

preferences="$XDG_CONFIG_HOME"
documents="$HOME/Documents"
mkdir -p "$documents"

# Runs SQL text on a new SQLite file.
make_database() {
    : >"$1"
    "$sql_query" --write "$1" "$2" >/dev/null || fail "could not write $1"
}

# Every file of the earlier installation with its SHA-256 sum, and every folder, sorted.
installation() {
    (cd "$HOME" && find .config Documents -type d | sort && find .config Documents -type f -print0 | sort -z |
        xargs -0 sha256sum)
}

# The update check goes nowhere.
before_first_start() {
    mkdir -p "$data"
    "$store_tool" settings "$data" update_check_address "http://127.0.0.1:9/" || fail "settings ended with status $?"
}

# Starts penwick, expects its main window without a message first, and quits it with Ctrl+Q.
start_and_quit() {
    start_penwick_quietly
    [ -z "$(other_windows)" ] || fail "a window besides the main window opened"
    quit_penwick
}

start_penwick_quietly() {
    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    find_window '^Penwick$'
}

# The setting's value, as the SQLite reader prints it.
expect_setting() {
    local seen
    seen="$(setting "$1")"
    [ "$seen" = "$2" ] || fail "the setting $1 is '$seen', expected '$2'"
}

# The version-3 document "Penwick Accounts.pwkd": accounts A and B with a transaction and a schedule each, the
# remote-entry user bob and the PIN 73915.
make_version3_document() {
    make_database "$documents/Penwick Accounts.pwkd" "
        CREATE TABLE account ( id integer primary key autoincrement, date_created timestamp, date_modified timestamp,
            sync_id string, sort_order integer, label string, init_balance currency );
        CREATE TABLE trans_entry ( id integer primary key autoincrement, account_id integer, date_created timestamp,
            date_modified timestamp, sync_id string, amount currentcy, confirm_date date, void_date date,
            transfer_id integer, description string, event_date date, sort_order integer, scheduled_id integer,
            memo string, posted_date date, balance currency, trans_type string, previous_id integer, next_id integer );
        CREATE TABLE schedule ( id integer primary key autoincrement, sync_id string, date_created timestamp,
            date_modified timestamp, transfer_account_id integer, account_id integer, adv_run integer,
            amount currency, confirm boolean, description string, enabled boolean, event_date date,
            event_type integer, memo string, nickname string, posted boolean, repeat_count integer,
            repeat_interval integer, repeat_type integer, type string );
        CREATE TABLE settings ( id integer primary key autoincrement, date_created date, date_modified date,
            syncid date, key string, value string );
        CREATE TABLE account_meta ( id integer primary key autoincrement, sync_id string, date_created timestamp,
            date_modified timestamp, key string, object_id integer, value_type integer, value string );
        CREATE TABLE trans_entry_meta ( id integer primary key autoincrement, sync_id string,
            date_created timestamp, date_modified timestamp, key string, object_id integer, value_type integer,
            value string );
        CREATE TABLE schedule_meta ( id integer primary key autoincrement, sync_id string, date_created timestamp,
            date_modified timestamp, key string, object_id integer, value_type integer, value string );
        INSERT INTO settings (key, value) VALUES ('version', '2'), ('syncentry_username', 'bob'),
            ('syncentry_securitypin', '73915');
        INSERT INTO account VALUES (1, '2013-05-01 10:00:00', '2013-05-01 10:00:00', '', 1, 'A', 100),
            (2, '2013-05-01 10:00:00', '2013-05-01 10:00:00', '', 2, 'B', 0);
        INSERT INTO trans_entry VALUES
            (5, 1, '2014-01-02 08:00:00', '2014-01-02 08:00:00', '', -25.5, '2014-01-02', NULL, 0, 'Groceries',
             '2014-01-02', 1, 0, '', NULL, 0, '', 0, 0),
            (7, 2, '2014-01-03 08:00:00', '2014-01-03 08:00:00', '', 40, '2014-01-03', NULL, 0, 'Refund',
             '2014-01-03', 1, 0, '', NULL, 0, '', 0, 0);
        INSERT INTO schedule VALUES
            (1, '', NULL, NULL, 0, 1, 0, -10, 0, 'Rent', 1, '2099-01-01', 0, '', 'Rent', 0, -1, 1, 2, ''),
            (2, '', NULL, NULL, 0, 2, 0, -20, 0, 'Gym', 1, '2099-02-01', 0, '', 'Gym', 0, -1, 1, 2, '');"
}

case "$mode" in
version3)
    make_database "$preferences/com.quenlo.penwick.preferences" \
        "CREATE TABLE properties ( id integer primary key autoincrement,key string, value string );
         INSERT INTO properties (key, value) VALUES ('print_memo', 'true');"
    make_version3_document
    installation >"$work/before"
    before_first_start

    start_and_quit
    "$store_tool" dump "$store" >"$work/dump" || fail "dump ended with status $?"
    grep -q '^account|A' "$work/dump" && grep -q '^account|B' "$work/dump" || fail "the store holds: $(cat "$work/dump")"
    grep -q 'Groceries' "$work/dump" && grep -q 'Refund' "$work/dump" || fail "no transactions: $(cat "$work/dump")"
    grep -q 'Rent' "$work/dump" && grep -q 'Gym' "$work/dump" || fail "no schedules: $(cat "$work/dump")"
    expect_setting print_memo 1
    expect_setting syncentry_username bob
    expect_setting syncentry_enabled 0
    expect_setting alternate_row_color_in_lists 1
    expect_setting migration_finished 1
    # Where the remote-entry settings keep the PIN: the settings table, or the keyring with the setting empty.
    pin="$(setting syncentry_securitypin)"
    if [ "$pin" != "73915" ] && command -v secret-tool >/dev/null; then
        secret-tool search --all user_name bob 2>/dev/null | grep -qx 'secret = 73915' ||
            fail "the PIN is neither in the settings nor in the keyring"
    else
        [ "$pin" = "73915" ] || fail "the setting syncentry_securitypin is '$pin'"
    fi
    ! grep -q 73915 "$work/stdout" "$work/stderr" || fail "the PIN reached the program's output"
    installation | diff "$work/before" - >&2 || fail "the earlier installation changed"

    cp "$work/dump" "$work/first-dump"
    start_and_quit
    "$store_tool" dump "$store" | diff "$work/first-dump" - >&2 || fail "the second start changed the store"
    ;;

version3-left-behind)
    # A preference file that is no database, and a folder named "Version" in the data folder.
    echo "not a database" >"$preferences/com.quenlo.penwick.preferences"
    make_version3_document
    installation >"$work/before"
    before_first_start
    mkdir -p "$data/Version/inside"

    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    window=""
    find_dialog
    dismiss_dialog Return
    find_dialog
    dismiss_dialog Return
    find_window '^Penwick$'
    [ -z "$(other_windows)" ] || fail "a third message opened"
    quit_penwick
    accounts="$(query "$store" "SELECT z_title FROM z_account ORDER BY 1" | tr '\n' ' ')"
    [ "$accounts" = "A B " ] || fail "the migration carried over '$accounts'"
    expect_setting print_memo ""
    expect_setting syncentry_username bob
    expect_setting migration_finished 1
    [ -d "$data/Version/inside" ] || fail "the folder named Version was changed"
    ! ls "$data/Crash Logs" >/dev/null 2>&1 || fail "a crash log was written"
    installation | diff "$work/before" - >&2 || fail "the earlier installation changed"
    ;;

version2-corrupt)
    # The preference file as the earlier version wrote it: tag records, nothing between them.
    printf '<RPReferenceData0100 key="kPrefCurrencySymbol" type="String" value="$">' \
        >"$preferences/Penwick Preferences"
    folder="$documents/Penwick Accounts"
    mkdir -p "$folder"
    document() {
        printf 'versiononepasswordblocker\r\001KEYVnickname=%s\r\001SIGNpenwickData\r' "$1"
        printf 'DEP\t2009-07-15\t%s\t%s\t1\t\t1\t0\t0\t0\r' "$2" "$3"
    }
    document Checking Paycheck 1500.00 >"$folder/Checking.pwk"
    document Savings Interest 2.50 >"$folder/Savings.PWK"
    echo "not a document" >"$folder/notes.txt"
    printf '\211PNG\r\n\032\n' >"$folder/Broken.pwk"
    installation >"$work/before"
    before_first_start

    "$penwick" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    window=""
    find_dialog
    dismiss_dialog Return
    find_window '^Penwick$'
    quit_penwick
    accounts="$(query "$store" "SELECT count(*) FROM z_account")"
    [ "$accounts" = "0" ] || fail "the refused migration left $accounts accounts"
    expect_setting migration_finished 0
    installation | diff "$work/before" - >&2 || fail "the earlier installation changed"

    rm "$folder/Broken.pwk"
    start_and_quit
    accounts="$(query "$store" "SELECT z_title FROM z_account ORDER BY 1" | tr '\n' ' ')"
    [ "$accounts" = "Checking Savings " ] || fail "the next start migrated '$accounts'"
    expect_setting migration_finished 1
    ;;

*)
    unknown_mode "$mode"
    ;;
esac
echo "PASS: $mode"
