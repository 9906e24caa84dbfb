"""Check-out, check-in and their undo on the document and item frames; the
undo frame (the undo list and the don't-undo list); the copy-links frames.

There is no folder list frame in the package yet, so folders get no buttons
here; a folder list adds them with check_buttons("FOLDER", ...)."""

# Classes whose list and details frames check objects out and in:
# class -> (key attribute, name attribute).
CLASSES = {"DOC": ("DOC_KEY", "DOC_NAME"), "ITEM": ("ITEM_KEY", "ITEM_NAME")}

METHODS = [
    ("CheckOutObj", "CheckOutObj", 1, "Checks the selected objects out"),
    ("CheckInObj", "CheckInObj", 1, "Checks the selected objects in"),
    ("CheckDsetExist", "CheckDsetExist", 1, "Notes whether the selected objects have links of a class"),
    ("CopyDsets", "CopyDsets", 0, "Does nothing"),
    ("FindUndoObj", "FindUndoObj", 0, "Fills the undo list of a check-out undo"),
    ("VerifyUndoAuth", "VerifyUndoAuth", 0, "Moves objects that may not be undone alone"),
    ("UndoExecute", "UndoExecute", 0, "Undoes the check-out of the listed objects"),
    ("CPLS_InitPanel", "CPLS_InitPanel", 0, "Shows the invoking list's object in the copy panel"),
    ("CldPrepareCopy", "CldPrepareCopy", 0, "The copy frame's options into PARAM"),
    ("OptionsToCLD", "OptionsToCLD", 0, "The options into PARAM"),
    ("RemoveElFromCLD", "RemoveElFromCLD", 0, "Removes an element of the client data"),
    ("FillCopyObj", "FillCopyObj", 1, "The chosen object into one side of the copy panel"),
    # A method row's name has at most 15 characters: the handler's own name is longer.
    ("CopyLnkWhichSrc", "CopyLinkWhichSrc", 0, "Whether the panel shows the list's object second"),
    ("CondCloseFrm", "CondCloseFrm", 0, "Closes the frame on CLOSE=1"),
]

DICTIONARY = {
    "B_CHECKOUT": "Check out",
    "B_CHECKIN": "Check in",
    "B_UNDO_CO": "Undo check-out",
    "B_CPLS": "Copy links",
    "B_UNDO": "Undo",
    "B_VERIFY": "Verify",
    "B_CPLS_SRC": "From...",
    "B_CPLS_TRG": "To...",
    "B_CPLS_COPY": "Copy links",
    "B_CPLS_OPEN": "Choose objects",
    "T_UNDO_CO": "Undo check-out",
    "T_UNDO_LIST": "To undo",
    "T_NOUNDO_LIST": "Not undone (linked new revisions stay)",
    "T_CPLS": "Copy links",
    "T_CPLS_PNL": "Copy links between two objects",
    "T_CPLS_SLCT": "Choose the object",
    "F_UL_CLASS": "Class",
    "F_UL_KEY": "Key",
    "F_UL_VER": "Revision",
    "F_UL_DESCR": "Description",
    "F_CPLS_KEY": "Key",
    "F_CPLS_REV": "Revision",
    "F_CPLS_NAME": "Name",
    "F_CPLS_PREV": "Previous revision",
}


def undo_list(pkg, obj_id, title, y, events=()):
    F, E = pkg.Field, pkg.Event
    cols = [F("CLASS", pkg.TEXT_EDIT, "F_UL_CLASS", 32, access=0), F("KEY", pkg.TEXT_EDIT, "F_UL_KEY", 38, access=0),
            F("VER", pkg.TEXT_EDIT, "F_UL_VER", 6, access=0), F("DESCR", pkg.TEXT_EDIT, "F_UL_DESCR", 80, access=0)]
    return pkg.Obj(obj_id, pkg.LIST, cols, title=title, y=y, h=150, select_mode=4, events=list(events))


def undo_frame(pkg):
    F, E = pkg.Field, pkg.Event
    verify = "FROM=UNDO_LIST,TO=NOUNDO_LIST"
    return pkg.Frame("UNDO_CHECKOUT_FRM", "T_UNDO_CO", [
        undo_list(pkg, "UNDO_LIST", "T_UNDO_LIST", 0, [E(pkg.EV_OPEN, "FindUndoObj", verify)]),
        undo_list(pkg, "NOUNDO_LIST", "T_NOUNDO_LIST", 160),
        pkg.Obj("UNDO_BTNS", pkg.BUTTONS, [
            F("UNDO", pkg.TEXT_BUTTON, "B_UNDO", events=[E(pkg.EV_SELECT, "UndoExecute", "FRM_OBJ=UNDO_LIST")]),
            F("VERIFY", pkg.TEXT_BUTTON, "B_VERIFY", events=[E(pkg.EV_SELECT, "VerifyUndoAuth", verify)]),
            F("CANCEL", pkg.TEXT_BUTTON, "B_CANCEL", events=[E(pkg.EV_SELECT, "FrameClose", "0")]),
        ], y=320, h=40),
    ], modal=1, w=700, h=370, default_obj="UNDO_LIST")


