#!/usr/bin/env bash
# End to end: one velkaron-convert run over 1,000 captures (320 x 480, 16 bit,
# several records each) against cp of the 1,000 BMP files it wrote into a
# fresh folder, in one script run; also the converter's peak memory.
#   bench/convert_1000.sh [COUNT]
# VELKARON_BUILD names a build folder (absolute) whose programs are taken as
# they are; the test run runs this way, briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
build=${VELKARON_BUILD:-}
if [ -z "$build" ]; then
  build=build/bench
  bench/build.sh velkaron-convert velkaron-make-bench-captures
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out" "$work/copy"
"$build/bench/velkaron-make-bench-captures" "$count" "$work/in"
sync

now() { date +%s.%N; }
t0=$(now)
/usr/bin/time -f '%M' -o "$work/rss" "$build/bin/velkaron-convert" -o "$work/out" "$work"/in/*.PDB >/dev/null
t1=$(now)
cp "$work"/out/*.BMP "$work/copy/"
t2=$(now)

convert_s=$(echo "$t1 - $t0" | bc -l)
copy_s=$(echo "$t2 - $t1" | bc -l)
printf 'captures:        %d\n' "$count"
printf 'convert:         %.3f s\n' "$convert_s"
printf 'cp of the BMPs:  %.3f s\n' "$copy_s"
printf 'ratio:           %.2f x the copy (goal: within 2 x)\n' "$(echo "$convert_s / $copy_s" | bc -l)"
printf 'peak memory:     %.1f MB (goal: under 20 MB)\n' "$(echo "$(cat "$work/rss") / 1024" | bc -l)"
