"""A structure browser opened without a root: the Structure menu's Open a
structure browser runs BrowFrmOpen, which asks how many levels first (the
level frame) and opens STRUCT_BRW empty. Root asks for the item to draw from
(STRUCT_BRW_ROOT: BROWSetIntrObj puts its key into the browser's panel, then
BROWDraw draws); Expand, Collapse, Levels and Remove node act on the tree of
this frame, which is no frame "BROWSER".

The browser window is the kit's resource window "browser.WIN_1:BROWSER", as
for the structure browser; its header and buttons are made beside it.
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
    TITLE, BUTTON, EDIT, SELECT = pkg.TITLE, pkg.TEXT_BUTTON, pkg.TEXT_EDIT, pkg.EV_SELECT

    def column(attr, length, cls="ITEM"):
        return Field(attr, EDIT, length=length, name=attr, cls=cls, access=0)

    tree = "STRUCT_BRW_PNL"
    root_pnl = "STRUCT_ROOT_PNL"
    pkg.COMPOSITES.append(("StructRootDraw", "Draws the browser's tree from the item typed as its root", 0,
                           [("BROWSetIntrObj", " "), ("BROWDraw", " "), ("FrameClose", "1")]))
    pkg.FRAMES.append(Frame("STRUCT_BRW", "T_STRUCT_BRW", [
        Obj("TREE_HEADER", pkg.PANEL, [Field("MAIN_TITLE", TITLE, " ", length=80)], h=40, w=600),
        Obj("LEVEL_TIT_OBJ", pkg.PANEL, [Field("LVL_VALUE", TITLE, "B_LEVELS", length=10)], x=600, h=40, w=280),
        Obj(tree, pkg.BROWSER_2, [column("ITEM_KEY", 38), column("REVISION", 6), column("ITEM_NAME", 60),
                                  column("FIND_NO", 10, "ITEM_PS_DEF"), column("QUANTITY", 12, "ITEM_PS_DEF")],
            base_class="ITEM", y=44, w=880, h=540, alloc=1, resource="browser.WIN_1:BROWSER.GEN_PNL_4:BROWS_PANEL"),
        Obj("STRUCT_BRW_BTNS", pkg.BUTTONS, [
            Field("ROOT", BUTTON, "B_ROOT",
                  events=[Event(SELECT, "FrameDbOpenPrm", "FRAME=STRUCT_BRW_ROOT,MODAL", tree)]),
            Field("EXPAND", BUTTON, "B_EXPAND", events=[Event(SELECT, "BROWDrawSubtree", " ", tree)]),
            Field("COLLAPSE", BUTTON, "B_COLLAPSE", events=[Event(SELECT, "BROWHideSubtree", " ", tree)]),
            Field("LEVELS", BUTTON, "B_LEVELS", events=[Event(SELECT, "BrowLevels", " ", tree)]),
            Field("REMOVE", BUTTON, "B_REMOVE_NODE", events=[Event(SELECT, "BROWDelSlcNode", " ", tree)]),
            Field("CLOSE", BUTTON, "B_CLOSE", events=[Event(SELECT, "FrameClose", "1")]),
        ], y=590, h=40, w=880),
    ], w=900, h=640, default_obj=tree, alloc=1, resource="browser.WIN_1:BROWSER"))

    # The root: an item's key, copied into the browser's panel and drawn from.
    pkg.FRAMES.append(Frame("STRUCT_BRW_ROOT", "T_STRUCT_ROOT", [
        Obj(root_pnl, pkg.PANEL, [Field("ITEM_KEY", EDIT, length=38, name="ITEM_KEY", cls="ITEM"),
                                  Field("REVISION", EDIT, length=6, name="REVISION", cls="ITEM")],
            base_class="ITEM", h=80),
        pkg.ok_cancel(("STRUCT_ROOT", Event(SELECT, "StructRootDraw", " ", root_pnl)), y=90),
    ], modal=1, w=500, h=140, default_obj=root_pnl))

    pkg.MENU.append(pkg.MenuEntry("M_STRUCT_OPEN", "M_STRUCT_OPEN", "BrowFrmOpen", OPEN, menu="STRUCT_MENU"))
