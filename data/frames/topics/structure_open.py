"""A structure browser opened without a root: the Structure menu's Open a
structure browser runs BrowFrmOpen, which asks how many levels first (the
level frame) and opens STRUCT_BRW empty. Root asks for the item to draw from
(STRUCT_BRW_ROOT: BROWSetIntrObj puts its key into the browser's panel, then
BROWDraw draws); Expand, Collapse, Levels and Remove node act on the tree of
this frame, which is no frame "BROWSER".

The browser is the structure browser's window (item_browser), with buttons
of its own.
"""

OPEN = ("FRAME=STRUCT_BRW,LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild,CLASS=ITEM,SORT_BY_FN,"
        "MAIN_TITLE=T_STRUCT_BRW")

DICTIONARY = {
    "T_STRUCT_BRW": "Structure browser",
    "T_STRUCT_ROOT": "Root of the tree",
    "B_ROOT": "Root",
    "B_REMOVE_NODE": "Remove node",
    "M_STRUCT_OPEN": "Open a structure browser",
}


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    BUTTON, EDIT, SELECT = pkg.TEXT_BUTTON, pkg.TEXT_EDIT, pkg.EV_SELECT
    tree = "STRUCT_BRW_PNL"
    root_pnl = "STRUCT_ROOT_PNL"
    pkg.COMPOSITES.append(("StructRootDraw", "Draws the browser's tree from the item typed as its root", 0,
                           [("BROWSetIntrObj", " "), ("BROWDraw", " "), ("FrameClose", "1")]))
    pkg.FRAMES.append(pkg.item_browser("STRUCT_BRW", "T_STRUCT_BRW", tree, [
        Field("ROOT", BUTTON, "B_ROOT",
              events=[Event(SELECT, "FrameDbOpenPrm", "FRAME=STRUCT_BRW_ROOT,MODAL", tree)]),
        Field("EXPAND", BUTTON, "B_EXPAND", events=[Event(SELECT, "BROWDrawSubtree", " ", tree)]),
        Field("COLLAPSE", BUTTON, "B_COLLAPSE", events=[Event(SELECT, "BROWHideSubtree", " ", tree)]),
        Field("LEVELS", BUTTON, "B_LEVELS", events=[Event(SELECT, "BrowLevels", " ", tree)]),
        Field("REMOVE", BUTTON, "B_REMOVE_NODE", events=[Event(SELECT, "BROWDelSlcNode", " ", tree)]),
        pkg.close_button(),
    ]))

    # The root: an item's key, copied into the browser's panel and drawn from.
    pkg.FRAMES.append(Frame("STRUCT_BRW_ROOT", "T_STRUCT_ROOT", [
        Obj(root_pnl, pkg.PANEL, [Field("ITEM_KEY", EDIT, length=38, name="ITEM_KEY", cls="ITEM"),
                                  Field("REVISION", EDIT, length=6, name="REVISION", cls="ITEM")],
            base_class="ITEM", h=80),
        pkg.ok_cancel(("STRUCT_ROOT", Event(SELECT, "StructRootDraw", " ", root_pnl)), y=90),
    ], modal=1, w=500, h=140, default_obj=root_pnl))

    pkg.MENU.append(pkg.MenuEntry("M_STRUCT_OPEN", "M_STRUCT_OPEN", "BrowFrmOpen", OPEN, menu="STRUCT_MENU"))
