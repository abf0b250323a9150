#!/usr/bin/env bash
# Makes the Windows zip with CPack, unzips it into a folder with a non-ASCII
# name and runs its README's cmd quick start there under Wine (through Wine's
# cmd, each line's failure ending the run); the packed set must equal the one
# that the native programs make with the same seed and control file. Its
# kthrun line builds the examples with a stand-in compiler (KTHRUN_CPP: the
# test's kthrun_standin.exe copies the examples built here with MinGW-w64),
# and without one it must say what README.txt says it says.
#   tests/package/windows_zip.sh WINE CPACK WINDOWS_BUILD NATIVE_BIN OBJDUMP VERSION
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

expected=$(printf "$top/%s\n" LICENSE.txt README.txt control.txt examples/sol.cpp examples/wrong.cpp \
  kthcheck.exe kthgen.exe kthpack.exe kthrun.exe)
listed=$(cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)  # files, not folders
[ "$listed" = "$expected" ] || fail "the zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"

# A space and letters beyond ASCII, as in a setter's own folder names.
home="$tmp/Задачи für Prüfung"
mkdir "$home"
(cd "$home" && cmake -E tar xf "$zip")
cd "$home/$top"

for f in README.txt control.txt LICENSE.txt examples/sol.cpp examples/wrong.cpp; do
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
mkdir "$tmp/built"
for s in sol wrong; do
  "${objdump%objdump}g++" -O2 -std=gnu++17 -static -o "$tmp/built/$s.exe" "examples/$s.cpp" ||
    fail "MinGW-w64's g++ cannot build examples/$s.cpp"
done
standin=$windows_build/kthrun_standin.exe
[ -f "$standin" ] || fail "no $standin (the Windows build with KTHGEN_TESTS=ON makes it)"
export KTHRUN_CPP="Z:$standin copy Z:$tmp/built/{class}.exe {program}.exe"
"$wine" cmd /c quickstart.bat > "$tmp/out" 2>&1 ||
  { cat quickstart.bat "$tmp/out"; fail "the cmd quick start failed in $PWD"; }
# The README promises a set that covers every case and catches every answer model; a slow
# model's line says what its run measured on this machine (" s here"), caught or not.
if tr -d '\r' < "$tmp/out" | grep '^not c' | grep -v " s here"; then
  fail "the quick start's report has the lines above"
fi
tr -d '\r' < "$tmp/out" | grep -q '^\.\.\\examples\\wrong\.cpp: \.[0-9]* wrong answer (.*; rejected as expected$' ||
  { cat "$tmp/out"; fail "the quick start's kthrun line did not reject wrong.cpp"; }
tr -d '\r' < "$tmp/out" | grep -q '^\.\.\\examples\\sol\.cpp: accepted, \([0-9]*\) of \1 tests passed, ' ||
  { cat "$tmp/out"; fail "the quick start's kthrun line did not accept sol.cpp"; }
# Without a compiler: the message that README.txt quotes, up to its temporary folder.
kthrun_line=$(sed -n 's/^\(\.\.\\kthrun\.exe .*\)$/\1/p' <<<"$block")
said=$(tr -d '\r' < README.txt | sed -n 's/^    \(kthrun: cannot build .* -o\)$/\1/p')
[ -n "$said" ] || fail "README.txt does not say what kthrun prints without a compiler"
printf '%s\r\n' "cd tests" "$kthrun_line" > nocompiler.bat
(unset KTHRUN_CPP; "$wine" cmd /c nocompiler.bat > "$tmp/none" 2>&1) || true
tr -d '\r' < "$tmp/none" | grep -qF "$said " ||
  { cat "$tmp/none"; fail "without a compiler kthrun does not print: $said"; }

# README.txt's kthrun line for programs built by hand, on the set just made, with the two
# solutions of examples/ built as it says: the model one accepted, the wrong one rejected for a wrong answer, and no
# time of kthrun's own shown as theirs (it grew with the set: the model one read "time limit").
line=$(tr -d '\r' < README.txt | sed -n 's/^    \(\.\.\\kthrun\.exe --accepted .*\)$/\1/p')
[ -n "$line" ] || fail "README.txt has no kthrun line for programs built by hand"
cp "$windows_build/sol.exe" "$windows_build/wrong.exe" .
printf 'cd tests\r\n%s\r\n' "$line" > solutions.bat
status=0
"$wine" cmd /c solutions.bat > "$tmp/run" 2>&1 || status=$?
ran=$(tr -d '\r' < "$tmp/run")
grep -q '^\.\.\\sol\.exe: accepted, \([0-9]*\) of \1 tests passed, .*; accepted as expected$' <<<"$ran" &&
  grep -q '^\.\.\\wrong\.exe: \.[0-9]* wrong answer (.*; rejected as expected$' <<<"$ran" &&
  [ "$status" = 0 ] || { echo "$ran"; fail "the README's kthrun line: status $status"; }

mkdir "$tmp/native" && cd "$tmp/native"
# shellcheck disable=SC2086 # the options are words
tr -d '\r' < "$home/$top/control.txt" | KTHGEN_SEED=$seed "$native/kthgen" $options
"$native/kthpack" kattis . ../native-pack > /dev/null
diff -r "$tmp/native-pack" "$home/$top/$dest" ||
  fail "the quick start's packed set differs from the native one"
echo "windows_zip: $top.zip holds the programs and texts; its cmd quick start passed in '$home'"
