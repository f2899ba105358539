# Runs README's Quick start: INSTALL (README must show it word for word, as PREREQUISITES)
# from a directory whose build/release is BUILD_DIR, with a HOME of its own, and checks that
# the programs, their man pages and bash completions are where it says; and that the
# prerequisites name every package that .ci/run installs; and that README shows picdiff --help
# as it is. Arguments: README, PREREQUISITES,
# INSTALL, CI_RUN (.ci/run), BUILD_DIR and the project's version. Prints "passed" or what
# failed.
set -u
readme=$(realpath "$1") prerequisites=$(realpath "$2") install=$(realpath "$3")
ci_run=$(realpath "$4") build_dir=$(realpath "$5") version=$6
failures=0
fail() {
  printf 'FAILED: %s\n' "$*"
  failures=$((failures + 1))
}
for block in "$prerequisites" "$install"; do
  [[ $(<"$readme") == *"$(<"$block")"* ]] || fail "$readme does not show $block as it is"
done
# Every package that CI installs where it is missing is in the one command.
listed=" $(sed -n 's/^[ ]*\(apt-get install -y \)\{0,1\}\([a-z].*\)$/\2/p' "$prerequisites" | tr '\\\n' '  ') "
for package in $(grep -o 'need+=([^)]*)' "$ci_run" | sed 's/need+=(\(.*\))/\1/'); do
  [[ $listed == *" $package "* ]] || fail "$prerequisites does not name $package, which .ci/run installs"
done

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/src/build" && ln -s "$build_dir" "$work/src/build/release"
out=$(cd "$work/src" && HOME=$work/home bash -e "$install" 2>&1) || fail "the install block: $out"
[[ $out == *"picdiff $version"$'\n'"picdump $version" ]] || fail "the install block printed: $out"
for file in bin/drawcmp bin/picdump bin/picdiff share/man/man1/picdiff.1.gz \
  share/bash-completion/completions/picdiff share/bash-completion/completions/drawcmp; do
  [[ -e $work/home/.local/$file ]] || fail "not installed into ~/.local: $file"
done
# man finds the pages through PATH, without MANPATH.
if command -v man >/dev/null; then
  found=$(env -u MANPATH HOME="$work/home" PATH="$work/home/.local/bin:$PATH" man -w picdump 2>&1)
  [[ $found == "$work/home/.local/share/man/man1/picdump.1.gz" ]] || fail "man -w picdump: $found"
fi
# README shows picdiff --help as it is.
help=$("$build_dir/picdiff/picdiff" --help)
[[ $(<"$readme") == *"$help"* ]] || fail "$readme does not show picdiff --help as it is"
((failures == 0)) || exit 1
echo passed
