"""Queries by links from the item and document lists: a list frame of items
(of documents) found through their links, whose columns are bound to the
link member that is queried (under the member's alias, ITM or DC), and the query-by-links frame
(QBL_FRAME) it opens: conditions on the link and on any member, linked or
not linked, run into that list.

Each list frame is reached from its class list (Query by links) and opens
the query frame with the link options in the button's options (LNK_CL, TRG,
M1, M2), which the query frame's open event takes as its query.
"""

import copy

SHORT = 3

DICTIONARY = {
    "T_QBL": "Query by links",
    "T_QBL_ITEMS": "Items found by their links",
    "T_QBL_DOCS": "Documents found by their links",
    "T_QBL_ITEM_DOC": "Items by their documents",
    "T_QBL_DOC_ITEM": "Documents by their items",
    "B_QBL": "Query by links",
    "B_QBL_BY_DOCS": "By documents",
    "B_QBL_BY_ITEMS": "By items",
    "F_QLINKED": "Linked or not",
}

# (class, list frame, list, the queried member's alias, title, button, its
# title, options of the query: the member options M1, M2 give the members'
# aliases, under which the list's columns name the queried member)
LISTS = [
    ("ITEM", "ITEM_QBL_FRM", "ITEM_QBL_LIST", "ITM", "T_QBL_ITEMS", "BY_DOCS", "B_QBL_BY_DOCS",
     "TITLE=T_QBL_ITEM_DOC,LNK_CL=ITEM_DOC,TRG=M1,M1=ITM,M2=DOC",
     [("ITEM_KEY", 38), ("REVISION", 6), ("ITEM_NAME", 60)]),
    ("DOC", "DOC_QBL_FRM", "DOC_QBL_LIST", "DC", "T_QBL_DOCS", "BY_ITEMS", "B_QBL_BY_ITEMS",
     "TITLE=T_QBL_DOC_ITEM,LNK_CL=ITEM_DOC,TRG=M2,M1=ITEM,M2=DC",
     [("DOC_KEY", 38), ("REVISION", 6), ("DOC_NAME", 60)]),
]


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    LIST, BUTTONS = pkg.LIST, pkg.BUTTONS
    RADIO_BUTTON = pkg.RADIO_BUTTON
    SELECT, OPEN = pkg.EV_SELECT, pkg.EV_OPEN
    text, button = pkg.text_field, pkg.button

    # The query by links: the objects of the query by data (the same
    # definitions), with the steps of a query by links, and the choice of
    # linked or not linked objects. QUERY and ALIASES come from the opening
    # options, the attribute list holds every member's attributes with its
    # alias; Run loads the list the frame was opened from.
    qbd = pkg.frame("QBD_FRAME")
    conds = "QUERY_LBOX"
    steps = {
        ("QUERY_ATTR_LBOX", OPEN): "QBLAttrLboxInit",
        (conds, OPEN): "QueMainLboxInit",
        ("RUN", SELECT): "QBLExecQuery",
        ("COUNT", SELECT): "QueryCount",
        ("SAVE_AS", SELECT): "QblSaveAs",
        ("LOAD", SELECT): "QblLoad",
    }

    def step(owner, ev):
        method = steps.get((owner, ev.type), ev.method)
        options = "QTYPE=QBL" if "QTYPE=" in ev.options else ev.options
        return Event(ev.type, method, options, ev.active)

    # The attribute list of the query by links shows each row's member (its
    # alias and class), which the query by data keeps hidden: a list of its own.
    attrs = "QBL_ATTR_LBOX"

    def aimed(ev):
        return Event(ev.type, ev.method, ev.options, attrs) if ev.active == "QUERY_ATTR_LBOX" else ev

    objects = []
    for o in qbd.objects:
        c = copy.deepcopy(o)
        # The buttons' events belong to their panel: a panel of its own.
        if o.id == "QUERY_BTNS":
            c.id = "QBL_BTNS"
        if o.id == "QUERY_ATTR_LBOX":
            c.id = attrs
            for f in c.fields:
                if f.id in ("ALIAS", "CLASS_NAME"):
                    f.visible = 1
            c.fields[0].shown = 24
        c.events = [aimed(step(o.id, e)) for e in o.events]
        for f in c.fields:
            f.events = [step(f.id, e) for e in f.events]
        objects.append(c)
    objects.append(Obj("EXIST_RADIO_PNL", pkg.KINDS["FRM_KIND_HRADIO_PANEL"], [
        Field("RBUT_EXIST", RADIO_BUTTON, "F_RBUT_EXIST", length=2, data_type=SHORT, default=1),
        Field("RBUT_NOT_EXIST", RADIO_BUTTON, "F_RBUT_NOTEXIST", length=2, data_type=SHORT)],
        title="F_QLINKED", x=0, y=qbd.h - 10, w=next(o.w for o in qbd.objects if o.id == conds), h=50))
    pkg.FRAMES.append(Frame("QBL_FRAME", "T_QBL", objects, modal=1, w=qbd.w, h=qbd.h + 50,
                            default_obj=qbd.default_obj, events=[Event(OPEN, "QBLPrepareQuery")]))
    pkg.COMPOSITES.extend([
        ("QblSaveAs", "Saves the query by links under a chosen file", 0,
         [("FrameDbOpenPrm", "FRAME=QUERY_FILE_FRM,MODAL"), ("ExecSaveQuery", "QTYPE=QBL")]),
        ("QblLoad", "Loads a query by links saved under a chosen file", 0,
         [("FrameDbOpenPrm", "FRAME=QUERY_FILE_FRM,MODAL"), ("ExecGetQuery", "QTYPE=QBL")]),
    ])

    # The result lists: columns bound to the queried member under its alias.
    for cls, fid, lst, alias, title, bid, btitle, opts, columns in LISTS:
        pkg.ALIASES.append((fid, lst, cls, alias))
        # Opened once whatever the list holds (it starts empty), with the
        # link options as the query's opening options.
        opener = "Qbl%s" % bid.title().replace("_", "")
        pkg.COMPOSITES.append((opener, "Opens the query by links of the list", 1,
                               [("FrameDbOpenPrm", "FRAME=QBL_FRAME,MODAL,%s" % opts)]))
        pkg.FRAMES.append(Frame(fid, title, [
            Obj(lst, LIST, [text(a, " ", n, name=a, cls=alias, access=0) for a, n in columns], base_class=cls,
                h=300, select_mode=5),
            Obj("%s_BTNS" % lst, BUTTONS, [
                button(bid, btitle, opener, " ", lst),
                button("DETAILS", "B_DETAILS", "DetailsFrame", "CLASS=%s,FRAME=%s_DETAILS,MODAL,MODE=1" % (cls, cls),
                       lst),
                button("CLOSE", "B_CLOSE", "FrameClose", "1"),
            ], y=310, h=40),
        ], w=900, h=360, default_obj=lst))
        # Reached from the class list.
        for fr in pkg.FRAMES:
            if fr.id == "%s_LIST_FRM" % cls:
                btns = next(o for o in fr.objects if o.id == "%s_LIST_BTNS" % cls)
                btns.fields.insert(len(btns.fields) - 1, button("QBL", "B_QBL", "FrameDbOpen", fid))
