"""Engineering orders on their routes, as their users work on them.

Workflow pull-down: "My steps" lists the user steps where an order waits for
the logged-in user; from a step: Respond (its documents and items answered,
the answers recorded, the step handed back to the workflow service), Reject
(the order rejected, cleaned back to a chosen step, handed to an exception
order or finally rejected), Group (the step taken by a member or addressed
to its group, the group's rights checked); Wake service sends the workflow
host its wake-up mail.

The order list and details: Initiate, Suspend and Resume, Route (the order's
copy of its route made again), copy options, Start service, a mass update
that leaves out the orders it may not change, and update and delete guarded
by the order's access checks.

The route map: a double click on a step opens the settings frame of its
type, a right click takes a current step of an order; buttons run a current
step again, restart the threads into a join, switch current-step editing,
redraw with the current steps, complete the order and show the map's status.

Administration: "Replace absent user" hands an absent user's steps to
another user."""

MAP_FRAME = "ROUTE_MAP_FRM"
MAP = "GRAPH_PANEL"

STEP = "EO_ID=&PFO.EO_ID,ROUTE_ID=&PFO.ROUTE_ID,STEP_ID=&PFO.STEP_ID"
STEP_KEY = "FIELDS=EO_ID ROUTE_ID STEP_ID," + STEP
MAP_ID = "ROUTE_ID=&CLD.FLOWCHART_ID.ROUTE_ID,EO_ID=&CLD.FLOWCHART_ID.EO_ID"

HISTORY = "CLASS=EO_HISTORY,"
DATED = HISTORY + "DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME,"
# Answers and history rows carry the server's date and time (a step answered
# again after a clean back gets rows of its own): the field names go into
# PARAM, where the recording methods find them.
STAMPED = ("AnalizeParam", "DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME")


def chained(steps):
    """Steps that run while the ones before them succeeded: a failed step ends
    the composite with its result."""
    out = []
    for n, (method, options) in enumerate(steps, 1):
        out.append((method, options, "S%d" % n, "S%d == 1" % (n - 1) if n > 1 else " ", 1))
    return out


