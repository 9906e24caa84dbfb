// reports/dispatcher.h - the print dispatcher: the main window's print,
// preview and print-to-file commands turned into report runs.
//
// A run: template name, the compaction question at 25600 KB, the output
// mode and its dialog, one object or all objects of the current kind, then
// per object the setup check, the report's builder (which also fills the
// formula values through its setup reader and sets its stored queries) and
// the engine run. Builders are registered per report (kind tab, report tab)
// by the report folders; a report without one builds nothing and runs no
// report for the object.
//
// Invariants:
// 1. One run at a time: while a run is in progress the print commands are
//    disabled and a second start is refused.
// 2. While ErrorTrapping is on, an error that a builder throws is shown as
//    the standard error text, the pointer and txtRun are restored and the
//    next object runs; with "errno" on the command line it ends the program.
// 3. The structure comparison's First row takes box 9 as its serial number,
//    the Second row box 10.
#pragma once

#include "reports/panel_view.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class RwReportHost;

struct ReportItem {
    std::string key, revision, description, serial;
};

struct SerialContext {
    std::string serial, end_item; // end_item: the key of the chosen end item
};

// What one object's branch hands its builder and gets back.
struct RwObjectRun {
    explicit RwObjectRun(RwPanelView &v) : view(v) {}
    RwPanelView &view;
    int kind = 0, tab = 0;
    ReportItem item, second_item;
    SerialContext serial, second_serial;
    std::string bom_date, second_bom_date;
    bool serial_effectivity = false;
    int16_t master_doc_type = 0;
    long levels = 0;
    std::string find_number_message;
    std::vector<std::string> formulas;  // sized by the branch, filled by the setup reader
    std::vector<std::string> sections;  // five when the report uses section formats
    int16_t section_count = 0;
    RwReportHost *host = nullptr;  // where a branch that prints more than once prints
    std::string template_name;
    bool printed_before = false;  // the branch printed a report of its own first: keep its window
    bool stopped = false;  // the builder stopped on a fault it named: nothing prints, even a report that prints empty
};

// A report's builder, setup reader and query setter in one: true when its
// work tables were filled and the report is to run.
using RwBuilder = std::function<bool(RwObjectRun &)>;

// An error a builder raises for the dispatcher (its number and text).
struct RwBuildError : std::runtime_error {
    RwBuildError(long number, const std::string &text) : std::runtime_error(text), number(number) {}
    long number;
};

// The compare-BOM report's rows of the panel (keys, revisions, dates,
// serial numbers, levels capped at 255) into the run.
void rw_read_compare_rows(RwObjectRun &run);

// The builder slot of a report; unset until its folder registers it.
RwBuilder &rw_report_builder(int kind, int tab);
void rw_clear_report_builders();

// The print dialog (part of the window; sets PrintConfirmed and the print
// values) and the template name of the current report.
void rw_set_print_dialog(std::function<void()> dialog);
void rw_set_report_name(std::function<std::string(RwPanelView &)> name);
// What ends the program when the compaction of the work database fails.
void rw_set_end_program(std::function<void()> end);

namespace mdlCrystalUtil {
// Whether the report chosen on the main window has what it needs; the
// reason has been shown when not.
bool CheckReportSetup(RwPanelView &view);
} // namespace mdlCrystalUtil

namespace frmStart {
// The Click of cmdPrint(index): 0 print, 1 print preview, 2 print to file.
void cmdPrint_Click(RwPanelView &view, int16_t index, RwReportHost *host);
// Whether a run is in progress.
bool PrintRunning();
} // namespace frmStart

// Empties the work tables and compacts the local database; ends the
// program when the compaction fails.
void CallCompactLocDB();
