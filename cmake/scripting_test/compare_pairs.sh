# Compares the pairs of drawings listed in the file pairs, one pair per line.
while read -r old new; do
  if [ ! -f "$old.pic" ] || [ ! -f "$new.pic" ]; then
    echo "$old $new: a drawing is missing" >&2       # drawcmp would create it empty
    continue
  fi
  out=$(drawcmp "$old" "$new" </dev/null)            # no prompt reads the loop's input
  if [ -n "$out" ]; then                             # it prints only when a run fails
    printf '%s %s: drawcmp failed:\n%s\n' "$old" "$new" "$out" >&2
    continue
  fi
  last=$(tail -n 1 ERROR.DOC | tr -d '\r')
  case $last in
    "Found "*) echo "$old $new: $last" ;;
    *) echo "$old $new: more than 10 elements differ" ;;  # it stopped at the eleventh
  esac
done < pairs
