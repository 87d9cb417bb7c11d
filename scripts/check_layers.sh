#!/usr/bin/env bash
# scripts/check_layers.sh: fails when a library includes a header of a library it does not link.
#
# The libraries, their folders and their links are read from the Layers table of docs/architecture.md (the first code
# block under "## Layers"): one row per library (a line that starts with blanks goes on with the row above), its name, then its folders (every word with a "/"; a folder takes the
# files below it that no longer folder of another row takes, a file name takes that file alone), then its links, of
# which the names of other rows count (system libraries are passed over). A source or header of a library may include
# (with #include "...", from the checkout's top) the headers of its own library and of every library it links, also
# through the libraries those link. Only platform/gtk/ may include GTK or GDK headers.
# The table must also say what the build does: each row's links that name libraries are the libraries the
# target_link_libraries calls of the CMakeLists.txt files in those folders give it, no more and no fewer.
# Tests, benchmarks and fuzz targets link what they test and are not checked. Exit status 1 names every wrong include
# and every link the table and the build disagree on.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

table=$(awk '
  /^## Layers/ { inLayers = 1; next }
  inLayers && /^## / { exit }
  inLayers && /^```/ { if (open) exit; open = 1; next }
  open && NF > 0 && $1 != "library" { if (/^[ \t]/ && row != "") row = row " " $0; else { if (row != "") print row; row = $0 } }
  END { if (row != "") print row }
' docs/architecture.md)
if [ -z "$table" ]; then
  echo "check_layers: docs/architecture.md has no Layers table" >&2
  exit 2
fi

folders=$(awk '{ for (i = 2; i <= NF && index($i, "/"); ++i) print $i }' <<<"$table" | sed 's|/$||' | sort -u)
# shellcheck disable=SC2086
sources=$(cd "$ROOT" && find $folders -maxdepth 0 -type f 2>/dev/null; cd "$ROOT" && for f in $folders; do
  [ -d "$f" ] && find "$f" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cpp.in' \); done | sort -u)

# shellcheck disable=SC2086
grep -Hn '^[[:space:]]*#[[:space:]]*include' $sources /dev/null | awk -v table="$table" '
  function owner(path,    best, bestLength, f, n) {
    best = ""; bestLength = -1
    for (f in folderOf) {
      n = length(f)
      if ((path == f || (substr(f, n) == "/" && substr(path, 1, n) == f)) && n > bestLength) {
        best = folderOf[f]; bestLength = n
      }
    }
    return best
  }
  BEGIN {
    rows = split(table, line, "\n")
    for (r = 1; r <= rows; ++r) {
      count = split(line[r], word, /[ \t]+/)
      name = word[1]; known[name] = 1; links[name] = ""
      for (i = 2; i <= count && index(word[i], "/"); ++i) folderOf[word[i]] = name
      for (; i <= count; ++i) { w = word[i]; gsub(/[,;]/, "", w); links[name] = links[name] " " w }
    }
    # Every library with everything it reaches through its links.
    for (name in known) {
      delete seen; stack[1] = name; top = 1; reach[name, name] = 1
      while (top > 0) {
        current = stack[top--]
        n = split(links[current], each, " ")
        for (k = 1; k <= n; ++k) {
          if (!(each[k] in known) || reach[name, each[k]]) continue
          reach[name, each[k]] = 1; stack[++top] = each[k]
        }
      }
    }
    failures = 0
  }
  {
    colon = index($0, ":"); file = substr($0, 1, colon - 1)
    rest = substr($0, colon + 1); colon = index(rest, ":"); lineNumber = substr(rest, 1, colon - 1)
    text = substr(rest, colon + 1)
    from = owner(file)
    if (match(text, /<(gtk|gdk)\//) && from != "platform_gtk") {
      print file ":" lineNumber ": only platform/gtk/ includes GTK or GDK headers: " text; ++failures; next
    }
    if (!match(text, /"[^"]+"/)) next
    header = substr(text, RSTART + 1, RLENGTH - 2)
    to = owner(header)
    if (to == "" || to == from || reach[from, to]) next
    print file ":" lineNumber ": " from " includes " header " of " to ", which it does not link"; ++failures
  }
  END {
    if (failures > 0) { print failures " include(s) point up or across the layers of docs/architecture.md"; exit 1 }
  }
'
# The table's links are the ones the CMakeLists.txt files name (the libraries of the table among them).
# shellcheck disable=SC2086
cmakeLists=$(for f in $folders; do [ -d "$f" ] && find "$f" -name CMakeLists.txt; done | sort -u)
# shellcheck disable=SC2086
cat $cmakeLists | tr '\n' ' ' | awk -v table="$table" '
  BEGIN {
    rows = split(table, line, "\n")
    for (r = 1; r <= rows; ++r) {
      count = split(line[r], word, /[ \t]+/)
      name = word[1]; known[name] = 1
      for (i = 2; i <= count && index(word[i], "/"); ++i) {}
      for (; i <= count; ++i) { w = word[i]; gsub(/[,;]/, "", w); listed[name] = listed[name] " " w }
    }
  }
  {
    text = $0
    while (match(text, /target_link_libraries\([^)]*\)/)) {
      call = substr(text, RSTART + 22, RLENGTH - 23); text = substr(text, RSTART + RLENGTH)
      n = split(call, arg, /[ \t]+/)
      for (k = 2; k <= n; ++k) if (arg[k] in known) linked[arg[1], arg[k]] = 1
      made[arg[1]] = 1
    }
  }
  END {
    failures = 0
    for (name in known) {
      n = split(listed[name], each, " ")
      for (k = 1; k <= n; ++k) {
        if (!(each[k] in known)) continue
        mentioned[name, each[k]] = 1
        if (!linked[name, each[k]]) { print "docs/architecture.md: " name " lists " each[k] ", which its CMakeLists.txt does not link"; ++failures }
      }
      if (!(name in made)) { print "docs/architecture.md: no CMakeLists.txt links " name; ++failures }
    }
    for (pair in linked) {
      split(pair, both, SUBSEP)
      if ((both[1] in known) && !mentioned[both[1], both[2]]) {
        print "docs/architecture.md: " both[1] " links " both[2] " in its CMakeLists.txt, which the table does not list"; ++failures
      }
    }
    if (failures > 0) exit 1
  }
'
echo "Layers: every include points down the table of docs/architecture.md, and the table links as the build does."
