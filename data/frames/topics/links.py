"""Link frames: the objects linked to the object chosen in a class list (an
item's documents, a document's datasets, an item's structure, the projects
of an item or a document) and the objects that use it, with adding links
(all at once, or one by one with the link's own attributes), deleting them,
showing and updating one link and updating many at once.

Each link frame is opened from a list button with the link options in the
button's options (LNK_CL, TRG): LNKInitFrame takes the chosen row as the
source, LNKInitTitle shows it, LNKGetObjs fills the list.
"""

# Method rows of the link methods: (script name, handler, group sign, description).
LINK_METHODS = [
    ("LNKInitFrame", 1, "Takes the chosen object as the link frame's source"),
    ("LNKInitTitle", 1, "Shows the source object of a link frame"),
    ("LNKGetObjs", 1, "Lists the objects linked to the source"),
    ("GetLinkActRev", 1, "Shows the listed objects in their revision in effect"),
    ("LNKMenuGrayOut", 1, "Greys out fields of a link class without attributes"),
    ("LNKAddPrepare", 1, "Limits the candidates of a new link"),
    ("LNKAddTitInit", 1, "Shows the source object of the candidates"),
    ("LNKCandList", 0, "Lists the objects that may be linked to the source"),
    ("LNKAddAttrIni", 0, "Prepares a new link with its attributes"),
    ("LNKInsertToDB", 0, "Stores a new link and goes to the next candidate"),
    ("LNKSkipTarget", 0, "Goes to the next candidate without a link"),
    ("LNKDsplAttrIni", 0, "Shows one link"),
    ("LNKMassUpdIni", 0, "Prepares an update of the selected links"),
    ("LNKMassUpdate", 1, "Updates the selected links"),
    ("MltLnkAddInit", 0, "Prepares a link typed in whole"),
    ("MltLnkAdd", 0, "Stores a link typed in whole"),
    ("FillIdentField", 0, "Makes a form the key entry of a class"),
    ("PassDetails", 0, "Hands the shown object to the next link frame"),
    ("CheckFirmId", 0, "Needs a vendor or a manufacturer"),
    ("CheckVendCatNum", 0, "Refuses a vendor catalogue number in use"),
    ("CheckMnfCatNum", 0, "Refuses a manufacturer catalogue number in use"),
]

# Rows a link list shows before its window is made larger.
LINK_LIST_H = 360

