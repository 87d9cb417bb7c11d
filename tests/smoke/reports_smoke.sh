#!/usr/bin/env bash
# GUI smoke test of the printed register and the quick report's export in the real penwick program, on a store
# seeded with the test-only store tool (one account "Checking", last selected), driven with xdotool and read back from
# the printed PDF, the exported file, the store and the settings.
#
#   reports_smoke.sh print PENWICK STORE_TOOL SQL_QUERY
#       200 counted transactions over 200 days (deposits and withdrawals, none posted) between an unconfirmed one
#       before them all and one after them all: Ctrl+P, Return on the print options sheet (its first-print choices),
#       then "Print to File" in GTK's print dialog by keyboard, into ~/output.pdf. pdfinfo reads several pages; on
#       each, pdftotext reads the title "Checking Report", the four figure lines in the currency form of the counted
#       rows (the unconfirmed ones open and close nothing), the column titles and rows; every counted row is on one
#       line of its own exactly once in all, with its date, amount, running balance and "No", the unconfirmed ones
#       nowhere. The settings then hold the six print keys and the account the report title; Ctrl+Q quits with 0.
#   reports_smoke.sh export PENWICK STORE_TOOL SQL_QUERY
#       Transactions of this month (mixed-case descriptions, an unconfirmed and a voided one, a zero, a TAB in a
#       description, an empty one, one of last month): the account's "Quick Report" entry, File > Export > Export
#       Tab-Separated... by keyboard, a path typed into the save dialog, Return: the file's bytes are exactly the
#       header and one line per description of this month's counted rows, sorted, with the net amounts.
#
# SQL_QUERY is the test-only SQLite reader (SqlQuery.cpp); STORE_TOOL the test-only store tool (StoreTool.cpp).
# Status 77 means skipped (no display, no xdotool, no ImageMagick import, or no poppler tools).
set -u

mode="$1"
penwick="$2"
store_tool="$3"
sql_query="$4"

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen_probe.sh"
need_screen

# ---- the printed register ----

# The seed's records on standard output; on descriptor 3 one "DESCRIPTION|DATE|AMOUNT|BALANCE" line per counted row
# in chain order, the amount's magnitude and the running balance in the register's currency form; on descriptor 4 the
# four figure lines the counted rows give.
register_seed() {
    awk -v today="$(date +%s)" '
        function day(n) { return strftime("%Y-%m-%d", today - n * 86400, 1) }
        function shown(n) { return strftime("%m/%d/%Y", today - n * 86400, 1) }
        # The currency form of en_US: "$1,234.50", "-$35.00".
        function money(cents,    sign, whole, text) {
            sign = cents < 0 ? "-" : ""
            if (cents < 0) cents = -cents
            whole = int(cents / 100)
            text = sprintf(".%02d", cents % 100)
            while (whole >= 1000) { text = sprintf(",%03d", whole % 1000) text; whole = int(whole / 1000) }
            return sign "$" whole text
        }
        BEGIN {
            balance = 100000
            print "account|Checking|1000|scope=all"
            print "transaction|Checking|" day(203) "|DEP|Pending before|500|confirmed=-"
            for (i = 1; i <= 200; i++) {
                cents = i % 5 == 0 ? -((i % 7 + 1) * 100 + 25) : (i % 9 + 1) * 100 + 50
                if (i == 100) cents = 250000
                description = sprintf("Payee %03d", i)
                print "transaction|Checking|" day(201 - i) "|POS|" description "|" sprintf("%.2f", cents / 100)
                balance += cents
                if (cents > 0) deposits += cents; else withdrawals += cents
                print description "|" shown(201 - i) "|" money(cents < 0 ? -cents : cents) "|" money(balance) > "/dev/fd/3"
            }
            print "transaction|Checking|" day(0) "|ATM|Pending after|-300|confirmed=-"
            print "Starting Balance: " money(100000) > "/dev/fd/4"
            print "Total Deposits: " money(deposits) > "/dev/fd/4"
            print "Total Withdrawals: " money(withdrawals) > "/dev/fd/4"
            print "Ending Balance: " money(balance) > "/dev/fd/4"
        }'
}

