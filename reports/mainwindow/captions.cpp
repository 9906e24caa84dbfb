// reports/mainwindow/captions.cpp - the caption table and its look-up.
#include "reports/mainwindow/captions.h"

#include "reports/rw_state.h"
#include "reports/work_db.h"

#include <QString>

#include <map>
#include <utility>

namespace {

using enum CaptionRoutine;

// Rows run from the plain source of a caption to the rows that copy it, so their position is part
// of the data and an insert or a move can change what is shown. Message, Upper and PartOne rows
// use the message number and leave the last two columns unread. As rows carry 0 there and name the
// copied control and index instead. For example, tabMenuDoc 1 copies tabMenuItem 3 and so shows
// message 155. The built-in text is read only when a copied control can't be found, so editing it
// doesn't change a caption that comes from a message.
const RwCaptionRow kCaptions[] = {
    {SetMenuCaptions, "mnuFile", 0, "&File", CaptionSource::Message, 180, "", 0},
    {SetMenuCaptions, "mnuEdit", 0, "&Edit", CaptionSource::Message, 181, "", 0},
    {SetMenuCaptions, "mnuTools", 0, "&Tools", CaptionSource::Message, 182, "", 0},
    {SetMenuCaptions, "mnuHelpMain", 0, "&Help", CaptionSource::Message, 183, "", 0},
    {SetMenuCaptions, "mnuSave", 0, "&Save Setup", CaptionSource::Message, 184, "", 0},
    {SetMenuCaptions, "mnuPrint", 0, "&Print", CaptionSource::Message, 185, "", 0},
    {SetMenuCaptions, "mnuPreview", 0, "Print Pre&view", CaptionSource::Message, 186, "", 0},
    {SetMenuCaptions, "mnuExport", 0, "Print &to File", CaptionSource::Message, 187, "", 0},
    {SetMenuCaptions, "mnuExit", 0, "E&xit", CaptionSource::Message, 188, "", 0},
    {SetMenuCaptions, "mnuUndo", 0, "&Undo Setup", CaptionSource::Message, 189, "", 0},
    {SetMenuCaptions, "mnuRefresh", 0, "&Refresh", CaptionSource::Message, 190, "", 0},
    {SetMenuCaptions, "mnuAddObject", 0, "Add &Object", CaptionSource::Message, 191, "", 0},
    {SetMenuCaptions, "mnuCompactDB", 0, "Compact &DB", CaptionSource::Message, 192, "", 0},
    {SetMenuCaptions, "mnuPrintAll", 0, "Print All", CaptionSource::Message, 193, "", 0},
    {SetMenuCaptions, "mnuHelp", 0, "VeskZUV 5 REPORTS &Help", CaptionSource::Message, 194, "", 0},
    {SetMainTabCaptions, "tabMenu", 0, "General Setup", CaptionSource::Message, 150, "", 0},
    {SetMainTabCaptions, "tabMenu", 1, "ITEM", CaptionSource::Upper, 303, "", 0},
    {SetMainTabCaptions, "tabMenu", 2, "DOC", CaptionSource::Message, 151, "", 0},
    {SetMainTabCaptions, "tabMenu", 3, "EO", CaptionSource::Upper, 305, "", 0},
    {SetMainTabCaptions, "tabMenu", 4, "FOLDER", CaptionSource::Upper, 306, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 0, "Part List", CaptionSource::Message, 152, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 1, "Single BOM", CaptionSource::Message, 153, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 2, "History", CaptionSource::Message, 154, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 3, "Catalog", CaptionSource::Message, 155, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 4, "Indented BOM", CaptionSource::Message, 156, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 5, "MRI", CaptionSource::Message, 157, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 6, "Compare BOM", CaptionSource::Message, 158, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 7, "Sum BOM", CaptionSource::Message, 159, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 8, "As Built", CaptionSource::Message, 160, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 9, "Where Used", CaptionSource::Message, 161, "", 0},
    {SetItemTabCaptions, "tabMenuItem", 10, "Find No. Warning", CaptionSource::Message, 162, "", 0},
    {SetDocTabCaptions, "tabMenuDoc", 0, "Part List ", CaptionSource::As, 0, "tabMenuItem", 0},
    {SetDocTabCaptions, "tabMenuDoc", 1, "Catalog", CaptionSource::As, 0, "tabMenuItem", 3},
    {SetDocTabCaptions, "tabMenuDoc", 2, "History", CaptionSource::As, 0, "tabMenuItem", 2},
    {SetDocTabCaptions, "tabMenuDoc", 3, "Tree", CaptionSource::Message, 164, "", 0},
    {SetEoTabCaptions, "tabMenuEO", 0, "Detailed EO", CaptionSource::Message, 165, "", 0},
    {SetEoTabCaptions, "tabMenuEO", 1, "Catalog", CaptionSource::As, 0, "tabMenuItem", 3},
    {SetGeneralCaptions, "lblSetupDetails", 0, "Language:", CaptionSource::Message, 200, "", 0},
    {SetGeneralCaptions, "lblSetupDetails", 1, "Master document:", CaptionSource::Message, 201, "", 0},
    {SetGeneralCaptions, "lblSetupDetails", 2, "Company:", CaptionSource::Message, 202, "", 0},
    {SetGeneralCaptions, "lblDbDetails", 0, "Database:", CaptionSource::Message, 203, "", 0},
    {SetGeneralCaptions, "lblDbDetails", 1, "UserName:", CaptionSource::Message, 204, "", 0},
    {SetGeneralCaptions, "lblDbDetails", 2, "DSN:", CaptionSource::Message, 205, "", 0},
    {SetGeneralCaptions, "lblDbDetails", 3, "Project ID:", CaptionSource::Message, 206, "", 0},
    {SetGeneralCaptions, "frmSetupDetails", 0, " Setup Details ", CaptionSource::Message, 207, "", 0},
    {SetGeneralCaptions, "frmDbDetails", 0, " DB Details ", CaptionSource::Message, 208, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 0, "Report title:", CaptionSource::Message, 209, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 3, "Requested by:", CaptionSource::Message, 210, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 1, "Language:", CaptionSource::Message, 200, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 2, "Sort:", CaptionSource::Message, 211, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 4, "Status:", CaptionSource::Message, 212, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 5, "Ref.Des. && Alt.:", CaptionSource::Message, 213, "", 0},
    {SetItemCaptions, "frmSetupItemPL", 0, " Report Setup", CaptionSource::Message, 214, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 6, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 9, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemPL", 7, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemPL", 8, "Sort:", CaptionSource::As, 0, "lblSetupItemPL", 2},
    {SetItemCaptions, "lblSetupItemPL", 10, "Status:", CaptionSource::As, 0, "lblSetupItemPL", 4},
    {SetItemCaptions, "lblSetupItemPL", 11, "M/P:", CaptionSource::Message, 215, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 12, "Ref.Des. && Alt.:", CaptionSource::As, 0, "lblSetupItemPL", 5},
    {SetItemCaptions, "chkSetupItemSBOME", 0, "Supplier Details", CaptionSource::Message, 216, "", 0},
    {SetItemCaptions, "chkSetupItemSBOME", 1, "Effectivity", CaptionSource::Message, 217, "", 0},
    {SetItemCaptions, "chkSetupItemSBOME", 2, "Search Key", CaptionSource::Message, 218, "", 0},
    {SetItemCaptions, "chkSetupItemSBOME", 3, "Keywords", CaptionSource::Message, 219, "", 0},
    {SetItemCaptions, "frmSetupItemSBOME", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemHist", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemHist", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemHist", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemHist", 3, "Version:", CaptionSource::Message, 220, "", 0},
    {SetItemCaptions, "lblSetupItemHist", 4, "View:", CaptionSource::Message, 221, "", 0},
    {SetItemCaptions, "chkSetupItemHist", 0, "Responsible", CaptionSource::Message, 222, "", 0},
    {SetItemCaptions, "chkSetupItemHist", 1, "Impact Analysis", CaptionSource::Message, 223, "", 0},
    {SetItemCaptions, "chkSetupItemHist", 2, "Remarks", CaptionSource::Message, 224, "", 0},
    {SetItemCaptions, "chkSetupItemHist", 3, "Reason For Change", CaptionSource::Message, 225, "", 0},
    {SetItemCaptions, "frmSetupItemHistory", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemCL", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemCL", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemCL", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemCL", 3, "Group && Sort:", CaptionSource::Message, 226, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 4, "From Item ID:", CaptionSource::Message, 227, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 5, "To:", CaptionSource::Message, 228, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 15, "Date type:", CaptionSource::Message, 229, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 16, "From date:", CaptionSource::Message, 230, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 17, "To:", CaptionSource::As, 0, "lblSetupItemCL", 5},
    {SetItemCaptions, "lblSetupItemCL", 6, "Search Key1:", CaptionSource::Message, 231, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 14, "SK. 2:", CaptionSource::Message, 232, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 7, "Project:", CaptionSource::Message, 233, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 9, "Status:", CaptionSource::As, 0, "lblSetupItemPL", 4},
    {SetItemCaptions, "lblSetupItemCL", 10, "Item Type:", CaptionSource::Message, 234, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 8, "Description:", CaptionSource::Message, 235, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 12, "Classification:", CaptionSource::Message, 236, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 13, "Keyword:", CaptionSource::Message, 237, "", 0},
    {SetItemCaptions, "lblSetupItemCL", 11, "Columns:", CaptionSource::Message, 238, "", 0},
    {SetItemCaptions, "frmSetupItemCL", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 23, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 26, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemPL", 31, "Levels:", CaptionSource::Message, 239, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 24, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemPL", 25, "Sort:", CaptionSource::As, 0, "lblSetupItemPL", 2},
    {SetItemCaptions, "lblSetupItemPL", 27, "Status:", CaptionSource::As, 0, "lblSetupItemPL", 4},
    {SetItemCaptions, "lblSetupItemPL", 32, "M/P:", CaptionSource::As, 0, "lblSetupItemPL", 11},
    {SetItemCaptions, "lblSetupItemPL", 28, "Columns:", CaptionSource::As, 0, "lblSetupItemCL", 11},
    {SetItemCaptions, "chkSetupItemIBOM", 0, "Supplier Details", CaptionSource::As, 0, "chkSetupItemSBOME", 0},
    {SetItemCaptions, "chkSetupItemIBOM", 1, "Effectivity", CaptionSource::As, 0, "chkSetupItemSBOME", 1},
    {SetItemCaptions, "chkSetupItemIBOM", 2, "Ref. Des.", CaptionSource::Message, 240, "", 0},
    {SetItemCaptions, "frmSetupItemIBOM", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemMRI", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemMRI", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemMRI", 3, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemMRI", 4, "Sort:", CaptionSource::As, 0, "lblSetupItemPL", 2},
    {SetItemCaptions, "lblSetupItemMRI", 2, "Levels type:", CaptionSource::Message, 241, "", 0},
    {SetItemCaptions, "lblSetupItemMRI", 5, "Levels:", CaptionSource::As, 0, "lblSetupItemPL", 31},
    {SetItemCaptions, "lblSetupItemMRI", 6, "Columns:", CaptionSource::As, 0, "lblSetupItemCL", 11},
    {SetItemCaptions, "chkSetupItemMRI", 0, "Inc. Folder Docs", CaptionSource::Message, 242, "", 0},
    {SetItemCaptions, "chkSetupItemMRI", 2, "Group Docs by Folder", CaptionSource::Message, 243, "", 0},
    {SetItemCaptions, "chkSetupItemMRI", 1, "Show Docs Only", CaptionSource::Message, 244, "", 0},
    {SetItemCaptions, "frmSetupItemMRI", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 21, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 18, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemPL", 15, "Levels:", CaptionSource::As, 0, "lblSetupItemPL", 31},
    {SetItemCaptions, "lblSetupItemPL", 20, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemPL", 16, "Report type:", CaptionSource::Message, 245, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 33, "Criteria:", CaptionSource::Message, 246, "", 0},
    {SetItemCaptions, "frmSetupItemCBOM", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 30, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 19, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemPL", 29, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemPL", 22, "Sort:", CaptionSource::As, 0, "lblSetupItemPL", 2},
    {SetItemCaptions, "lblSetupItemPL", 14, "M/P:", CaptionSource::As, 0, "lblSetupItemPL", 11},
    {SetItemCaptions, "lblSetupItemPL", 13, "Mult. Factor:", CaptionSource::Message, 247, "", 0},
    {SetItemCaptions, "lblSetupItemPL", 17, "Columns:", CaptionSource::As, 0, "lblSetupItemCL", 11},
    {SetItemCaptions, "chkSetupItemSBOM", 1, "Item Effectivity", CaptionSource::As, 0, "chkSetupItemSBOME", 1},
    {SetItemCaptions, "frmSetupItemSBOM", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 41, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 38, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemPL", 40, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemPL", 39, "Sort:", CaptionSource::As, 0, "lblSetupItemPL", 2},
    {SetItemCaptions, "lblSetupItemPL", 35, "Levels:", CaptionSource::As, 0, "lblSetupItemPL", 31},
    {SetItemCaptions, "lblSetupItemASB", 36, "Serial Number:", CaptionSource::Message, 248, "", 0},
    {SetItemCaptions, "frmSetupItemASB", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 47, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetItemCaptions, "lblSetupItemPL", 50, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetItemCaptions, "lblSetupItemPL", 48, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetItemCaptions, "lblSetupItemPL", 51, "Sort:", CaptionSource::As, 0, "lblSetupItemPL", 2},
    {SetItemCaptions, "lblSetupItemPL", 49, "Levels:", CaptionSource::As, 0, "lblSetupItemPL", 31},
    {SetItemCaptions, "frmSetupItemFN", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetItemCaptions, "cmdItemCompareBOM", 0, "First", CaptionSource::Message, 249, "", 0},
    {SetItemCaptions, "cmdItemCompareBOM", 1, "Second", CaptionSource::Message, 250, "", 0},
    {SetItemCaptions, "lblItemCompareBOM", 0, "Item ID", CaptionSource::Message, 251, "", 0},
    {SetItemCaptions, "lblItemCompareBOM", 1, "Version", CaptionSource::PartOne, 1, "", 0},
    {SetItemCaptions, "lblItemCompareBOM", 2, "BOM Date", CaptionSource::Message, 252, "", 0},
    {SetItemCaptions, "lblItemCompareBOM", 3, "S/N", CaptionSource::Message, 253, "", 0},
    {SetItemCaptions, "lblSetupItem", 3, "End Item", CaptionSource::Message, 254, "", 0},
    {SetItemCaptions, "lblItemDetailPL", 0, "ID:", CaptionSource::Message, 255, "", 0},
    {SetItemCaptions, "lblItemDetailPL", 2, "Ver:", CaptionSource::Message, 256, "", 0},
    {SetItemCaptions, "lblItemDetailPL", 3, "Date:", CaptionSource::Message, 257, "", 0},
    {SetItemCaptions, "lblItemDetailPL", 1, "Description:", CaptionSource::As, 0, "lblSetupItemCL", 8},
    {SetItemCaptions, "lblItemDetailPL", 4, "Status:", CaptionSource::As, 0, "lblSetupItemPL", 4},
    {SetItemCaptions, "lblItemDetailPL", 5, "Project ID:", CaptionSource::Message, 206, "", 0},
    {SetItemCaptions, "lblSetupItem", 0, "BOM Date:", CaptionSource::Message, 258, "", 0},
    {SetItemCaptions, "lblSetupItem", 1, "S/N:", CaptionSource::Message, 260, "", 0},
    {SetItemCaptions, "lblSetupItem", 2, "End Item:", CaptionSource::Message, 259, "", 0},
    {SetItemCaptions, "frmItemDetailsAdd", 0, "Bom Setup", CaptionSource::Message, 261, "", 0},
    {SetDocCaptions, "lblSetupDocPL", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetDocCaptions, "lblSetupDocPL", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetDocCaptions, "lblSetupDocPL", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetDocCaptions, "lblSetupDocPL", 3, "Sort:", CaptionSource::As, 0, "lblSetupItemPL", 2},
    {SetDocCaptions, "lblSetupDocPL", 4, "Status:", CaptionSource::Message, 262, "", 0},
    {SetDocCaptions, "lblSetupDocPL", 5, "Ref.Des. && Alt.:", CaptionSource::As, 0, "lblSetupItemPL", 5},
    {SetDocCaptions, "chkSetupDocPL", 0, "Parent Active version", CaptionSource::Message, 263, "", 0},
    {SetDocCaptions, "chkSetupDocPL", 1, "Parent Latest version", CaptionSource::Message, 264, "", 0},
    {SetDocCaptions, "frmSetupDocPL", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetDocCaptions, "lblSetupDocCL", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetDocCaptions, "lblSetupDocCL", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetDocCaptions, "lblSetupDocCL", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetDocCaptions, "lblSetupDocCL", 3, "Group && Sort:", CaptionSource::As, 0, "lblSetupItemCL", 3},
    {SetDocCaptions, "lblSetupDocCL", 4, "From Doc ID:", CaptionSource::Message, 266, "", 0},
    {SetDocCaptions, "lblSetupDocCL", 5, "To:", CaptionSource::As, 0, "lblSetupItemCL", 5},
    {SetDocCaptions, "lblSetupDocCL", 6, "Date type:", CaptionSource::As, 0, "lblSetupItemCL", 15},
    {SetDocCaptions, "lblSetupDocCL", 14, "From date:", CaptionSource::As, 0, "lblSetupItemCL", 16},
    {SetDocCaptions, "lblSetupDocCL", 15, "To:", CaptionSource::As, 0, "lblSetupItemCL", 5},
    {SetDocCaptions, "lblSetupDocCL", 16, "Release after:", CaptionSource::Message, 267, "", 0},
    {SetDocCaptions, "lblSetupDocCL", 7, "Project:", CaptionSource::As, 0, "lblSetupItemCL", 7},
    {SetDocCaptions, "lblSetupDocCL", 9, "Status:", CaptionSource::As, 0, "lblSetupItemCL", 9},
    {SetDocCaptions, "lblSetupDocCL", 10, "Doc Type:", CaptionSource::Message, 268, "", 0},
    {SetDocCaptions, "lblSetupDocCL", 8, "Description:", CaptionSource::As, 0, "lblSetupItemCL", 8},
    {SetDocCaptions, "lblSetupDocCL", 12, "Classification:", CaptionSource::As, 0, "lblSetupItemCL", 12},
    {SetDocCaptions, "lblSetupDocCL", 13, "Keyword:", CaptionSource::As, 0, "lblSetupItemCL", 13},
    {SetDocCaptions, "lblSetupDocCL", 11, "Columns:", CaptionSource::As, 0, "lblSetupItemCL", 11},
    {SetDocCaptions, "chkSetupDocCL", 0, "Active version:", CaptionSource::Message, 265, "", 0},
    {SetDocCaptions, "frmSetupDocCL", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetDocCaptions, "lblSetupDocHist", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetDocCaptions, "lblSetupDocHist", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetDocCaptions, "lblSetupDocHist", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetDocCaptions, "lblSetupDocHist", 3, "Version:", CaptionSource::As, 0, "lblSetupItemHist", 3},
    {SetDocCaptions, "lblSetupDocHist", 4, "View:", CaptionSource::As, 0, "lblSetupItemHist", 4},
    {SetDocCaptions, "chkSetupDocHist", 0, "Responsible", CaptionSource::As, 0, "chkSetupItemHist", 0},
    {SetDocCaptions, "chkSetupDocHist", 1, "Impact Analysis", CaptionSource::As, 0, "chkSetupItemHist", 1},
    {SetDocCaptions, "chkSetupDocHist", 2, "Remarks", CaptionSource::As, 0, "chkSetupItemHist", 2},
    {SetDocCaptions, "chkSetupDocHist", 3, "Reason For Change", CaptionSource::As, 0, "chkSetupItemHist", 3},
    {SetDocCaptions, "frmSetupDocHistory", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetDocCaptions, "lblSetupDocTree", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetDocCaptions, "lblSetupDocTree", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetDocCaptions, "lblSetupDocTree", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetDocCaptions, "lblSetupDocTree", 3, "Levels:", CaptionSource::As, 0, "lblSetupItemPL", 31},
    {SetDocCaptions, "lblSetupDocTree", 4, "Status:", CaptionSource::As, 0, "lblSetupItemPL", 4},
    {SetDocCaptions, "lblSetupDocTree", 5, "Columns:", CaptionSource::As, 0, "lblSetupItemCL", 11},
    {SetDocCaptions, "frmSetupDocTree", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetDocCaptions, "lblDocDetailPL", 0, "ID:", CaptionSource::As, 0, "lblItemDetailPL", 0},
    {SetDocCaptions, "lblDocDetailPL", 2, "Version:", CaptionSource::As, 0, "lblItemDetailPL", 2},
    {SetDocCaptions, "lblDocDetailPL", 3, "Date:", CaptionSource::As, 0, "lblItemDetailPL", 3},
    {SetDocCaptions, "lblDocDetailPL", 1, "Description:", CaptionSource::As, 0, "lblItemDetailPL", 1},
    {SetDocCaptions, "lblDocDetailPL", 4, "Status:", CaptionSource::As, 0, "lblItemDetailPL", 4},
    {SetDocCaptions, "lblDocDetailPL", 5, "Project ID:", CaptionSource::As, 0, "lblItemDetailPL", 5},
    {SetEoCaptions, "lblSetupEODetailed", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetEoCaptions, "lblSetupEODetailed", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetEoCaptions, "lblSetupEODetailed", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetEoCaptions, "lblSetupEODetailed", 3, "Doc/Item:", CaptionSource::Message, 270, "", 0},
    {SetEoCaptions, "lblSetupEODetailed", 4, "View:", CaptionSource::As, 0, "lblSetupItemHist", 4},
    {SetEoCaptions, "chkSetupEODetailed", 0, "Print Comment Details", CaptionSource::Message, 274, "", 0},
    {SetEoCaptions, "frmSetupEODetailed", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetEoCaptions, "lblSetupEOCL", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetEoCaptions, "lblSetupEOCL", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetEoCaptions, "lblSetupEOCL", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetEoCaptions, "lblSetupEOCL", 3, "Group && Sort:", CaptionSource::As, 0, "lblSetupItemCL", 3},
    {SetEoCaptions, "lblSetupEOCL", 4, "From EO ID:", CaptionSource::Message, 275, "", 0},
    {SetEoCaptions, "lblSetupEOCL", 24, "Description:", CaptionSource::As, 0, "lblSetupItemCL", 8},
    {SetEoCaptions, "lblSetupEOCL", 5, "To:", CaptionSource::As, 0, "lblSetupItemCL", 17},
    {SetEoCaptions, "lblSetupEOCL", 6, "Date type:", CaptionSource::As, 0, "lblSetupItemCL", 15},
    {SetEoCaptions, "lblSetupEOCL", 7, "From date:", CaptionSource::As, 0, "lblSetupItemCL", 16},
    {SetEoCaptions, "lblSetupEOCL", 8, "To:", CaptionSource::As, 0, "lblSetupItemCL", 17},
    {SetEoCaptions, "lblSetupEOCL", 23, "Project:", CaptionSource::As, 0, "lblSetupItemCL", 7},
    {SetEoCaptions, "lblSetupEOCL", 25, "Status:", CaptionSource::As, 0, "lblSetupItemCL", 9},
    {SetEoCaptions, "lblSetupEOCL", 26, "EO Type:", CaptionSource::Message, 276, "", 0},
    {SetEoCaptions, "lblSetupEOCL", 21, "Keyword:", CaptionSource::As, 0, "lblSetupItemCL", 13},
    {SetEoCaptions, "lblSetupEOCL", 27, "Columns:", CaptionSource::As, 0, "lblSetupItemCL", 11},
    {SetEoCaptions, "frmSetupEOCL", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetEoCaptions, "lblEoDetail", 0, "ID:", CaptionSource::As, 0, "lblItemDetailPL", 0},
    {SetEoCaptions, "lblEoDetail", 3, "Date:", CaptionSource::As, 0, "lblItemDetailPL", 3},
    {SetEoCaptions, "lblEoDetail", 1, "Description:", CaptionSource::As, 0, "lblItemDetailPL", 1},
    {SetEoCaptions, "lblEoDetail", 4, "Status:", CaptionSource::As, 0, "lblItemDetailPL", 4},
    {SetEoCaptions, "lblEoDetail", 5, "Project ID:", CaptionSource::As, 0, "lblItemDetailPL", 5},
    {SetFolderCaptions, "lblSetupFolderHistory", 0, "Report title:", CaptionSource::As, 0, "lblSetupItemPL", 0},
    {SetFolderCaptions, "lblSetupFolderHistory", 1, "Requested by:", CaptionSource::As, 0, "lblSetupItemPL", 3},
    {SetFolderCaptions, "lblSetupFolderHistory", 2, "Language:", CaptionSource::As, 0, "lblSetupItemPL", 1},
    {SetFolderCaptions, "lblSetupFolderHistory", 3, "Version:", CaptionSource::As, 0, "lblSetupItemHist", 3},
    {SetFolderCaptions, "lblSetupFolderHistory", 4, "Doc/Item:", CaptionSource::As, 0, "lblSetupEODetailed", 3},
    {SetFolderCaptions, "chkSetupFolderHist", 0, "Document Location", CaptionSource::Message, 271, "", 0},
    {SetFolderCaptions, "chkSetupFolderHist", 1, "Print EO Comments", CaptionSource::Message, 272, "", 0},
    {SetFolderCaptions, "chkSetupFolderHist", 2, "PCB Information", CaptionSource::Message, 273, "", 0},
    {SetFolderCaptions, "frmSetupFolderHistory", 0, " Report Setup", CaptionSource::As, 0, "frmSetupItemPL", 0},
    {SetFolderCaptions, "lblFolderDetail", 0, "ID:", CaptionSource::As, 0, "lblItemDetailPL", 0},
    {SetFolderCaptions, "lblFolderDetail", 2, "Ver:", CaptionSource::As, 0, "lblItemDetailPL", 2},
    {SetFolderCaptions, "lblFolderDetail", 1, "Description:", CaptionSource::As, 0, "lblItemDetailPL", 1},
    {SetFolderCaptions, "lblFolderDetail", 4, "Status:", CaptionSource::As, 0, "lblItemDetailPL", 4},
    {SetFolderCaptions, "lblFolderDetail", 5, "Type:", CaptionSource::Message, 269, "", 0},
};

} // namespace

// Gives read-only access to the rows without a copy. The span points into an array with static
// storage, so it may be kept for the life of the program. It carries the number of rows with it,
// so a caller needs no separate count and follows the table as rows are added or removed.
std::span<const RwCaptionRow> rw_caption_table()
{
    // The array converts to the span implicitly and its length is taken from the array type. This
    // works only while kCaptions is a true array; a bare pointer would have lost the length.
    return kCaptions;
}

namespace mdlFormUtil {

// Walks the table once, front to back, and resolves each row to its final text, with exactly one
// result per row in table order. The routine column isn't read here: the running order of the
// routines comes purely from the position of their rows. Nothing is kept between calls, so each
// call asks for the messages again and a later call can return other texts if the look-up then
// answers differently. It doesn't test LoadLabels; that choice belongs to LoadCaptions, and a
// direct caller gets the texts either way.
std::vector<RwCaption> CaptionTexts()
{
    std::vector<RwCaption> out;
    // Each pass of the loop appends one entry and none is skipped, so the row count is the exact
    // final size and the vector never has to grow and move its strings while it is being filled.
    out.reserve(std::size(kCaptions));
    // Remembers the final text of each control handled so far, for the As rows to copy. The key
    // needs both parts, because one control name covers many captions: lblSetupItemPL 0 is a
    // report title while lblSetupItemPL 4 is a status. The name is held as std::string so that
    // keys compare by their characters; with const char * as the key, two equal names in different
    // rows could count as different controls.
    std::map<std::pair<std::string, int>, std::string> given;
    // The order of this walk matters, since an As row sees only what earlier passes have stored.
    // If lblSetupItemPL 6 stood above lblSetupItemPL 0, its search would find nothing and it would
    // show its own built-in "Report title:" instead of the text of message 209.
    for (const RwCaptionRow &row : kCaptions) {
        // Declared inside the loop so that each row starts with an empty string. The text is moved
        // away at the end of the pass, and a string shared by all passes would then start the next
        // one with unspecified contents.
        std::string text;
        // There is no default case, which lets compilers that check switches over an enum warn
        // when a new CaptionSource is added and not handled here. Without a case of its own, such
        // a row would fall through to the store below with an empty text.
        switch (row.source) {
        case CaptionSource::Message:
            // The text is taken as it comes, with no trimming and no test for an empty result, and
            // the row's built-in text isn't consulted. Any access-key mark "&" therefore has to be
            // in the message itself: the one in "&File" of mnuFile isn't added to what message 180
            // returns.
            text = mdlAccesDbUtil::GetSysMessage(row.message, 0, 0, "");
            break;
        case CaptionSource::Upper:
            // The detour through QString makes the upper-casing work on characters and not on
            // bytes. fromStdString reads the bytes as UTF-8, toUpper follows the Unicode case
            // rules and toStdString writes UTF-8 again, so "ü" becomes "Ü" even though it takes
            // two bytes. A byte-wise toupper would leave such letters alone or damage them. The
            // result may have another byte length than the message. The tabMenu tabs 1, 3 and 4
            // take this path, with messages 303, 305 and 306.
            text = QString::fromStdString(mdlAccesDbUtil::GetSysMessage(row.message, 0, 0, "")).toUpper().toStdString();
            break;
        // Serves a single row of the table, lblItemCompareBOM 1, whose word is held as a part of
        // message 1 and not as a message of its own.
        case CaptionSource::PartOne:
            // Differs from the other look-ups only in passing 1, 1 where they pass 0, 0. Changing
            // this to 0, 0 would fetch part 0 of the same message, which is a different text.
            text = mdlAccesDbUtil::GetSysMessage(row.message, 1, 1, "");
            break;
        // Copies a caption that is already resolved instead of asking for the message again.
        // Controls that mean the same thing thus stay in step: a new message number for
        // lblSetupItemPL 0 changes every report title that copies it. The braces limit the
        // iterator to this case; without them, a case label added below would jump over its
        // initialisation, which C++ doesn't allow.
        case CaptionSource::As: {
            // Uses find and not the [] operator, because [] would insert an empty text for a
            // control that hasn't been captioned yet, and the missing entry could then no longer
            // be told from a found one. Name and index must both match exactly, including upper
            // and lower case.
            const auto it = given.find({row.as_control, row.as_index});
            // A found text wins even where the row's built-in text reads differently.
            // lblDocDetailPL 2 has "Version:" built in but copies lblItemDetailPL 2, so it shows
            // message 256, whose own row has "Ver:" built in. The built-in text is used only if
            // the named control has no earlier row, so a misspelt name or a wrong order shows up
            // as a caption that stays in the built-in language, not as an error.
            text = it != given.end() ? it->second : row.builtin;
            break;
        }
        }
        // Stored for each row, As rows included, which is what makes chains work with a single
        // search. lblSetupDocCL 9 copies lblSetupItemCL 9, which copied lblSetupItemPL 4, and all
        // three end up with the text of message 212. If the same control and index were listed
        // twice, the later text would replace the earlier one here, and rows further down would
        // copy the later one. This must come before the next statement, which empties the string.
        given[{row.control, row.index}] = text;
        // The braces build an RwCaption in the order of its fields: control, index, text. The C
        // string becomes a std::string here, so the result owns its names and doesn't refer back
        // to the table. The text can be moved because the map already has its own copy and nothing
        // reads the variable again in this pass.
        out.push_back({row.control, row.index, std::move(text)});
    }
    return out;
}

// The one place where the captions reach the window. The target is only borrowed for the length of
// the call and reached through its virtual set_caption, so this code needs no knowledge of menus,
// tabs or labels, and another RwCaptionTarget can be passed in to collect the captions without a
// window.
void LoadCaptions(RwCaptionTarget &target)
{
    // Tested before anything is resolved, so with the flag off no message is looked up and the
    // target isn't called at all. The window then keeps the captions it already has; the built-in
    // texts of the table aren't sent to it. The flag is read from the shared state on each call,
    // so it must be set before this runs to have an effect.
    if (!rw().LoadLabels)
        return;
    // CaptionTexts runs once, to its end, before the first set_caption. An exception from a
    // message look-up therefore leaves the window untouched, not half translated, whereas one
    // thrown by set_caption leaves the captions before it in place. The returned vector is a
    // temporary that the loop keeps alive until its last pass, so the reference to each caption
    // stays valid. The target gets one call per table row, in table order, and must accept every
    // control name and index the table lists.
    for (const RwCaption &c : CaptionTexts())
        target.set_caption(c.control, c.index, c.text);
}

} // namespace mdlFormUtil
