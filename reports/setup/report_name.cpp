// reports/setup/report_name.cpp - the template choice of the current report.
#include "reports/setup/report_name.h"

#include "reports/rw_state.h"
#include "reports/setup/criteria.h"

#include <array>
#include <map>
#include <utility>

namespace {

// Works out the template file name of the current report from the window's tabs, the report's
// language list and the customer variant. SetReportName reads the kind and report tab, sends the
// two parts lists to their own functions and looks up the other reports in a table. Only then does
// it adjust the name for page size, so the helpers return names without that prefix. An empty name
// means no report and passes through unchanged. The array below is indexed by kind, and its blank
// entry 0 only fills the place before kind 1.
constexpr std::array<const char *, 5> kKindTabs = {"", "tabMenuItem", "tabMenuDoc", "tabMenuEO", "tabMenuFolder"};

// One report's names: its language list, the second-language name, the
// names of the customer variants that have their own, the standard name.
struct Templates {
    const char *language_list;
    const char *second;
    std::map<int, const char *> variants;
    const char *standard;
};

// Keyed by kind and report tab. The parts lists {1, 0} and {2, 0} are absent because SetReportName
// handles them before it looks here.
const std::map<std::pair<int, int>, Templates> &templates()
{
    static const std::map<std::pair<int, int>, Templates> table = {
        {{1, 1}, {"cmbSetupItemSBOME", "BomSL_H.rpt", {{2, "BomSL_qn.rpt"}}, "BomSL.rpt"}},
        {{1, 2}, {"cmbSetupItemHist", "ItHist_H.RPT", {{2, "Ithistqn.rpt"}}, "ItHist.RPT"}},
        {{1, 3}, {"cmbSetupItemCL", "ItemCL_H.rpt", {{2, "ItemCLqn.rpt"}, {5, "ItemCL_kx.rpt"}}, "ItemCL.rpt"}},
        {{1, 4},
         {"cmbSetupItemIBOM", "itembm_h.rpt", {{2, "itembmqn.rpt"}, {5, "itembm_kx.rpt"}, {6, "itembm_jz.rpt"}},
          "itembm.rpt"}},
        {{1, 5}, {"cmbSetupItemMRI", "itemri_h.rpt", {{2, "itemriqn.rpt"}, {5, "itemri_kx.rpt"}}, "itemri.rpt"}},
        {{1, 6},
         {"cmbSetupItemCBOM", "combom_h.rpt", {{2, "combomqn.rpt"}, {5, "combom_kx.rpt"}, {6, "combom_jz.rpt"}},
          "combom.rpt"}},
        {{1, 7}, {"cmbSetupItemSBOM", "itemsb_h.rpt", {{2, "itemsbqn.rpt"}, {4, "itemsb_wv.rpt"}}, "itemsb4.rpt"}},
        {{1, 8}, {"cmbSetupItemASB", "itemas_h.rpt", {}, "itemas.rpt"}},
        {{1, 9}, {"cmbSetupItemWU", "itemwu_h.rpt", {{2, "itemwuqn.rpt"}, {6, "itemwu_jz.rpt"}}, "itemwu.rpt"}},
        {{1, 10}, {"cmbSetupItemFN", "itemfn_h.rpt", {{2, "itemfnqn.rpt"}}, "itemfn.rpt"}},
        {{2, 1}, {"cmbSetupDocCL", "DocCL_H.rpt", {{2, "DocCL_qn.rpt"}, {5, "DocCL_kx.rpt"}}, "DocCL.rpt"}},
        {{2, 2}, {"cmbSetupDocHist", "ItHist_H.RPT", {{2, "Ithistqn.rpt"}}, "ItHist.RPT"}},
        {{2, 3}, {"cmbSetupDocTree", "DocTr_H.rpt", {{2, "DocTr_qn.rpt"}}, "DocTr.rpt"}},
        {{3, 0}, {"cmbSetupEODetailed", "EoDet_H.RPT", {{1, "EoDet_bv.RPT"}, {2, "EoDet_qn.RPT"}}, "EoDet.RPT"}},
        {{3, 1}, {"cmbSetupEOCL", "EOCL_H.rpt", {{2, "EOCL_qn.rpt"}}, "EOCL.rpt"}},
        {{4, 0}, {"cmbSetupFolderHist", "FDHist_H.RPT", {{1, "FldH_bv.RPT"}, {2, "FldH_qn.RPT"}}, "FldHist.RPT"}},
    };
    return table;
}

bool ends_with(const std::string &text, const std::string &end)
{
    // The size test comes first, as the subtraction would wrap around for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name of a report of the table, before the page size.
std::string table_name(RwPanelView &view, int kind, int tab, const Templates &t)
{
    // The order of the tests sets the priority: second language, then the special cases, then the
    // variant's own name, then the standard one. A special case placed after the variant lookup
    // could be hidden by an entry there.
    const int variant = rw().CustomizeCode;
    const int language = view.list_index(t.language_list, 0);
    if (language == 1) {
        if (kind == 1 && tab == 1 && variant == 4)
            return "BomSL_wv.rpt";
        if (kind == 2 && tab == 1 && variant == 3)
            return "DocCL_fq.rpt";
        // Apart from the two cases above, the second language has one template whatever the
        // variant.
        return t.second;
    }
    if (kind == 1 && tab == 1 && variant == 4)
        return language == 2 ? "BomSL_wv1.rpt" : language == 3 ? "BomSL_wv2.rpt" : "BomSL_wv.rpt";
    if (kind == 1 && tab == 6 && variant == 2)
        return view.checked("chkSetupITEMCBOM", 0) ? "combmqn1.rpt" : "combomqn.rpt";
    // Variants 2 and 4 have their own name for tab 7 and return here, so the column count below
    // never affects them.
    if (const auto it = t.variants.find(variant); it != t.variants.end())
        return it->second;
    // The optional columns as the panel and the selection dialog hold them.
    if (kind == 1 && tab == 7 && rw_criteria().SbomSelDb.count >= 5)
        return "itemsb8.rpt";
    return t.standard;
}

// The parts-list names by language, variant 2, 5, 6 and the standard.
struct PlNames {
    // `kx` and `jz` may be null, and the standard name then stands in. The other three are
    // returned unchecked and must be set.
    const char *second, *qn, *kx, *jz, *standard;
};

std::string pl_name(bool second_language, const PlNames &n)
{
    if (second_language)
        return n.second;
    switch (rw().CustomizeCode) {
    case 2:
        return n.qn;
    case 5:
        return n.kx ? n.kx : n.standard;
    case 6:
        return n.jz ? n.jz : n.standard;
    default:
        return n.standard;
    }
}

} // namespace

namespace mdlCrystalItem {

std::string GetItemPLTemplate(RwPanelView &view, long sort_id, int refdes)
{
    const bool second = view.list_index("cmbSetupItemPL", 0) == 1;
    switch (refdes) {
    case 0:
    case 2:
    case 5:
        return pl_name(second, {"ItemPl_H.rpt", "ItemPlqn.rpt", "Itempl_kx.rpt", "Itempl_jz.rpt", "Itempl.rpt"});
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
        // Here the sort is the entry's id, not its position. With designator option 1, id 3 gives
        // ItemPlRd.rpt in the standard variant and any other id gives Itempl.rpt; options 0, 2 and
        // 5 ignore the sort.
        if (sort_id == 3)
            return pl_name(second,
                           {"ItPlRd_H.rpt", "ItPlRdqn.rpt", "ItemPlRd_kx.rpt", "ItemPlRd_jz.rpt", "ItemPlRd.rpt"});
        return pl_name(second, {"ItemPl_H.rpt", "Itemplqn.rpt", "Itempl_kx.rpt", "ItemPl_jz.rpt", "Itempl.rpt"});
    default:
        return {};
    }
}

} // namespace mdlCrystalItem

namespace mdlCrystalDoc {

std::string GetDocPLTemplate(RwPanelView &view, int sort, int refdes)
{
    const bool second = view.list_index("cmbSetupDocPL", 0) == 1;
    switch (refdes) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7: // local alternates print as the other designator options do
        // Here the sort is a list position. Option 1 with position 2 gives DocPlRd.rpt in the
        // standard variant; with another position it falls through to the plain DocPl.rpt.
        if (sort == 2)
            return pl_name(second, {"DCPlRd_H.rpt", "DcPlrdqn.rpt", nullptr, nullptr, "DocPlRd.rpt"});
        [[fallthrough]];
    case 0:
    case 2:
    case 5:
        return pl_name(second, {"DocPl_H.rpt", "DocPl_qn.rpt", nullptr, nullptr, "DocPl.rpt"});
    default:
        return {};
    }
}

} // namespace mdlCrystalDoc

