// reports/report_run.cpp - a run of the report engine.
#include "reports/report_run.h"

#include "platform/report/report_engine.h"
#include "reports/office.h"
#include "reports/printers.h"
#include "reports/rw_files.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Lays out a report from its template and sends it to a printer, a preview window or a file, as
// the print mode in the shared state says. RunReport drives this: it finds the template, gathers
// formulas and section formats, calls the layout, then branches on the mode. File output goes
// through write_file, which converts in a private folder, and previews are handed to RwReportHost,
// which closes them before a later run unless that run keeps them. The sizes here override the
// real screen while the width is above 0.
int g_screen_width = 0, g_screen_height = 0;

void screen_size(int *w, int *h)
{
    *w = g_screen_width;
    *h = g_screen_height;
    if (*w > 0)
        return;
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        *w = s->geometry().width();
        *h = s->geometry().height();
    } else {
        *w = 1024;
        *h = 768;
    }
}

// The template file of that name in the folder, found ignoring case.
std::string template_file(const std::string &folder, const std::string &name)
{
    const std::string exact = folder + "/" + name;
    if (rw_is_regular_file(exact))
        return exact;
    // Falls back to a search ignoring case. When that finds nothing the exact path is returned all
    // the same, and RunReport's own check then ends the run.
    if (!folder.empty())
        if (std::string found = rw_find_ignoring_case(folder, name); !found.empty())
            return found;
    return exact;
}

// Writes the document as the chosen file type into the target; the target
// is replaced only when the whole output is complete.
bool write_file(const RptDocument &doc, const std::string &target, int16_t type, std::string *error)
{
    if (type == 0)
        return rpt_write_text(doc, target, error);
    static const char *const formats[] = {"", "doc", "rtf", "xls"};
    if (type < 1 || type > 3) {
        *error = "no file type " + std::to_string(type);
        return false;
    }
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vpdm-rpt.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        *error = std::string("cannot make a private folder: ") + std::strerror(errno);
        return false;
    }
    const std::string work = pattern;
    // Removes the folder with everything in it on every return below. The error_code form is used
    // so that a failed removal does not throw from a destructor.
    struct Remove {
        std::string path;
        ~Remove()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } remove{work};
    // A spreadsheet (type 3) is converted from CSV, Word and RTF from ODF. The converted file also
    // lands in the private folder, so a failed conversion leaves the target untouched.
    const std::string source = work + (type == 3 ? "/report.csv" : "/report.odt");
    if (!(type == 3 ? rpt_write_csv(doc, source, error) : rpt_write_odf(doc, source, error)))
        return false;
    const std::string converted = rw_office_convert(source, formats[type], work, error);
    if (converted.empty())
        return false;
    return rw_copy_file(converted, target, error);
}

} // namespace

void rw_set_screen_size(int width, int height)
{
    g_screen_width = width;
    g_screen_height = height;
}

RwReportHost::~RwReportHost()
{
    close_all();
}

void RwReportHost::close_all()
{
    // Entries may be null, because keep() blanks the slot of a window that has been destroyed;
    // those are skipped.
    for (QWidget *w : windows_)
        if (QPointer<QWidget> p = w; p)
            p->close();
    windows_.clear();
}

void RwReportHost::keep(QWidget *window)
{
    windows_.push_back(window);
    // A window may go after the host (closed windows are deleted later).
    QObject::connect(window, &QObject::destroyed, [this, window, alive = std::weak_ptr<bool>(alive_)] {
        // The host may be gone by now, and then this must not be touched. alive_ is owned by the
        // host alone, so the weak pointer expires with it.
        if (alive.expired())
            return;
        // The slot is set to null and not erased, which keeps iterators valid if a window goes
        // while close_all() is looping. Users of windows() must therefore expect null entries.
        for (auto &w : windows_)
            if (w == window)
                w = nullptr;
    });
}

