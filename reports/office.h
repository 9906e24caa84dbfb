// reports/office.h - office documents through LibreOffice headless:
// conversions for print to file, and printing a word-processor file.
//
// soffice runs from an argument vector (never a shell) with its own profile
// in a private folder, and is waited for at most the bound; a copy that dies
// by a signal runs once more. No soffice on the PATH is the not-installed
// case.
#pragma once

#include <string>

// Converts input into format ("pdf", "doc", "rtf", "xls") in out_dir; the
// converted file's path, or "" with *error. *not_installed tells the case.
std::string rw_office_convert(const std::string &input, const std::string &format, const std::string &out_dir,
                              std::string *error, bool *not_installed = nullptr);
// Seconds a conversion may take (VPDM_SOFFICE_TIMEOUT, else 120).
int rw_office_timeout();

namespace mdlOLE {
// Prints a word-processor file (converted to PDF) on the chosen printer in
// print mode 0, else on the default printer. True when sent (also for an
// empty path).
bool PrintFileWithWord(const std::string &path);
} // namespace mdlOLE

// Prints every page of a PDF file on the named printer; false with *error.
bool rw_print_pdf_pages(const std::string &pdf, const std::string &printer, int copies, std::string *error);
