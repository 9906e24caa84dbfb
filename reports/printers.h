// reports/printers.h - the printers the reports program offers: those of
// the print system (QPrinterInfo) and PDF printers the installation or a
// test adds, each writing its jobs as PDF files into a folder. A printer is
// chosen by name; the print system's default is never changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QPrinter;

// Adds a printer that writes "<folder>/<name>-<n>.pdf" for each job.
void rw_add_pdf_printer(const std::string &name, const std::string &folder);
void rw_clear_pdf_printers();
// Printer names in the system's order, the PDF printers after them.
std::vector<std::string> rw_printer_names();
// The default printer's name ("" when there is none): the print system's,
// else the first PDF printer.
std::string rw_default_printer();
// A printer ready for one job on that printer; null when there is none of
// that name. *pdf_file is the file a PDF printer will write ("" otherwise).
std::unique_ptr<QPrinter> rw_open_printer(const std::string &name, std::string *pdf_file);