std::string rw_formula_text(const std::string &value)
{
    // Quotes are doubled before the length is tested, so each counts as two: 253 characters with
    // two quotes among them become 255 and are cut. 254 stay whole, and a cut text is again 254
    // long, 250 plus the 4 of the mark.
    std::string text = mdlSysUtil::ReplaceChar(value, "\"", "''");
    if (text.size() > 254)
        text = text.substr(0, 250) + " ***";
    return text;
}

namespace mdlCrystalUtil {

bool RunReport(RwReportHost *host, const std::string &template_name, const std::string &selection,
               const std::vector<std::string> &formulas, int16_t section_count,
               const std::vector<std::string> &section_formats, bool keep_earlier, int16_t window_step)
{
    (void)selection; // every caller passes an empty selection
    RwState &s = rw();
    // Happens before any check, so earlier previews close even if this run then fails or goes to a
    // printer.
    if (host != nullptr && !keep_earlier)
        host->close_all();
    if (!mdlSysUtil::PathExists(s.TemplateDir, false))
        return false;
    const std::string path = template_file(s.TemplateDir, template_name);
    if (!mdlSysUtil::PathExists(path))
        return false;
    RptInput input{path, s.LocalDbPath, {}, {}};
    // An empty first formula means none are passed, even if later ones have text. Otherwise each
    // goes in under its position, empty ones included.
    if (!formulas.empty() && !formulas[0].empty())
        for (std::size_t i = 0; i < formulas.size(); ++i)
            input.formulas[static_cast<int>(i)] = rw_formula_text(formulas[i]);
    // Bounded by both the count and the vector, so a count larger than the list is harmless.
    for (int16_t i = 0; i < section_count && static_cast<std::size_t>(i) < section_formats.size(); ++i)
        input.section_formats.push_back(section_formats[static_cast<std::size_t>(i)]);
    RptDocument doc;
    std::string error;
    auto fail = [&error](long number) {
        mdlSysUtil::ShowMsg(std::to_string(number) + " " + error);
        return false;
    };
    // The layout comes before the choice of output, so its failure is reported the same way in
    // every print mode.
    if (!rpt_layout(input, &doc, &error))
        return fail(20507);
    switch (s.PrintMode) {
    case 0: {
        std::string pdf;
        auto printer = rw_open_printer(s.PrinterDevice, &pdf);
        if (!printer) {
            error = "the printer " + s.PrinterDevice + " is not there";
            return fail(20545);
        }
        if (!pdf.empty()) {
            // A PDF printer's file is written beside its name and renamed.
            const std::string tmp = rw_temp_beside(pdf);
            printer->setOutputFileName(QString::fromStdString(tmp));
            const bool ok = rpt_print(doc, printer.get(), s.PrintCopies, &error);
            // Destroying the printer ends its hold on the output file, so the rename below acts on
            // a finished file.
            printer.reset();
            if (!ok || !rw_durable_rename(tmp, pdf)) {
                ::unlink(tmp.c_str());
                return fail(20545);
            }
            return true;
        }
        if (!rpt_print(doc, printer.get(), s.PrintCopies, &error))
            return fail(20545);
        return true;
    }
    case 1: {
        int width = 0, height = 0;
        screen_size(&width, &height);
        int w = width;
        // Each kept preview is narrower than the last, so the earlier one still shows at the side:
        // after a width of 1000, step 1 gives 970 and step 2 gives 940. Without kept windows the
        // full screen width is used.
        if (keep_earlier && host != nullptr && host->last_width > 0)
            w = host->last_width - 30 * window_step;
        // Leaves a little of the screen height free: 768 / 1.05 is 731.4, so 731.
        const int h = static_cast<int>(std::lround(height / 1.05));
        QWidget *window = rpt_preview(doc, s.CurrentTitle, 0, 0, w, h);
        if (host != nullptr) {
            host->keep(window);
            host->last_width = w;
        }
        return true;
    }
    case 2:
        if (!write_file(doc, s.OutputFileName, s.OutputFileType, &error))
            return fail(20999);
        return true;
    // Any other mode produces no output but still counts as a report that ran.
    default:
        return true;
    }
}

} // namespace mdlCrystalUtil
