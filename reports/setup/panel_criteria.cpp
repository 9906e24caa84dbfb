// reports/setup/panel_criteria.cpp - the report panels' criteria boxes over
// the criteria lists: a criterion whose all flag is set shows "All" without
// reading its rows; a Save writes the setup row and the panel's criteria
// rows in one transaction.
#include "reports/setup/report_panels.h"

#include "reports/setup/criteria.h"
#include "reports/setup/panel_pattern.h"

void rw_connect_panel_criteria()
{
    rw_set_panel_criteria_hooks(
        {[](RwPanelView &view, const PanelField &f) {
             RwSelection *c = rw_criterion_of(f.group, f.combo_list);
             if (c == nullptr)
                 return true;
             if (c->all) {
                 view.set_text(f.control, f.index, "All");
                 return true;
             }
             return frmStart::FillMultiText(view, f.control, f.index, *c, f.combo_list, f.group, 1);
         },
         [](RwWorkDb &db, const RwSetupValues &values, const std::vector<PanelField> &criteria, long *number,
            std::string *error) {
             std::vector<RwPanelCriterion> list;
             for (const PanelField &f : criteria)
                 if (const RwSelection *c = rw_criterion_of(f.group, f.combo_list))
                     list.push_back({f.combo_list, c, true});
             return rw_save_panel(db, values, criteria.front().group, list, number, error);
         }});
}
