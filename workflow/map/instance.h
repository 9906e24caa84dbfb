// workflow/map/instance.h - an EO's own copy of a route: the copy of route tables
// into their EO forms (or within one table, from one EO to another), the
// whole instance table by table, its removal, and the checks that every
// group a user step addresses may act in the EO's project.
//
// Copies run in the caller's transaction (workflow/route.h): a row that
// exists in the target already is left as it is (no message), so a second
// copy adds nothing; the first failing table ends the instance with its
// result and the caller rolls back. When template lines are copied into an
// EO, the key mask of EO_ROUTE_LINE.INSTR_ID is kept ahead of the
// template's, so an instruction added to the copy never repeats one of the
// template's.
#pragma once

#include "core/result.h"

struct MDscEl;

// Copies the rows of source matching key into target, each with the new
// values written over it. Within one table: the system defaults, RESPONSE 0,
// and a GRP_ACTIVITY_FLAG of -1 becomes 1 with the group's leader as the
// step's user (E-2018-WF-LEADER_GROUP without a leader,
// S-0232-COMM-INCONSIST_DB without a group).
[[nodiscard]] Rc DCOM_WRKF_CopyMapTable(const char *source, const char *target, const MDscEl *key,
                                        const MDscEl *new_values);
// tables: element names are target tables, a non-blank text value names a
// different source table (template mode). Instance mode (copy flag 1 and
// old_route equal to route) copies from old_eo's tables. link_tables (may be
// null): tables whose rows point to the old EO through EO_ID1, duplicated to
// point to the new one. S-0208-COMM-INVPARAM without a tables list or with
// an element without name; W-0520-WRKF-GROUP_NO_AUTH from the group check.
[[nodiscard]] Rc DCOM_WRKF_Make_Instance(const char *new_eo, const char *route, const char *old_eo,
                                         const char *old_route, const char *project, const MDscEl *tables,
                                         const MDscEl *link_tables, short copy_flag);
// Removes the EO's copy of its route: EO_ROUTE, its lines, steps, per-type
// rows, tool parameters and attached-object rows (not the packets).
[[nodiscard]] Rc DCOM_WRKF_del_eo_map(const char *eo);
// Deletes every row of the table matching key through the object store. 1
// also when none matched.
[[nodiscard]] Rc S_delete_recs(const char *table, const MDscEl *key);
// Every group addressed by a user step of the route (GRP_ACTIVITY_FLAG 1;
// the EO's copy when eo is given) must have a leader and a member who may
// work in the project; else W-0520-WRKF-GROUP_NO_AUTH and the failure.
[[nodiscard]] Rc DCOM_WRKF_CheckRouteAuth(const char *eo, const char *route, const char *project);
// S_CheckUserProjAuth of the group's LEADER; 5 when the group does not exist.
[[nodiscard]] Rc DCOM_WRKF_CheckGroupLeader(const char *group, const char *project);
// 1 when a member of the group passes S_CheckUserProjAuth; else 3 (silent).
[[nodiscard]] Rc DCOM_WRKF_CheckGroupUsers(const char *group, const char *project);
// 1 for a user of type 7 or one listed in USER_PROJECT for the project; 3
// when not; 5 when the user does not exist. Nothing reported.
[[nodiscard]] Rc S_CheckUserProjAuth(const char *user, const char *project);
