"""Query frames of the class lists: the query by data (QBD_FRAME) opened from
every class list for its class, loading what it finds into that list; the
file choice of a saved query (QUERY_FILE_FRM); and, for classes with
revisions, the revision pick of the chosen row (SLCT_REV_<CLASS>)."""

SHORT = 3

# Script methods of the query frame's own steps (registered by the client).
METHODS = [
    ("QueryAddCond", "QueryAddCond", 1, "Adds a condition on the chosen attribute"),
    ("QueryDelCond", "QueryDelCond", 1, "Removes the selected conditions; the first joins nothing"),
    # A query needs no chosen row: the frame opens once, whatever the list holds selected.
    ("QueryFrameOpen", "DetailsFrame", 1, "Opens the query frame of a class list"),
    ("QueryFileChoice", "QueryFileChoice", 0, "Hands the chosen file to the query frame"),
    ("SlctRevInitFrm", "SlctRevInitFrm", 1, "Lists every revision of the chosen object"),
    ("SlctRevOkBut", "SlctRevOkBut", 1, "Puts the chosen revision into the list row"),
    ("REVInitTit", "REVInitTit", 1, "Names the object whose revisions are listed"),
    ("BaseClassFull", "BaseClassFull", 1, "Lists the active revisions of the class"),
]

