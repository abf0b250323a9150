#!/usr/bin/env bash
# Runs two builds of kthgen, kthcheck, kthpack and kthrun on the same table of cases, each in a
# fresh folder, and prints a unified diff of every case whose output differs: standard output,
# standard error, exit status and a listing with checksums of every file left in the folder.
# What must differ between two runs is normalised first (the case's folder, measured times and
# memory). Exit status 0 when no case differs, 1 when some do, 2 for a usage or set-up error.
# shellcheck disable=SC2317,SC2034  # the set-ups and $SOLVE are used by the table, through eval
set -u

# The usage: on standard output for --help (status 0), else on standard error (status 2).
usage() {
  [ "${1:-2}" = 0 ] || exec >&2
  cat <<'EOF'
usage: tests/compare_builds.sh [--only REGEX] [--keep] OLD_BUILD NEW_BUILD [--wine OLD_WIN NEW_WIN]
       tests/compare_builds.sh [--only REGEX] [--keep] --build-old COMMIT NEW_BUILD [--wine NEW_WIN]
A build folder holds kthgen, kthcheck, kthpack and kthrun; a Windows build folder the .exe files.
--build-old COMMIT builds COMMIT's programs (and its Windows programs with --wine) in
${KTHGEN_COMPARE_CACHE:-/tmp/kthgen-compare}/COMMIT and uses them as the old build.
--only REGEX runs the cases whose name matches; --keep keeps the folder of the runs.
EOF
  exit "${1:-2}"
}

die() {
  echo "compare_builds: $*" >&2
  exit 2
}

