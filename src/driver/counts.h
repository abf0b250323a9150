#pragma once
// The control stream's numbers: the first one, and each test's pair "n m",
// with what carries over from earlier tests when a count cannot be read.
#include "reader.h"

// Reads one number of the control stream (first: the stream's first number);
// an interrupt may end the wait.
ReadResult read_control(bool first = false);

// Reads test_no's counts into n and m, which keep the values of earlier tests
// where the stream gives none (test 11 must give its own), and checks their
// limits; 0, or the failure's status once reported.
int read_pair(int test_no, int last_test, int& n, int& m);
