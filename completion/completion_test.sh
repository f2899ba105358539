# Tests the bash completions of DIR (the first argument) with the built PICDUMP and PICDIFF
# (the second and third): every long option of a tool's --help is offered and nothing else,
# the options that take words complete them, and names complete to picture files and
# directories (drawcmp's without their ".pic"). Run with bash; prints "passed" or what failed.
set -u
dir=$1 picdump=$2 picdiff=$3
failures=0
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir Sub
: >a.pic; : >B.PIC; : >c.txt; : >Sub/d.Pic

for tool in drawcmp picdump picdiff picmake; do
  # shellcheck source=/dev/null
  source "$dir/$tool"
done

# The completions of the command line LINE (its words as bash splits them for completion,
# the last one being completed), one per line, sorted.
completions() {
  local line=$1 function=$2
  COMP_LINE=$line
  COMP_POINT=${#line}
  # bash splits at COMP_WORDBREAKS, which holds "=": "--format=js" is three words.
  local spaced=${line//=/ = }
  read -r -a COMP_WORDS <<<"$spaced"
  [[ $line == *' ' || $line == *= ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local line=$1 function=$2 expected=$3 got
  got=$(completions "$line" "$function")
  if [[ $got != "$(printf '%s\n' $expected | sort)" ]]; then
    printf 'FAILED: "%s" completes to:\n%s\nexpected: %s\n' "$line" "$got" "$expected"
    failures=$((failures + 1))
  fi
}

expect "picdiff --for" _picdiff "--format="
# The formats picdiff names when it refuses one.
formats=$("$picdiff" --format=none a b 2>&1 | grep -o "'[a-z]*'" | tr -d "'" | sed 1d)
expect "picdiff --format=" _picdiff "$formats"
expect "picdiff --format=j" _picdiff "json jsonl"
expect "picdiff -f " _picdiff "$formats"
expect "picdiff --match " _picdiff "elements rows"
expect "picdiff --color=a" _picdiff "auto always"
expect "picdiff --y-axis=" _picdiff "up down"
expect "picdiff --tolerance " _picdiff ""
expect "picdiff -q " _picdiff "Sub a.pic B.PIC"
expect "picdiff a.pic Sub/" _picdiff "Sub/d.Pic"
expect "picdump --y-axis=d" _picdump "down"
expect "picdump --rec" _picdump "--records"
expect "picdump " _picdump "Sub a.pic B.PIC"
expect "picmake --v" _picmake "--version"
expect "picmake " _picmake "Sub a.pic B.PIC"
expect "drawcmp " _drawcmp "Sub a B"
expect "drawcmp a Sub/" _drawcmp "Sub/d"

# The long options of each tool's --help, against those its completion offers.
for tool in picdump picdiff; do
  binary=$picdump
  [[ $tool == picdiff ]] && binary=$picdiff
  helped=$("$binary" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  offered=$(completions "$tool --" "_$tool" | sed 's/=$//' | sort -u)
  if [[ $helped != "$offered" ]]; then
    printf 'FAILED: %s --help names:\n%s\nits completion offers:\n%s\n' "$tool" "$helped" "$offered"
    failures=$((failures + 1))
  fi
done

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo passed
