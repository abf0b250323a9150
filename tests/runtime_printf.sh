#!/bin/sh
# Passes when the Windows program imports printf from msvcrt.dll, that is,
# when its files are written by the C runtime's own printf.
#   tests/runtime_printf.sh OBJDUMP PROGRAM.exe
"$1" -p "$2" | awk '
  /DLL Name:/ { dll = tolower($3) }
  /^[ \t]*$/ { dll = "" }
  dll == "msvcrt.dll" && $NF == "printf" { found = 1 }
  END {
    if (!found) print "printf is not imported from msvcrt.dll" > "/dev/stderr"
    exit !found
  }'
