// reports/items/item_reports.cpp - the dispatcher's item report builders.
#include "reports/items/item_reports.h"

#include "reports/items/history.h"
#include "reports/items/part_list.h"
#include "reports/items/part_list_queries.h"

#include "reports/panel_view.h"

namespace {

// Turns a failed query store into an exception with code 3065. A builder returns false only when a
// work-table build has failed, so the text that SetPartListQueries or SetRefDesQuery leaves in the
// error string has to leave by this other way.
void stored(bool ok, const std::string &error)
{
    if (!ok)
        throw RwBuildError(3065, error);
}

// What every parts list takes from its run and panel: the object, the status
// mode (list 2 of the combo, plus the offset) and the link option (list
// link_list), with the link effectivity and search key written.
mdlCrystalItem::PartListArgs run_args(const RwObjectRun &run, const char *combo, int status_offset, int link_list)
{
    mdlCrystalItem::PartListArgs a;
    a.ObjectKey = run.item.key;
    a.ObjectRevision = run.item.revision;
    a.StatusMode = static_cast<int16_t>(run.view.list_index(combo, 2) + status_offset);
    a.LinkOption = static_cast<int16_t>(run.view.list_index(combo, link_list));
    // Both flags start at 1. The extended BOM overwrites them from its check boxes, while the two
    // parts lists keep them as they are set here.
    a.WithEffectivity = 1;
    a.WithSearchKey1 = 1;
    // Read for all lists, because BuildPartList looks at the language whenever CustomizeCode is 4,
    // whichever report asked for the rows.
    a.SbomLanguage = static_cast<int16_t>(run.view.list_index("cmbSetupItemSBOME", 0));
    return a;
}

bool item_parts_list(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    mdlCrystalItem::PartListArgs a = run_args(run, "cmbSetupItemPL", 0, 3);
    a.MasterDocType = run.master_doc_type;
    a.BomDate = run.bom_date;
    if (!mdlCrystalItem::BuildPartList(a))
        return false;
    mdlCrystalItem::ReadItemPLSetup(v, &run.formulas);
    std::string error;
    // The error string is filled while the first argument is evaluated. This works in any
    // evaluation order because stored takes it by reference and reads it only after the call has
    // finished.
    stored(mdlCrystalItem::SetPartListQueries(static_cast<int16_t>(v.item_data("cmbSetupItemPL", 1)), a.LinkOption, 0,
                                              0, &error),
           error);
    return true;
}

bool extended_bom(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    // The offset of 1 leaves out mode 0, the list without a date test: combo position 0 gives mode
    // 1, and position 2 gives mode 3, which asks for statuses 7 and 8.
    mdlCrystalItem::PartListArgs a = run_args(run, "cmbSetupItemSBOME", 1, 4);
    // A negative type makes BuildPartList skip the master document lookup, so DOC_KEY stays Null
    // in this report.
    a.MasterDocType = -999;
    a.MakeBuyFilter = static_cast<int16_t>(v.list_index("cmbSetupItemSBOME", 3));
    a.WithEffectivity = v.checked("chkSetupItemSBOME", 1) ? 1 : 0;
    a.WithSearchKey1 = v.checked("chkSetupItemSBOME", 2) ? 1 : 0;
    a.WithSupplierDetails = v.checked("chkSetupItemSBOME", 0) ? 1 : 0;
    a.WithKeywords = v.checked("chkSetupItemSBOME", 3) ? 1 : 0;
    a.BomDate = run.bom_date;
    if (!mdlCrystalItem::BuildPartList(a))
        return false;
    mdlCrystalItem::ReadItemSBOMESetup(v, &run.formulas);
    std::string error;
    stored(mdlCrystalItem::SetRefDesQuery(a.LinkOption, &error), error);
    return true;
}

bool document_parts_list(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    mdlCrystalItem::PartListArgs a = run_args(run, "cmbSetupDocPL", 0, 3);
    a.MasterDocType = static_cast<int16_t>(v.item_data("cmbDbSetupDetails", 0));
    a.SourceKind.assign(1, 'D');
    a.WithParentEffectivity = v.checked("chkSetupDocPL", 0) ? 1 : 0;
    // An empty string is shorter than 6 characters, so a status mode of 1 or more is tested
    // against today and not against the run's BOM date.
    a.BomDate = std::string();
    if (!mdlCrystalItem::BuildPartList(a))
        return false;
    mdlCrystalDoc::ReadDocPLSetup(v, &run.formulas);
    // The document tab's sort positions 0, 1, 2 are sort codes 1, 2, 3.
    const auto sort_code = static_cast<int16_t>(v.list_index("cmbSetupDocPL", 1) + 1);
    std::string error;
    stored(mdlCrystalItem::SetPartListQueries(sort_code, a.LinkOption, a.WithParentEffectivity,
                                              v.checked("chkSetupDocPL", 1) ? 1 : 0, &error),
           error);
    return true;
}

// The history of the item (kind "I") or document ("D") shown.
RwBuilder history(const std::string &kind)
{
    // The kind is captured by value because the returned builder lives on in the table after this
    // call has ended.
    return [kind](RwObjectRun &run) {
        RwPanelView &v = run.view;
        const bool item = kind == "I";
        const std::string lists = item ? "cmbSetupItemHist" : "cmbSetupDocHist";
        const std::string boxes = item ? "chkSetupItemHist" : "chkSetupDocHist";
        const std::string details = item ? "txtItemDetailPL" : "txtDocDetailPL";
        // One character for each box, in box order: boxes 0 and 2 ticked give "1010".
        std::string options;
        for (int i = 0; i < 4; ++i)
            options += v.checked(boxes, i) ? '1' : '0';
        if (!mdlCrystalItem::BuildHistory(v.text(details, 0), v.text(details, 2),
                                          static_cast<int16_t>(v.list_index(lists, 1)),
                                          static_cast<int16_t>(v.list_index(lists, 2)), options, kind))
            return false;
        mdlCrystalItem::ReadHistorySetup(v, &run.formulas, kind);
        return true;
    };
}

} // namespace

void rw_item_report_builders(std::map<std::pair<int, int>, RwBuilder> &table)
{
    // The first number of the key is 1 for item tabs and 2 for document tabs, the second is the
    // tab. An entry already stored under one of these keys is replaced.
    table[{1, 0}] = item_parts_list;
    table[{1, 1}] = extended_bom;
    table[{1, 2}] = history("I");
    table[{2, 0}] = document_parts_list;
    table[{2, 2}] = history("D");
}
