#!/bin/sh
# Passes when the Windows program has no printf: it imports none, and holds no
# MinGW-w64 printf of its own (what std::printf compiles to there, linked in,
# not imported). Its files are then formatted by the program's own output
# module, not by a call per number.
#   tests/e2e/runtime_printf.sh OBJDUMP PROGRAM.exe
"$1" -p "$2" | awk '
  /DLL Name:/ { dll = tolower($3) }
  /^[ \t]*$/ { dll = "" }
  dll != "" && $NF == "printf" { found = dll }
  END {
    if (found) print "printf is imported from " found > "/dev/stderr"
    exit found != ""
  }' || exit 1
"$1" -t "$2" | awk '
  /^\[/ { symbols++ }
  $NF ~ /^(_Z6printfPKcz|__mingw_printf)/ { found = $NF }
  END {
    if (!symbols) print "no symbol table to look for a linked-in printf" > "/dev/stderr"
    else if (found) print "printf is linked in: " found > "/dev/stderr"
    exit !symbols || found != ""
  }'
