// reports/setup/panel_asbuilt.cpp - the as-built and the find-number
// panels, twins with "ASB" or "FN" in their column names, and the as-built
// panel's serial numbers of the item shown.
#include "reports/setup/report_panels.h"

#include "reports/connect_db.h"
#include "reports/product_query.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/setup/panel_pattern.h"
#include "reports/sys_util.h"

#include <string>

namespace {

using enum PanelFieldKind;

constexpr std::size_t kSerialRows = 1000;

PanelSpec structure_panel(const std::string &kind)
{
    const std::string text = "txtSetupItem" + kind, list = "cmbSetupItem" + kind, c = "DV_Item" + kind;
    PanelSpec spec{{{{Text, text, 0, c + "RepTitle"}},
                    {{Requester, text, 1, c + "ReqBy"}},
                    {{Text, text, 2, c + "Levels", 0, "1"}},
                    {{Language, list, 0, c + "Language", 1}},
                    {{List, list, 1, c + "Sort", 32}}},
                   {}};
    for (const PanelStep &step : spec.fill)
        spec.save.push_back(step.field.column);
    return spec;
}

// The fill's last step: the serial numbers, read again at every fill.
void serial_numbers(PanelFill &fill, const PanelField &field)
{
    rw_panel_fill_field(fill, field);
    frmStart::FillASB_SerialNumber(fill.view);
}

} // namespace

namespace frmStart {

void FillASB_SerialNumber(RwPanelView &view)
{
    const std::string key = rw_trim(view.text("txtItemDetailPL", 0));
    const std::string version = rw_trim(view.text("txtItemDetailPL", 2));
    RwListView *list = view.list("cmbSetupItemASB", 2);
    if (key.empty() || version.empty() || list == nullptr || !rw().ZuvConnection)
        return;
    list->clear();
    RwRows rows;
    const std::string like = rw().ZuvWildcard.empty() ? "%" : rw().ZuvWildcard;
    if (rw_zuv_query("SELECT ZZ_ID, SERIAL_NO FROM AS_BUILT WHERE CHILD_ITEM = ? AND CHILD_REVISION = ?"
                     " AND RTRIM(SERIAL_NO) LIKE ?",
                     {key, version, like}, kSerialRows, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return;
    }
    for (const auto &row : rows.rows)
        list->add(rw_text(row.size() > 1 ? row[1] : RwValue()));
    list->select(list->count() > 0 ? 0 : -1);
}

} // namespace frmStart

void rw_register_asbuilt_panels()
{
    PanelSpec asb = structure_panel("ASB");
    asb.fill.back().run = serial_numbers;
    rw_register_panel(1, 8, asb);
    rw_register_panel(1, 10, structure_panel("FN"));
}
