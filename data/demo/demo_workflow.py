"""demo_workflow.py - the demo's engineering-order workflow, used by gen_demo.py.

The user WF_DEMON under whom the workflow service runs, an approval route
template "DEMO-ROUTE" and one engineering order with its own copy of that
route, complete and not yet initiated (order STATUS 0, map STATUS 2):

  main thread:   begin > REVIEW (user lstrand) > fork > NOTIFY (system)
                 > event > join > CHECKIN (tool WkFl_CheckIn) > end
  forked thread: fork > APPROVE (user jmarsh) > event (joined)

A second template, "DEMO-ERP-ROUTE", hands an order's items to the ERP:

  begin > EXTRACT (tool WkFl_ExtrToVESK: the Java gateway) > end

A third, "ERP-ROUTE", of the same shape, transfers in the route worker
itself, on-line through the export library; its order EO-00005 (with its
copy, not yet initiated) carries two bought parts on that step:

  begin > EXTRACT (tool WkFl_ExtrToVESK, CONNECTIVITY=1) > end

The lines carry instruction, thread and step ids far above what the key
masks draw (900001 ..., T900000001, S900000001 ...), so steps added later in
the route-map editor never meet them. The workflow host (DEFAULT_WFD_HOST)
names the host where the demo is built, so demo_vault.py writes it.
"""

ROUTE, EO, PROJECT = "DEMO-ROUTE", "EO-00004", "CONV-200"
SERVICE_USER = ("WF_DEMON", "Workflow service", "IT", 7)
MAIN, FORKED = "MAINthread", "T900000001"
FORK, EVENT1, JOIN, EVENT2 = "S900000001", "S900000002", "S900000003", "S900000004"
UNSET = {"ARRIVAL_DATE": 19800101, "ARRIVAL_TIME": 10000, "EXIT_DATE": 19810101, "EXIT_TIME": 10000}

# (INSTR_ID, LINE_TYPE, THREAD_ID, STEP_ID, PREV_INSTR_ID, NEXT_INSTR_ID)
LINES = [
    ("iBEGIN", 0, MAIN, "step_BEGIN", "iBEGIN", "900001"),
    ("900001", 0, MAIN, "REVIEW", "iBEGIN", "900005"),
    ("900005", 0, MAIN, FORK, "900001", "900002"),
    ("900002", 0, MAIN, "NOTIFY", "900005", "900010"),
    ("900010", 0, MAIN, EVENT2, "900002", "900009"),
    ("900009", 0, MAIN, JOIN, "900010", "900003"),
    ("900003", 0, MAIN, "CHECKIN", "900009", "iEND"),
    ("iEND", 0, MAIN, "step_END", "900003", "_x_END"),
    ("_x_END", 1, MAIN, " ", "iEND", "_x_END"),
    ("900006", 0, FORKED, "APPROVE", "900005", "900007"),
    ("900007", 0, FORKED, EVENT1, "900006", "900009"),
    ("900008", 1, FORKED, " ", "900007", "900008"),
]
# (STEP_ID, STEP_TYPE): 1 user, 2 system, 4 begin, 5 tool, 6 end.
STEPS = [("step_BEGIN", 4), ("REVIEW", 1), (FORK, 5), ("NOTIFY", 2), (EVENT2, 5), (JOIN, 5), ("CHECKIN", 5),
         ("step_END", 6), ("APPROVE", 1), (EVENT1, 5)]
USER_STEPS = [("REVIEW", "lstrand", "Review the changed assemblies"), ("APPROVE", "jmarsh", "Approve the order")]
SYSTEM_STEPS = [("NOTIFY", " ")]
TOOL_STEPS = [(FORK, "WkFl_Fork", f"THREAD_ID={FORKED},INSTR_ID=900006"),
              (EVENT1, "WkFl_InitEvent", "NAME=900007"),
              (EVENT2, "WkFl_InitEvent", "NAME=900010"),
              (JOIN, "WkFl_WaitUntil", "COND=&EVN.900010*&EVN.900007"),
              ("CHECKIN", "WkFl_CheckIn", " ")]

# The ERP route: (INSTR_ID, LINE_TYPE, THREAD_ID, STEP_ID, PREV_INSTR_ID, NEXT_INSTR_ID).
ERP_ROUTE = "DEMO-ERP-ROUTE"
ERP_LINES = [
    ("iBEGIN", 0, MAIN, "step_BEGIN", "iBEGIN", "900101"),
    ("900101", 0, MAIN, "EXTRACT", "iBEGIN", "iEND"),
    ("iEND", 0, MAIN, "step_END", "900101", "_x_END"),
    ("_x_END", 1, MAIN, " ", "iEND", "_x_END"),
]
ERP_STEPS = [("step_BEGIN", 4), ("EXTRACT", 5), ("step_END", 6)]
ERP_TOOL_STEPS = [("EXTRACT", "WkFl_ExtrToVESK", " ")]


