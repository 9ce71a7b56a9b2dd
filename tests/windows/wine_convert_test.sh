#!/usr/bin/env bash
# velkaron-convert.exe under Wine against this machine's velkaron-convert:
# the same files, messages and exit status for the samples and a generated
# corpus under every option set (BMP byte for byte, PNG pixel for pixel);
# then what only Windows names have: Japanese letters and spaces, both
# separators, drive letters, ".." and device names; --no-clobber three
# times.
#   wine_convert_test.sh EXE NATIVE CORPUS SAMPLES
# VELKARON_WINE names wine; WINEPREFIX and the rest of Wine's environment
# come from ctest.
set -euo pipefail
exe=$1 native=$2 corpus=$3 samples=$4
wine=${VELKARON_WINE:-wine}
# Wine reads its arguments in the locale's encoding.
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir in
cp "$corpus"/* "$samples"/*.PDB "$samples"/*.BSV in/

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Runs the .exe; its lines end in CR LF, as a Windows program's do.
exe() { "$wine" "$exe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

option_sets=(
  ""
  "--screen-only"
  "--frame=inside"
  "--frame=around --frame-color=FF8000"
  "--screen-only --frame=around --frame-color=00ff7f"
  "--info"
  "--format=png --screen-only --frame=inside"
)
inputs=(in/*)
for i in "${!option_sets[@]}"; do
  read -r -a options <<<"${option_sets[$i]}"
  set +e
  "$native" -o "n$i" "${options[@]}" "${inputs[@]}" >"n$i.out" 2>"n$i.err"
  native_status=$?
  exe -o "w$i" "${options[@]}" "${inputs[@]}" >"w$i.out" 2>"w$i.err"
  exe_status=$?
  set -e
  mkdir -p "n$i" "w$i"
  [ "$native_status" = "$exe_status" ] ||
    fail "[${option_sets[$i]}] exit status $exe_status, natively $native_status"
  tr -d '\r' <"w$i.err" | cmp -s - "n$i.err" || fail "[${option_sets[$i]}] errors differ"
  # Windows puts its own separator after the folder named.
  sed "s| -> n$i/| -> w$i\\\\|" "n$i.out" | cmp -s - "w$i.out" ||
    fail "[${option_sets[$i]}] output differs"
  if [[ "${option_sets[$i]}" == *png* ]]; then
    [ "$(ls "n$i")" = "$(ls "w$i")" ] || fail "[${option_sets[$i]}] other files"
    native_bytes=0 exe_bytes=0
    for f in "n$i"/*.PNG; do
      name=${f#n$i/}
      cmp -s <(convert "$f" rgb:-) <(convert "w$i/$name" rgb:-) || fail "$name: other pixels"
      native_bytes=$((native_bytes + $(stat -c %s "$f")))
      exe_bytes=$((exe_bytes + $(stat -c %s "w$i/$name")))
    done
    echo "PNG files: $exe_bytes bytes from the .exe (LodePNG), $native_bytes natively (libspng)"
  else
    diff -r "n$i" "w$i" >/dev/null || fail "[${option_sets[$i]}] files differ"
  fi
done
echo "$(ls in | wc -l) captures, ${#option_sets[@]} option sets compared"

# Names: each case is the folder to run in, the arguments, and the file
# that must then hold the native BMP of QVL0001.PDB.
"$native" -o ref in/QVL0001.PDB >/dev/null
mkdir -p "sub dir/フォルダ" deep
cp in/QVL0001.PDB "sub dir/フォルダ/画面 1.PDB"
cp in/QVL0001.PDB "deep.PDB"
windows_work="Z:${work//\//\\}"
check() {
  local where=$1 made=$2
  shift 2
  local out
  if ! out=$(cd "$where" && exe "$@" 2>&1); then fail "$* failed: $out"; return; fi
  cmp -s "$made" ref/QVL0001.BMP || fail "$*: $made is not the native BMP ($out)"
}
check . "o1/画面 1.BMP" -o o1 "sub dir/フォルダ/画面 1.PDB"
check . "o2/深い/画面 1.BMP" -o 'o2\深い' 'sub dir\フォルダ\画面 1.PDB'
check . "o3/画面 1.BMP" -o "Z:$work/o3" "Z:$work/sub dir/フォルダ/画面 1.PDB"
check . "o4/画面 1.BMP" -o "$windows_work\\o4\\" "$windows_work\\sub dir/フォルダ\\画面 1.PDB"
check deep "deep/o5/deep.BMP" -o o5 ../deep.PDB
check deep "deep/o6/deep.BMP" -o o6 '..\deep.PDB'
[ ! -e deep.BMP ] && [ ! -e deep/deep.BMP ] || fail "a '..' name left the output folder"
line=$(exe -o o7 "sub dir/フォルダ/画面 1.PDB" | head -1)
[ "$line" = "sub dir/フォルダ/画面 1.PDB -> o7\画面 1.BMP" ] || fail "names printed as: $line"

# --no-clobber three times: the name, then (2) and (3), none replaced.
for run in 1 2 3; do exe -n -o o8 in/QVL0001.PDB >/dev/null || fail "-n run $run"; done
for made in "QVL0001.BMP" "QVL0001 (2).BMP" "QVL0001 (3).BMP"; do
  cmp -s "o8/$made" ref/QVL0001.BMP || fail "-n: o8/$made"
done
[ "$(ls o8 | wc -l)" = 3 ] || fail "-n: $(ls o8)"

# A capture whose name is a device's on Windows gets the safe form of the
# name; no device is ever written to.
mkdir dev
cp in/QVL0001.PDB "dev/aux.x.PDB"
exe -o o9 "dev/aux.x.PDB" >/dev/null 2>&1 || true
[ ! -e "o9/aux.x.BMP" ] || fail "a device's name was written"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "all compared"
