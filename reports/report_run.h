// reports/report_run.h - one run of the report engine: the template chosen
// for a report, the formula texts and section formats of its setup reader,
// sent to the screen, a printer or a file as the print dialog chose.
//
// Outputs: print mode 0 prints on PrinterDevice with PrintCopies copies (a
// PDF printer writes a PDF file); 1 opens a preview window; 2 writes
// OutputFileName as Text (0), Word (1), RTF (2) or Excel (3), the last three
// converted by LibreOffice from ODF or CSV. A file output replaces its
// target only after the whole run succeeded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// The windows a run shows; kept by the main window for the next run.
class RwReportHost {
public:
    ~RwReportHost();
    void close_all();
    void keep(QWidget *window);
    const std::vector<QWidget *> &windows() const { return windows_; }
    // The width of the last window (for the narrowing of kept windows).
    int last_width = 0;

private:
    std::vector<QWidget *> windows_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // for the windows that outlive the host
};

// The formula text as the engine receives it: double quotes as two single
// quotes, more than 254 characters cut to 250 and " ***".
std::string rw_formula_text(const std::string &value);

namespace mdlCrystalUtil {

// No result; shows its own failures. Returns whether the report ran (for
// the dispatcher and the tests).
bool RunReport(RwReportHost *host, const std::string &template_name, const std::string &selection,
               const std::vector<std::string> &formulas, int16_t section_count,
               const std::vector<std::string> &section_formats, bool keep_earlier, int16_t window_step = 1);

} // namespace mdlCrystalUtil

// The screen size the preview windows are placed by (tests may set it).
void rw_set_screen_size(int width, int height);
