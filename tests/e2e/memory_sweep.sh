#!/usr/bin/env bash
# Runs each program under address-space limits (ulimit -v) that rise in 4 KiB
# steps, from the lowest at which the system loads it up to the first at which
# it succeeds. Every run in between must end with the program's out-of-memory
# message and status, and leave nothing broken: kthgen the files of the tests
# before the failing one, as a run without a limit writes them, and no file of
# that test; kthpack no DEST. A success must give the unlimited run's result.
#   tests/e2e/memory_sweep.sh BUILD
set -uo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
errors=0
fail() {
  echo "memory_sweep: $*" >&2
  errors=$((errors + 1))
  ((errors < 20)) || exit 1
}

printf '13\n3000 3000\n5000 1000\n' > control
# The command of each program, run in a fresh folder run/ beside set/ and control.
declare -A commands=(
  [kthgen]="$build/kthgen --shape 12=top ../control"
  [kthcheck]="$build/kthcheck --report ../set"
  [kthpack]="$build/kthpack kattis ../set pk"
)
mkdir set && (cd set && KTHGEN_SEED=3 "$build/kthgen" ../control 2>/dev/null) || fail "no set"

# Runs PROGRAM under a limit of KB (none when empty) in a fresh run/; its status.
# The report's measured times (", S s here", near the threshold or not) differ from run to
# run: they are set aside.
run() {
  rm -rf run && mkdir run
  (cd run && ulimit -c 0 && { [ -z "$2" ] || ulimit -v "$2"; } &&
    KTHGEN_SEED=3 ${commands[$1]} > ../out 2> ../err) 2> /dev/null
  local status=$?
  sed -i -E 's/, (under )?[0-9.e+-]+ s here(, near the threshold)?/, S s here/' out
  return $status
}

# Whether a failed run of PROGRAM under KB left what it should.
check_failure() {
  local program=$1 kb=$2 status=$3 err
  err=$(cat err)
  case $program in
    kthgen)
      [[ $status == 1 && $err =~ ^kthgen:\ (test\ ([0-9]+):\ out\ of\ memory|out\ of\ memory\ before\ test\ 11)$ ]] ||
        { fail "kthgen at $kb KiB: status $status, $err"; return; }
      local test=${BASH_REMATCH[2]:-11} t
      for ((t = 11; t <= 13; t++)); do
        for f in .$t.in .$t.out; do
          if ((t < test)); then
            cmp -s run/$f want/$f || fail "kthgen at $kb KiB ($err): $f is not whole"
          elif [ -e run/$f ]; then
            fail "kthgen at $kb KiB ($err): $f was left"
          fi
        done
      done ;;
    *)
      [[ $status == 2 && $err == "$program: out of memory" ]] ||
        fail "$program at $kb KiB: status $status, $err"
      [ ! -e run/pk ] || fail "$program at $kb KiB: DEST was left" ;;
  esac
}

for program in kthgen kthcheck kthpack; do
  run "$program" "" || { fail "$program fails without a limit: $(cat err)"; continue; }
  rm -rf want && mv run want && mv out want.out
  # The lowest limit that loads the program: below it the loader fails (status
  # 127), or the kernel cannot map the program's fixed tables (SIGSEGV, 139).
  lo=1000 hi=400000
  while ((hi - lo > 4)); do
    mid=$(((lo + hi) / 2))
    run "$program" "$mid"
    status=$?
    if ((status == 127 || status == 139)); then lo=$mid; else hi=$mid; fi
  done
  failures=0
  for ((kb = hi; kb < hi + 100000; kb += 4)); do
    run "$program" "$kb"
    status=$?
    if ((status == 0)); then
      cmp -s out want.out || fail "$program at $kb KiB: other output than without a limit"
      diff -r run want > /dev/null || fail "$program at $kb KiB: other files than without a limit"
      break
    fi
    failures=$((failures + 1))
    check_failure "$program" "$kb" "$status"
  done
  echo "memory_sweep: $program loads at $hi KiB, runs out of memory in $failures runs up to $kb KiB"
done
((errors == 0))