namespace frmStart {

std::string SetReportName(RwPanelView &view)
{
    const int kind = view.value("tabMenu");
    // This check also keeps the index into kKindTabs within its five entries.
    if (kind < 1 || kind > 4)
        return {};
    // Kind 4 has a single report, so its report tab is not read.
    const int tab = kind == 4 ? 0 : view.value(kKindTabs[static_cast<size_t>(kind)]);
    std::string name;
    if (kind == 1 && tab == 0) {
        name = mdlCrystalItem::GetItemPLTemplate(view, view.item_data("cmbSetupItemPL", 1),
                                                 view.list_index("cmbSetupItemPL", 3));
    } else if (kind == 2 && tab == 0) {
        name = mdlCrystalDoc::GetDocPLTemplate(view, view.list_index("cmbSetupDocPL", 1),
                                               view.list_index("cmbSetupDocPL", 3));
    } else {
        const auto it = templates().find({kind, tab});
        if (it == templates().end())
            return {};
        name = table_name(view, kind, tab, it->second);
    }
    // Must come before the prefix, or an unknown report would be returned as "l_".
    if (name.empty())
        return name;
    // This returns before the step below, so a prefixed name keeps its "_kx" ending.
    if (rw().ReportSize == 1)
        return "l_" + name;
    if (rw().CustomizeCode == 5 && ends_with(name, "_kx.rpt"))
        return name.substr(0, name.size() - 7) + ".rpt";
    return name;
}

} // namespace frmStart