DICTIONARY = {
    "T_QBD": "Query by data",
    "T_QFILE": "Query file",
    "T_SLCT_REV": "Revisions",
    "B_QUERY": "Query",
    "B_REVS": "Revisions",
    "B_RUN": "Run",
    "B_COUNT": "Count",
    "B_ADD_COND": "Add condition",
    "B_DEL_COND": "Remove condition",
    "B_CLEAR": "Clear",
    "B_SAVE_AS": "Save as...",
    "B_LOAD": "Load...",
    "B_STOP": "Stop",
    "F_CASE_SENSE": "Ignore case",
    "F_RBUT_REPLACE": "Replace the list",
    "F_RBUT_APPEND": "Add to the list",
    "F_RBUT_INTRSCTN": "Keep rows found again",
    "F_RBUT_EXIST": "Linked",
    "F_RBUT_NOTEXIST": "Not linked",
    "F_QALIAS": "Alias",
    "F_QCLASS": "Class",
    "F_QATTR": "Attribute",
    "F_QATTR_NAME": "Column",
    "F_QOPER": "Operator",
    "F_QVALUE": "Value",
    "F_QVALUE_ID": "Value id",
    "F_QDIVIDER": "And / or",
    "F_DIRECTORY": "Folder",
    "F_FILE": "File",
    "F_DSGN": "Object",
    "B_ACTIVE": "Active revisions",
    "F_MITEM_ACTV": "Active revisions only",
    "F_STS_ALL": "Any status",
    "F_STS_7": "Under change instead of undefined",
}


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    PANEL, LIST, BUTTONS, RADIO = pkg.PANEL, pkg.LIST, pkg.BUTTONS, pkg.RADIO_PANEL
    TEXT_EDIT, CHECK_BUTTON = pkg.TEXT_EDIT, pkg.CHECK_BUTTON
    RADIO_BUTTON = pkg.RADIO_BUTTON
    COMBO_BOX = pkg.KINDS["FRM_FLD_COMBO_BOX"]
    SELECT, OPEN, ACTIVATE = pkg.EV_SELECT, pkg.EV_OPEN, pkg.EV_ACTIVATE
    text, button = pkg.text_field, pkg.button

    # The query by data. The frame's open event builds QUERY from the opening
    # options (TITLE, TRG_CL); then, in object order, the title, the
    # attributes of the class and the user's last query of this kind.
    conds = "QUERY_LBOX"
    # The heading and the conditions list span the window under its tool
    # bar (the actions moved there from the right edge).
    wide = pkg.LIST_W - 20
    qbd = Frame("QBD_FRAME", "T_QBD", [
        # The window's heading: a title, not a box to type into.
        Obj("QUERY_TIT_PNL", PANEL, [Field("QUERY_TIT", pkg.TITLE, " ", length=80, data_type=1, access=0)], w=wide,
            h=34, events=[Event(OPEN, "QueryTitleInit", " ", "QUERY_TIT_PNL")]),
        # The attributes by their titles; the column name the query is built
        # from stays in the row, hidden. The rows of a query by data name no
        # member (alias and class stay empty), so those two columns are kept
        # in the row but not shown; the query by links shows them (its own
        # list, below). The columns are as narrow as their values need, so
        # that the list shows them all without scrolling.
        Obj("QUERY_ATTR_LBOX", LIST, [text("ATTR_EXT_NAME", "F_QATTR", shown=32),
                                      text("ATTR_NAME", "F_QATTR_NAME", visible=0),
                                      text("ALIAS", "F_QALIAS", shown=4, visible=0),
                                      text("CLASS_NAME", "F_QCLASS", 63, shown=10, visible=0),
                                      text("OPERATION", "F_QOPER", 2)],
            y=35, w=420, h=280, select_mode=4,
            events=[Event(OPEN, "QBDAttrLboxInit", " ", "QUERY_ATTR_LBOX"), Event(ACTIVATE, "QueryAddCond", " ", conds)]),
        # The operator is chosen from a list (the values of QUERY_OPER, filled
        # as the field takes the focus); the condition row gets its text.
        Obj("QUERY_COND_PNL", PANEL, [text("SPEC_DIVIDERS", "F_QDIVIDER", 9),
                                      # As wide as the other two: the panel's room (a box
                                      # of the kit's 350 would end under a scroll bar).
                                      Field("OPERATION", COMBO_BOX, "F_QOPER", length=6, data_type=SHORT,
                                            ref_type="QUERY_OPER", data_w=320,
                                            events=[Event(SELECT, "FillCBox", " ", "QUERY_COND_PNL")]),
                                      text("VALUE", "F_QVALUE", 40)], x=430, y=35, w=560, h=130),
        Obj("QUERY_CASE", PANEL, [Field("CASE_SENSE", CHECK_BUTTON, "F_CASE_SENSE", length=2, data_type=SHORT)],
            x=430, y=170, w=560, h=44),
        # Replace is the mode chosen when the frame opens.
        Obj("QUERY_RADIO_PNL", RADIO, [Field(f, RADIO_BUTTON, "F_" + f, length=2, data_type=SHORT,
                                             default=1 if f == "RBUT_REPLACE" else 0)
                                       for f in ("RBUT_REPLACE", "RBUT_APPEND", "RBUT_INTRSCTN")],
            x=430, y=219, w=560, h=96),
        Obj(conds, LIST, [text("SPEC_DIVIDERS", "F_QDIVIDER", 9), text("ALIAS", "F_QALIAS"),
                          text("ATTR_EXT_NAME", "F_QATTR"), text("ATTR_NAME", "F_QATTR_NAME", visible=0),
                          text("OPERATION", "F_QOPER", 2),
                          text("VALUE", "F_QVALUE", 40),
                          Field("VALUE_ID", TEXT_EDIT, "F_QVALUE_ID", length=2, data_type=SHORT)],
            y=325, w=wide, h=230, select_mode=4, events=[Event(OPEN, "QueMainLboxInit", "QTYPE=QBD", conds)]),
        Obj("QUERY_BTNS", BUTTONS, [
            button("ADD_COND", "B_ADD_COND", "QueryAddCond", " ", conds),
            button("DEL_COND", "B_DEL_COND", "QueryDelCond", " ", conds),
            button("CLEAR", "B_CLEAR", "ClearAll", " ", conds),
            # The rows found go into the list, which comes to the front as
            # the query frame closes; a query that fails keeps it open.
            button("RUN", "B_RUN", "QBDRunClose", "QTYPE=QBD", conds),
            button("COUNT", "B_COUNT", "QueryCount", "QTYPE=QBD", conds),
            button("SAVE_AS", "B_SAVE_AS", "QuerySaveAs", " ", conds),
            button("LOAD", "B_LOAD", "QueryLoad", " ", conds),
            button("STOP", "B_STOP", "StopOperation"),
            button("CLOSE", "B_CLOSE", "FrameClose", "1"),
        ], x=1000, y=0, w=140, h=555),
    ], modal=1, w=1150, h=570, default_obj="QUERY_COND_PNL", events=[Event(OPEN, "QBDPrepareQuery")])
    pkg.FRAMES.append(qbd)

    # The file of a saved query: handed to the query frame, which then saves
    # into it or loads from it.
    pkg.FRAMES.append(Frame("QUERY_FILE_FRM", "T_QFILE", [
        Obj("QUERY_FILE_PNL", PANEL, [text("DIRECTORY", "F_DIRECTORY", 50), text("FILE", "F_FILE", 60)], h=80),
        pkg.ok_cancel(("QUERY_FILE", Event(SELECT, "QueryFileOk", " ", "QUERY_FILE_PNL")), y=90),
    ], modal=1, w=600, h=140, default_obj="QUERY_FILE_PNL"))
    pkg.COMPOSITES.extend([
        ("QBDRunClose", "Runs the query into its list and closes", 1,
         [("QBDExecQuery", "QTYPE=QBD"), ("FrameClose", "1")]),
        ("QueryFileOk", "Hands the chosen file over and closes", 0,
         [("QueryFileChoice", " "), ("FrameClose", "1")]),
        ("QuerySaveAs", "Saves the query under a chosen file", 0,
         [("FrameDbOpenPrm", "FRAME=QUERY_FILE_FRM,MODAL"), ("ExecSaveQuery", "QTYPE=QBD")]),
        ("QueryLoad", "Loads a query saved under a chosen file", 0,
         [("FrameDbOpenPrm", "FRAME=QUERY_FILE_FRM,MODAL"), ("ExecGetQuery", "QTYPE=QBD")]),
    ])

    # Every class list opens the query for its class; the rows found go into
    # that list (the frame object the query frame was opened from).
    for frame in pkg.FRAMES:
        if not frame.id.endswith("_LIST_FRM"):
            continue
        cls = frame.id[:-len("_LIST_FRM")]
        btns = next((o for o in frame.objects if o.id == "%s_LIST_BTNS" % cls), None)
        # Class lists only: the list <CLASS>_LIST of the class's objects.
        if btns is None or not any(o.id == "%s_LIST" % cls and o.base_class == cls for o in frame.objects):
            continue
        opts = "CLASS=%s,FRAME=QBD_FRAME,MODAL,TITLE=T_QBD,TRG_CL=%s" % (cls, cls)
        at = len(btns.fields) - 1  # before Close
        btns.fields.insert(at, button("QUERY", "B_QUERY", "QueryFrameOpen", opts, "%s_LIST" % cls))

    # The revisions of the chosen row of a list of a class with revisions;
    # OK puts the chosen one into that row.
    for cls in pkg.REVISIONED:
        revs = "%s_REV_LIST" % cls
        pkg.FRAMES.append(Frame("SLCT_REV_%s" % cls, "T_SLCT_REV", [
            Obj("SLCT_REV_TIT", PANEL, [text("DSGN_FLD", "F_DSGN", 80, access=0, data_type=1)], h=40,
                events=[Event(OPEN, "REVInitTit", " ", "SLCT_REV_TIT")]),
            Obj(revs, LIST, [Field("*", pkg.LIST_COLUMN)], base_class=cls, y=45, h=250, select_mode=4,
                events=[Event(OPEN, "SlctRevInitFrm", " ", revs), Event(ACTIVATE, "SlctRevOk", " ", revs)]),
            pkg.ok_cancel(("SLCT_REV_%s" % cls, Event(SELECT, "SlctRevOk", " ", revs)), y=305),
        ], modal=1, w=900, h=355, default_obj="SLCT_REV_TIT"))
        lst = next((f for f in pkg.FRAMES if f.id == "%s_LIST_FRM" % cls), None)
        btns = next((o for o in lst.objects if o.id == "%s_LIST_BTNS" % cls), None) if lst else None
        if btns is not None:
            btns.fields.insert(len(btns.fields) - 1, button(
                "REVS", "B_REVS", "DetailsFrame", "CLASS=%s,FRAME=SLCT_REV_%s,MODAL,MENU" % (cls, cls),
                "%s_LIST" % cls))
            # The list reloaded with the active revision of each object
            # only; the status panel below the buttons says which statuses.
            sts = "%s_ACT_STS" % cls
            btns.fields.insert(len(btns.fields) - 1, button(
                "ACTIVE", "B_ACTIVE", "BaseClassFull", "TRG_CL=%s,TRG_AL=TRG,STS_OBJ=%s" % (cls, sts), "%s_LIST" % cls))
            lst.objects.append(Obj(sts, PANEL, [
                Field("MITEM_ACTV", CHECK_BUTTON, "F_MITEM_ACTV", length=2, data_type=SHORT),
                Field("ALL", CHECK_BUTTON, "F_STS_ALL", length=2, data_type=SHORT),
                Field("7", CHECK_BUTTON, "F_STS_7", length=2, data_type=SHORT),
            ], y=lst.h, w=880, h=100))
            lst.h += 100
    pkg.COMPOSITES.append(("SlctRevOk", "Puts the chosen revision into the list and closes", 1,
                           [("SlctRevOkBut", " "), ("FrameClose", "1")]))
