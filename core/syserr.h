// syserr.h - reporting failed system calls with the system's own error text.
#pragma once

// Reports "S-0306-SYS_ERR_MSG" in the area with the text (or the empty text)
// and the system's message for the last system error (errno), every
// character that is not a letter, digit, punctuation or blank made a blank.
void FBAS_ReportSysError(const char *area, const char *text);
// The same with the text of the current system error number.
void FBAS_ReportErrnoError(const char *area, const char *text);
// The same for a given error number.
void FBAS_ReportErrorNumber(const char *area, const char *text, int error);