# The cases: NAME | W | SETUP | COMMAND. W is w for a case that runs under Wine too. SETUP names
# functions below that fill the case's folder first; COMMAND runs there through bash, with
# kthgen, kthcheck, kthpack and kthrun standing for the build's programs, $SOLVE for the
# stand-in solution (a mode after it: ok, wa, spin, crash, status, mem, flood, sleep, norun)
# and standard input /dev/null unless the command redirects it. KTHGEN_SEED=2027 unless set.
CASES=$(
  cat <<'EOF'
gen-file             | w | control          | kthgen control.txt
gen-stdin            | w | control          | kthgen < control.txt
gen-seed-other       | - | control          | KTHGEN_SEED=4294967295 kthgen control.txt
gen-repeat-last      | - | -                | printf '14\n3 4\n' | kthgen
gen-jobs-1           | - | big              | kthgen --jobs 1 --shape 12=descending+top big.txt
gen-jobs-4           | w | big              | kthgen --jobs 4 --shape 12=descending+top big.txt
gen-shapes           | w | shapes           | kthgen --shape 11=ascending --shape 12=dense+ids --shape 13-14=first+deep --shape 15=middle shapes.txt
gen-shape-unknown    | w | control          | kthgen --shape 12=up control.txt
gen-shape-malformed  | - | control          | kthgen --shape 012=top control.txt
gen-shape-no-eq      | - | control          | kthgen --shape 12 control.txt
gen-shape-low        | - | control          | kthgen --shape 5=top control.txt
gen-shape-twice      | - | control          | kthgen --shape 11-13=ascending --shape 12=top control.txt
gen-shape-above      | - | control          | kthgen --shape 20=top control.txt
gen-shape-joined     | - | control          | kthgen --shape=12=top control.txt
gen-shape-last       | - | control          | kthgen control.txt --shape
gen-n-high           | w | -                | printf '12\n1 1\n300000 1\n' | kthgen
gen-m-negative       | - | -                | printf '12\n1 1\n5 -1\n' | kthgen
gen-n0-m-carried     | - | -                | printf '12\n1 5\n0\n' | kthgen
gen-sum-high         | - | -                | printf '11\n100 1000001\n' | kthgen
gen-count-not-number | - | -                | printf '11\n- 1\n' | kthgen
gen-count-32bit      | - | -                | printf '11\n99999999999 1\n' | kthgen
gen-count-ended      | - | -                | printf '11\n1' | kthgen
gen-count-note       | - | -                | printf '12\n1 1\nx\n' | kthgen
gen-highest-bad      | w | -                | printf 'x\n' | kthgen
gen-highest-empty    | - | -                | kthgen < /dev/null
gen-utf16            | w | -                | printf '1\x001\x00\n\x00' | kthgen
gen-byte             | w | -                | printf '12\n1 1\n\x01 2\n' | kthgen
gen-seed-bad         | w | control          | KTHGEN_SEED=20x6 kthgen control.txt
gen-seed-large       | - | control          | KTHGEN_SEED=4294967296 kthgen control.txt
gen-missing-file     | w | -                | kthgen nothere.txt
gen-folder-file      | - | -                | kthgen .
gen-second-file      | - | control          | kthgen control.txt b
gen-unknown-option   | w | control          | kthgen --foo control.txt
gen-jobs-missing     | w | control          | kthgen control.txt --jobs
gen-jobs-zero        | w | control          | kthgen --jobs 0 control.txt
gen-jobs-high        | - | control          | kthgen --jobs 1025 control.txt
gen-jobs-word        | - | control          | kthgen --jobs x control.txt
gen-help             | w | -                | kthgen --help
gen-version          | w | -                | kthgen --version
gen-help-words       | w | -                | kthgen -h; echo "status $?"; kthgen '/?'; echo "status $?"; kthgen /h; echo "status $?"; kthgen -?
check-good           | w | set              | kthcheck --jobs 2
check-good-file      | - | set              | kthcheck .12.in .12.out
check-input-alone    | - | set              | kthcheck .13.in
check-wrong-answer   | w | set wrong        | kthcheck --jobs 2
check-bad-format     | w | set badformat    | kthcheck --jobs 2 .
check-missing-file   | w | set missing      | kthcheck --jobs 2
check-missing-out    | - | set noout        | kthcheck --jobs 1
check-byte           | w | set byte         | kthcheck --jobs 1
check-not-regular    | - | set folder       | kthcheck --jobs 2
check-no-test        | - | -                | kthcheck
check-not-there      | - | -                | kthcheck missing
check-report         | w | set              | kthcheck --report --jobs 2
check-report-limit   | - | set              | kthcheck --report --time-limit 1.5 --jobs 2
check-report-packed  | - | packed           | kthcheck --report problem
check-answers        | w | hand             | kthcheck --answers .1.in
check-answers-bad    | - | hand             | kthcheck --answers bad.in
check-write-answers  | w | hand             | kthcheck --write-answers .1.in .2.in
check-write-not-in   | - | hand             | kthcheck --write-answers notes.txt
check-too-many       | - | set              | kthcheck a b c
check-folder-beside  | - | set              | kthcheck . .11.in
check-report-file    | - | set              | kthcheck --report .11.in
check-answers-report | - | hand             | kthcheck --answers --report .1.in
check-unknown-option | w | set              | kthcheck --foo
check-dash           | - | set              | kthcheck -
check-jobs-missing   | w | set              | kthcheck --jobs
check-jobs-zero      | - | set              | kthcheck --jobs 0
check-jobs-high      | - | set              | kthcheck --jobs 1025
check-limit-alone    | - | set              | kthcheck --time-limit 2
check-limit-missing  | w | set              | kthcheck --report --time-limit
check-limit-zero     | - | set              | kthcheck --report --time-limit 0
check-limit-point5   | w | set              | kthcheck --report --time-limit .5
check-limit-0.05     | w | set              | kthcheck --report --time-limit 0.05
check-limit-high     | - | set              | kthcheck --report --time-limit 1001
check-limit-unit     | - | set              | kthcheck --report --time-limit 2s
check-help           | w | -                | kthcheck --help
check-version        | w | -                | kthcheck --version
check-help-words     | w | -                | kthcheck -h; echo "status $?"; kthcheck '/?'; echo "status $?"; kthcheck /h; echo "status $?"; kthcheck -?
pack-kattis          | w | set hand         | kthpack --jobs 2 --samples 1-2 kattis . ../pack
pack-polygon         | w | set hand         | kthpack --jobs 2 polygon . ../pack
pack-plain           | w | set              | kthpack --jobs 2 plain . ../pack
pack-crlf            | - | set              | kthpack --crlf plain . ../pack
pack-two-sources     | - | two              | kthpack --samples 3 kattis seed1 seed2 pack
pack-replace         | w | set dest         | kthpack --replace kattis . ../problem
pack-replace-refused | - | set dest         | kthpack kattis . ../problem
pack-failing-set     | w | set wrong        | kthpack plain . ../pack
pack-not-regular     | - | set folder       | kthpack --jobs 2 plain . ../pack
pack-dest-inside     | - | set              | kthpack kattis . ./problem
pack-unknown-layout  | w | set              | kthpack zip . ../pack
pack-too-few         | - | set              | kthpack kattis .
pack-samples-polygon | - | set              | kthpack --samples 1 polygon . ../pack
pack-samples-bad     | - | set              | kthpack --samples 1-x kattis . ../pack
pack-samples-absent  | - | set              | kthpack --samples 5 kattis . ../pack
pack-samples-last    | - | set              | kthpack kattis . ../pack --samples
pack-replace-plain   | - | set              | kthpack --replace plain . ../pack
pack-no-source       | - | -                | kthpack plain nothere ../pack
pack-unknown-option  | w | set              | kthpack --foo plain . ../pack
pack-jobs-missing    | w | set              | kthpack plain . ../pack --jobs
pack-jobs-zero       | - | set              | kthpack --jobs 0 plain . ../pack
pack-help            | w | -                | kthpack --help
pack-version         | w | -                | kthpack --version
pack-help-words      | w | -                | kthpack -h; echo "status $?"; kthpack '/?'; echo "status $?"; kthpack /h; echo "status $?"; kthpack -?
run-accepted         | w | set solve        | kthrun --jobs 2 --accepted "$SOLVE ok"
run-rejected         | w | set solve        | kthrun --jobs 2 --rejected "$SOLVE wa" "$SOLVE crash" "$SOLVE status" --accepted "$SOLVE norun"
run-limits           | - | small solve      | kthrun --jobs 2 --time-limit 0.2 --memory-limit 32 "$SOLVE spin" "$SOLVE sleep" "$SOLVE mem" "$SOLVE flood"
run-verbose          | - | set solve        | kthrun --jobs 1 --verbose "$SOLVE ok" "$SOLVE wa"
run-table            | - | set solve        | kthrun --jobs 1 --table "$SOLVE ok" "$SOLVE wa" "$SOLVE crash"
run-packed-set       | - | packed solve     | kthrun --jobs 2 problem "$SOLVE ok"
run-failing-set      | w | set wrong solve  | kthrun --jobs 2 "$SOLVE ok"
run-not-regular      | - | set folder solve | kthrun --jobs 2 "$SOLVE ok"
run-source           | - | set source       | kthrun --jobs 2 solve.cpp
run-source-bad       | - | set              | printf 'int main( { }\n' > bad.cpp && kthrun --jobs 2 bad.cpp
run-not-there        | w | set              | kthrun --jobs 2 ./nothere
run-folder-program   | - | set              | mkdir sub && kthrun --jobs 2 . ./sub
run-open-quote       | - | set solve        | kthrun --jobs 2 "$SOLVE ok'"
run-stress-found     | w | solve            | kthrun --stress "$SOLVE wa" --seed 3 --runs 50 --max-n 5
run-stress-passed    | - | solve            | kthrun --stress "$SOLVE ok" --seed 3 --runs 40 --max-n 6
run-stress-large     | w | solve            | kthrun --stress "$SOLVE ok" --seed 3 --runs 4 --max-n 1000
run-stress-norun     | - | solve            | kthrun --stress "$SOLVE norun" --seed 3 --runs 5
run-stress-alone     | - | solve            | kthrun --seed 3 "$SOLVE ok"
run-no-program       | w | set              | kthrun
run-unknown-option   | w | set solve        | kthrun --foo "$SOLVE ok"
run-jobs-missing     | w | set solve        | kthrun "$SOLVE ok" --jobs
run-jobs-zero        | - | set solve        | kthrun --jobs 0 "$SOLVE ok"
run-jobs-high        | - | set solve        | kthrun --jobs 1025 "$SOLVE ok"
run-jobs-lowered     | - | set solve        | kthrun --jobs 64 "$SOLVE ok"
run-limit-missing    | - | set solve        | kthrun "$SOLVE ok" --time-limit
run-limit-unit       | w | set solve        | kthrun --time-limit 2.5s "$SOLVE ok"
run-limit-zero       | - | set solve        | kthrun --time-limit 0 "$SOLVE ok"
run-limit-point5     | - | set solve        | kthrun --jobs 2 --time-limit .5 "$SOLVE ok"
run-limit-0.05       | - | set solve        | kthrun --jobs 2 --time-limit 0.05 "$SOLVE ok"
run-memory-low       | - | set solve        | kthrun --memory-limit 8 "$SOLVE ok"
run-help             | w | -                | kthrun --help
run-version          | w | -                | kthrun --version
run-help-words       | w | -                | kthrun -h; echo "status $?"; kthrun '/?'; echo "status $?"; kthrun /h; echo "status $?"; kthrun -?
EOF
)

