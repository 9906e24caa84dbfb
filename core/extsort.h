// extsort.h - external merge sort of text lines, called like a command line.
//
// prl_sort sorts the lines of one or more files into an output file within a
// fixed memory budget: one buffer-full of lines at a time is sorted and written
// to a temporary file, and the temporary files are merged five at a time.
// The texts are those of a command line (text 0 is ignored): options such as
// "-u", "-n", "-t:", "-o NAME", "-S SIZE", "-T DIR", keys "+POS" "-POS", then
// the input files ("-" or none: the standard input). Failures are reported as
// the codes S-0250-SORT-... to S-0261-SORT-... without an area.
//
// Result: 1 sorted or merged, 2 after a check ("-c"), 3 failure (reported;
// every temporary file removed). One call at a time per process.
#pragma once

#include "core/result.h"

Rc prl_sort(int count, const char *const texts[]);
