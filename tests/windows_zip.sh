#!/usr/bin/env bash
# Makes the Windows zip with CPack, unzips it into a folder with a non-ASCII
# name and runs its README's cmd quick start there under Wine (through Wine's
# cmd, each line's failure ending the run); the packed set must equal the one
# that the native programs make with the same seed and control file.
#   tests/windows_zip.sh WINE CPACK WINDOWS_BUILD NATIVE_BIN OBJDUMP VERSION
set -euo pipefail
wine=$1 cpack=$2 windows_build=$3 native=$4 objdump=$5 version=$6
fail() { echo "windows_zip: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$cpack" --config "$windows_build/CPackConfig.cmake" -B "$tmp/pkg" > "$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
top=kthgen-$version-win64
zip=$tmp/pkg/$top.zip
[ -f "$zip" ] || fail "no $top.zip; cpack made: $(ls "$tmp/pkg")"

expected=$(printf "$top/%s\n" LICENSE.txt README.txt control.txt kthcheck.exe kthgen.exe kthpack.exe \
  kthrun.exe)
listed=$(cmake -E tar tf "$zip" | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "the zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"

# A space and letters beyond ASCII, as in a setter's own folder names.
home="$tmp/Задачи für Prüfung"
mkdir "$home"
(cd "$home" && cmake -E tar xf "$zip")
cd "$home/$top"

for f in README.txt control.txt LICENSE.txt; do
  ! grep -q $'[^\r]$' "$f" || fail "$f has a line end without CR"
done
# The programs must start on a Windows without MinGW-w64's runtime DLLs.
for exe in kthgen.exe kthcheck.exe kthpack.exe kthrun.exe; do
  dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$dlls" ] || fail "$exe: objdump listed no imported DLL"
  if grep -i '^lib' <<<"$dlls"; then fail "$exe imports the DLLs above"; fi
done

# The cmd block: the lines indented by four blanks after "Quick start in cmd:".
block=$(tr -d '\r' < README.txt | awk '
  /^Quick start in cmd:/ { on = 1; next }
  on && /^    / { sub(/^    /, ""); print; seen = 1; next }
  on && seen && !/^$/ { exit }')
[ -n "$block" ] || fail "README.txt has no cmd quick start"
seed=$(sed -n 's/^set KTHGEN_SEED=//p' <<<"$block")
# kthgen's options in the block (such as --shape), for the native run.
options=$(sed -n 's/^\.\.\\kthgen\.exe \(.*\)< \.\.\\control\.txt$/\1/p' <<<"$block")
grep -q '^\.\.\\kthgen\.exe .*< \.\.\\control\.txt$' <<<"$block" ||
  fail "the cmd quick start does not run ..\\kthgen.exe [OPTIONS] < ..\\control.txt"
dest=$(sed -n 's/^\.\.\\kthpack\.exe kattis \. \.\.\\//p' <<<"$block")
[ -n "$seed" ] && [ -n "$dest" ] ||
  fail "the cmd quick start does not set KTHGEN_SEED and pack with kattis into ..\\FOLDER"
{
  echo "@echo off"
  while IFS= read -r line; do printf '%s\nif errorlevel 1 exit /b 1\n' "$line"; done <<<"$block"
} | sed 's/$/\r/' > quickstart.bat
"$wine" cmd /c quickstart.bat > "$tmp/out" 2>&1 ||
  { cat quickstart.bat "$tmp/out"; fail "the cmd quick start failed in $PWD"; }
# The README promises a set that covers every case and catches every answer model; a slow
# model's line says what its run measured on this machine (" s here"), caught or not.
if tr -d '\r' < "$tmp/out" | grep '^not c' | grep -v " s here"; then
  fail "the quick start's report has the lines above"
fi

mkdir "$tmp/native" && cd "$tmp/native"
# shellcheck disable=SC2086 # the options are words
tr -d '\r' < "$home/$top/control.txt" | KTHGEN_SEED=$seed "$native/kthgen" $options
"$native/kthpack" kattis . ../native-pack > /dev/null
diff -r "$tmp/native-pack" "$home/$top/$dest" ||
  fail "the quick start's packed set differs from the native one"
echo "windows_zip: $top.zip holds the programs and texts; its cmd quick start passed in '$home'"