# The stand-in solution: reads a test and answers by a sorted array, or fails in the way that
# its mode names.
SOLVE_SOURCE='
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
int* volatile nowhere = nullptr;
int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "ok";
  if (mode == "norun") return std::fprintf(stderr, "solve: no input read\n"), 3;
  int n, m, t, a, v;
  if (std::scanf("%d %d", &n, &m) != 2) return 1;
  std::vector<std::pair<int, int>> by_value;  // (value, id), largest first
  std::string out;
  for (int i = 0; i < n + m && std::scanf("%d %d", &t, &a) == 2; i++) {
    if (t == 1 && std::scanf("%d", &v) == 1) {
      size_t p = 0;
      while (p < by_value.size() && by_value[p].first > v) p++;
      by_value.insert(by_value.begin() + p, {v, a});
    } else if (t == 2) {
      out += std::to_string(by_value[a - 1].second + (mode == "wa" && i == n + m - 1)) + "\n";
    }
  }
  if (mode == "spin") for (volatile long x = 0;; x++) {}
  if (mode == "sleep") std::this_thread::sleep_for(std::chrono::seconds(30));
  if (mode == "crash") *nowhere = 1;
  if (mode == "status") return std::fprintf(stderr, "solve: gave up\n"), 3;
  if (mode == "mem") {
    std::vector<char*> blocks;
    for (int i = 0; i < 64; i++)
      blocks.push_back(static_cast<char*>(std::memset(new char[1 << 20], 1, 1 << 20)));
    std::this_thread::sleep_for(std::chrono::seconds(30));
  }
  if (mode == "flood") for (;;) std::fputs("1111111111111111111111111111111111111111\n", stdout);
  std::fputs(out.c_str(), stdout);
}
'

