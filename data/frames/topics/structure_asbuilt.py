"""The as-built browser: the as-built tree of the unit named on the end-item
panel, opened from that panel (Tree) and drawn from its root node: the
as-built row of the end item, serial number and lot or date found from the
panel's values (BrowFrmOpenDraw with SPEC_RTRV, node function AsBuiltLoad).

The browser window is the kit's resource window "browser.WIN_1:BROWSER", as
for the structure browser; its header and buttons are made beside it.
"""

AS_BUILT_TREE = ("FRAME=AS_BUILT_BRW,LNK_CL=AS_BUILT,FUNCTION=AsBuiltLoad,CLASS=AS_BUILT,SPEC_RTRV,NO_LEVEL,"
                 "MAIN_TITLE=T_AS_BUILT_BRW")

DICTIONARY = {
    "T_AS_BUILT_BRW": "As-built tree",
    "B_AS_BUILT_TREE": "Tree",
}


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    EDIT, BUTTON, SELECT = pkg.TEXT_EDIT, pkg.TEXT_BUTTON, pkg.EV_SELECT

    # A node shows the unit and its place under its parent; the parent's
    # key (drawn to the left), the flag and the row's own ids are kept in
    # the node's values but not shown, and the first field only holds the
    # project's place.
    hidden = {"INSPECTOR", "PARENT_ITEM", "PARENT_REVISION", "GENERIC", "ZZ_ID", "DB_ZZ_ID"}

    def column(attr, length, data_type=0):
        return Field(attr, EDIT, length=length, data_type=data_type, name=attr, cls="AS_BUILT", access=0,
                     visible=0 if attr in hidden else 2)

    pkg.FRAMES.append(Frame("AS_BUILT_BRW", "T_AS_BUILT_BRW", [
        # The root is found from the end-item panel's values by position
        # (project, item, revision, serial, lot, date): the unit's fields come
        # first in that order, the project's place taken by an attribute that
        # is not part of the unit's key.
        Obj("AS_BUILT_TREE", pkg.BROWSER_2, [
            column("INSPECTOR", 15), column("CHILD_ITEM", 38), column("CHILD_REVISION", 6), column("SERIAL_NO", 30), column("LOT_NO", 30),
            column("EFFECTIVE_DATE", 4, 11), column("FIND_NO", 10), column("PARENT_ITEM", 38),
            column("PARENT_REVISION", 6), column("QUANTITY", 12, 10), column("GENERIC", 2, 3),
            # The node's own row: its children refer to it.
            column("ZZ_ID", 10, 5), column("DB_ZZ_ID", 4, 4)],
            base_class="AS_BUILT", w=880, h=540, alloc=1, resource="browser.WIN_1:BROWSER.GEN_PNL_4:BROWS_PANEL"),
        Obj("AS_BUILT_BRW_BTNS", pkg.BUTTONS, [
            Field("CLOSE", BUTTON, "B_CLOSE", events=[Event(SELECT, "FrameClose", "1")]),
        ], y=550, h=40, w=880),
    ], w=900, h=600, default_obj="AS_BUILT_TREE", alloc=1, resource="browser.WIN_1:BROWSER"))

    # Tree on the end-item panel: the panel's values kept, then the browser.
    pkg.COMPOSITES.append(("BuiltTree", "Opens the as-built tree of the unit on the panel", 0,
                           [("BuiltKeepPanel", " "), ("BrowFrmOpenDraw", AS_BUILT_TREE)]))
    end = pkg.frame("AS_BUILT_ENDITEM")
    btns = next(o for o in end.objects if o.id == "AS_BUILT_END_BTNS")
    btns.fields.insert(len(btns.fields) - 1, Field("TREE", BUTTON, "B_AS_BUILT_TREE",
                                                   events=[Event(SELECT, "BuiltTree", " ", "AS_BUILT_PRNT_PNL")]))
