// reports/structure/ibom_setup.cpp - the indented BOM's inputs from the main
// window and its 24 header texts.
#include "reports/structure/ibom.h"

#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/items/part_list_queries.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/structure/tree_helpers.h"
#include "reports/sys_util.h"

namespace {

constexpr const char *kPanel = "txtSetupItemIBOM";
constexpr const char *kLists = "cmbSetupItemIBOM";
constexpr const char *kChecks = "chkSetupItemIBOM";

// "M/P:" list position 0 all, 1 buy, 2 make; no entry chosen: all.
MakeBuyFilter make_buy_of(int position)
{
    // The list puts buy before make while the enum numbers make 1 and buy 2, so a cast of the
    // position would swap them.
    return position == 1 ? MakeBuyFilter::Buy : position == 2 ? MakeBuyFilter::Make : MakeBuyFilter::All;
}

} // namespace

namespace mdlCrystalItemIBOM {

std::string ColumnCode(const IbomColumnSelection &columns)
{
    if (columns.none)
        return "0";
    std::string code;
    // Chosen numbers 5 and 9 give "oc5no0oc9no1": the position counts from 0. The none flag wins
    // over any chosen columns.
    for (std::size_t k = 0; k < columns.chosen.size(); ++k)
        code += "oc" + std::to_string(columns.chosen[k].first) + "no" + std::to_string(k);
    return code;
}

IbomColumnSelection ColumnsOf(const RwPanelView &form, const std::string &name)
{
    IbomColumnSelection s;
    for (int k = 0; !form.text(name, k).empty(); ++k)
        s.chosen.emplace_back(static_cast<int32_t>(form.item_data(name, k)), form.text(name, k));
    s.all = form.checked(name + "All", 0);
    s.none = form.checked(name + "None", 0);
    return s;
}

void ReadIBOMSetup(RwPanelView &form, const IbomColumnSelection &columns, std::vector<std::string> &texts)
{
    // Has to come first: the assignments below overwrite single entries and go up to texts[23]
    // without resizing, so 24 entries must be there after it.
    rw_item_head_formulas(form, &texts, 24, kPanel, kLists);
    texts[10] = form.text(kPanel, 2);
    texts[21] = form.text(kLists, 3);
    texts[16] = form.text(kPanel, 3);
    texts[17] = form.text(kPanel, 4);
    texts[18] = form.text("cmbDbItemDetailAdd", 0);
    if (form.checked(kChecks, 1)) {
        // Mode 0 ends as DATE, DATE, NONE, mode 1 as SERIAL three times, and any other mode leaves
        // NONE.
        texts[13] = texts[14] = texts[15] = "NONE";
        const int16_t mode = clsProjectDataOps::GetProjEffect();
        if (mode == 0)
            texts[13] = texts[14] = "DATE";
        else if (mode == 1)
            texts[13] = texts[14] = texts[15] = "SERIAL";
    }
    texts[19] = ColumnCode(columns);
    // The two switches are coded differently: checked gives an empty text here but "1" in the next
    // line.
    texts[20] = form.checked(kChecks, 2) ? "" : "0";
    texts[22] = form.checked(kChecks, 0) ? "1" : "0";
    if (rw().CustomizeCode == 2) {
        std::string searchKey2;
        texts[23] = mdlConnectDbUtil::GetDbValue(rw_trim(form.text("txtItemDetailPL", 0)), "ITEM_KEY", "ENG_ITEM_REF",
                                                 "ITEM", rw_trim(form.text("txtItemDetailPL", 2)), "REVISION",
                                                 "SEARCH_KEY2", &searchKey2);
        // Replaces the panel text set above, and only when a second search key was found, so this
        // step has to stay after that assignment.
        if (!searchKey2.empty())
            texts[17] = searchKey2;
    }
}

bool PrintIndentedBOM(RwObjectRun &run)
{
    RwPanelView &v = run.view;
    IbomRequest request;
    request.levels = static_cast<int32_t>(run.levels);
    // The list position is cast as it is, so the order of the list entries has to match the values
    // of RevisionStatusFilter.
    request.statusFilter = static_cast<RevisionStatusFilter>(v.list_index(kLists, 2));
    request.item = {run.item.key, run.item.revision, run.item.description, ""};
    request.bomDate = rw_bom_date(run.bom_date);
    request.serialEffectivity = run.serial_effectivity;
    request.serial = {rw_trim(run.serial.serial), rw_trim(run.serial.end_item)};
    request.masterDocType = run.master_doc_type;
    request.sortByFindNo = v.list_index(kLists, 1) != 0;
    request.makeBuy = make_buy_of(v.list_index(kLists, 3));
    // Filled by position: the order is that of the fields in IbomDetailSwitches, not that of the
    // check box indexes.
    request.switches = {v.checked(kChecks, 1), v.checked(kChecks, 0), v.checked(kChecks, 2)};
    request.columns = ColumnsOf(v);
    request.view = &v;
    // The header texts are read only after a row was written, so a false leaves run.formulas
    // untouched.
    if (!RunIndentedBOM(request))
        return false;
    ReadIBOMSetup(v, request.columns, run.formulas);
    return true;
}

} // namespace mdlCrystalItemIBOM
