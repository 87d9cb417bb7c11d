#!/usr/bin/env bash
# Smoke tests of printing and the theme icons on the GTK backend, on the program built from PrintSmoke.cpp.
#
#   print_smoke.sh print PROGRAM      jobs on GTK's file printer, checked with pdfinfo and pdftotext
#   print_smoke.sh dialog PROGRAM     the print dialog, cancelled with Escape, then printing two pages on
#                                     "Print to File" (chosen with the keyboard) into ~/output.pdf
#   print_smoke.sh paper PROGRAM      the default paper follows the locale: US Letter, then A4
#   print_smoke.sh icons PROGRAM      the icon theme's alert icons, then the built-in glyphs without a theme
#
# Status 77 means skipped (no display, or the poppler tools or xdotool missing).
set -u

mode="$1"
program="$2"

if [ -z "${DISPLAY:-}" ]; then echo "SKIP: DISPLAY is not set"; exit 77; fi
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/smoke_common.sh"
# Only the file printer: no print server is asked, and nothing reaches a real printer.
mkdir -p "$work/out"
export GTK_PRINT_BACKENDS=file

# Runs the dialog mode, waits for the dialog, sends the keys and waits for the program to end; its output goes to
# $work/dialog.out and its exit status to $status.
answer_dialog() {
    local pid="" window="" attempt
    # Rarely (seen only in the sanitizer build on a loaded machine) the program ends before its dialog is seen;
    # that run is reported and tried once more, so the keys below always reach a dialog.
    for attempt in 1 2; do
        "$program" dialog >"$work/dialog.out" 2>"$work/dialog.err" &
        pid=$!
        for _ in $(seq 1 200); do
            window="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null | head -n 1)"
            [ -n "$window" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$window" ] && break
        kill "$pid" 2>/dev/null
        wait "$pid"
        echo "(attempt $attempt: no print dialog appeared; exit status $?; output: $(cat "$work/dialog.out" "$work/dialog.err"))"
    done
    if [ -z "$window" ]; then
        echo "FAIL: no print dialog appeared"; status=1; return
    fi
    # No window manager gives the dialog the focus: take it.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.5
    xdotool key "$@"
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        echo "FAIL: the program did not end after the dialog"; status=1; return
    fi
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/dialog.out" "$work/dialog.err"; }
}

status=0
case "$mode" in
print)
    for tool in pdfinfo pdftotext; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    "$program" print "$work/out" || status=$?
    ;;
dialog)
    for tool in pdfinfo xdotool; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    cd "$HOME"
    answer_dialog Escape
    [ "$status" -eq 0 ] || exit "$status"
    grep -qx cancelled "$work/dialog.out" ||
        { echo "FAIL: Escape did not cancel the dialog"; cat "$work/dialog.out" "$work/dialog.err"; exit 1; }
    [ ! -e "$HOME/output.pdf" ] || { echo "FAIL: a cancelled dialog printed"; exit 1; }

    # The file printer is the only one: Down selects it, Return prints.
    answer_dialog Down Return
    [ "$status" -eq 0 ] || exit "$status"
    grep -qx printing "$work/dialog.out" ||
        { echo "FAIL: the dialog did not answer a job"; cat "$work/dialog.out" "$work/dialog.err"; exit 1; }
    pdfinfo "$HOME/output.pdf" 2>/dev/null | grep -qE '^Pages: +2$' ||
        { echo "FAIL: ~/output.pdf does not hold the two pages"; exit 1; }
    echo PASS
    ;;
paper)
    "$program" paper 612 792 || status=$?
    if [ "$status" -eq 0 ]; then
        if locale -a | grep -qi '^en_GB\.utf-\?8$'; then
            LC_ALL=en_GB.UTF-8 "$program" paper 595 842 || status=$?
        else
            echo "(no en_GB.UTF-8 locale: A4 not checked)"
        fi
    fi
    ;;
icons)
    if [ -e /usr/share/icons/Adwaita/index.theme ]; then
        "$program" icons theme || status=$?
    else
        echo "(no Adwaita icon theme: only the fallback is checked)"
    fi
    if [ "$status" -eq 0 ]; then
        # No icon folders at all: every lookup fails.
        mkdir -p "$work/no-data"
        XDG_DATA_DIRS="$work/no-data" "$program" icons fallback || status=$?
    fi
    ;;
*) unknown_mode "$mode" ;;
esac
exit "$status"