def add_erp_route(out):
    """The template route whose tool step starts the Java gateway."""
    out["ROUTE"].append({"ROUTE_ID": ERP_ROUTE, "STATUS": 2, "DESCRIPTION": "Demo route to the ERP",
                         "AUTHOR": "jmarsh", "CREATE_DATE": "20260601"})
    out["ROUTE_LINE"].extend(
        dict(ROUTE_ID=ERP_ROUTE, INSTR_ID=i, LINE_TYPE=t, THREAD_ID=th, STEP_ID=s, PREV_INSTR_ID=p,
             NEXT_INSTR_ID=n, RETURN_CODE=-999) for i, t, th, s, p, n in ERP_LINES)
    out["ROUTE_STEP"].extend(dict(ROUTE_ID=ERP_ROUTE, STEP_ID=s, STEP_TYPE=t, **UNSET) for s, t in ERP_STEPS)
    out["RT_TOOL_STP"].extend(dict(ROUTE_ID=ERP_ROUTE, STEP_ID=s, TOOL_KEY=k, TOOL_OPTN=o) for s, k, o in ERP_TOOL_STEPS)

# The on-line ERP route and its order: the lines and steps of the route above.
ONLINE_ROUTE, ONLINE_EO, ONLINE_STEP = "ERP-ROUTE", "EO-00005", "EXTRACT"
ONLINE_TOOL_STEPS = [(ONLINE_STEP, "WkFl_ExtrToVESK", "CONNECTIVITY=1")]


def add_route(out, route, eo, descr, lines, steps, user_steps, system_steps, tool_steps):
    """The route template and the order's own copy of it."""
    for prefix, own_eo in (("", None), ("EO_", eo)):
        own = {"EO_ID": own_eo} if own_eo else {}
        out.setdefault(prefix + "ROUTE", []).append(
            dict(own, ROUTE_ID=route, STATUS=2, **({} if own_eo else {"DESCRIPTION": descr,
                                                                      "AUTHOR": "jmarsh", "CREATE_DATE": "20260601"})))
        out.setdefault(prefix + "ROUTE_LINE", []).extend(
            dict(own, ROUTE_ID=route, INSTR_ID=i, LINE_TYPE=t, THREAD_ID=th, STEP_ID=s, PREV_INSTR_ID=p,
                 NEXT_INSTR_ID=n, RETURN_CODE=-999) for i, t, th, s, p, n in lines)
        out.setdefault(prefix + "ROUTE_STEP", []).extend(
            dict(own, ROUTE_ID=route, STEP_ID=s, STEP_TYPE=t, **UNSET) for s, t in steps)
        out.setdefault(prefix + "RT_USR_STP", []).extend(
            dict(own, ROUTE_ID=route, STEP_ID=s, USER_NAME=u, ACTIVITY_DESCR=a, JUST_ARRIVED_FLAG="*",
                 GRP_ACTIVITY_FLAG=0, EDIT_PERMISSION=0) for s, u, a in user_steps)
        out.setdefault("EO_RT_SYST_STP" if own_eo else "RT_SYS_STP", []).extend(
            dict(own, ROUTE_ID=route, STEP_ID=s, SYSTEM_CMD_TEXT=c) for s, c in system_steps)
        out.setdefault(prefix + "RT_TOOL_STP", []).extend(
            dict(own, ROUTE_ID=route, STEP_ID=s, TOOL_KEY=k, TOOL_OPTN=o) for s, k, o in tool_steps)


def add_order(out, eo, route, descr, reason, items, revision):
    out["EO"].append({"EO_ID": eo, "EO_TYPE": 1, "AUTHOR": "jmarsh", "STATUS": 0, "CREATE_DATE": "20260610",
                      "DESCRIPTION": descr, "REASON_FOR_CHANGE": reason, "PROJECT_ID": PROJECT,
                      "RESPONSIBLE": "jmarsh", "ROUTE_ID": route, "EFFECT_DATE": "20260801"})
    for key in items:
        out["EO_ITEM"].append({"EO_ID": eo, "ITEM_KEY": key, "REVISION": revision})


def add(out, items, erp_items):
    """Adds the rows to gen_demo.py's tables (items: the approval order's package;
    erp_items: the released parts the ERP order transfers)."""
    name, full, dept, utype = SERVICE_USER
    out["USERS"].append({"USER_NAME": name, "FULL_NAME": full, "PROJECT_ID": PROJECT, "MAX_TYPE": utype,
                         "DEPARTMENT_NAME": dept, "E_MAIL": " ", "PASSWORD": " "})
    out["USER_PROJECT"].append({"USER_NAME": name, "PROJECT_ID": PROJECT, "USER_TYPE": utype})
    add_order(out, EO, ROUTE, "Wider belt guard", "Guard gap above the limit", items, "B")
    add_route(out, ROUTE, EO, "Demo approval route", LINES, STEPS, USER_STEPS, SYSTEM_STEPS, TOOL_STEPS)
    add_erp_route(out)
    add_order(out, ONLINE_EO, ONLINE_ROUTE, "Bought parts to the ERP", "New supplier items", erp_items, "A")
    add_route(out, ONLINE_ROUTE, ONLINE_EO, "Transfer to the ERP", ERP_LINES, ERP_STEPS, [], [], ONLINE_TOOL_STEPS)
    out.setdefault("EO_RT_STP_ITEM", []).extend(
        {"EO_ID": ONLINE_EO, "ROUTE_ID": ONLINE_ROUTE, "STEP_ID": ONLINE_STEP, "ITEM_KEY": k, "REVISION": "A"}
        for k in erp_items)
