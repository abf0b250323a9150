#!/usr/bin/env bash
# Makes the Debian package with CPack, checks what it holds and depends on, and
# runs the programs from an extracted copy (dpkg-deb -x) on control.txt as
# packaged (every relative link of its documents leading to a file of it): they must write, check and pack the set that the build's own
# programs do. Then `cmake --install` into a fresh prefix installs the same files.
#   tests/package/deb_package.sh CPACK BUILD VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
fail() { echo "deb_package: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Without file and dpkg-shlibdeps (a PATH that lacks them) no package is made, and the
# failure names them.
mkdir "$tmp/bare"
if PATH=$tmp/bare "$cpack" --config "$build/CPackConfig.cmake" -B "$tmp/bare" > "$tmp/bare.log" 2>&1; then
  fail "cpack made a package without file and dpkg-shlibdeps"
fi
tr -s ' \n' '  ' < "$tmp/bare.log" | grep -q "needs file (package file) and dpkg-shlibdeps (package dpkg-dev)" ||
  { cat "$tmp/bare.log"; fail "cpack's failure does not name file and dpkg-shlibdeps"; }
[ -z "$(find "$tmp/bare" -name '*.deb')" ] || fail "cpack left a package without file and dpkg-shlibdeps"

"$cpack" --config "$build/CPackConfig.cmake" -B "$tmp/pkg" > "$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$tmp/pkg/kthgen_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$tmp/pkg")"

docs=$(cd "$(dirname "$0")/../.." && ls docs/*.md | sed 's|^|share/doc/kthgen/|')
files=$(printf '%s\n' bin/kthcheck bin/kthgen bin/kthpack bin/kthrun share/doc/kthgen/CONTRIBUTING.md \
  share/doc/kthgen/LICENSE share/doc/kthgen/README.md $docs share/doc/kthgen/examples/control.txt \
  share/doc/kthgen/examples/make-sample.sh share/doc/kthgen/examples/sol.cpp share/doc/kthgen/examples/wrong.cpp \
  share/man/man1/kthcheck.1.gz share/man/man1/kthgen.1.gz share/man/man1/kthpack.1.gz share/man/man1/kthrun.1.gz | LC_ALL=C sort)
expected=$(printf './usr/%s\n' $files)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "the package holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
  [[ "$depends" == *"$lib "* ]] || fail "Depends: '$depends' does not name $lib (is dpkg-dev installed?)"
done

# Runs BIN's programs on control.txt in a fresh folder named NAME; the packed set goes to NAME-pack.
run_set() {  # BIN CONTROL NAME
  mkdir "$tmp/$3" && cd "$tmp/$3"
  KTHGEN_SEED=2026 "$1/kthgen" < "$2"
  "$1/kthcheck" --report > /dev/null
  "$1/kthpack" kattis . "../$3-pack" > /dev/null
}
dpkg-deb -x "$deb" "$tmp/root"
for p in kthgen kthcheck kthpack kthrun; do
  [ "$("$tmp/root/usr/bin/$p" --version)" = "$p $version" ] || fail "usr/bin/$p --version is wrong"
  zcat "$tmp/root/usr/share/man/man1/$p.1.gz" | grep -q "^$p \\\\- " || fail "the man page of $p has no NAME line"
done
# Every relative link of the installed documents leads to a file that the package ships.
doc=$tmp/root/usr/share/doc/kthgen
while IFS= read -r md; do
  for target in $(grep -oE '\]\([^)#]*' "$md" | sed 's/^](//' | grep -vE '^[a-z]+:' || true); do
    [ -e "$(dirname "$md")/$target" ] || fail "${md#"$doc"/} links to $target, which the package does not ship"
  done
done < <(find "$doc" -name '*.md')
run_set "$tmp/root/usr/bin" "$tmp/root/usr/share/doc/kthgen/examples/control.txt" deb
run_set "$build" "$tmp/root/usr/share/doc/kthgen/examples/control.txt" build
diff -r "$tmp/build-pack" "$tmp/deb-pack" || fail "the packaged programs packed another set"

cmake --install "$build" --prefix "$tmp/prefix" > /dev/null
installed=$(cd "$tmp/prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$(printf '%s\n' $files)" ] || fail "cmake --install installed"$'\n'"$installed"
[ "$("$tmp/prefix/bin/kthgen" --version)" = "kthgen $version" ] || fail "the installed kthgen fails"
echo "deb_package: $(basename "$deb") holds and runs the four programs; cmake --install installs them"
