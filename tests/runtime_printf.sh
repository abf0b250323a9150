#!/bin/sh
# Passes when the Windows program imports no printf: its files are formatted by
# the program's own output module, not by a runtime call per number.
#   tests/runtime_printf.sh OBJDUMP PROGRAM.exe
"$1" -p "$2" | awk '
  /DLL Name:/ { dll = tolower($3) }
  /^[ \t]*$/ { dll = "" }
  dll != "" && $NF == "printf" { found = dll }
  END {
    if (found) print "printf is imported from " found > "/dev/stderr"
    exit found != ""
  }'
