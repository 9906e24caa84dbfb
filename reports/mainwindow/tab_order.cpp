// reports/mainwindow/tab_order.cpp - the focus stops of every report.
#include "reports/mainwindow/tab_order.h"

#include <vector>

namespace {

// Holds the keyboard focus order and help context of each report as a fixed table and assembles
// the cycle for the report in front. TabStopsFor copies the common toolbar stops, searches the
// table for the pair of main tab and report tab, and appends the stops of the row it finds.
// Nothing here touches the window: names and indexes are plain data, and a misspelt name would be
// passed on unnoticed. The table is constant once built, so calls share no changing state.
struct ReportStops {
    // Together these are the key of a row. For main tab 0 the search ignores report_tab, so one
    // row serves the whole general tab.
    int main_tab, report_tab;
    // Not unique: "543" stands in the first item row and the first document row, and "524" in both
    // rows for report tab 2. It cannot be used to find a report.
    const char *help_context;
    // Only the stops that follow the common ones. The sequence is the focus order, not the index
    // order: the row for item tab 9 goes to cmbSetupItemWU 2 before cmbSetupItemWU 1.
    std::vector<RwControlRef> stops;
};

// The toolbar from left to right, then the main strip.
const std::vector<RwControlRef> kCommon{{"cmdExit", 0},    {"cmdSave", 0},    {"cmdCancel", 0}, {"cmdPrint", 0},
                                        {"cmdPrint", 1},   {"cmdPrint", 2},   {"cmdRefresh", 0}, {"cmdAdd", 0},
                                        {"cmdCompactLocDB", 0}, {"cmdHelp", 0}, {"tabMenu", 0}};

// Each row except the general one starts with the strip of its kind, so focus passes from tabMenu
// to the strip and then into the page. The details scroll bar usually comes last, but the row for
// item tab 6 ends with cmbSetupItemCBOM 2 after it. Controls shared between pages, such as
// txtSetupItemIBOM 3 and 4, are repeated in every row that reaches them, so renaming one means
// changing several rows.
const std::vector<ReportStops> &reports()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<ReportStops> r{
        {0, 0, "11", {{"cmbSetupDetails", 0}, {"cmbSetupDetails", 1}, {"cmbDbSetupDetails", 0}, {"txtSetupDetails", 0}}},
        {1, 0, "543", {{"tabMenuItem", 0}, {"txtSetupItemPL", 0}, {"txtSetupItemPL", 1}, {"cmbSetupItemPL", 0}, {"cmbSetupItemPL", 1}, {"cmbSetupItemPL", 2}, {"cmbSetupItemPL", 3}, {"scrItemDetails", 0}}},
        {1, 1, "505", {{"tabMenuItem", 0}, {"txtSetupItemSBOME", 0}, {"txtSetupItemSBOME", 1}, {"cmbSetupItemSBOME", 0}, {"cmbSetupItemSBOME", 1}, {"cmbSetupItemSBOME", 2}, {"cmbSetupItemSBOME", 3}, {"cmbSetupItemSBOME", 4}, {"chkSetupItemSBOME", 0}, {"chkSetupItemSBOME", 2}, {"chkSetupItemSBOME", 1}, {"chkSetupItemSBOME", 3}, {"scrItemDetails", 0}}},
        {1, 2, "524", {{"tabMenuItem", 0}, {"txtSetupItemHist", 0}, {"txtSetupItemHist", 1}, {"cmbSetupItemHist", 0}, {"cmbSetupItemHist", 1}, {"cmbSetupItemHist", 2}, {"chkSetupItemHist", 0}, {"chkSetupItemHist", 2}, {"chkSetupItemHist", 1}, {"chkSetupItemHist", 3}, {"scrItemDetails", 0}}},
        {1, 3, "539", {{"tabMenuItem", 0}, {"txtSetupItemCL", 0}, {"txtSetupItemCL", 1}, {"cmbSetupItemCL", 0}, {"cmbSetupItemCL", 1}, {"cmbSetupItemCL", 2}, {"txtSetupItemCL", 2}, {"txtSetupItemCL", 3}, {"cmbSetupItemCL", 3}, {"txtSetupItemCL", 14}, {"txtSetupItemCL", 13}, {"txtSetupItemCL", 11}, {"txtSetupItemCL", 12}, {"txtSetupItemCL", 4}, {"cmdSetupItemCL", 0}, {"txtSetupItemCL", 5}, {"cmdSetupItemCL", 1}, {"txtSetupItemCL", 6}, {"cmdSetupItemCL", 2}, {"txtSetupItemCL", 7}, {"txtSetupItemCL", 9}, {"cmdSetupItemCL", 4}, {"txtSetupItemCL", 10}, {"cmdSetupItemCL", 5}, {"txtSetupItemCL", 8}, {"cmdSetupItemCL", 3}, {"scrItemDetails", 0}}},
        {1, 4, "509", {{"tabMenuItem", 0}, {"txtSetupItemIBOM", 0}, {"txtSetupItemIBOM", 1}, {"txtSetupItemIBOM", 2}, {"cmbSetupItemIBOM", 0}, {"cmbSetupItemIBOM", 1}, {"cmbSetupItemIBOM", 2}, {"cmbSetupItemIBOM", 3}, {"txtSetupItemIBOM", 8}, {"cmdSetupItemIBOM", 3}, {"chkSetupItemIBOM", 0}, {"chkSetupItemIBOM", 2}, {"chkSetupItemIBOM", 1}, {"txtSetupItemIBOM", 3}, {"txtSetupItemIBOM", 4}, {"cmbDbItemDetailAdd", 0}, {"scrItemDetails", 0}}},
        {1, 5, "512", {{"tabMenuItem", 0}, {"txtSetupItemMRI", 0}, {"txtSetupItemMRI", 1}, {"cmbSetupItemMRI", 0}, {"cmbSetupItemMRI", 1}, {"cmbSetupItemMRI", 2}, {"txtSetupItemMRI", 2}, {"txtSetupItemMRI", 8}, {"cmdSetupItemMRI", 3}, {"chkSetupItemMRI", 0}, {"chkSetupItemMRI", 1}, {"chkSetupItemMRI", 2}, {"txtSetupItemIBOM", 3}, {"txtSetupItemIBOM", 4}, {"cmbDbItemDetailAdd", 0}, {"scrItemDetails", 0}}},
        {1, 6, "519", {{"tabMenuItem", 0}, {"txtSetupITEMCBOM", 0}, {"txtSetupITEMCBOM", 1}, {"txtSetupITEMCBOM", 2}, {"chkSetupITEMCBOM", 0}, {"cmbSetupItemCBOM", 0}, {"cmbSetupItemCBOM", 1}, {"txtSetupITEMCBOM", 11}, {"cmdSetupItemCBOM", 0}, {"cmdItemCompareBOM", 0}, {"txtSetupITEMCBOM", 3}, {"txtSetupITEMCBOM", 4}, {"txtSetupITEMCBOM", 5}, {"txtSetupITEMCBOM", 9}, {"cmbDbItemDetailAdd", 1}, {"cmdItemCompareBOM", 1}, {"txtSetupITEMCBOM", 6}, {"txtSetupITEMCBOM", 7}, {"txtSetupITEMCBOM", 8}, {"txtSetupITEMCBOM", 10}, {"cmbDbItemDetailAdd", 2}, {"txtSetupItemIBOM", 3}, {"txtSetupItemIBOM", 4}, {"cmbDbItemDetailAdd", 0}, {"scrItemDetails", 0}, {"cmbSetupItemCBOM", 2}}},
        {1, 7, "515", {{"tabMenuItem", 0}, {"txtSetupItemSBOM", 0}, {"txtSetupItemSBOM", 1}, {"cmbSetupItemSBOM", 0}, {"cmbSetupItemSBOM", 1}, {"cmbSetupItemSBOM", 2}, {"txtSetupItemSBOM", 9}, {"txtSetupItemSBOM", 8}, {"cmdSetupItemSBOM", 3}, {"chkSetupItemSBOM", 1}, {"txtSetupItemIBOM", 3}, {"txtSetupItemIBOM", 4}, {"cmbDbItemDetailAdd", 0}, {"scrItemDetails", 0}}},
        {1, 8, "546", {{"tabMenuItem", 0}, {"txtSetupItemASB", 0}, {"txtSetupItemASB", 1}, {"cmbSetupItemASB", 0}, {"cmbSetupItemASB", 1}, {"txtSetupItemASB", 2}, {"cmbSetupItemASB", 2}, {"scrItemDetails", 0}}},
        {1, 9, "551", {{"tabMenuItem", 0}, {"txtSetupItemWU", 0}, {"cmbSetupItemWU", 0}, {"txtSetupItemWU", 1}, {"cmbSetupItemWU", 2}, {"cmbSetupItemWU", 1}, {"scrItemDetails", 0}}},
        {1, 10, "549", {{"tabMenuItem", 0}, {"txtSetupItemFN", 0}, {"txtSetupItemFN", 1}, {"cmbSetupItemFN", 0}, {"cmbSetupItemFN", 1}, {"txtSetupItemFN", 2}, {"scrItemDetails", 0}}},
        {2, 0, "543", {{"tabMenuDoc", 0}, {"txtSetupDocPL", 0}, {"txtSetupDocPL", 1}, {"cmbSetupDocPL", 0}, {"cmbSetupDocPL", 1}, {"cmbSetupDocPL", 2}, {"cmbSetupDocPL", 3}, {"chkSetupDocPL", 0}, {"chkSetupDocPL", 1}, {"scrDocDetails", 0}}},
        {2, 1, "537", {{"tabMenuDoc", 0}, {"txtSetupDocCL", 0}, {"txtSetupDocCL", 1}, {"cmbSetupDocCL", 0}, {"cmbSetupDocCL", 1}, {"cmbSetupDocCL", 2}, {"txtSetupDocCL", 2}, {"txtSetupDocCL", 3}, {"cmbSetupDocCL", 3}, {"txtSetupDocCL", 11}, {"txtSetupDocCL", 12}, {"chkSetupDocCL", 0}, {"txtSetupDocCL", 13}, {"txtSetupDocCL", 4}, {"cmdSetupDocCL", 0}, {"txtSetupDocCL", 5}, {"cmdSetupDocCL", 1}, {"txtSetupDocCL", 6}, {"cmdSetupDocCL", 2}, {"txtSetupDocCL", 7}, {"txtSetupDocCL", 9}, {"cmdSetupDocCL", 4}, {"txtSetupDocCL", 10}, {"cmdSetupDocCL", 5}, {"txtSetupDocCL", 8}, {"cmdSetupDocCL", 3}, {"scrDocDetails", 0}}},
        {2, 2, "524", {{"tabMenuDoc", 0}, {"txtSetupDocHist", 0}, {"txtSetupDocHist", 1}, {"cmbSetupDocHist", 0}, {"cmbSetupDocHist", 1}, {"cmbSetupDocHist", 2}, {"chkSetupDocHist", 0}, {"chkSetupDocHist", 1}, {"chkSetupDocHist", 2}, {"chkSetupDocHist", 3}, {"scrDocDetails", 0}}},
        {2, 3, "522", {{"tabMenuDoc", 0}, {"txtSetupDocTree", 0}, {"txtSetupDocTree", 1}, {"cmbSetupDocTree", 0}, {"cmbSetupDocTree", 1}, {"txtSetupDocTree", 2}, {"txtSetupDocTree", 8}, {"cmdSetupDocTree", 3}, {"scrDocDetails", 0}}},
        {3, 0, "534", {{"tabMenuEO", 0}, {"txtSetupEODetailed", 0}, {"txtSetupEODetailed", 1}, {"cmbSetupEODetailed", 0}, {"cmbSetupEODetailed", 1}, {"chkSetupEODetailed", 0}, {"scrEoDetails", 0}}},
        {3, 1, "538", {{"tabMenuEO", 0}, {"txtSetupEOCL", 0}, {"txtSetupEOCL", 1}, {"cmbSetupEOCL", 0}, {"cmbSetupEOCL", 1}, {"cmbSetupEOCL", 2}, {"txtSetupEOCL", 2}, {"txtSetupEOCL", 7}, {"cmbSetupEOCL", 3}, {"txtSetupEOCL", 11}, {"txtSetupEOCL", 12}, {"txtSetupEOCL", 4}, {"cmdSetupEOCL", 0}, {"txtSetupEOCL", 5}, {"cmdSetupEOCL", 1}, {"txtSetupEOCL", 6}, {"cmdSetupEOCL", 2}, {"txtSetupEOCL", 10}, {"cmdSetupEOCL", 5}, {"txtSetupEOCL", 9}, {"cmdSetupEOCL", 4}, {"txtSetupEOCL", 8}, {"cmdSetupEOCL", 3}, {"scrEoDetails", 0}}},
        {4, 0, "527", {{"tabMenuFolder", 0}, {"txtSetupFolderHist", 0}, {"txtSetupFolderHist", 1}, {"cmbSetupFolderHist", 0}, {"cmbSetupFolderHist", 1}, {"cmbSetupFolderHist", 2}, {"chkSetupFolderHist", 0}, {"chkSetupFolderHist", 1}, {"chkSetupFolderHist", 2}, {"scrFolderDetails", 0}}},
    };
    return r;
}

} // namespace

namespace mdlFormUtil {

// The result is a new object on each call, which the caller may change without affecting the
// table. For example, main tab 1 with report tab 9 gives the 11 common stops plus 7 of its own, 18
// in all, with help context "551".
RwTabStops TabStopsFor(int main_tab, int report_tab)
{
    // Starts as a copy of the common stops with an empty help context, which is already the
    // complete answer when no row matches, as for main tab 4 with report tab 1.
    RwTabStops out{{}, kCommon};
    for (const ReportStops &r : reports()) {
        // On the general tab any report_tab is accepted: main tab 0 with report tab 5 still finds
        // the first row and gives 11 + 4 = 15 stops.
        if (r.main_tab != main_tab || (main_tab != 0 && r.report_tab != report_tab))
            continue;
        out.help_context = r.help_context;
        // Appended, never inserted in front, so that every cycle keeps the common stops at its
        // start.
        out.stops.insert(out.stops.end(), r.stops.begin(), r.stops.end());
        // The first match wins. Without the stop, a second row with the same key would add its
        // stops to the cycle as well.
        break;
    }
    return out;
}

} // namespace mdlFormUtil
