#pragma once

// The files' numbers, formatted into a buffer of the module's own and handed
// to standard output a whole buffer at a time. Every byte of the files goes
// through here. On Windows the files are open in binary mode and each line end
// is written as CR LF here, so that the C runtime passes the buffer on whole
// instead of translating it in small pieces.
namespace output {

// Appends the decimal digits of x, then end (' ' or '\n', CR LF on Windows).
void put(int x, char end);

// Hands what the buffer holds to standard output with one fwrite and empties
// it. False when this write, or one that a full buffer made since the last
// flush, failed; errno then tells why.
bool flush();

// Drops what the buffer holds and any failure not yet reported.
void discard();

}  // namespace output
