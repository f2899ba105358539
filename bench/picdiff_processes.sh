#!/usr/bin/env bash
# Whole runs of picdiff against two picdump runs of the same files, for one or more builds
# (a baseline first, say), on pairs written at start:
#   circles    32767 circles of one radius; NEW moved by (+37, -12), rotated, one in a
#              hundred moved further, removed or inserted        picdiff -q -a
#   origin     32767 lines from (0, 0) to points 2 apart; NEW shuffled and moved by (1, 0)
#                                                                 picdiff -q -a -t 1
#   wide       30000 circles at random places, NEW others        picdiff -q -a -t 65535
#   identical  the circles OLD twice                              picdiff -q
# Each line gives the median wall time of RUNS runs (default 15) of each program, alternating,
# and the ratio picdiff / (picdump OLD + picdump NEW).
#   bench/picdiff_processes.sh [--runs N] BUILD_DIR...
set -euo pipefail
runs=15
if [ "${1:-}" = --runs ]; then runs=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [--runs N] BUILD_DIR..." >&2; exit 2; }
python=/usr/bin/python3
[ -x "$python" ] || { echo "$0: needs $python" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$python" - "$dir" <<'EOF'
import random, struct, sys
dir = sys.argv[1]
def write(name, rows):
    data = struct.pack('<4h', len(rows), 0, 0, 0) + b'A\x003' + bytes(5)
    data += b''.join(struct.pack('<8h', *row) for row in rows)
    open(f'{dir}/{name}', 'wb').write(data)
random.seed(5)
def coordinate():
    return random.randint(-30000, 30000)
def circle(x, y):
    return (x, y, 3, 5, 0, 0, 0, 0)
n = 32767
olds = [circle(coordinate(), coordinate()) for _ in range(n)]
news = []
for i, row in enumerate(olds):
    if i % 100 == 50:
        continue
    dx, dy = (42, -7) if i % 100 == 10 else (37, -12)
    news.append(circle(row[0] + dx, row[1] + dy))
    if i % 100 == 70 and len(news) < n:
        news.append(circle(coordinate(), coordinate()))
news = news[len(news) // 3:] + news[:len(news) // 3]
write('circles_a.pic', olds)
write('circles_b.pic', news)
ends = [(2 * (i % 181) - 181, 2 * (i // 181) - 181) for i in range(n)]
write('origin_a.pic', [(0, 0, 1, x, y, 0, 0, 0) for x, y in ends])
random.shuffle(ends)
write('origin_b.pic', [(1, 0, 1, x + 1, y, 0, 0, 0) for x, y in ends])
write('wide_a.pic', [circle(coordinate(), coordinate()) for _ in range(30000)])
write('wide_b.pic', [circle(coordinate(), coordinate()) for _ in range(30000)])
write('identical_a.pic', olds)
write('identical_b.pic', olds)
EOF

# Prints the median wall time in milliseconds of RUNS runs of the command.
median_ms() {
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1000 }'
}

printf '| %-28s | %-9s | %-24s | %-14s |\n' build pair "picdump OLD + NEW, ms" "picdiff ms (ratio)"
for build in "$@"; do
  for pair in circles origin wide identical; do
    case $pair in
      circles) options=(-q -a) ;;
      origin) options=(-q -a -t 1) ;;
      wide) options=(-q -a -t 65535) ;;
      identical) options=(-q) ;;
    esac
    a=$dir/${pair}_a.pic b=$dir/${pair}_b.pic
    dumpA=$(median_ms "$build/picdump/picdump" "$a")
    dumpB=$(median_ms "$build/picdump/picdump" "$b")
    diff=$(median_ms "$build/picdiff/picdiff" "${options[@]}" "$a" "$b")
    ratio=$(awk -v d="$diff" -v a="$dumpA" -v b="$dumpB" 'BEGIN { printf "%.2f", d / (a + b) }')
    printf '| %-28s | %-9s | %-24s | %-14s |\n' "$(basename "$(dirname "$build")")/$(basename "$build")" \
      "$pair" "$dumpA + $dumpB" "$diff ($ratio)"
  done
done