# The set-ups (setup_NAME for NAME in the table): each fills the working folder, the case's, or
# changes what an earlier one put there; $FIX holds the fixtures.
setup_control() { printf '14\n1 0\n5 6\n30 40\n0 0\n' > control.txt; }
setup_big() { printf '13\n2000 3000\n5000 6000\n' > big.txt; }
setup_shapes() { printf '15\n50 60\n' > shapes.txt; }
setup_set() { cp -p "$FIX"/set/.[0-9]* .; }
setup_small() { cp -p "$FIX"/set/.11.* "$FIX"/set/.12.* .; }
setup_wrong() { sed -i '2s/.*/999/' .12.out; }
setup_badformat() { sed -i '2s/$/ /' .13.in; }
setup_missing() { rm .13.in; }
setup_noout() { rm .14.out; }
setup_folder() { rm .12.in && mkdir .12.in; }
setup_byte() { sed -i '2s/^1/\x01/' .12.in; }
setup_hand() {
  printf '3 2\n1 2 30\n1 1 50\n2 1\n1 3 40\n2 2\n' > .1.in
  printf '2 1\n1 1 5\n1 2 7\n2 1\n' > .2.in
  printf '2 1\n1 1 5\n2 3\n' > bad.in
  : > notes.txt
  printf '1\n3\n' > .1.out
  printf '2\n' > .2.out
}
setup_packed() { cp -rp "$FIX"/problem .; }
setup_dest() { cp -rp "$FIX"/problem ..; }
setup_two() {
  mkdir seed1 seed2 && cp -p "$FIX"/set/.1[12].* seed1/ && cp -p "$FIX"/set/.1[12].* seed2/ &&
    (cd seed2 && setup_hand)
}
setup_solve() { cp -p "$FIX/solve$EXE" .; }
setup_source() { cp -p "$FIX/solve.cpp" .; }