def cpls_frames(pkg, cls, key, name):
    """The copy-links flow of a class: from its list the copy-links frame
    (the chosen object), from there the panel of the two objects, and the
    selection list that fills one side of the panel."""
    F, E = pkg.Field, pkg.Event
    pnl = "%s_CPLS_PNL" % cls
    slct = "%s_CPLS_SLCT" % cls
    chooser = "CLASS=%s,FRAME=%s,MODAL" % (cls, slct)

    def half(prefix, button, title):
        return [F("%s_B" % prefix, pkg.TEXT_BUTTON, title, events=[E(pkg.EV_SELECT, "DetailsFrame", chooser, pnl)]),
                F("%s_KEY" % prefix, pkg.TEXT_EDIT, "F_CPLS_KEY", 38, name=key, cls=cls, access=0),
                F("%s_REV" % prefix, pkg.TEXT_EDIT, "F_CPLS_REV", 6, name="REVISION", cls=cls, access=0),
                F("%s_NAME" % prefix, pkg.TEXT_EDIT, "F_CPLS_NAME", 60, name=name, cls=cls, access=0),
                F("%s_PREV" % prefix, pkg.TEXT_EDIT, "F_CPLS_PREV", 6, name="PREV_REVISION", cls=cls, access=0)]

    # The panel: the first half the object whose links are copied, the
    # second half the object that receives them.
    pkg.FRAMES.append(pkg.Frame("%s_CPLS_PANEL" % cls, "T_CPLS_PNL", [
        pkg.Obj(pnl, pkg.PANEL, half("S", "S", "B_CPLS_SRC") + half("T", "T", "B_CPLS_TRG"), base_class=cls, h=200,
                events=[E(pkg.EV_OPEN, "CPLS_InitPanel")]),
        pkg.Obj("%s_CPLS_PNL_BTNS" % cls, pkg.BUTTONS, [
            F("COPY", pkg.TEXT_BUTTON, "B_CPLS_COPY",
              events=[E(pkg.EV_SELECT, "CopyLinks", "OBJ_NAME=%s,RETURN_CODE=0" % pnl, pnl)]),
            F("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[E(pkg.EV_SELECT, "CondCloseFrm", "CLOSE=1")]),
        ], y=210, h=40),
    ], modal=1, w=700, h=260, default_obj=pnl, events=[E(pkg.EV_OPEN, "CldPrepareCopy")]))
    # The frame opened from the list: the chosen object, and the panel.
    src = "%s_CPLS_SRC" % cls
    pkg.FRAMES.append(pkg.Frame("%s_CPLS_FRM" % cls, "T_CPLS", [
        pkg.Obj(src, pkg.PANEL, [pkg.Field("*", pkg.LIST_COLUMN)], base_class=cls, h=200, events=[E(pkg.EV_OPEN, "InitDisplay")]),
        pkg.Obj("%s_CPLS_BTNS" % cls, pkg.BUTTONS, [
            F("OPEN", pkg.TEXT_BUTTON, "B_CPLS_OPEN",
              events=[E(pkg.EV_SELECT, "DetailsFrame", "CLASS=%s,FRAME=%s_CPLS_PANEL,MODAL" % (cls, cls), src)]),
            F("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[E(pkg.EV_SELECT, "FrameClose", "1")]),
        ], y=210, h=40),
    ], modal=1, w=700, h=260, default_obj=src))
    # The selection list of one side.
    lst = "%s_CPLS_LIST" % cls
    pkg.FRAMES.append(pkg.Frame(slct, "T_CPLS_SLCT", [
        pkg.Obj(lst, pkg.LIST, [pkg.Field("*", pkg.LIST_COLUMN)], base_class=cls, h=300, select_mode=5,
                events=[E(pkg.EV_OPEN, "ClassListLoad")]),
        pkg.ok_cancel(("%s_CPLS_SLCT" % cls, E(pkg.EV_SELECT, "FillCopyObj", "OBJ_NAME=%s" % pnl, lst)), y=310),
    ], modal=1, w=700, h=360, default_obj=lst))


def check_buttons(pkg, cls):
    """Check out, check in, undo of a check-out and copy links on the class's
    list frame; check out and in on its details frame."""
    F, E = pkg.Field, pkg.Event
    lst = "%s_LIST" % cls
    base = "BASE_CLASS=%s" % cls
    list_buttons = [
        F("CHECKOUT", pkg.TEXT_BUTTON, "B_CHECKOUT", events=[E(pkg.EV_SELECT, "CheckOutObj", base + ",REFRESH_OBJ", lst)]),
        F("CHECKIN", pkg.TEXT_BUTTON, "B_CHECKIN", events=[E(pkg.EV_SELECT, "CheckInObj", base + ",REFRESH_OBJ", lst)]),
        F("UNDO_CO", pkg.TEXT_BUTTON, "B_UNDO_CO",
          events=[E(pkg.EV_SELECT, "DetailsFrame", "CLASS=%s,FRAME=UNDO_CHECKOUT_FRM,MODAL,%s" % (cls, base), lst)]),
        F("CPLS", pkg.TEXT_BUTTON, "B_CPLS",
          events=[E(pkg.EV_SELECT, "DetailsFrame", "CLASS=%s,FRAME=%s_CPLS_FRM,MODAL" % (cls, cls), lst)]),
    ]
    pnl = "%s_DETAILS_PNL" % cls
    detail_buttons = [
        F("CHECKOUT", pkg.TEXT_BUTTON, "B_CHECKOUT", events=[E(pkg.EV_SELECT, "CheckOutObj", base, pnl)]),
        F("CHECKIN", pkg.TEXT_BUTTON, "B_CHECKIN", events=[E(pkg.EV_SELECT, "CheckInObj", base, pnl)]),
    ]
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "%s_LIST_FRM" % cls and o.id == "%s_LIST_BTNS" % cls:
                o.fields[-1:-1] = list_buttons  # before Close
            if fr.id == "%s_DETAILS" % cls and o.id == "%s_DETAILS_BTNS" % cls:
                o.fields[-1:-1] = detail_buttons


def add(pkg):
    pkg.FRAMES.append(undo_frame(pkg))
    for cls, (key, name) in CLASSES.items():
        check_buttons(pkg, cls)
        cpls_frames(pkg, cls, key, name)
