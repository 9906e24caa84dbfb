"""Effectivity on the part-list link frame: the date panel below the
structure links of an item (today's date on open) and the buttons that list
the links effective on that date, with the newest revision of each child or
with all of them (EFFEAddCond, then the list again); below it the unit panel
(end item and serial number) and the buttons that list the links effective
for that unit (EFFEAddCndSer over the tree type DEF, then the list again)."""

DATE = 11

DICTIONARY = {
    "B_EFFE_ON": "Effective on the date",
    "B_EFFE_ALL_ON": "All revisions on the date",
    "B_EFFE_UNIT": "Effective for the unit",
    "B_EFFE_ALL_UNIT": "All revisions for the unit",
    "F_END_ITEM": "End item",
    "F_EFF_SERIAL": "Serial number",
}


def add(pkg):
    Obj, Field, Event = pkg.Obj, pkg.Field, pkg.Event
    SELECT, OPEN = pkg.EV_SELECT, pkg.EV_OPEN

    def newest_and_all(names, what, method, options):
        """The composites that list the links effective what: with the
        newest revision of each child, and with all of them."""
        newest, every = names
        pkg.COMPOSITES.extend([
            (newest, "Lists the links effective %s, newest revisions" % what, 1,
             [(method, options), ("LNKGetObjs", " ")]),
            (every, "Lists the links effective %s, all revisions" % what, 1,
             [(method, "ALL_VERS," + options), ("LNKGetObjs", " ")]),
        ])

    frame = pkg.frame("ISL_LNK")
    lst, panel = "ISL_LIST", "ISL_EFFE_PNL"
    date = "FRM_OBJ_ID=%s,FRM_FLD_ID=EFF_DATE" % panel
    newest_and_all(("IslEffeOn", "IslEffeAllOn"), "on the date", "EFFEAddCond", date)
    # Below the list: the frame's own buttons become its tool bar, so their
    # row is no room to leave.
    bottom = max(o.y + o.h for o in frame.objects if o.id != "ISL_BTNS")
    frame.objects += [
        Obj(panel, pkg.PANEL, [Field("EFF_DATE", title="F_EFF_DATE", length=4, data_type=DATE)], y=bottom + 10, h=40,
            events=[Event(OPEN, "EFFEInitDate", date, panel)]),
        Obj("ISL_EFFE_BTNS", pkg.BUTTONS, [
            Field("EFFE_ON", pkg.TEXT_BUTTON, "B_EFFE_ON", events=[Event(SELECT, "IslEffeOn", " ", lst)]),
            Field("EFFE_ALL_ON", pkg.TEXT_BUTTON, "B_EFFE_ALL_ON", events=[Event(SELECT, "IslEffeAllOn", " ", lst)]),
        ], y=bottom + 55, h=40, row=True),
    ]
    unit_pnl = "ISL_SER_PNL"
    unit = "TYPE_SUFFIX=DEF,FRM_OBJ_ID=%s,FRM_FLD_ID=SERIAL" % unit_pnl
    newest_and_all(("IslEffeUnit", "IslEffeAllUnit"), "for the unit", "EFFEAddCndSer", unit)
    frame.objects += [
        Obj(unit_pnl, pkg.PANEL, [Field("END_ITEM", title="F_END_ITEM", length=38),
                                  Field("SERIAL", title="F_EFF_SERIAL", length=30)], y=bottom + 105, h=75),
        Obj("ISL_SER_BTNS", pkg.BUTTONS, [
            Field("EFFE_UNIT", pkg.TEXT_BUTTON, "B_EFFE_UNIT", events=[Event(SELECT, "IslEffeUnit", " ", lst)]),
            Field("EFFE_ALL_UNIT", pkg.TEXT_BUTTON, "B_EFFE_ALL_UNIT",
                  events=[Event(SELECT, "IslEffeAllUnit", " ", lst)]),
        ], y=bottom + 185, h=40, row=True),
    ]
    frame.h = bottom + 235
    # The link frame's menu bar offers them in a pull-down of their own.
    btns, tool_bar, menus = pkg.FRAME_MENUS["ISL_LNK"]
    pkg.FRAME_MENUS["ISL_LNK"] = (btns, tool_bar, tuple(menus) + (
        ("M_ACT_EFFECT", ("EFFE_ON", "EFFE_ALL_ON", "EFFE_UNIT", "EFFE_ALL_UNIT")),))
