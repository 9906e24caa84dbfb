// reports/setup/general_setup.cpp - the general setup panel.
#include "reports/setup/general_setup.h"

#include "reports/caches.h"
#include "reports/mainwindow/enabling.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/setup/setup_row.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <cstdlib>
#include <stdexcept>

namespace frmStart {

namespace {

RwValue stored(const char *column)
{
    const auto &row = rw().GlobalDefaults;
    const auto it = row.find(rw_upper(column));
    return it == row.end() ? RwValue() : it->second;
}

// The list filled from combo list `main_id` with the stored position chosen.
void fill_position_list(RwListView *list, int16_t main_id, const char *column)
{
    mdlAccesDbUtil::FillComboList(list, main_id);
    const int position = std::atoi(rw_text(stored(column)).c_str());
    list->select(position >= 0 && position < list->count() ? position : (list->count() > 0 ? 0 : -1));
}

RwListView &required_list(RwPanelView &view, const char *control, int index = 0)
{
    RwListView *list = view.list(control, index);
    if (list == nullptr)
        throw std::runtime_error(std::string("The window has no list ") + control);
    return *list;
}

} // namespace

bool FillSetupGeneral(RwPanelView &view, frmStartState &state)
{
    fill_position_list(&required_list(view, "cmbSetupDetails"), 1, "DV_SetupLanguage");
    RwListView &size = required_list(view, "cmbSetupDetails", 1);
    fill_position_list(&size, 34, "DV_ReportSize");
    if (rw().CustomizeCode == 2) {
        size.select(size.count() > 0 ? 0 : -1);
        view.set_enabled("cmbSetupDetails", 1, false);
    }
    RwListView &master = required_list(view, "cmbDbSetupDetails");
    const std::string code = stored("DV_PartListDocument") ? rw_trim(*stored("DV_PartListDocument")) : "0";
    mdlAccesDbUtil::FillComboList(&master, 2);
    if (rw().ZuvConnection) {
        mdlConnectDbUtil::FillComboFromSql(&state.BufDbSetupDetails, &master,
                                           "SELECT VALUE_ID, SHORT_DESCR FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'DOC_TYPE'",
                                           false, code);
    } else {
        state.BufDbSetupDetails.clear();
        int chosen = master.count() > 0 ? 0 : -1;
        for (int i = 0; i < master.count(); ++i) {
            state.BufDbSetupDetails.push_back({std::to_string(master.data(i)), master.text(i)});
            if (std::to_string(master.data(i)) == code)
                chosen = i;
        }
        master.select(chosen);
    }
    view.set_text("txtSetupDetails", 0, rw_text(stored("DV_CompanyName")));
    state.m_MainTabFilled[0] = true;
    return true;
}

bool SaveSetupGeneral(RwPanelView &view, frmStartState &state)
{
    // The row is the whole site's: nobody but its owner rewrites it, by
    // whichever command the save was asked for.
    if (!mdlFormUtil::IsSetupOwner(rw().IntfUserName))
        return false;
    RwWorkDb *db = rw().GlobalDb.get();
    long number = 0;
    std::string error = "The global report database is not open";
    const RwListView *master = view.list("cmbDbSetupDetails", 0);
    const RwSetupValues values{
        {"DV_SetupLanguage", std::to_string(view.list_index("cmbSetupDetails", 0))},
        {"DV_ReportSize", std::to_string(view.list_index("cmbSetupDetails", 1))},
        {"DV_PartListDocument",
         master != nullptr ? mdlConnectDbUtil::GetComboArrayValue(state.BufDbSetupDetails, *master, 0) : RwValue()},
        {"DV_CompanyName", view.text("txtSetupDetails", 0)},
    };
    if (db == nullptr || !rw_write_setup_row(*db, values, &number, &error)) {
        mdlSysUtil::ShowMsg(rw_error_text(number, error));
        return false;
    }
    for (const auto &[column, value] : values)
        rw().GlobalDefaults[rw_upper(column)] = value;
    return true;
}

} // namespace frmStart