COMPOSITES = [
    ("EOStepProceed", "Records the step's answers and hands the step back", 1, chained(
        [("WRKFChkPstate", STEP), ("BlankResponse", STEP_KEY), STAMPED,
         ("WRKFAddObjRspns", "TRG_CLS=EO_DOC_RESPONSE"),
         ("WRKFAddHistory", HISTORY + "RESPONSE=6,TRG_CLS=EO_RT_STP_DOC EO_RT_STP_ITEM," + STEP),
         ("ProceedWF", STEP_KEY), ("RemoveLine", " ")])),
    # The documents' test does not gate: a rejected item alone rejects too,
    # and RejectThreads decides.
    ("EOStepReject", "Rejects the order of a step that holds a rejected object", 0,
     [("CheckResponse", "CLASS=EO_RT_STP_DOC,RESPONSE=3," + STEP_KEY)] + chained(
        [("RejectThreads", STEP_KEY), ("UpdRejUsers", "EO_ID=&PFO.EO_ID,REJECT_BY=&USER"), STAMPED,
         ("WRKFAddHistory", "RESPONSE=3," + STEP_KEY)])),
    ("EOStepException", "Hands a rejected order to an exception order", 0, chained(
        [("NameExceptionEO", " "), ("InsExcptionEO", "FIELDS=EO_ID,EO_ID=&PFO.EO_ID,PROJECT_ID=&PROJ"),
         ("RejectThreads", STEP_KEY + ",EXPTN_EO")])),
    ("EOSave", "Saves an order the user may change", 0, chained(
        [("ChkEoUpdAccess", " "), ("SingleUpdate", " ")])),
    ("EODelete", "Deletes the orders the user may delete", 0, chained(
        [("ChkEoDelAccess", " "), ("DetailsFrame", "CLASS=EO,FRAME=DEL_MULTI_FRM,MODAL")])),
    # The orders left out go back into the selection whatever the answer.
    ("EOMassUpdate", "Changes the selected orders the user may change", 0, [
        ("CheckEoMassUpd", " ", "S1", " ", 1), ("MassUpdateEo", "CLOSE=0", "S2", "S1 == 1", 1),
        ("RestoreParent", " ")]),
    # The start and the end of an order go into its history.
    ("EOInitiate", "Initiates the chosen order and records its start", 0, chained(
        [("InitiateEO", " "), ("WRKFAddHistory", DATED + "RESPONSE=0,EO_ID=&FRO.EO_ID,ROUTE_ID=&FRO.ROUTE_ID")])),
    ("EOInitiateShown", "Initiates the shown order and records its start", 0, chained(
        [("InitiateEO", "BCKG,CLOSE=0,EO_ID=&FRO.EO_ID,ROUTE_ID=&FRO.ROUTE_ID"),
         ("WRKFAddHistory", DATED + "RESPONSE=0,EO_ID=&FRO.EO_ID,ROUTE_ID=&FRO.ROUTE_ID")])),
    ("EOComplete", "Completes the order of the map and records its end", 0, chained(
        [("CompleteEO", "CLOSE=0"),
         ("WRKFAddHistory", HISTORY + "RESPONSE=13,EO_ID=&CLD.FLOWCHART_ID.EO_ID,"
                                      "ROUTE_ID=&CLD.FLOWCHART_ID.ROUTE_ID")])),
    # OK on a step's settings saves them and closes the frame; a refused save
    # keeps it open with what was typed.
    ("GRAPHStepSave", "Saves a step's settings and closes its frame", 0, chained(
        [("GRAPHSetStep", " "), ("FrameClose", "1")])),
    # A double click on a step opens the settings frame of its type: the
    # template's step tables for a route's map, the order's for an order's.
    ("GRAPHStepSetng", "Opens the settings frame of the selected step's type", 0, [
        ("CheckValue", "EXPECTED=M,ACTUAL=M&CLD.FLOWCHART_ID.EO_ID", "TPL"),
        ("GRAPHTypeSetng", "FRAME_LIST=USER/FRAME=STEP_USR_FRM TOOL/FRAME=STEP_TOOL_FRM," + MAP_ID, "RT",
         "TPL == 1"),
        ("GRAPHTypeSetng", "FRAME_LIST=USER/FRAME=EO_STEP_USR TOOL/FRAME=EO_STEP_TOOL," + MAP_ID, "EO",
         "TPL == 0"),
        ("FrameDbOpen", "&CLD.PARAM.FRAME", "OR", "RT == 1", 1),
        ("FrameDbOpen", "&CLD.PARAM.FRAME", "OE", "EO == 1", 1)]),
]

