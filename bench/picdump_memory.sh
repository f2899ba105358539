#!/bin/sh
# Peak memory of picdump on long files, against a baseline build: writes two files of
# some six million records each and runs every PICDUMP given in every mode on them, output
# to /dev/null, reporting the maximum resident set size (GNU time's %M) and the exit status.
#   bench/picdump_memory.sh BASELINE_PICDUMP NEW_PICDUMP
# The first file is one text continued over six million records (the loader stops at the
# record that takes the text past 32767 bytes); the second is 3000 texts of 2000 continuation
# records each, which the record walk follows to the end.
set -eu
[ $# -ge 1 ] || { echo "usage: $0 PICDUMP..." >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "$0: needs GNU time (/usr/bin/time)" >&2; exit 2; }
# The runs go on in the files' directory: relative paths of the programs are made absolute.
programs=
for picdump in "$@"; do
  case $picdump in /*) ;; *) picdump=$PWD/$picdump ;; esac
  programs="$programs $picdump"
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# A header of ELEMENTCOUNT (two bytes, octal escapes), version character "2".
header() { printf "$1"'\000\000\000\000\000\000A\0002\000\000\000\000\000'; }
text() { printf '\000\000\000\000\004\000\000\000X~      '; }
pieces() { yes 'ABCDEFGHIJKLMNO~' | head -n "$1" | tr -d '\n'; }
last() { printf 'END             '; }

{ header '\001\000'; text; pieces 6000000; last; } >"$dir/one.pic"
{ text; pieces 1999; last; } >"$dir/block"
{ header '\270\013'; i=0; while [ $i -lt 3000 ]; do cat "$dir/block"; i=$((i + 1)); done; } \
  >"$dir/many.pic"

printf '%-10s %-22s %12s %8s  %s\n' file mode "max RSS KB" status picdump
for file in one many; do
  for mode in "--records" "--records --json" "" "--json"; do
    for picdump in $programs; do
      # shellcheck disable=SC2086
      rss=$(cd "$dir" && /usr/bin/time -f %M "$picdump" $mode "$file" 2>&1 >/dev/null | tail -n 1)
      status=0
      (cd "$dir" && exec "$picdump" $mode "$file" >/dev/null 2>&1 </dev/null) || status=$?
      printf '%-10s %-22s %12s %8s  %s\n' "$file.pic" "${mode:-(drawing)}" "$rss" "$status" \
        "$picdump"
    done
  done
done
ls -l "$dir"/one.pic "$dir"/many.pic | awk '{print $5, $9}'
