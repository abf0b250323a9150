#!/usr/bin/env bash
# examples/make-sample.sh, run in a scratch copy of the repository whose
# cmake/install-deps.sh only says that the run got past the check of sample/:
# an entry named like a test that is not a regular file must stop the script
# before anything is built or removed; any other name must not.
#   tests/e2e/make_sample_test.sh SOURCE
set -euo pipefail
source=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# NAME, how to make it in sample/, and whether it stops the script.
cases=(
  ".12.in|mkdir|stop"
  ".12.out|mkfifo|stop"
  ".13.in|ln -s .11.in|stop"
  ".13.out|ln -s missing|stop"
  ".7.in|mkdir|stop"
  ".012.in|mkdir|go"
  ".0.in|mkdir|go"
  ".+12.in|mkdir|go"
  ".12.ans|mkdir|go"
  ".14.in|touch|go"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name make want <<<"$entry"
  repo=$tmp/repo
  rm -rf "$repo" && mkdir -p "$repo/examples" "$repo/cmake" "$repo/sample"
  cp "$source/examples/make-sample.sh" "$repo/examples/"
  printf '#!/bin/sh\necho past the check; exit 3\n' > "$repo/cmake/install-deps.sh"
  chmod +x "$repo/cmake/install-deps.sh"
  echo old > "$repo/sample/.11.in"
  (cd "$repo/sample" && $make "$name")
  status=0
  "$repo/examples/make-sample.sh" > "$tmp/out" 2> "$tmp/err" || status=$?
  got=go
  [ $status -eq 3 ] || got=stop
  message="make-sample: sample/$name is a "
  if [ $got != "$want" ]; then
    echo "FAIL $name ($make): expected $want, the script exited $status:"; cat "$tmp/out" "$tmp/err"
    failed=1
  elif [ $want = stop ] && { [ $status -ne 1 ] || ! grep -qF "$message" "$tmp/err" ||
       [ "$(cat "$repo/sample/.11.in")" != old ] || grep -q past "$tmp/out"; }; then
    echo "FAIL $name ($make): status $status, .11.in kept? output:"; cat "$tmp/out" "$tmp/err"
    failed=1
  fi
done
# Installed, beside the docs but with no source tree: it says so and writes nothing.
repo=$tmp/doc
mkdir -p "$repo/examples" && cp "$source/examples/make-sample.sh" "$repo/examples/"
status=0
bash "$repo/examples/make-sample.sh" > "$tmp/out" 2> "$tmp/err" || status=$?
if [ $status -ne 1 ] || ! grep -qF "make-sample: $repo is not kthgen's source tree" "$tmp/err" ||
   [ -e "$repo/sample" ]; then
  echo "FAIL outside a source tree: status $status, output:"; cat "$tmp/out" "$tmp/err"
  failed=1
fi
[ $failed -eq 0 ] && echo "make_sample_test: ${#cases[@]} cases passed"
exit $failed
