#pragma once

// The files' numbers, formatted into a buffer of the module's own and handed
// to standard output (a text-mode stream on Windows) a whole buffer at a time.
namespace output {

// Appends the decimal digits of x, then end (' ' or '\n').
void put(int x, char end);

// Hands what the buffer holds to standard output with one fwrite and empties
// it. False when this write, or one that a full buffer made since the last
// flush, failed; errno then tells why.
bool flush();

// Drops what the buffer holds and any failure not yet reported.
void discard();

}  // namespace output