# Checks the printed register's text, "$work/printed.txt" (pdftotext -layout; pages end in form feeds), against the
# rows "$work/rows" and the figure lines "$work/figures"; prints what is wrong, one line each, and nothing when all
# holds; writes the number of pages read into "$work/pages".
check_printed_register() {
    awk -v rows="$work/rows" -v figures="$work/figures" -v pages_file="$work/pages" '
        BEGIN {
            while ((getline line < rows) > 0) { split(line, f, "|"); n++; name[n] = f[1]; row[f[1]] = line }
            while ((getline line < figures) > 0) figure[++figure_count] = line
            RS = "\f"
        }
        # The title, the figure lines and the column titles in this order, then the rows.
        {
            if ($0 ~ /^[[:space:]]*$/) next
            pages++
            at = 0
            wanted[1] = "Checking Report"
            for (i = 1; i <= figure_count; i++) wanted[i + 1] = figure[i]
            for (i = 1; i <= figure_count + 1; i++) {
                found = index(substr($0, at + 1), wanted[i])
                if (!found) { print "page " pages " lacks \"" wanted[i] "\" after what came before it"; continue }
                at += found
            }
            if (substr($0, at + 1) !~ /Date +Type +Description +Deposit +Withdrawal +Balance +Posted/)
                print "page " pages " lacks the column titles in their order below the figures"
            if (index($0, "Report from")) print "page " pages " has a subtitle"
            lines = split($0, text, "\n")
            on_page = 0
            for (l = 1; l <= lines; l++) {
                if (index(text[l], "Pending")) print "page " pages " prints an unconfirmed row: " text[l]
                if (!match(text[l], /Payee [0-9][0-9][0-9]/)) continue
                description = substr(text[l], RSTART, RLENGTH)
                on_page++
                seen[description]++
                split(row[description], f, "|")
                # Date, type, description, amount (deposit or withdrawal column), balance, "No"; the amounts as
                # patterns, their "$" and "." in brackets.
                amount = f[3]
                balance = f[4]
                gsub(/[$.]/, "[&]", amount)
                gsub(/[$.]/, "[&]", balance)
                pattern = "^ *" f[2] " +POS +" description " +" amount " +" balance " +No *$"
                if (text[l] !~ pattern)
                    print "page " pages ", the row of " description " reads \"" text[l] "\", expected " f[2] ", POS, " f[3] \
                        ", " f[4] ", No"
            }
            if (!on_page) print "page " pages " has no rows"
        }
        END {
            if (pages < 2) print "the register printed on " pages " page(s), not several"
            for (i = 1; i <= n; i++) if (seen[name[i]] != 1) print name[i] " is printed " seen[name[i]] + 0 " times"
            print pages > pages_file
        }' "$work/printed.txt" || echo "awk could not check the text"
}

# ---- the quick report ----

# This month's first day and a day of last month; the quick report shows this month when it opens.
month_start="$(date +%Y-%m-01)"
last_month="$(date -d "$month_start -1 day" +%F)"

case "$mode" in
print)
    for tool in pdfinfo pdftotext; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    # Only the file printer: no print server is asked, and nothing reaches a real printer. It writes into the folder
    # the program started in.
    export GTK_PRINT_BACKENDS=file
    cd "$HOME"
    register_seed 3>"$work/rows" 4>"$work/figures" | seed
    start_penwick
    expect_entry_selected "$transactions_entry"
    keys ctrl+p
    wait_for_sheet
    xdotool key --clearmodifiers Return
    print_to_file
    pdftotext -layout "$printed" "$work/printed.txt" || fail "pdftotext could not read $printed"
    problems="$(check_printed_register)"
    [ -z "$problems" ] || fail "the printed register:"$'\n'"$problems"
    pages="$(cat "$work/pages")"
    pdfinfo "$printed" | grep -qE "^Pages: +$pages$" || fail "pdfinfo does not count the $pages pages pdftotext read"

    # The first print's choices, stored: balance column and alternate rows on, memo off, the visible records, no dates.
    printf '%s\n' "print_alternate_row_color|1" "print_balance_column|1" "print_memo|0" "print_range_from|" \
        "print_range_to|" "print_range_type|0" >"$work/expected"
    query "$settings" "SELECT key, coalesce(CAST(value AS TEXT), 'NULL') FROM properties
        WHERE key LIKE 'print\_%' ESCAPE '\\' ORDER BY key" >"$work/stored"
    diff "$work/expected" "$work/stored" >&2 || fail "the settings do not hold the six print choices"
    wait_for_store "SELECT z_title, z_reporttitle FROM z_account" "Checking|Checking Report"
    quit_penwick
    ;;
export)
    # Cash is counted three times (its newest spelling names it), Rent once; the unconfirmed Rent, the voided Cash and
    # last month's Rent count nowhere. The newest row comes last in the chain, even when today is the 1st.
    seed <<EOF
account|Checking|0
transaction|Checking|$last_month||Rent|-1000
transaction|Checking|$month_start||cash|-10
transaction|Checking|$month_start||CASH|-20
transaction|Checking|$month_start||Rent|-20.50
transaction|Checking|$month_start||Rent|-5|confirmed=-
transaction|Checking|$month_start||Cash|-7|void=$month_start
transaction|Checking|$month_start||Café|12.34
transaction|Checking|$month_start||Tab\there|-0.25
transaction|Checking|$month_start||Zero|0
transaction|Checking|$month_start||Salary|1234.5
transaction|Checking|$month_start||Fee|-12
transaction|Checking|$month_start|||-3
transaction|Checking|today||Cash|100
EOF
    start_penwick
    expect_entry_selected "$transactions_entry"
    choose_entry "$quick_report_entry"
    export_to "$work/summary.txt"
    # UTF-8 without a byte-order mark; a TAB inside a description is written as a blank.
    printf 'Description\tAmount\n\t-3\nCafé\t12.34\nCash\t70.00\nFee\t-12\nRent\t-20.5\nSalary\t1234.50\nTab here\t-.25\nZero\t0.00\n' \
        >"$work/expected"
    cmp -s "$work/expected" "$work/summary.txt" ||
        fail "the export differs: $(diff "$work/expected" "$work/summary.txt" | cat -A)"
    quit_penwick
    ;;
*) unknown_mode "$mode" ;;
esac
echo "PASS"
