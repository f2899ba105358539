# Runs README's recipe that splits a list of pairs across several picdiff runs and joins
# their output (SHARDS, which README must show word for word) on the example drawings, and
# checks that the joined output is that of one run, for any -j. Arguments: README, SHARDS,
# the built picdiff and the directory of the example drawings. Prints "passed" or what
# failed.
set -u
readme=$(realpath "$1") shards=$(realpath "$2") picdiff=$3 examples=$(realpath "$4")
if [[ $(<"$readme") != *"$(<"$shards")"* ]]; then
  echo "FAILED: $readme does not show $shards as it is"
  exit 1
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export PATH=$(dirname "$picdiff"):$PATH LC_ALL=C
cp "$examples/OLD.pic" "$examples/NEW.pic" .
# Ten pairs: same, different, and one whose second drawing is missing.
{
  for i in 1 2 3; do printf 'OLD NEW\nOLD OLD\nNEW OLD\n'; done
  printf 'OLD missing\n'
} >pairs.txt
out=$(bash "$shards" 2>err)
expected='the same
6
{"tool":"picdiff","mode":"pair","old":"OLD","new":"missing","status":"error","file":"missing.pic","message":"missing.pic: File not found"}'
failures=0
if [[ $out != "$expected" ]]; then
  printf 'FAILED: the recipe printed:\n%s\nexpected:\n%s\n(errors: %s)\n' "$out" "$expected" "$(<err)"
  failures=1
fi
# The part that holds the missing drawing says so, and so does the run over the whole list.
if [[ $(<err) != $'picdiff: missing.pic: File not found\npicdiff: missing.pic: File not found' ]]; then
  printf 'FAILED: the recipe wrote on standard error:\n%s\n' "$(<err)"
  failures=1
fi
# One document a line, in the list's order, whatever the number of jobs.
for jobs in 1 4 16; do
  if ! picdiff -j "$jobs" --pairs-from pairs.txt --format jsonl 2>/dev/null | cmp -s - all.jsonl; then
    echo "FAILED: -j $jobs writes another output"
    failures=1
  fi
done
if [[ $(wc -l <all.jsonl) != 10 ]]; then
  echo "FAILED: all.jsonl does not hold ten lines"
  failures=1
fi
((failures == 0)) || exit 1
echo passed
