// platform/report/report_engine.h - runs a report template on its data:
// lays the rows out in the template's sections and paints them on a
// printer (a PDF file is a printer's output), into a preview, or writes
// them as a text file, an ODF text document or a CSV file.
//
// A run: rpt_layout(template, data file, formulas, section formats) gives
// an RptDocument of laid-out lines; the outputs take the document. Groups:
// a GH1/GH2 line where the group's value changes, GF2/GF1 where it ends; a
// section format "GH1;F;X;X;X;X;X;X" switches a section off (T on, X keeps
// the template's choice). Formula texts: the run's where it gives a
// non-empty one, else the template's own (empty when it has none).
#pragma once

#include "platform/report/report_template.h"

#include <map>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

struct RptLineItem {
    double x = 0, width = 0;
    std::string text;
    bool bold = false;
};

struct RptLine {
    std::string section;
    std::vector<RptLineItem> items;
};

struct RptDocument {
    bool landscape = false;
    std::vector<RptLine> page_header, page_footer;
    std::vector<RptLine> body;
    std::size_t rows = 0; // data rows read
};

struct RptInput {
    std::string template_path;
    std::string data_file;
    std::map<int, std::string> formulas; // an empty or missing text: the template's own
    std::vector<std::string> section_formats;
};

// False with *error (template unreadable or cut short, data missing).
bool rpt_layout(const RptInput &input, RptDocument *doc, std::string *error);

// Paints every page; false with *error when the device cannot be painted on.
bool rpt_paint(const RptDocument &doc, QPagedPaintDevice *device, std::string *error);
// Prints on a printer (name, copies); a printer with an output file name
// writes that PDF file.
bool rpt_print(const RptDocument &doc, QPrinter *printer, int copies, std::string *error);
// A preview window of the given place, size and title, left open.
QWidget *rpt_preview(const RptDocument &doc, const std::string &title, int left, int top, int width, int height);

// File outputs, each written completely before it replaces path.
bool rpt_write_text(const RptDocument &doc, const std::string &path, std::string *error);
bool rpt_write_odf(const RptDocument &doc, const std::string &path, std::string *error);
bool rpt_write_csv(const RptDocument &doc, const std::string &path, std::string *error);
