// template_route.h - a complete template route made through the map editor
// on the caller's open connection: begin > the steps in order > end, each
// typed; a user step gets its user (no group, just arrived), a system step
// the command "true"; the map's status is stored and the work committed.
// The route's ROUTE row and the classes of the route tables must be there.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace wftest {

struct TemplateStep {
    const char *id;
    short type;
    const char *user = ""; // the user of a user step
};

inline void make_template_route(const char *route, const std::vector<TemplateStep> &steps)
{
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(new_map(route), RC_OK);
    Array *l = nullptr;
    ASSERT_EQ(get_routeline_steps(route, nullptr, &l), RC_OK);
    ArrayOwner lines(l);
    std::string before = "iBEGIN";
    for (const TemplateStep &s : steps) {
        ASSERT_EQ(insert_new_step(route, nullptr, lines.a, before.c_str(), "iEND", s.id), RC_OK);
        before = wf::instr_where(lines.a, wf::kStep, s.id);
        ASSERT_EQ(update_step_type(route, nullptr, s.id, s.type), RC_OK);
        if (s.type == WF_STEP_USER) {
            ASSERT_EQ(wf::insert("RT_USR_STP", {{"ROUTE_ID", route},
                                                {"STEP_ID", s.id},
                                                {"USER_NAME", s.user},
                                                {"GROUP_NAME", " "},
                                                {"JUST_ARRIVED_FLAG", "*"},
                                                {"GRP_ACTIVITY_FLAG", 0}}),
                      RC_OK);
        }
        if (s.type == WF_STEP_SYSTEM) {
            ASSERT_EQ(wf::insert("RT_SYS_STP", {{"ROUTE_ID", route}, {"STEP_ID", s.id}, {"SYSTEM_CMD_TEXT", "true"}}),
                      RC_OK);
        }
    }
    short status = 0;
    ASSERT_EQ(DCOM_WRKF_update_map_status_db(route, nullptr, 1, &status), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    ASSERT_EQ(status, WF_MAP_COMPLETE);
}

} // namespace wftest