DICTIONARY = {
    "M_MY_STEPS": "My steps",
    "T_MY_STEPS": "My steps",
    "T_STEP_RESPOND": "Answer the step",
    "T_EO_REJECT": "Reject the order",
    "T_STEP_GROUP": "Group of the step",
    "T_EO_MASS_UPD": "Change the selected orders",
    "T_STEP_USR": "User step",
    "T_STEP_TOOL": "Tool step",
    "T_STEP_EO_USR": "User step of the order",
    "T_STEP_EO_TOOL": "Tool step of the order",
    "T_REPLACE_USER": "Replace absent user",
    "M_REPLACE_USER": "Replace absent user",
    "B_RESPOND": "Respond",
    "B_REJECT": "Reject",
    "B_GROUP": "Group",
    "B_WAKE": "Wake service",
    "B_APPROVE_DOC": "Approve document",
    "B_REJECT_DOC": "Reject document",
    "B_APPROVE_ITEM": "Approve item",
    "B_REJECT_ITEM": "Reject item",
    "B_CHANGE_ANSWER": "Change answer",
    "B_PROCEED": "Proceed",
    "B_RESTART_STEP": "Restart step",
    "B_CLEAN_BACK": "Clean back",
    "B_EXCEPTION": "Exception order",
    "B_FINAL_REJECT": "Final reject",
    "B_TAKE_STEP": "Take step",
    "B_GROUP_MODE": "Group mode",
    "B_CHECK_GROUP": "Check group",
    "B_INITIATE": "Initiate",
    "B_SUSPEND": "Suspend",
    "B_RESUME": "Resume",
    "B_ROUTE_EO": "Route",
    "B_COPY_OPT": "Copy options",
    "B_START_SVC": "Start service",
    "B_MASS_UPD": "Change selected",
    "B_REDO_STEP": "Run step again",
    "B_REDO_JOIN": "Restart join",
    "B_EDIT_CUR": "Edit current steps",
    "B_STOP_EDIT_CUR": "Stop editing",
    "B_REDRAW": "Redraw",
    "B_COMPLETE": "Complete",
    "B_MAP_STATUS": "Map status",
    "F_RESTART": "Restart at step",
    "F_STEP_DESCR": "What to do",
    "F_STEP_GROUP": "Group",
    "F_EO_ROUTE": "Route",
    "F_EO_REMARKS": "Remarks",
    "F_TOOL_KEY": "Tool",
    "F_ABSENT_USER": "Absent user",
    "F_REPLACER": "Replaced by",
    "F_FUTURE_STEPS": "Also steps not yet reached",
    "B_EFF_DATE": "Effective date",
    "T_EO_DATE": "Effective date of the order",
    "F_NEW_EFF_DATE": "New effective date",
    "F_OLD_EFF_DATE": "Only objects effective from",
    "F_AFFECT_ITEMS": "Items",
    "F_AFFECT_DOCS": "Documents",
}


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    EDIT, SELECT, OPEN = pkg.TEXT_EDIT, pkg.EV_SELECT, pkg.EV_OPEN

    button, close = pkg.button, pkg.close_button

    # My steps.
    todo = "MY_STEPS_LIST"
    pkg.MENU.append(pkg.MenuEntry("M_MY_STEPS", "M_MY_STEPS", "FrameDbOpen", "MY_STEPS_FRM", menu="WRKF_MENU"))
    # The step's columns in the class's order, each as wide as the keys the
    # demo's masks and routes give (the attributes hold 30 letters): all of
    # them fit a class list's width without a sideways scroll.
    columns = pkg.shown_columns([("EO_ID", 16), ("ROUTE_ID", 18), ("STEP_ID", 15), ("USER_NAME", 12),
                                 ("TRANS_STEP_ID", 15), ("JUST_ARRIVED_FLAG", 0), ("GROUP_NAME", 14),
                                 ("GRP_ACTIVITY_FLAG", 0), ("EDIT_PERMISSION", 0)])
    pkg.FRAMES.append(Frame("MY_STEPS_FRM", "T_MY_STEPS", [
        Obj(todo, pkg.LIST, columns + [Field("*", pkg.LIST_COLUMN)], base_class="EO_RT_USR_STP", h=300,
            select_mode=4,
            events=[Event(OPEN, "EOMyStepsLoad")]),
        Obj("MY_STEPS_BTNS", pkg.BUTTONS, [
            button("RESPOND", "B_RESPOND", "FrameDbOpen", "STEP_RESPOND_FRM", todo),
            button("REJECT", "B_REJECT", "FrameDbOpen", "EO_REJECT_FRM", todo),
            button("GROUP", "B_GROUP", "FrameDbOpen", "STEP_GROUP_FRM", todo),
            button("WAKE", "B_WAKE", "NotifyDaemon"),
            button("REFRESH", "B_REFRESH", "EOMyStepsLoad", " ", todo),
            close(),
        ], y=310, h=40),
    ], w=900, h=360, default_obj=todo))

    # Respond: the step's documents and items.
    docs, items = "STEP_DOC_LIST", "STEP_ITEM_LIST"

    def answer(fid, title, cls, response, target):
        return button(fid, title, "UpdateField", "CLASS=%s,UPD_FIELD=RESPONSE,RESPONSE=%d,"
                      "DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME" % (cls, response), target)

    pkg.FRAMES.append(Frame("STEP_RESPOND_FRM", "T_STEP_RESPOND", [
        Obj(docs, pkg.LIST, [Field("*", pkg.LIST_COLUMN)], base_class="EO_RT_STP_DOC", h=180, select_mode=5,
            events=[Event(OPEN, "EOStepObjLoad", "CLASS=EO_RT_STP_DOC", docs)]),
        Obj(items, pkg.LIST, [Field("*", pkg.LIST_COLUMN)], base_class="EO_RT_STP_ITEM", y=190, h=140,
            select_mode=5, events=[Event(OPEN, "EOStepObjLoad", "CLASS=EO_RT_STP_ITEM", items)]),
        Obj("STEP_RESPOND_BTNS", pkg.BUTTONS, [
            answer("DOC_OK", "B_APPROVE_DOC", "EO_RT_STP_DOC", 6, docs),
            answer("DOC_REJ", "B_REJECT_DOC", "EO_RT_STP_DOC", 3, docs),
            answer("ITEM_OK", "B_APPROVE_ITEM", "EO_RT_STP_ITEM", 6, items),
            answer("ITEM_REJ", "B_REJECT_ITEM", "EO_RT_STP_ITEM", 3, items),
            button("CHANGE", "B_CHANGE_ANSWER", "WRKFUpdObjRspns",
                   "CLASS=EO_DOC_RESPONSE,DATE_FIELD=RESPONSE_DATE,TIME_FIELD=RESPONSE_TIME", docs),
            button("PROCEED", "B_PROCEED", "EOStepProceed", " ", docs),
            close(),
        ], y=340, h=40),
    ], modal=1, w=900, h=390, default_obj=docs))

    # Reject: the rejection panel filled from the step's settings.
    rej = "REJ_PNL"
    pkg.FRAMES.append(Frame("EO_REJECT_FRM", "T_EO_REJECT", [
        Obj(rej, pkg.PANEL, [Field("USER_NAME", EDIT, "A_USER_NAME", name="USER_NAME", cls="RT_USR_STP"),
                             Field("ACTIVITY_DESCR", EDIT, "F_STEP_DESCR", length=60, name="ACTIVITY_DESCR",
                                   cls="RT_USR_STP"),
                             Field("RESTART", EDIT, "F_RESTART", length=15)],
            base_class="RT_USR_STP", h=110,
            events=[Event(OPEN, "GetRejFcRec", "ROUTE_ID=&PFO.ROUTE_ID,STEP_ID=&PFO.STEP_ID,EO_ID=&PFO.EO_ID")]),
        Obj("EO_REJECT_BTNS", pkg.BUTTONS, [
            button("REJECT", "B_REJECT", "EOStepReject", " ", rej),
            button("RESTART", "B_RESTART_STEP", "SlctFromSteps",
                   "EO_ID=&PFO.EO_ID,STEP_ID=&PFO.STEP_ID,ROUTE_ID=&PFO.ROUTE_ID,FLD=RESTART,FRO=REJ_PNL", rej),
            button("CLEAN", "B_CLEAN_BACK", "CleanWF",
                   "FIELDS=EO_ID ROUTE_ID,EO_ID=&PFO.EO_ID,ROUTE_ID=&PFO.ROUTE_ID,RJCT_STEP=&PFO.STEP_ID,"
                   "STEP_ID=&FRO.RESTART", rej),
            button("EXCEPTION", "B_EXCEPTION", "EOStepException", " ", rej),
            button("FINAL", "B_FINAL_REJECT", "FinalReject", "FIELDS=EO_ID,EO_ID=&PFO.EO_ID", rej),
            close(),
        ], y=120, h=40),
    ], modal=1, w=700, h=170, default_obj=rej))

    # Group: the step's user-step row.
    grp = "STEP_GROUP_PNL"
    key = STEP_KEY + ",SRC_CL="
    pkg.FRAMES.append(Frame("STEP_GROUP_FRM", "T_STEP_GROUP", [
        Obj(grp, pkg.PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="EO_RT_USR_STP", h=200,
            events=[Event(OPEN, "DetailsInit")]),
        Obj("STEP_GROUP_BTNS", pkg.BUTTONS, [
            button("TAKE", "B_TAKE_STEP", "SetStpUser", key + "USERS", grp),
            button("GROUP_MODE", "B_GROUP_MODE", "SetGrpMode", key + "GROUPS", grp),
            button("CHECK", "B_CHECK_GROUP", "CheckGroupStep", "GROUP_NAME=&FRO.GROUP_NAME,PROJECT_ID=&PROJ", grp),
            close(),
        ], y=210, h=40),
    ], modal=1, w=700, h=260, default_obj=grp))

    # The order list and details.
    for fr in pkg.FRAMES:
        if fr.id == "EO_LIST_FRM":
            btns = next(o for o in fr.objects if o.kind == pkg.BUTTONS)
            for f in btns.fields:
                if f.id == "DELETE":
                    f.events = [Event(SELECT, "EODelete", " ", "EO_LIST")]
            btns.fields[0:0] = [
                button("INITIATE", "B_INITIATE", "EOInitiate", " ", "EO_LIST"),
                button("MASS_UPD", "B_MASS_UPD", "FrameDbOpen", "EO_MASS_UPD", "EO_LIST"),
                button("START_SVC", "B_START_SVC", "WkFl_SpawnDmn", "INIT"),
            ]
        elif fr.id == "EO_DETAILS":
            pnl = "EO_DETAILS_PNL"
            btns = next(o for o in fr.objects if o.kind == pkg.BUTTONS)
            for f in btns.fields:
                if f.id == "SAVE":
                    f.events = [Event(SELECT, "EOSave", " ", pnl)]
            eo = "EO_ID=&FRO.EO_ID,ROUTE_ID=&FRO.ROUTE_ID"
            btns.fields[0:0] = [
                button("ROUTE", "B_ROUTE_EO", "MakeInstance",
                       "MODE=REFRESH,%s,OLD_FC=&FRO.ROUTE_ID,OLD_EO=&FRO.EO_ID,PROJECT_ID=&FRO.PROJECT_ID,"
                       "CLOSE=0" % eo, pnl),
                button("INITIATE", "B_INITIATE", "EOInitiateShown", " ", pnl),
                button("SUSPEND", "B_SUSPEND", "GraphSuspend", "FIELDS=EO_ID,EO_ID=&FRO.EO_ID,STATUS=4", pnl),
                button("RESUME", "B_RESUME", "GraphSuspend", "FIELDS=EO_ID,EO_ID=&FRO.EO_ID,STATUS=1", pnl),
                button("COPY_OPT", "B_COPY_OPT", "EoCopyOpt", " ", pnl),
                button("EFF_DATE", "B_EFF_DATE", "FrameDbOpen", "EO_DATE_FRM", pnl),
            ]
    # The order's effective date moved, with the revisions of its objects.
    date = "EO_DATE_ATTR_PNL"
    pkg.FRAMES.append(Frame("EO_DATE_FRM", "T_EO_DATE", [
        Obj(date, pkg.PANEL, [Field("NEW_DATE", EDIT, "F_NEW_EFF_DATE", length=4, data_type=11),
                              Field("OLD_DATE", EDIT, "F_OLD_EFF_DATE", length=4, data_type=11),
                              Field("AFFECT_ITEMS", pkg.CHECK_BUTTON, "F_AFFECT_ITEMS", length=2, data_type=3),
                              Field("AFFECT_DOCS", pkg.CHECK_BUTTON, "F_AFFECT_DOCS", length=2, data_type=3)],
            h=130),
        pkg.ok_cancel((date, Event(SELECT, "ChangeEffDate", "EO_ID=&PFO.EO_ID", date)), y=140),
    ], modal=1, w=600, h=190, default_obj=date))
    mass = "EO_MASS_PNL"
    pkg.FRAMES.append(Frame("EO_MASS_UPD", "T_EO_MASS_UPD", [
        Obj(mass, pkg.PANEL, [Field(a, EDIT, t, length=n, name=a, cls="EO")
                              for a, t, n in (("DESCRIPTION", "A_DESCRIPTION", 60), ("ROUTE_ID", "F_EO_ROUTE", 30),
                                              ("REMARKS", "F_EO_REMARKS", 60))],
            base_class="EO", h=120),
        pkg.ok_cancel((mass, Event(SELECT, "EOMassUpdate", " ", mass)), y=130),
    ], modal=1, w=700, h=180, default_obj=mass))

    # The route map: settings on a double click, the current step on a right
    # click, the current-step actions on its buttons.
    DOUBLE_CLICK, RIGHT_CLICK = 0, 3
    for fr in pkg.FRAMES:
        if fr.id != MAP_FRAME:
            continue
        graph = next(o for o in fr.objects if o.id == MAP)
        graph.events += [Event(DOUBLE_CLICK, "GRAPHStepSetng", " ", MAP), Event(RIGHT_CLICK, "CurrentStep")]
        btns = next(o for o in fr.objects if o.kind == pkg.BUTTONS)
        btns.fields[-1:-1] = [
            button("REDO", "B_REDO_STEP", "RedoStep", " ", MAP),
            button("REDO_JOIN", "B_REDO_JOIN", "RedoPrevJoinStp", " ", MAP),
            button("EDIT_CUR", "B_EDIT_CUR", "StartCurStpEdit"),
            button("STOP_CUR", "B_STOP_EDIT_CUR", "StopCurStpEdit"),
            button("REDRAW", "B_REDRAW", "RedrawGraph", " ", MAP),
            button("COMPLETE", "B_COMPLETE", "EOComplete", " ", MAP),
            button("MAP_STATUS", "B_MAP_STATUS", "GRAPHMapStatus", " ", MAP),
        ]

    # The settings frames of a step: of a template's map (its RT_ tables) and
    # of an order's own map (the EO_ tables, tool parameters in PARAMS_TOOL).
    for prefix, params, title, usr_frame, tool_frame in (
            ("", "ROUTE_TOOL_PRMS", "", "STEP_USR_FRM", "STEP_TOOL_FRM"),
            ("EO_", "PARAMS_TOOL", "EO_", "EO_STEP_USR", "EO_STEP_TOOL")):
        usr, usr_cls = "STEP_%sUSR_PNL" % prefix, prefix + "RT_USR_STP"
        usr_fields = [Field(a, EDIT, t, length=n, name=a, cls=usr_cls)
                      for a, t, n in (("USER_NAME", "A_USER_NAME", 20), ("GROUP_NAME", "F_STEP_GROUP", 20),
                                      ("ACTIVITY_DESCR", "F_STEP_DESCR", 60))]
        pkg.FRAMES.append(Frame(usr_frame, "T_STEP_%sUSR" % title, [
            Obj(usr, pkg.PANEL, usr_fields, base_class=usr_cls, h=110,
                events=[Event(OPEN, "GRAPHInitStep", "STEP_ID=&PCD.PARAM.STEP_ID,STEP_TYPE=USER")]),
            pkg.ok_cancel((usr, Event(SELECT, "GRAPHStepSave", "STEP_ID=&PCD.PARAM.STEP_ID,STEP_TYPE=USER", usr)),
                          y=120),
        ], modal=1, w=700, h=170, default_obj=usr))
        tool, tool_cls = "STEP_%sTOOL_PNL" % prefix, prefix + "RT_TOOL_STP"
        pkg.FRAMES.append(Frame(tool_frame, "T_STEP_%sTOOL" % title, [
            Obj(tool, pkg.PANEL, [Field("TOOL_KEY", EDIT, "F_TOOL_KEY", length=15, name="TOOL_KEY", cls=tool_cls)],
                base_class=tool_cls, h=60,
                events=[Event(OPEN, "GRAPHInitStep", "STEP_ID=&PCD.PARAM.STEP_ID,STEP_TYPE=TOOL")]),
            Obj(params, pkg.LIST, [Field("*", pkg.LIST_COLUMN)], base_class=prefix + "RT_TOOL_PRM", y=70, h=180,
                select_mode=4),
            pkg.ok_cancel((tool, Event(SELECT, "GRAPHStepSave",
                                       "STEP_ID=&PCD.PARAM.STEP_ID,STEP_TYPE=TOOL,STEP_PARAMS=" + params, tool)),
                          y=260),
        ], modal=1, w=700, h=310, default_obj=tool))

    # Administration: replace an absent user.
    users = "USERS_ATTRS_PNL"
    pkg.MENU.append(pkg.MenuEntry("M_REPLACE_USER", "M_REPLACE_USER", "AdmFrameOpen", "FRAME=REPLACE_USER_FRM",
                                  menu="ADM_MENU"))
    pkg.FRAMES.append(Frame("REPLACE_USER_FRM", "T_REPLACE_USER", [
        Obj(users, pkg.PANEL, [Field("ABSENT_USER", EDIT, "F_ABSENT_USER", length=20),
                               Field("REPLACER", EDIT, "F_REPLACER", length=20),
                               Field("FUTURE_STEPS", pkg.CHECK_BUTTON, "F_FUTURE_STEPS", length=2, data_type=3)],
            h=110),
        pkg.ok_cancel((users, Event(SELECT, "ChangeUser", " ", users)), y=120),
    ], modal=1, w=600, h=170, default_obj=users))

    # The package rows of an order.
    for fr in pkg.FRAMES:
        if fr.id != "EO_PACKAGE_FRM":
            continue
        for o in fr.objects:
            if o.id == "EO_DOC_BTNS":
                o.fields[-1:] = o.fields[-1:] + [
                    button("LINKED", "B_EO_LINKED", "ToolGetEoObjs", "EO_ID=&PFO.EO_ID,EO_LNK_CL=EO_DOC,"
                           "PFO_TO_FILL=EO_DOC_LBOX,MASS_SLCT", "EO_DOC_LBOX"),
                    button("EXISTS", "B_EO_EXISTS", "ChckDBObjExist", "DB_CL=EO_DOC,FLDS=EO_ID=&PFO.EO_ID",
                           "EO_DOC_LBOX"),
                    button("DEL_ALL", "B_EO_DEL_ALL", "DbDeleteGrp", "DEL_CL=EO_RT_STP_DOC,FLDS=EO_ID='&PFO.EO_ID'"
                           " RESPONSE='0'", "EO_DOC_LBOX"),
                    button("FILL", "B_EO_FILL", "FillDbClAcrdLB", "DB_CL=EO_DOC,FLDS=EO_ID=&PFO.EO_ID LOCK_TYPE=1",
                           "EO_DOC_LBOX"),
                    button("ADD_ONE", "B_EO_ADD_ONE", "Insert_eo_doc", "DB_CL=EO_DOC,EO_ID=&PFO.EO_ID,DOC_KEY=&FRO.DOC_KEY,"
                           "REVISION=&FRO.REVISION,LOCK_TYPE=1,INFORMATION= ,CLOSE=0", "EO_DOC_LBOX"),
                ]
    pkg.DICTIONARY.update({
        "B_EO_LINKED": "Linked objects",
        "B_EO_EXISTS": "Any package rows",
        "B_EO_DEL_ALL": "Remove unanswered",
        "B_EO_FILL": "Add marked",
        "B_EO_ADD_ONE": "Add one",
    })