# Masks what a run measures: kthrun's times and memory, and the report's "S s here".
mask_measures() {
  sed -E \
    -e 's/(under )?[0-9]+(\.[0-9]+)? s here/S s here/g; s/, near the threshold//g' \
    -e 's/slowest [^ ]+ [0-9.?]+ s/slowest X T s/g; s/peak [0-9.?]+ MiB/peak M MiB/g' \
    -e 's/, [0-9.?]+ s(( of wall clock)?), [0-9.?]+ MiB/, T s\1, M MiB/g' \
    -e 's/ on [^ ]+, [0-9.?]+ s(( of wall clock)?), the limit [0-9.]+ times that/ on X, T s\1, the limit R times that/g' \
    -e 's/time limit \([0-9.]+ s\)/time limit (T s)/g; s/memory limit \([0-9.]+ MiB\)/memory limit (M MiB)/g' \
    -e 's/(up to|stopped at) [0-9.]+ s, (at least )?[0-9]+% over/\1 T s, \2P% over/g' \
    -e '/^[^ ]+ +[0-9]+ +[0-9]+  /{s/ (OK|WA|TL\*?|ML|RE|OL) +[0-9.?]+<?/ \1 T/g; s/ +/ /g}'
}

# Replaces the case's folder, the fixtures, the build folder and kthrun's temporary folder by
# names, in Linux and in Windows spelling (Wine shows /tmp/x as Z:\tmp\x).
mask_paths() {
  local dir=$1 sed_args=() p
  for p in "$dir" "$FIX" "$BUILD_DIR"; do
    sed_args+=(-e "s|$(quoted "$p")|<$(name_of "$p")>|g")
    sed_args+=(-e "s|$(quoted "Z:${p//\//\\}")|<$(name_of "$p")>|g")
  done
  sed -E "${sed_args[@]}" -e 's|[^ (]*[/\\]kthrun-[0-9a-f]+([/\\])|<KTHRUN_TMP>\1|g'
}
quoted() { printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'; }
name_of() { case $1 in "$FIX") echo FIXTURES ;; "$BUILD_DIR") echo BUILD ;; *) echo CASE ;; esac; }

# Under Wine, drops Wine's own lines (a crash's "wine: Unhandled page fault ... (thread 02a8)").
drop_wine_lines() { if [ -n "$EXE" ]; then grep -v '^wine: ' || true; else cat; fi; }

# Every file, folder and link left under the folder, with a file's size and checksum.
listing() {
  (cd "$1" && find . -mindepth 1 -print | LC_ALL=C sort | while read -r f; do
    if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; elif [ -d "$f" ]; then echo "$f/"; else
      echo "$f $(stat -c %s "$f") $(sha256sum < "$f" | cut -c1-16)"; fi
  done)
}

# The programs of the build in use, natively or under Wine.
run_tool() {
  local tool=$1
  shift
  if [ -n "$EXE" ]; then
    $FIXED_LAYOUT env WINEDEBUG=-all WINEPREFIX="$WINE_PREFIX" WINEDLLOVERRIDES=winedbg.exe=d \
      wine "$BUILD_DIR/$tool.exe" "$@"
  else
    "$BUILD_DIR/$tool" "$@"
  fi
}
kthgen() { run_tool kthgen "$@"; }
kthcheck() { run_tool kthcheck "$@"; }
kthpack() { run_tool kthpack "$@"; }
kthrun() { run_tool kthrun "$@"; }

# Runs one case with one build into OUT/NAME.txt: status, standard output and error, files.
# The command runs in the case's folder's w/, so that what it writes beside (../pack) is listed.
run_case() {
  local name=$1 setup=$2 command=$3 out=$4 dir="$5/$1" s
  mkdir -p "$dir/w"
  (
    cd "$dir/w" || exit 2
    for s in $setup; do [ "$s" = - ] || "setup_$s" || exit 2; done
    (eval "$command") < /dev/null > "$dir.out" 2> "$dir.err"
    echo $? > "$dir.status"
  ) || { echo "compare_builds: the set-up of case $name failed" > "$dir.status"; }
  chmod -R u+rwX "$dir"
  {
    echo "== status"
    cat "$dir.status"
    echo "== stdout"
    mask_paths "$dir" < "$dir.out" | mask_measures
    echo "== stderr"
    mask_paths "$dir" < "$dir.err" | mask_measures | drop_wine_lines
    echo "== files"
    listing "$dir"
  } > "$out/$name.txt"
}

