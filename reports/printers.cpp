// reports/printers.cpp - the print system's printers and the PDF printers.
#include "reports/printers.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <map>

namespace {

// Joins the print system's printers with a process-wide list of PDF printers and opens one by name
// for a job. The list keeps the order of adding, which decides the order of the names and which
// PDF printer serves as the fallback default. Each entry counts its own jobs, so successive files
// get different names.
struct PdfPrinter {
    std::string folder;
    int jobs = 0;
};

std::vector<std::pair<std::string, PdfPrinter>> &pdf_printers()
{
    static std::vector<std::pair<std::string, PdfPrinter>> printers;
    return printers;
}

} // namespace

void rw_add_pdf_printer(const std::string &name, const std::string &folder)
{
    for (auto &p : pdf_printers())
        if (p.first == name) {
            // Adding a known name again changes only its folder; the job count goes on, so the
            // numbering does not start over.
            p.second.folder = folder;
            return;
        }
    pdf_printers().push_back({name, {folder, 0}});
}

void rw_clear_pdf_printers()
{
    pdf_printers().clear();
}

std::vector<std::string> rw_printer_names()
{
    std::vector<std::string> names;
    for (const QString &n : QPrinterInfo::availablePrinterNames())
        names.push_back(n.toStdString());
    for (const auto &p : pdf_printers())
        names.push_back(p.first);
    return names;
}

std::string rw_default_printer()
{
    const QString d = QPrinterInfo::defaultPrinterName();
    if (!d.isEmpty())
        return d.toStdString();
    return pdf_printers().empty() ? std::string() : pdf_printers().front().first;
}

std::unique_ptr<QPrinter> rw_open_printer(const std::string &name, std::string *pdf_file)
{
    pdf_file->clear();
    // PDF printers are searched first, so one that shares its name with a system printer is the
    // one opened.
    for (auto &p : pdf_printers())
        if (p.first == name) {
            // The count rises on opening, before anything is printed: with name "P" and folder
            // "/out" the first job gets /out/P-1.pdf and the second /out/P-2.pdf.
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            *pdf_file = p.second.folder + "/" + name + "-" + std::to_string(++p.second.jobs) + ".pdf";
            printer->setOutputFileName(QString::fromStdString(*pdf_file));
            return printer;
        }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}
