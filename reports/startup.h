// reports/startup.h - the reports program's command line, customer
// options and the start-up steps that need no window.
//
// The program (programs/Pirlarw) runs, in this order: InitTitles,
// ParseCommandLine (an invalid line ends it before anything is opened),
// the running-copy check, the splash window, then RunStartupSteps (global
// database, customer options, configuration, data source, connection,
// interface file, local database, template folder, the three caches), and
// finally the main window or the launcher by CmdObjectKind.
#pragma once

#include <string>

namespace mdlIntfFileUtil {
void InitTitles();
} // namespace mdlIntfFileUtil

namespace mdlCustomization {
bool LoadCustomization();
} // namespace mdlCustomization

// What the command line asks beyond the run state it sets.
struct RwCommandLine {
    bool valid = true;
    std::string failure;        // the whole failure text when not valid
    std::string first_caption;  // the launcher's first button
    std::string title;          // the program's current title
};

namespace mdlMain {

// Sets ErrorTrapping, CmdObjectKind and the report indexes. On an invalid
// line it shows the failure text (error box) and returns it with valid false.
RwCommandLine ParseCommandLine(const std::string &line);
// Steps 5 to 16 of the start-up; each failure is reported where it happens,
// everything is closed and false returned. between() runs after each step
// (the splash window lets its events through).
bool RunStartupSteps(void (*between)() = nullptr);

} // namespace mdlMain

inline constexpr const char *kRwAppTitle = "VeskZUV 5 REPORTS";
