"""Administration of the tools (the Administration pull-down, administrators
only): tool commands (TOOL_FORMAT; saved with TOOL_InsSpec and
TOOL_UpdSpec so that the tool's pre and post procedures follow the
command last saved, deleted with TOOL_DelSpec), tool procedures
(TOOL_PROC; a chain of procedure names typed into CHAIN is checked and
registered by TOOLInsCmplxPrc), operating systems (OS; Register host runs
TOOL_InsHostOS), OS groups and net-node groups."""

DICTIONARY = {
    "M_ADM_TOOLSPEC": "Tools",
    "M_ADM_TOOLPROC": "Tool procedures",
    "M_ADM_OS": "Operating systems",
    "M_ADM_OSGROUP": "OS groups",
    "M_ADM_NNGROUP": "Net-node groups",
    "T_ADM_TOOLSPEC": "Tool commands",
    "T_ADM_TOOLPROC": "Tool procedures",
    "T_ADM_OS": "Operating systems",
    "T_ADM_OSGROUP": "OS groups",
    "T_ADM_NNGROUP": "Net-node groups",
    "T_ADM_TOOLDET": "Details",
    "F_TOOL_CHAIN": "Procedure chain",
    "B_TOOL_CHAIN": "Register chain",
    "B_TOOL_HOSTOS": "Register this host",
}


