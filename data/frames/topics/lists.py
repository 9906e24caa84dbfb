"""The find and sort frames over a list, the Find, Print and Reload buttons
of the class list frames, and their Rows menu (select, find, sort, print,
copy rows, remove rows from the list)."""


def find_frame(pkg):
    """The find frame, and the Find, Print and Reload buttons of the class lists."""
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    pkg.FRAMES.append(Frame("GENERIC_FIND_FRM", "T_FIND", [
        Obj("FIND_TITLE", pkg.PANEL, [Field("FIND_TITLE", pkg.TITLE, "T_FIND", length=60, access=0)], h=30),
        Obj("FIND_ATTRIBUTES", pkg.PANEL, [
            Field("ATTR_NAME", title="F_FIND_COLUMN", length=40, access=0),
            Field("ATTR_NO", title="F_FIND_COLNO", length=5, data_type=3, access=0),
            Field("SAMPLE", title="F_FIND_SAMPLE", length=60),
            Field("CASE_SENSE", pkg.CHECK_BUTTON, "F_FIND_NOCASE", length=1, data_type=3),
        ], y=30, h=120),
        Obj("FIND_BTNS", pkg.BUTTONS, [
            Field("NEXT", pkg.TEXT_BUTTON, "B_NEXT", events=[Event(sel, "FindPrevNext", "1", "FIND_ATTRIBUTES")]),
            Field("PREV", pkg.TEXT_BUTTON, "B_PREV", events=[Event(sel, "FindPrevNext", "0", "FIND_ATTRIBUTES")]),
            Field("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[Event(sel, "FindClose", "1")]),
        ], y=160, h=40),
    ], w=600, h=210, default_obj="FIND_ATTRIBUTES"))
    pkg.DICTIONARY.update({
        "T_FIND": "Find in the list",
        "F_FIND_COLUMN": "Column",
        "F_FIND_COLNO": "Column number",
        "F_FIND_SAMPLE": "Pattern (* for any text)",
        "F_FIND_NOCASE": "Ignore case",
        "B_NEXT": "Next",
        "B_PREV": "Previous",
        "B_FIND": "Find",
        "B_RELOAD": "Reload rows",
        "B_PRINT": "Print",
    })
    # Every class list: find a row, reload the shown rows from the database.
    for fr in pkg.FRAMES:
        if not fr.id.endswith("_LIST_FRM"):
            continue
        lst = fr.id[:-len("_FRM")]
        cls = lst[:-len("_LIST")]
        for o in fr.objects:
            if o.id == "%s_LIST_BTNS" % cls:
                at = len(o.fields) - 1  # before Close
                o.fields[at:at] = [
                    Field("FIND", pkg.TEXT_BUTTON, "B_FIND", events=[Event(sel, "Find", " ", lst)]),
                    Field("PRINT", pkg.TEXT_BUTTON, "B_PRINT", events=[Event(sel, "PrintWgt", " ", lst)]),
                    Field("RELOAD", pkg.TEXT_BUTTON, "B_RELOAD",
                          events=[Event(sel, "SetFieldDBValue", "CLASS=%s" % cls, lst)]),
                ]


def sort_frame(pkg):
    """The sort frame over the list it is opened from: one key row per shown
    column, directions set or flipped, keys moved up and down, then sorted."""
    Obj, Field, Event = pkg.Obj, pkg.Field, pkg.Event
    sel, key = pkg.EV_SELECT, "SORT_LBOX"
    pkg.FRAMES.append(pkg.Frame("SORT_FRM", "T_SORT", [
        Obj(key, pkg.LIST, [Field("FIELD_TITLE", pkg.TEXT_EDIT, "F_SORT_COLUMN", length=40, access=0),
                            Field("DIRECTION", pkg.TEXT_EDIT, "F_SORT_DIR", length=19, access=0),
                            Field("FIELD_NAME", pkg.TEXT_EDIT, " ", length=32, access=0),
                            Field("INT_DIRECTION", pkg.TEXT_EDIT, " ", length=5, data_type=3, access=0)],
            h=240, select_mode=4, events=[Event(pkg.EV_OPEN, "SORTLboxInit")]),
        Obj("SORT_BTNS", pkg.BUTTONS, [
            Field("ASC", pkg.TEXT_BUTTON, "B_ASC", events=[Event(sel, "SwitchDirection", "TO=ASC", key)]),
            Field("DESC", pkg.TEXT_BUTTON, "B_DESC", events=[Event(sel, "SwitchDirection", "TO=DESC", key)]),
            Field("UP", pkg.TEXT_BUTTON, "B_UP", events=[Event(sel, "MoveUp", " ", key)]),
            Field("DOWN", pkg.TEXT_BUTTON, "B_DOWN", events=[Event(sel, "MoveDown", " ", key)]),
            Field("SORT", pkg.TEXT_BUTTON, "B_SORT", events=[Event(sel, "SORTArray", " ", key)]),
            Field("CANCEL", pkg.TEXT_BUTTON, "B_CANCEL", events=[Event(sel, "FrameClose", "1")]),
        ], y=250, h=40),
    ], modal=1, w=600, h=300, default_obj=key))
    # A click on a column heading sorts by it (the window kit runs SortByField);
    # a second click on an ascending column runs the site's SortFldDsc.
    pkg.METHODS.append(("SortByField", "SortByField", 0, "Sorts a list by one column"))
    pkg.COMPOSITES.append(("SortFldDsc", "Sorts a list by one column, descending", 0, [("SortByField", "DSC=1")]))


def rows_menu(pkg, fr, cls, lst):
    """The Rows menu of a class list frame."""
    Obj, Field, Event = pkg.Obj, pkg.Field, pkg.Event
    sel, item = pkg.EV_SELECT, pkg.MENU_ITEM
    menu = "%s_RMENU" % cls

    def entry(fid, title, method, options=" "):
        return Field(fid, item, title, events=[Event(sel, method, options, lst)])

    fr.objects[0:0] = [
        Obj("%s_LBAR" % cls, pkg.MENUBAR, [Field(menu, item, "M_ROWS")], h=0),
        Obj(menu, pkg.POPUP_MENU, [
            entry("SEL_ALL", "M_SEL_ALL", "SelectAll", "1"),
            entry("UNSEL_ALL", "M_UNSEL_ALL", "UnselectAll", "1"),
            entry("FIND", "B_FIND", "Find"),
            Field("SORT", item, "M_SORT", events=[Event(sel, "FrameDbOpen", "SORT_FRM", lst)]),
            entry("COPY_ROWS", "M_COPY_ROWS", "CopySelected", "FROM=%s" % lst),
            entry("REMOVE", "M_REMOVE_ROWS", "ClearSelected"),
            entry("PRINT", "B_PRINT", "PrintWgt"),
            entry("PRN_SETUP", "M_PRN_SETUP", "PrinterSetUp"),
        ], h=0),
    ]


def add(pkg):
    find_frame(pkg)
    sort_frame(pkg)
    for fr in pkg.FRAMES:
        lst = fr.id[:-len("_FRM")]
        # The class lists: <CLASS>_LIST_FRM holding the list <CLASS>_LIST.
        if fr.id.endswith("_LIST_FRM") and any(o.id == lst and o.kind == pkg.LIST for o in fr.objects):
            rows_menu(pkg, fr, lst[:-len("_LIST")], lst)
    pkg.DICTIONARY.update({
        "T_SORT": "Sort the list",
        "F_SORT_COLUMN": "Column",
        "F_SORT_DIR": "Direction",
        "B_ASC": "Ascending",
        "B_DESC": "Descending",
        "B_UP": "Up",
        "B_DOWN": "Down",
        "B_SORT": "Sort",
        "M_ROWS": "Rows",
        "M_SEL_ALL": "Select all",
        "M_UNSEL_ALL": "Unselect all",
        "M_SORT": "Sort...",
        "M_COPY_ROWS": "Copy rows",
        "M_REMOVE_ROWS": "Remove from the list",
        "M_PRN_SETUP": "Printer set-up",
        "DrcAsc": "Ascending",
        "DrcDesc": "Descending",
    })
