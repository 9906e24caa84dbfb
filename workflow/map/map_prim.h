// workflow/map/map_prim.h - the primitives the route-map editor and the EO run
// state are built from: new ids, lines and step rows, tool rows and the
// option texts of the built-in fork, join and event tools, the map and EO
// statuses, the step after a step, the widget's selection, the check of a
// new step's name, the completeness tests and the step-type words.
//
// Every write goes through the object store inside the caller's transaction
// (workflow/route.h); nothing here commits. Texts handed out are malloc'ed
// and the caller frees them.
#pragma once

#include "core/result.h"
#include "workflow/route.h"

struct Array;
struct FrmFrame;
struct MDscEl;
struct MethCtx;

// Next key of the mask of the table's column (current project); the mask row
// stays locked and holds the key until the transaction ends. *id has the
// column's width plus one. 3 (reported) when no key can be drawn.
[[nodiscard]] Rc generate_new_id(const char *table, const char *column, char **id);
// Inserts a line (RETURN_CODE -999) and, given a lines list, appends it there.
[[nodiscard]] Rc add_route_line(const char *route, const char *eo, Array *lines, const char *instr, short line_type,
                                const char *thread, const char *step, const char *prev, const char *next);
// Inserts a step row with unset arrival and exit; a type-0 step sets the map
// status to 1 at once.
[[nodiscard]] Rc add_route_step(const char *route, const char *eo, const char *step, short type);
[[nodiscard]] Rc update_step_type(const char *route, const char *eo, const char *step, short type);
// Makes the step a tool step (type 5) with this tool row (updated or inserted).
[[nodiscard]] Rc set_tool_step(const char *route, const char *eo, const char *step, const char *tool_key,
                               const char *tool_optn);
[[nodiscard]] Rc del_tool_type(const char *route, const char *eo, const char *step);

// "THREAD_ID=<thread>,INSTR_ID=<instr>"; "COND=<condition>"; "NAME=<name>".
char *set_fork_tool_optn(const char *thread, const char *instr);
char *set_join_tool_optn(const char *condition);
char *set_event_tool_optn(const char *name);
// *condition null: "&EVN.<name>"; else the old text followed by "*&EVN.<name>"
// (the old text freed). 1, or 3 (S-0200-COMM-NOMEMORY).
[[nodiscard]] Rc build_condition(const char *unused, const char *name, char **condition);

// EO status (authorisation checks off around the write); a null EO id does
// nothing and gives 1.
[[nodiscard]] Rc set_eo_status(const char *eo, EoStatus status);
[[nodiscard]] Rc get_eo_status(const char *eo, EoStatus *status);
// Map status of ROUTE (template) or EO_ROUTE; 5 without a header row.
[[nodiscard]] Rc set_route_status(const char *route, const char *eo, short status);
[[nodiscard]] Rc get_route_status(const char *route, const char *eo, short *status);
// The step of the line after the step's line (a copy).
[[nodiscard]] Rc get_next_step_id(const char *route, const char *eo, const char *step, char **next);

// The widget's selection: *node 1 with *step, or *edge 1 with *from and *to;
// else W-0505-WRKF-NO_SELECTION (area "Graph") and 3.
[[nodiscard]] Rc get_GUI_selection(FrmFrame *frame, short *node, short *edge, char **step, char **from, char **to);
// The typed name is element 1 (the second) of the descriptor. 1 with *name
// (trailing blanks cut); 3 after E-3122-COMM-INV_CLIENT_DATA (not a text),
// S-0526-COMM-LENGTH_TOO_BIG (longer than STEP_ID), W-0519-WRKF-STEP_NOT_LEGAL
// (the begin or end step's display name, or blank) or
// W-0504-WRKF-STEP_NAME_NOT_UNIQUE (a step of that name exists).
[[nodiscard]] Rc Check_new_step_name(const char *route, const char *eo, const MDscEl *typed, char **name);
// Completeness tests: *flag 1 when the map has no step but begin and end ones;
// when no step has type 0; when no user-step row has a blank USER_NAME.
[[nodiscard]] Rc Check_if_empty_map(const char *route, const char *eo, short *flag);
[[nodiscard]] Rc check_if_all_steps_assigned(const char *route, const char *eo, short *flag);
[[nodiscard]] Rc Check_if_user_not_empty(const char *route, const char *eo, short *flag);

// The code of option STEP_TYPE ("USER" 1, "SYSTEM" 2, "TRANSPORT" 3, "TOOL"
// 5); else E-0129-COMM-WRONG_METH_OPTION and 3.
[[nodiscard]] Rc get_step_type_from_param(MethCtx *ctx, short *type);
// 1 when the word names the type code, else 0.
[[nodiscard]] short match_type(const char *word, short type);
// The per-type table of the type (EO form when eo_flag is not 0) into
// *table; other types leave *table unchanged. Always 1.
Rc get_step_class_from_step_type(short type, short unused, short eo_flag, const char **table);

// The parameter list of a tool step, as the step's settings frame holds it,
// becomes rows of its class (RT_TOOL_PRM or EO_RT_TOOL_PRM): the list is the
// frame object named by option STEP_PARAMS (option text, then PARAM), else
// the method's target; each row (rows marked deleted passed over) carries its
// values by name, then those of tool_row (the step's key and tool), then
// those of second (may be null). A frame object without rows inserts nothing.
[[nodiscard]] Rc AssignToolParams(MethCtx *ctx, const MDscEl *tool_row, const MDscEl *second);