# Runs every case of the table (under Wine: those marked w) with both builds and compares them.
compare() {
  local label=$1 old=$2 new=$3 name wine setup command count=0 differ=0 unset_up=""
  while IFS='|' read -r name wine setup command; do
    read -r name <<< "$name"
    read -r wine <<< "$wine"
    read -r command <<< "$command"
    [ -n "$name" ] || continue
    [ -z "$EXE" ] || [ "$wine" = w ] || continue
    [[ $name =~ $ONLY ]] || continue
    for side in old new; do
      BUILD_DIR=$([ $side = old ] && echo "$old" || echo "$new")
      mkdir -p "$WORK/$label-$side.cases" "$WORK/$label-$side"
      run_case "$name" "$setup" "$command" "$WORK/$label-$side" "$WORK/$label-$side.cases"
    done
    count=$((count + 1))
    # A case whose set-up failed compares nothing, though both sides read alike.
    grep -q '^compare_builds: the set-up' "$WORK/$label-old/$name.txt" "$WORK/$label-new/$name.txt" &&
      unset_up+=" $name"
    if ! diff -q "$WORK/$label-old/$name.txt" "$WORK/$label-new/$name.txt" > /dev/null; then
      differ=$((differ + 1))
      echo "=== $label: $name: $command"
      diff -u --label "old/$name" --label "new/$name" "$WORK/$label-old/$name.txt" \
        "$WORK/$label-new/$name.txt"
    fi
  done <<< "$CASES"
  echo "compare_builds: $label: $count cases, $differ differ"
  [ -z "$unset_up" ] || { echo "compare_builds: $label: the set-up failed in:$unset_up" >&2; return 2; }
  [ "$differ" = 0 ]
}

