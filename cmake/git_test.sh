# Runs README's "Drawings in git" with real git: SETUP (README must show it word for word)
# in a new repository, then a drawing added, changed, moved by an offset, renamed and
# deleted, looked at with git diff, git log -p and git show. Arguments: README, SETUP and
# the built picdump and picdiff. Nothing of the user's git configuration
# is read (HOME, the global and the system files are the test's own). Prints "passed" or
# what failed; "skipped: ..." without git.
set -u
readme=$(realpath "$1") setup=$(realpath "$2") picdump=$3 picdiff=$4
if ! command -v git >/dev/null; then
  echo "skipped: git is not installed"
  exit 0
fi
if [[ $(<"$readme") != *"$(<"$setup")"* ]]; then
  echo "FAILED: $readme does not show $setup as it is"
  exit 1
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
for variable in $(env | sed -n 's/^\(GIT_[A-Z_]*\)=.*/\1/p'); do unset "$variable"; done
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config GIT_CONFIG_NOSYSTEM=1
export GIT_CONFIG_GLOBAL=$work/home/.gitconfig GIT_PAGER=cat PAGER=cat LC_ALL=C TZ=UTC
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
export PATH=$(dirname "$picdump"):$(dirname "$picdiff"):$PATH
mkdir -p "$HOME" && : >"$GIT_CONFIG_GLOBAL"
failures=0
fail() {
  printf 'FAILED: %s\n' "$*"
  failures=$((failures + 1))
}

# A picture file: the words given, 16-bit, low byte first; a header names sheet A, version 3.
words() {
  local w v
  for w in "$@"; do
    v=$(((w + 65536) % 65536))
    printf "\\$(printf %03o $((v % 256)))\\$(printf %03o $((v / 256)))"
  done
}
# plan DX DY: a line, a circle of radius R and a text, all moved by DX, DY.
plan() {
  local dx=$1 dy=$2 r=$3
  words 3 0 0 0 65 51 0 0
  words $((100 + dx)) $((100 + dy)) 1 $((500 + dx)) $((100 + dy)) 0 0 0
  words $((50 + dx)) $((25 + dy)) 3 "$r" 0 0 0 0
  words $((10 + dx)) $((60 + dy)) 4 12
  printf 'PUMP    '
}

# The output of a git command, which must succeed.
out() {
  local text
  if ! text=$("$@" 2>&1); then
    fail "$* ended with $?: $text"
  fi
  printf '%s\n' "$text"
}
# Fails unless TEXT holds EXPECTED (lines) as they are.
holds() {
  local what=$1 text=$2 expected=$3
  [[ $text == *"$expected"* ]] || fail "$what gives:"$'\n'"$text"$'\n'"without:"$'\n'"$expected"
}

cd "$work" && git init -q repo && cd repo || exit 1
bash "$setup" || fail "the README's setup"
plan 0 0 10 >plan.pic
git add .gitattributes plan.pic && git commit -qm "plan added"
plan 0 0 12 >plan.pic
holds "git diff of a changed drawing" "$(out git diff)" "--- plan.pic (3 elements)
+++ plan.pic (3 elements)
~ 2 -> 2: column 3 10 -> 12
2 same, 1 changed, 0 removed, 0 added"
git commit -qam "circle larger"
plan 37 -12 12 >plan.pic
holds "git diff of a moved drawing" "$(out git diff)" "--- plan.pic (3 elements)
+++ plan.pic (3 elements)
offset +37 -12
3 same, 0 changed, 0 removed, 0 added"
git commit -qam "plan moved"
git mv plan.pic site.pic
holds "git diff of a renamed drawing" "$(out git diff --cached -M)" "--- plan.pic (3 elements)
+++ site.pic (3 elements)
3 same, 0 changed, 0 removed, 0 added"
git commit -qm "plan renamed"
git rm -q site.pic
holds "git diff of a deleted drawing" "$(out git diff --cached)" "--- site.pic (3 elements)
+++ /dev/null (0 elements)
- 1: 137 88 1 537 88 0 0 0 \"\"
- 2: 87 13 3 12 0 0 0 0 \"\"
- 3: 47 48 4 12 0 0 0 0 \"PUMP\"
0 same, 0 changed, 3 removed, 0 added"
git commit -qm "plan deleted"

# git show and git log -p compare picdump's text: the rows that changed, never a file line
# (git's temporary file names would make one in every diff).
shown=$(out git show HEAD~3)
holds "git show of the change" "$shown" "-     2     50     25      3     10      0      0      0      0      0  \"\"
+     2     50     25      3     12      0      0      0      0      0  \"\""
log=$(out git log -p)
holds "git log -p of the addition" "$log" "new file mode 100644"
holds "git log -p of the addition" "$log" "+element count   3"
holds "git log -p of the deletion" "$log" "deleted file mode 100644"
holds "git log -p of the move" "$log" "-     1    100    100      1    500    100      0      0      0      0  \"\"
-     2     50     25      3     12      0      0      0      0      0  \"\"
-     3     10     60      4     12      0      0      0      0      0  \"PUMP\"
+     1    137     88      1    537     88      0      0      0      0  \"\"
+     2     87     13      3     12      0      0      0      0      0  \"\"
+     3     47     48      4     12      0      0      0      0      0  \"PUMP\""
if grep -q '^[-+ ]file ' <<<"$log"; then
  fail "git log -p shows a file line:"$'\n'"$log"
fi
# With --ext-diff they show picdiff's listing, /dev/null for the side that is not there.
holds "git show --ext-diff of the addition" "$(out git show --ext-diff HEAD~4)" "--- /dev/null (0 elements)
+++ plan.pic (3 elements)
+ 1: 100 100 1 500 100 0 0 0 \"\""
holds "git log -p --ext-diff" "$(out git log -p --ext-diff)" "offset +37 -12"

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo passed