TEXTS = {
    # Each window names its purpose and the object it was opened for, the
    # row chosen in the list ("Links of PN-100005 B").
    "T_LNK_IDOC": "Documents of &FRO.ITEM_KEY &FRO.REVISION",
    "T_LNK_DITM": "Items using &FRO.DOC_KEY &FRO.REVISION",
    "T_LNK_DDS": "Datasets of &FRO.DOC_KEY &FRO.REVISION",
    "T_LNK_STR": "Links of &FRO.ITEM_KEY &FRO.REVISION",
    "T_LNK_WU": "Where &FRO.ITEM_KEY &FRO.REVISION is used",
    "T_LNK_IPRJ": "Projects of &FRO.ITEM_KEY &FRO.REVISION",
    "T_LNK_DPRJ": "Projects of &FRO.DOC_KEY &FRO.REVISION",
    "T_LNK_ATTR": "New link",
    "T_LNK_DTLS": "Link",
    "T_LNK_MASS": "Update the selected links",
    "B_LNK_DOCS": "Documents",
    "B_LNK_USED": "Used in",
    "B_LNK_DSETS": "Datasets",
    "B_LNK_STRUC": "Part list links",
    "B_LNK_WU": "Used in (links)",
    "B_LNK_PROJ": "Projects",
    "B_LNK_ADD": "Add links",
    "B_LNK_ALL": "Link all",
    "B_LNK_ONE": "One by one",
    "B_LNK_INS": "Link",
    "B_LNK_SKIP": "Skip",
    "B_LNK_MASS": "Update selected",
    "B_LNK_ACTREV": "In effect",
}


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    PANEL, LIST, BUTTONS, TEXT_BUTTON = pkg.PANEL, pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON
    EV_SELECT, EV_OPEN = pkg.EV_SELECT, pkg.EV_OPEN
    COLUMN = pkg.LIST_COLUMN

    pkg.METHODS.extend((name, name, group, descr) for name, group, descr in LINK_METHODS)
    pkg.DICTIONARY.update(TEXTS)

    # A text column shows as many characters as its class attribute holds.
    import os
    import runpy
    _, tables = runpy.run_path(os.path.join(pkg.ROOT, "data", "base", "gen_base.py"))["load_schema"](pkg.ROOT)

    def text_length(cls, attr):
        for name, kind, length in tables.get(cls, {}).get("cols", []):
            if name == attr and kind == "Char":
                return length
        return Field.length

    def columns(cls, attrs):
        return [Field(a, COLUMN, name=a, cls=cls, length=text_length(cls, a)) for a in attrs]

    button = pkg.button

    def opener(code, frame, cls, mode=None, extra=""):
        opts = "CLASS=%s,FRAME=%s,MODAL" % (cls, frame) + (",MODE=%d" % mode if mode is not None else "") + extra
        return opts

    # The source object named above a link list: a heading across the
    # panel that shows the designation once (a title field, not a box to
    # type into).
    HEAD_H = 34

    def heading(width):
        return Field("DSGN_FLD", pkg.TITLE, " ", length=80, data_type=1, access=0, tit_x=10, tit_y=4,
                     tit_w=width - 20)

    def link_frame(code, title, link_cls, trg, trg_cls, trg_attrs, link_attrs=(), add="all", detail=False,
                   act_rev=False):
        """A link frame (code: a short prefix of its object ids) and, with add,
        its candidate frame (and with add "one" the attribute form); with
        detail the link form and the mass-update form."""
        fid = "%s_LNK" % code
        lst = "%s_LIST" % code
        fields = columns(trg_cls, trg_attrs) + columns(link_cls, link_attrs)
        buttons = []
        # The candidates open whether or not a link is selected (a source
        # without links has none): the opener runs once, never per row.
        if add:
            buttons.append(button("ADD", "B_LNK_ADD", "FrameDbOpen", "%s_CAND" % code, lst))
        if detail:
            buttons.append(button("DETAILS", "B_DETAILS", "DetailsFrame",
                                  opener(code, "%s_DTLS" % code, link_cls, 1), lst))
            buttons.append(button("MASS", "B_LNK_MASS", "DetailsFrame",
                                  opener(code, "%s_MASS" % code, link_cls, 1), lst))
        if add:
            buttons.append(button("DELETE", "B_DELETE", "LNKDelete", "NOQUEST", lst))
        if act_rev:
            buttons.append(button("ACTREV", "B_LNK_ACTREV", "GetLinkActRev", " ", lst))
        buttons += [button("REFRESH", "B_REFRESH", "LNKGetObjs", " ", lst),
                    button("CLOSE", "B_CLOSE", "FrameClose", "1")]
        # The list fills the window below a tool bar of its actions, which
        # its menu bar holds too.
        width = pkg.LIST_W
        pkg.FRAMES.append(Frame(fid, title, [
            Obj("%s_TIT" % code, PANEL, [heading(width)], w=width, h=HEAD_H,
                events=[Event(EV_OPEN, "LNKInitTitle", " ", "%s_TIT" % code)]),
            Obj(lst, LIST, fields, base_class=trg_cls, y=HEAD_H, w=width, h=LINK_LIST_H, select_mode=4,
                events=[Event(EV_OPEN, "LNKGetObjs")]),
            Obj("%s_BTNS" % code, BUTTONS, buttons, y=HEAD_H + LINK_LIST_H + 10, h=40),
        ], w=width + 10, h=HEAD_H + LINK_LIST_H + 60, default_obj=lst,
            events=[Event(EV_OPEN, "LNKInitFrame", " ", lst)]))
        every = pkg.ALL_ACTIONS
        pkg.FRAME_MENUS[fid] = ("%s_BTNS" % code, every, (("M_ACT_LINKS", every),))
        if add:
            cand = "%s_CLST" % code
            cbuttons = [button("ALL", "B_LNK_ALL", "LNKInsAllToDB", "CLOSE=0", cand)]
            if add == "one":
                cbuttons.append(button("ONE", "B_LNK_ONE", "DetailsFrame",
                                       opener(code, "%s_ATTR" % code, link_cls, 2), cand))
            cbuttons.append(button("CLOSE", "B_CLOSE", "FrameClose", "1"))
            # The candidates name the link frame's source (titled below).
            cand_title = "T_LNK_CAND_%s" % code
            pkg.FRAMES.append(Frame("%s_CAND" % code, cand_title, [
                Obj("%s_CTIT" % code, PANEL, [heading(width)], w=width, h=HEAD_H,
                    events=[Event(EV_OPEN, "LNKAddTitInit", " ", "%s_CTIT" % code)]),
                Obj(cand, LIST, [Field("*", COLUMN)], base_class=trg_cls, y=HEAD_H, w=width, h=LINK_LIST_H,
                    select_mode=4, events=[Event(EV_OPEN, "LNKCandLoad")]),
                Obj("%s_CBTN" % code, BUTTONS, cbuttons, y=HEAD_H + LINK_LIST_H + 10, h=40),
            ], modal=1, w=width + 10, h=HEAD_H + LINK_LIST_H + 60, default_obj=cand,
                events=[Event(EV_OPEN, "LNKAddPrepare", " ", cand)]))
            pkg.FRAME_MENUS["%s_CAND" % code] = ("%s_CBTN" % code, every, (("M_ACT_LINKS", every),))
        def link_form(suffix, title, form, init, buttons):
            """A form over one link's attributes, opened on top; init fills it."""
            pkg.FRAMES.append(Frame("%s_%s" % (code, suffix), title, [
                Obj(form, PANEL, [Field("*", COLUMN)], base_class=link_cls, h=300, events=[Event(EV_OPEN, init)]),
                buttons,
            ], modal=1, w=700, h=360, default_obj=form))

        if add == "one":
            form = "%s_AFRM" % code
            link_form("ATTR", "T_LNK_ATTR", form, "LNKAddAttrIni", Obj("%s_ABTN" % code, BUTTONS, [
                button("INSERT", "B_LNK_INS", "LNKInsertToDB", "CLOSE=0", form),
                button("SKIP", "B_LNK_SKIP", "LNKSkipTarget", " ", form),
                button("CANCEL", "B_CANCEL", "MaskCancel", " ", form),
            ], y=310, h=40))
        if detail:
            dform = "%s_DPNL" % code
            link_form("DTLS", "T_LNK_DTLS", dform, "LNKDsplAttrIni", Obj("%s_DBTN" % code, BUTTONS, [
                button("SAVE", "B_SAVE", "SingleUpdate", " ", dform),
                button("CLOSE", "B_CLOSE", "FrameClose", "1"),
            ], y=310, h=40))
            mform = "%s_MPNL" % code
            link_form("MASS", "T_LNK_MASS", mform, "LNKMassUpdIni",
                      pkg.ok_cancel(("%s_MASS" % code, Event(EV_SELECT, "LNKMassUpdate", " ", mform)), y=310))
        return fid

    # The candidates: the target's objects not yet linked to the source,
    # without the source itself.
    pkg.COMPOSITES.append(("LNKCandLoad", "Lists the objects that may be linked", 1,
                           [("LNKCandList", " "), ("ExcludeSelfEnt", " ")]))

    frames = {
        "ITEM": [
            ("DOCS", "B_LNK_DOCS", link_frame("IDL", "T_LNK_IDOC", "ITEM_DOC", "M2", "DOC",
                                              ["DOC_KEY", "REVISION", "DOC_NAME"]), "LNK_CL=ITEM_DOC,TRG=M2"),
            ("STRUC", "B_LNK_STRUC",
             link_frame("ISL", "T_LNK_STR", "ITEM_PS_DEF", "M2", "ITEM", ["ITEM_KEY", "REVISION", "ITEM_NAME"],
                        ["FIND_NO", "QUANTITY"], add="one", detail=True, act_rev=True),
             "LNK_CL=ITEM_PS_DEF,TRG=M2"),
            ("WU", "B_LNK_WU", link_frame("IWL", "T_LNK_WU", "ITEM_PS_DEF", "M1", "ITEM",
                                          ["ITEM_KEY", "REVISION", "ITEM_NAME"], ["FIND_NO"], add=None),
             "LNK_CL=ITEM_PS_DEF,TRG=M1"),
            ("PROJ", "B_LNK_PROJ", link_frame("IPL", "T_LNK_IPRJ", "ITEM_PROJECT", "M2", "PROJECT",
                                              ["PROJECT_ID", "PROJECT_NAME"], ["ZZ_OWNER"]),
             "LNK_CL=ITEM_PROJECT,TRG=M2"),
        ],
        "DOC": [
            ("USED", "B_LNK_USED", link_frame("DIL", "T_LNK_DITM", "ITEM_DOC", "M1", "ITEM",
                                              ["ITEM_KEY", "REVISION", "ITEM_NAME"], add=None),
             "LNK_CL=ITEM_DOC,TRG=M1"),
            ("DSETS", "B_LNK_DSETS",
             link_frame("DDL", "T_LNK_DDS", "DOC_DATASET", "M2", "DATASET", ["DSET_KEY", "REVISION", "DSET_NAME"],
                        ["INFORMATION"], add="one", detail=True),
             "LNK_CL=DOC_DATASET,TRG=M2"),
            ("PROJ", "B_LNK_PROJ", link_frame("DPL", "T_LNK_DPRJ", "DOC_PROJECT", "M2", "PROJECT",
                                              ["PROJECT_ID", "PROJECT_NAME"], ["ZZ_OWNER"]),
             "LNK_CL=DOC_PROJECT,TRG=M2"),
        ],
    }
    # The buttons on the class lists: each opens its link frame from the chosen row,
    # titled by its purpose and that row's key and revision; its candidates
    # name the row the link frame was opened from.
    titles = {fr.id: fr.title for fr in pkg.FRAMES}
    keys = {"ITEM": "ITEM_KEY", "DOC": "DOC_KEY"}
    for cls, entries in frames.items():
        for _, _, frame_id, _ in entries:
            code = frame_id[:-len("_LNK")]
            if "%s_CAND" % code in titles:
                pkg.DICTIONARY["T_LNK_CAND_%s" % code] = "Objects to link to &PFO.%s &PFO.REVISION" % keys[cls]
    for cls, entries in frames.items():
        lst = "%s_LIST" % cls
        for fr in pkg.FRAMES:
            if fr.id != "%s_LIST_FRM" % cls:
                continue
            btns = pkg.buttons_of(fr)
            at = len(btns.fields) - 1  # before Close
            for fid, title, frame_id, opts in entries:
                btns.fields.insert(at, Field("L_" + fid, TEXT_BUTTON, title, events=[
                    Event(EV_SELECT, "DetailsFrame",
                          "CLASS=%s,FRAME=%s,%s,MAIN_TITLE=%s" % (cls, frame_id, opts, titles[frame_id]), lst)]))
                at += 1