# Builds COMMIT's programs into the cache (native, and Windows when asked) once.
build_old() {
  local commit=$1 windows=$2 repo root
  repo=$(cd "$(dirname "$0")" && git rev-parse --show-toplevel) || die "not in a git repository"
  commit=$(git -C "$repo" rev-parse --short "$commit^{commit}") || die "no commit $1"
  root=${KTHGEN_COMPARE_CACHE:-/tmp/kthgen-compare}/$commit
  if [ ! -f "$root/src/CMakeLists.txt" ]; then
    mkdir -p "$root/src" && git -C "$repo" archive "$commit" | tar -x -C "$root/src" ||
      die "cannot unpack $commit"
  fi
  echo "compare_builds: building $commit in $root" >&2
  { cmake -S "$root/src" -B "$root/build" -DKTHGEN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$root/build" -j8; } > "$root/build.log" 2>&1 ||
    die "the build failed: $root/build.log"
  if [ "$windows" = 1 ]; then
    { cmake -S "$root/src" -B "$root/build-windows" \
      -DCMAKE_TOOLCHAIN_FILE="$root/src/cmake/mingw-w64-x86_64.cmake" &&
      cmake --build "$root/build-windows" -j8; } >> "$root/build.log" 2>&1 ||
      die "the Windows build failed: $root/build.log"
  fi
  OLD_ROOT=$root
}

main() {
  ONLY=. KEEP=0 OLD_COMMIT='' WINE=0
  local args=()
  while [ $# -gt 0 ]; do
    case $1 in
      --only) ONLY=${2:?--only needs a REGEX}; shift ;;
      --keep) KEEP=1 ;;
      --build-old) OLD_COMMIT=${2:?--build-old needs a COMMIT}; shift ;;
      --wine) WINE=1 ;;
      -h|--help) usage 0 ;;
      -*) die "unknown option $1" ;;
      *) args+=("$(realpath "$1")") ;;
    esac
    shift
  done
  local native_old native_new win_old='' win_new=''
  if [ -n "$OLD_COMMIT" ]; then
    [ ${#args[@]} = $((1 + WINE)) ] || usage
    build_old "$OLD_COMMIT" "$WINE"
    native_old=$OLD_ROOT/build native_new=${args[0]}
    [ "$WINE" = 0 ] || win_old=$OLD_ROOT/build-windows win_new=${args[1]}
  else
    [ ${#args[@]} = $((2 + 2 * WINE)) ] || usage
    native_old=${args[0]} native_new=${args[1]}
    [ "$WINE" = 0 ] || win_old=${args[2]} win_new=${args[3]}
  fi
  for d in "$native_old" "$native_new"; do
    [ -x "$d/kthgen" ] && [ -x "$d/kthrun" ] || die "$d holds no kthgen or kthrun"
  done
  for d in $win_old $win_new; do [ -f "$d/kthgen.exe" ] || die "$d holds no kthgen.exe"; done

  WORK=$(mktemp -d "${TMPDIR:-/tmp}/kthgen-compare.XXXXXX") || die "no temporary folder"
  WINE_PREFIX=
  trap clean_up EXIT
  export LC_ALL=C.UTF-8 NO_COLOR=1 KTHGEN_SEED=2027
  unset COLUMNS KTHRUN_CPP KTHRUN_C KTHRUN_JAVA KTHRUN_PYTHON
  fixtures "$native_old" "$WINE"
  local status=0
  EXE='' SOLVE=./solve
  compare linux "$native_old" "$native_new" || status=$(($? > status ? $? : status))
  if [ "$WINE" = 1 ]; then
    EXE=.exe SOLVE=solve.exe WINE_PREFIX=$WORK/wineprefix
    wine_prefix
    compare wine "$win_old" "$win_new" || status=$(($? > status ? $? : status))
  fi
  exit $status
}

# Ends the wineserver that this run started, and removes the runs' folder unless --keep.
clean_up() {
  [ -z "$WINE_PREFIX" ] || WINEPREFIX=$WINE_PREFIX wineserver -k 2> /dev/null
  if [ "$KEEP" = 1 ]; then echo "compare_builds: the runs are in $WORK" >&2; else rm -rf "$WORK"; fi
}

# Makes the Wine prefix and starts one wineserver for every case, so that no case gets Wine's
# set-up lines; its output goes to wineprefix.log. Wine runs under setarch -R (a fixed address
# space layout) where the system lets it, as the Windows suite does.
wine_prefix() {
  FIXED_LAYOUT="setarch -R"
  setarch -R true 2> /dev/null || FIXED_LAYOUT=
  mkdir -p "$WINE_PREFIX"
  { WINEPREFIX=$WINE_PREFIX wineserver -p && $FIXED_LAYOUT env WINEDEBUG=-all \
    WINEPREFIX="$WINE_PREFIX" WINEDLLOVERRIDES=winedbg.exe=d wine cmd /c exit 0; } \
    > "$WORK/wineprefix.log" 2>&1 || die "cannot set up Wine: $WORK/wineprefix.log"
}

# The fixtures, the same for both builds: a set written by the old build's kthgen, its Kattis
# package, and the stand-in solution built for Linux (and Windows).
fixtures() {
  FIX=$WORK/fixtures
  mkdir -p "$FIX/set"
  (cd "$FIX/set" && printf '14\n1 0\n5 6\n30 40\n0 0\n' | "$1/kthgen" && setup_hand &&
    rm bad.in notes.txt) ||
    die "the old kthgen cannot write the fixture set"
  "$1/kthpack" kattis "$FIX/set" "$FIX/problem" > /dev/null || die "the old kthpack cannot pack it"
  printf '%s' "$SOLVE_SOURCE" > "$FIX/solve.cpp"
  g++ -O2 -o "$FIX/solve" "$FIX/solve.cpp" || die "g++ cannot build the stand-in solution"
  if [ "$2" = 1 ]; then
    x86_64-w64-mingw32-g++ -O2 -static -o "$FIX/solve.exe" "$FIX/solve.cpp" ||
      die "x86_64-w64-mingw32-g++ cannot build the stand-in solution"
  fi
}

main "$@"
