"""Effectivity frames: the end-item choice, the effectivity of an item tree
(date or end item and serial number, by the setup value EFFE_MODE), and the
serial ranges of part-list links (kept per end item). Reached from the
Effectivity pull-down of MAIN_MENU and from buttons of the item list; the
structure browser ("BROWSER", topics/structure.py) gets an Effectivity button,
which is why this module's name sorts after that one's."""

DATE = 11  # data type of date fields


# Frame objects whose fields carry events have ids of at most 15 characters
# (the fields' FLD_USAGE names their object).


def add(pkg):
    Frame, Obj, Field, Event, MenuEntry = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event, pkg.MenuEntry
    PANEL, LIST, BUTTONS = pkg.PANEL, pkg.LIST, pkg.BUTTONS
    EV_SELECT, EV_OPEN = pkg.EV_SELECT, pkg.EV_OPEN

    button = pkg.button

    # A line of text above a list. It is the frame's default object: events
    # without an object of their own (Add, Close, Cancel) run on it, so they
    # work while the list is still empty; the list's own events name the list.
    def note(oid, text_key):
        # A line of text across the panel, not a field to fill.
        return Obj(oid, PANEL, [Field(oid[:-4] + "_NOTE", pkg.TITLE, text_key, length=60, access=0, tit_w=540)],
                   h=30)

    def end_item_button(panel):
        return button("END_ITEM_B", "B_END_ITEM", "FrameDbOpenPrm",
                      "FRAME=END_ITEM_FRM,MODAL,SERIALIZED=1,FRM_OBJ_ID=%s" % panel)

    # The serialised items (or, opened from the item list, the end items of
    # the chosen structure's ranges); OK takes the chosen one into the panel
    # named by FRM_OBJ_ID of the opening event.
    pkg.FRAMES.append(Frame("END_ITEM_FRM", "T_END_ITEMS", [
        note("END_ITEM_TIT", "F_END_ITEM_NOTE"),
        Obj("END_ITEM_LIST", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="ITEM", y=30, h=220, select_mode=4,
            events=[Event(EV_OPEN, "EFFEIntEndItm", " ", "END_ITEM_LIST")]),
        pkg.ok_cancel(("END_ITEM", Event(EV_SELECT, "EffeEndItemTake", " ", "END_ITEM_LIST")), y=250),
    ], modal=1, w=700, h=300, default_obj="END_ITEM_TIT"))

    # The effectivity of an item tree: the condition goes to the frame this
    # one was opened from (a structure browser), by the site's EFFE_MODE.
    tree_pnl = "EFFE_TREE_PNL"
    pkg.FRAMES.append(Frame("EFFE_TREE_FRM", "T_EFFE_TREE", [
        Obj(tree_pnl, PANEL, [Field("EFF_DATE", title="F_EFF_DATE", length=4, data_type=DATE),
                              Field("END_ITEM", title="F_END_ITEM", length=38),
                              Field("EFF_SERIAL", title="F_EFF_SERIAL", length=30)], h=110,
            events=[Event(EV_OPEN, "EFFEInitDate", "FRM_OBJ_ID=%s,FRM_FLD_ID=EFF_DATE" % tree_pnl)]),
        Obj("EFFE_TREE_BTNS", BUTTONS, [
            button("TODAY", "B_TODAY", "EFFEInitDate", "FRM_OBJ_ID=%s,FRM_FLD_ID=EFF_DATE" % tree_pnl),
            end_item_button(tree_pnl),
            button("OK", "B_OK", "EffeTreeApply", " ", tree_pnl),
            button("CANCEL", "B_CANCEL", "FrameClose", "0"),
        ], y=120, h=40),
    ], modal=1, w=600, h=170, default_obj=tree_pnl, events=[Event(EV_OPEN, "EFFESetLnkMode")]))

    # Serial ranges: the list of every range, a new range, a range shown,
    # changed or deleted.
    lst = "SRL_EFFCT_LIST"
    pkg.FRAMES.append(Frame("SRL_EFFCT_LIST_FRM", "T_SRL_RANGES", [
        note("SRL_LIST_TIT", "F_SRL_NOTE"),
        # Item keys and serial numbers as wide as the demo's masks make them
        # (the attributes hold 38 and 30 letters): every column beside the others.
        Obj(lst, LIST, pkg.shown_columns([("PARENT_ITEM", 18), ("PARENT_REVISION", 0), ("CHILD_ITEM", 18),
                                          ("FIND_NO", 0), ("SERIAL_FROM", 14), ("SERIAL_THRU", 14),
                                          ("END_ITEM", 18)]) + [Field("*", pkg.LIST_COLUMN)],
            base_class="SRL_EFFCT_DEF", y=30, h=270, select_mode=4,
            events=[Event(EV_OPEN, "ClassListLoad", " ", lst)]),
        Obj("SRL_LIST_BTNS", BUTTONS, [
            button("DETAILS", "B_DETAILS", "DetailsFrame", "CLASS=SRL_EFFCT_DEF,FRAME=SRL_EFFCT_DETAILS,MODAL", lst),
            button("ADD", "B_ADD", "DetailsFrame", "CLASS=SRL_EFFCT_DEF,FRAME=SRL_EFFCT_ADD,MODAL,MODE=2"),
            button("REFRESH", "B_REFRESH", "ClassListLoad", " ", lst),
            button("CLOSE", "B_CLOSE", "FrameClose", "1"),
        ], y=310, h=40),
    ], w=900, h=360, default_obj="SRL_LIST_TIT"))

    add_pnl = "SRL_EFFCT_ADD_PNL"
    pkg.FRAMES.append(Frame("SRL_EFFCT_ADD", "T_SRL_RANGE", [
        Obj(add_pnl, PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="SRL_EFFCT_DEF", h=260),
        Obj("SRL_ADD_BTNS", BUTTONS, [
            end_item_button(add_pnl),
            button("OK", "B_OK", "SrlRangeSave", " ", add_pnl),
            button("CANCEL", "B_CANCEL", "FrameClose", "0"),
        ], y=270, h=40),
    ], modal=1, w=700, h=320, default_obj=add_pnl))

    det_pnl = "SRL_EFFCT_DETAILS_PNL"
    pkg.FRAMES.append(Frame("SRL_EFFCT_DETAILS", "T_SRL_RANGE", [
        Obj(det_pnl, PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="SRL_EFFCT_DEF", h=260,
            events=[Event(EV_OPEN, "SrlRangeShow")]),
        Obj("SRL_DET_BTNS", BUTTONS, [
            end_item_button(det_pnl),
            button("SAVE", "B_SAVE", "SrlRangeUpdate", " ", det_pnl),
            button("DELETE", "B_DELETE", "SrlRangeDelete", " ", det_pnl),
            button("CLOSE", "B_CLOSE", "FrameClose", "1"),
        ], y=270, h=40),
    ], modal=1, w=700, h=320, default_obj=det_pnl))

    pkg.COMPOSITES += [
        ("EffeEndItemTake", "Takes the chosen end item and closes", 0,
         [("EFFEEndIOk", "FROM=ITEM_KEY,TO=END_ITEM"), ("FrameClose", "1")]),
        ("EffeTreeApply", "Effectivity condition of the tree and close", 0,
         [("AnalizeFro", "FRM_OBJ=%s" % tree_pnl), ("ItmTreeAddCnd", "TYPE_SUFFIX=DEF"), ("FrameClose", "1")]),
        ("SrlRangeSave", "Saves the serial range and closes", 0,
         [("EFFESerSave", "TYPE_SUFFIX=DEF,FRM_OBJ=%s" % add_pnl), ("FrameClose", "1")]),
        ("SrlRangeShow", "Shows the range and keeps it for the update", 0,
         [("InitDisplay", " "), ("EFFECpToCD", "TYPE_SUFFIX=DEF,FRM_OBJ=%s,CLD_OBJ=OLD_RANGE" % det_pnl)]),
        ("SrlRangeUpdate", "Stores the changed serial range", 0,
         [("EFFESerUpdt", "TYPE_SUFFIX=DEF,FRM_OBJ=%s,CLD_OBJ=OLD_RANGE" % det_pnl), ("FrameClose", "1")]),
        ("SrlRangeDelete", "Deletes the serial range and closes", 0,
         [("EFFESerDele", "TYPE_SUFFIX=DEF,FRM_OBJ=%s" % det_pnl), ("FrameClose", "1")]),
    ]

    # Where a user looks: an Effectivity pull-down of the main menu, and the
    # item list's buttons.
    pkg.MENUS["EFFE_MENU"] = "M_EFFE"
    pkg.MENU.append(MenuEntry("M_SRL_RANGES", "M_SRL_RANGES", "FrameDbOpen", "SRL_EFFCT_LIST_FRM", menu="EFFE_MENU"))
    pkg.MENU.append(MenuEntry("M_END_ITEMS", "M_END_ITEMS", "FrameDbOpenPrm", "FRAME=END_ITEM_FRM,SERIALIZED=1",
                              menu="EFFE_MENU"))
    # The end items of the chosen item's ranges: its key and revision travel
    # as options of the opening event (the list's selected row).
    structure_end_items = "FRAME=END_ITEM_FRM,MODAL,TYPE_SUFFIX=DEF,ITEM_KEY=&FRO.ITEM_KEY,REVISION=&FRO.REVISION"
    for fr in pkg.FRAMES:
        if fr.id == "ITEM_LIST_FRM":
            for o in fr.objects:
                if o.id == "ITEM_LIST_BTNS":
                    close = o.fields.pop()  # Close stays last
                    o.fields += [button("SRL_RANGES", "B_SRL_RANGES", "FrameDbOpen", "SRL_EFFCT_LIST_FRM", "ITEM_LIST"),
                                 button("END_ITEMS", "B_END_ITEMS", "FrameDbOpenPrm", structure_end_items, "ITEM_LIST"), close]
        if fr.id == "BROWSER":
            for o in fr.objects:
                if o.kind == BUTTONS:
                    # before Close, which stays last
                    o.fields[-1:-1] = [button("EFFECTIVITY", "B_EFFECTIVITY", "FrameDbOpen", "EFFE_TREE_FRM")]
                    break

    pkg.DICTIONARY.update({
        "T_END_ITEMS": "End items",
        "T_EFFE_TREE": "Effectivity of the structure",
        "T_SRL_RANGES": "Serial ranges",
        "T_SRL_RANGE": "Serial range",
        "F_EFF_DATE": "Effective on",
        "F_END_ITEM": "End item",
        "F_EFF_SERIAL": "Serial number",
        "F_END_ITEM_NOTE": "Choose the end item",
        "F_SRL_NOTE": "Serial ranges of part-list links, per end item",
        "B_END_ITEM": "End item",
        "B_TODAY": "Today",
        "B_SRL_RANGES": "Serial ranges",
        "B_END_ITEMS": "End items",
        "B_EFFECTIVITY": "Effectivity",
        "M_EFFE": "Effectivity",
        "M_SRL_RANGES": "Serial ranges",
        "M_END_ITEMS": "Serialised items",
    })
