// product/obsolete.h - methods of the item and document frames: switching
// an item revision between obsolete and active, the validity check of an
// item's or a document's structure with its report, and the notes condition
// built from a panel of check boxes.
//
// Script name      routine (trace) name
// ObsoleteItem     METH_ObsoleteItem
// CheckValidation  METH_CheckValidation
// NTAddCond        NOTE_AddCond
//
// A report is shown by starting the viewer program with the report's path as
// its one argument (an argument vector, never a command line through a
// shell). The program is the setup value REPORT_VIEWER, by default
// "xdg-open"; the report names made from keys hold no separator.
// Invariants: a refused question changes nothing; the notes condition is
// made of the fields' usages and ids (frame metadata), never of typed text.
// State: the launcher hook (tests replace it).
// Results: 1, 3 (reported), 5 (a required option missing).
#pragma once

#include "core/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "meta/methods/meth_table.h"

// The viewer's argument vector for a report: the program, then the path.
std::vector<std::string> OBSL_ViewerArgv(const std::string &report);
// Starts a program from an argument vector (element 0 the program). 1 or 3.
using ObslLauncher = std::function<Rc(const std::vector<std::string> &argv)>;
ObslLauncher &obsl_launcher();
// Shows a report in the viewer.
[[nodiscard]] Rc OBSL_ShowReport(const std::string &report);

[[nodiscard]] Rc OBSL_RegisterMethods();
