"""The route "REJECT" of exception orders: a rejected step's order gets an
exception order whose own copy of this route holds one user step "USER",
given to the user the rejection goes to (api/workflow/api_wf_progress.cpp, the
rejection methods of workflow/).

  begin > USER (user step; its user is set on each exception order) > end

The template is complete (map STATUS 2), so every rejection can copy it."""

_ROUTE = "REJECT"
_UNSET = {"ARRIVAL_DATE": 19800101, "ARRIVAL_TIME": 10000, "EXIT_DATE": 19810101, "EXIT_TIME": 10000}
# (INSTR_ID, LINE_TYPE, STEP_ID, PREV_INSTR_ID, NEXT_INSTR_ID), all on the main thread.
_LINES = [
    ("iBEGIN", 0, "step_BEGIN", "iBEGIN", "iUSER"),
    ("iUSER", 0, "USER", "iBEGIN", "iEND"),
    ("iEND", 0, "step_END", "iUSER", "_x_END"),
    ("_x_END", 1, " ", "iEND", "_x_END"),
]
# (STEP_ID, STEP_TYPE): 4 begin, 1 user, 6 end.
_STEPS = [("step_BEGIN", 4), ("USER", 1), ("step_END", 6)]

# Rows of tables of classes: (table, values).
TABLE_ROWS = [("ROUTE", {"ROUTE_ID": _ROUTE, "STATUS": 2, "DESCRIPTION": "Exception orders of rejected steps",
                         "AUTHOR": " "})]
TABLE_ROWS += [("ROUTE_LINE", {"ROUTE_ID": _ROUTE, "INSTR_ID": i, "LINE_TYPE": t, "THREAD_ID": "MAINthread",
                               "STEP_ID": s, "PREV_INSTR_ID": p, "NEXT_INSTR_ID": n, "RETURN_CODE": -999})
               for i, t, s, p, n in _LINES]
TABLE_ROWS += [("ROUTE_STEP", dict(_UNSET, ROUTE_ID=_ROUTE, STEP_ID=s, STEP_TYPE=t)) for s, t in _STEPS]
TABLE_ROWS += [("RT_USR_STP", {"ROUTE_ID": _ROUTE, "STEP_ID": "USER", "USER_NAME": " ", "GROUP_NAME": " ",
                               "ACTIVITY_DESCR": "Mend what the rejected step found", "JUST_ARRIVED_FLAG": "*",
                               "GRP_ACTIVITY_FLAG": 0, "EDIT_PERMISSION": 0})]