def add(pkg):
    Frame, Obj, Field, Event, MenuEntry = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event, pkg.MenuEntry
    PANEL, LIST, BUTTONS, BUTTON = pkg.PANEL, pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON
    SELECT, OPEN = pkg.EV_SELECT, pkg.EV_OPEN

    def entry(eid, frame):
        pkg.MENU.append(MenuEntry(eid, eid, "AdmFrameOpen", "FRAME=%s" % frame, menu="ADM_MENU"))

    button = pkg.button

    def details(cls, frame, target, mode=None):
        opts = "CLASS=%s,FRAME=%s,MODAL" % (cls, frame) + (",MODE=%d" % mode if mode is not None else "")
        return Event(SELECT, "DetailsFrame", opts, target)

    def class_list(frame, title, cls, lbox, buttons, details_frame=None, first=()):
        events = [Event(OPEN, "ClassListLoad", " ", lbox)]
        if details_frame:
            events.append(details(cls, details_frame, lbox))
        pkg.FRAMES.append(Frame(frame, title, [
            Obj(lbox, LIST, pkg.shown_columns(first) + [Field("*", pkg.LIST_COLUMN)], base_class=cls, h=300, select_mode=5, events=events),
            Obj(frame[:-4] + "_BTNS", BUTTONS, buttons + [button("CLOSE", "B_CLOSE", "FrameClose", "1")],
                y=310, h=40),
        ], w=900, h=360, default_obj=lbox))

    def edit_frames(cls, det, new, pnl, save, insert):
        pkg.FRAMES.append(Frame(det, "T_ADM_TOOLDET", [
            Obj(pnl, PANEL, [Field("*", pkg.LIST_COLUMN)], base_class=cls, h=380, events=[Event(OPEN, "InitDisplay")]),
            Obj(det[:-4] + "_BTNS", BUTTONS, [button("SAVE", "B_SAVE", save, " ", pnl),
                                              button("CLOSE", "B_CLOSE", "FrameClose", "1")], y=390, h=40),
        ], modal=1, w=700, h=440, default_obj=pnl))
        pkg.FRAMES.append(Frame(new, "T_ADD", [
            Obj(pnl, PANEL, [Field("*", pkg.LIST_COLUMN)], base_class=cls, h=380,
                events=[Event(OPEN, "InitAddObject")]),
            pkg.ok_cancel((new[:-4], Event(SELECT, insert, " ", pnl)),
                          cancel=Event(SELECT, "MaskCancel", " ", pnl), y=390),
        ], modal=1, w=700, h=440, default_obj=pnl))

    # Tool commands. The operating system's column as wide as the names a
    # host registers (the attribute holds 60 letters), the columns before
    # it in the class's order: every column beside the others.
    class_list("ADM_TOOLSPEC_FRM", "T_ADM_TOOLSPEC", "TOOL_FORMAT", "TOOLSPEC_LBOX", [
        Field("DETAILS", BUTTON, "B_DETAILS", events=[details("TOOL_FORMAT", "ADM_TOOLSPEC_DET_FRM", "TOOLSPEC_LBOX")]),
        Field("ADD", BUTTON, "B_ADD", events=[details("TOOL_FORMAT", "ADM_TOOLSPEC_NEW_FRM", "TOOLSPEC_LBOX", 2)]),
        button("DELETE", "B_DELETE", "TOOL_DelSpec", "CLOSE=0", "TOOLSPEC_LBOX"),
    ], "ADM_TOOLSPEC_DET_FRM", first=[("TOOL_KEY", 0), ("FORMAT", 0), ("APPLICATION_KEY", 0), ("NO_WAIT", 0),
                                      ("OSGROUP_ID", 0), ("OS_ID", 24)])
    edit_frames("TOOL_FORMAT", "ADM_TOOLSPEC_DET_FRM", "ADM_TOOLSPEC_NEW_FRM", "TOOLSPEC_PNL", "TOOL_UpdSpec",
                "TOOL_InsSpec")
    entry("M_ADM_TOOLSPEC", "ADM_TOOLSPEC_FRM")

    # Tool procedures: a chain typed into CHAIN is registered as a procedure of its own.
    pkg.FRAMES.append(Frame("ADM_TOOLPROC_FRM", "T_ADM_TOOLPROC", [
        Obj("TOOLPROC_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="TOOL_PROC", h=260, select_mode=5,
            events=[Event(OPEN, "ClassListLoad", " ", "TOOLPROC_LBOX")]),
        Obj("TOOLPROC_PNL", PANEL, [Field("CHAIN", title="F_TOOL_CHAIN", length=63)], y=270, h=40),
        Obj("TOOLPROC_BTNS", BUTTONS, [
            button("CHAIN_ADD", "B_TOOL_CHAIN", "TOOLInsCmplxPrc", "FRM_FLD=CHAIN", "TOOLPROC_PNL"),
            button("REFRESH", "B_REFRESH", "ClassListLoad", " ", "TOOLPROC_LBOX"),
            button("DELETE", "B_DELETE", "DeleteObjDB", "CLOSE=0", "TOOLPROC_LBOX"),
            button("CLOSE", "B_CLOSE", "FrameClose", "1")], y=320, h=40),
    ], w=900, h=370, default_obj="TOOLPROC_LBOX"))
    entry("M_ADM_TOOLPROC", "ADM_TOOLPROC_FRM")

    # Operating systems and the groups.
    class_list("ADM_OS_FRM", "T_ADM_OS", "OS", "OS_LBOX", [
        button("HOSTOS", "B_TOOL_HOSTOS", "TOOL_InsHostOS", " ", "OS_LBOX"),
        button("REFRESH", "B_REFRESH", "ClassListLoad", " ", "OS_LBOX"),
        button("DELETE", "B_DELETE", "DeleteObjDB", "CLOSE=0", "OS_LBOX"),
    ])
    entry("M_ADM_OS", "ADM_OS_FRM")
    for cls, frame, title, lbox, menu in (("OSGROUP", "ADM_OSGROUP_FRM", "T_ADM_OSGROUP", "OSGROUP_LBOX",
                                           "M_ADM_OSGROUP"),
                                          ("NNODEGROUP", "ADM_NNGROUP_FRM", "T_ADM_NNGROUP", "NNGROUP_LBOX",
                                           "M_ADM_NNGROUP")):
        det, new, pnl = frame[:-4] + "_DET_FRM", frame[:-4] + "_NEW_FRM", lbox[:-5] + "_PNL"
        class_list(frame, title, cls, lbox, [
            Field("ADD", BUTTON, "B_ADD", events=[details(cls, new, lbox, 2)]),
            button("DELETE", "B_DELETE", "DeleteObjDB", "CLOSE=0", lbox),
        ], det)
        edit_frames(cls, det, new, pnl, "SingleUpdate", "InsertObjectDB")
        entry(menu, frame)
