"""Product structures in the client: the structure browser ("BROWSER") opened
on any item, as its multi-level structure or as the items that use it, the
level frame that asks how many levels to draw, a details frame on a node, and
a frame that lists items for either. The item list and details frames get a
Structure and a Where-used button; MAIN_MENU gets a Structure pull-down.

The browser window is the kit's resource window "browser.WIN_1:BROWSER"; its
panel "GEN_PNL_4:BROWS_PANEL" holds the tree widget and the overview.
"""

# Options of the browser's open method: the part list of the default tree
# type, its node function, the class; where-used swaps the members.
STRUCTURE = "FRAME=BROWSER,LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild,CLASS=ITEM,SORT_BY_FN,MAIN_TITLE=T_STRUCTURE"
WHERE_USED = "FRAME=BROWSER,LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild,CLASS=ITEM,TRG=M1,PRN=M2,MAIN_TITLE=T_WHERE_USED"

METHODS = [
    ("BrowFrmOpenDraw", "BrowFrmOpenDraw", 1, "Opens the structure browser on the selected object"),
    ("BrowFrmOpen", "BrowFrmOpen", 0, "Opens the structure browser without drawing"),
    ("LevelFrame", "LevelFrame", 0, "Asks how many levels to draw"),
    ("LVLInitDisplay", "LVLInitDisplay", 0, "Shows the default level count"),
    ("LVLSaveLevel", "LVLSaveLevel", 0, "Keeps the level count and closes"),
    ("BROWDraw", "BROWDraw", 0, "Draws the tree again"),
    ("BROWChangeScale", "BROWChangeScale", 0, "Zooms the tree"),
    ("BROWDrawSubtree", "BROWDrawSubtree", 0, "Draws the subtree of the selected node"),
    ("BROWHideSubtree", "BROWHideSubtree", 0, "Collapses the subtree of the selected node"),
    ("BROWToggleTree", "BROWToggleTree", 0, "Drills into the selected node"),
    ("BROWChckSlcNode", "BROWChckSlcNode", 0, "Fails unless a node is selected"),
    ("BROWSetSlctNode", "BROWSetSlctNode", 0, "The selected node's object becomes current"),
    ("BROWSetPrntNode", "BROWSetPrntNode", 0, "The selected node's parent becomes current"),
    ("BROWSnglUpdate", "BROWSnglUpdate", 0, "Stores a node's object from its details"),
    ("BROWSetIntrObj", "BROWSetIntrObj", 0, "Copies details into the browser panel"),
    ("BROWInitNode", "BROWInitNode", 0, "Shows the selected node's object"),
    ("BROWChkRootNode", "BROWChkRootNode", 0, "Whether the details show the root"),
    ("BROWDelRowPrn", "BROWDelRowPrn", 0, "Removes the object's row from the list"),
    ("BROWBrowClear", "BROWBrowClear", 0, "Empties the browser"),
    ("BROWSetDropNode", "BROWSetDropNode", 0, "The node dropped on becomes current"),
    ("BROWDelSlcNode", "BROWDelSlcNode", 0, "Removes the selected node from the tree"),
    ("BROWSetLnkTit", "BROWSetLnkTit", 0, "The current object's designation into PARAM"),
    ("IfBrowsInvk", "IfBrowsInvk", 0, "Whether the frame was opened from the browser"),
    ("BuiltSetPrnt", "BuiltSetPrnt", 0, "Keeps the as-built parent and closes"),
    ("BUILTSetIntrObj", "BUILTSetIntrObj", 0, "Shows the as-built parent's object"),
    ("BUILTChkIfRoot", "BUILTChkIfRoot", 0, "Whether the selected node is the root"),
]

COMPOSITES = [
    ("BrowNodeDetails", "Details of the selected node", 0,
     [("BROWSetSlctNode", " "), ("DetailsFrame", "CLASS=ITEM,FRAME=BROW_ITEM_DETAILS,MODAL,MAIN_TITLE=T_D_NODE")]),
    ("BrowLevels", "Draws the tree to a new level count", 0, [("LevelFrame", " "), ("BROWDraw", " ")]),
]

DICTIONARY = {
    "T_BROWSER": "Structure browser",
    # The chosen node's item, titled as the item list's details are.
    "T_D_NODE": "Item &ITEM:ITEM_KEY &ITEM:REVISION - details",
    "T_STRUCTURE": "Product structure",
    "T_WHERE_USED": "Where used",
    "T_LEVELS": "Levels",
    "T_NODE": "Node details",
    "T_STRUCT_ITEMS": "Item structures",
    "F_LEVELS": "Levels to draw (0: all)",
    "B_STRUCTURE": "Structure tree",
    "B_WHERE_USED": "Where-used tree",
    "B_EXPAND": "Expand",
    "B_COLLAPSE": "Collapse",
    "B_DRILL": "Drill",
    "B_ZOOM_IN": "Zoom in",
    "B_ZOOM_OUT": "Zoom out",
    "B_LEVELS": "Levels",
    "M_STRUCTURE": "Structure",
    "M_STRUCT_ITEMS": "Item structures",
}


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    BUTTON, EDIT = pkg.TEXT_BUTTON, pkg.TEXT_EDIT
    SELECT, OPEN, ACTIVATE = pkg.EV_SELECT, pkg.EV_OPEN, pkg.EV_ACTIVATE

    def structure_buttons(target):
        return [Field("STRUCTURE", BUTTON, "B_STRUCTURE", events=[Event(SELECT, "BrowFrmOpenDraw", STRUCTURE, target)]),
                Field("WHERE_USED", BUTTON, "B_WHERE_USED",
                      events=[Event(SELECT, "BrowFrmOpenDraw", WHERE_USED, target)])]

    # The browser: header and level title above the tree, buttons below.
    tree = "BROWSER_PNL"
    pkg.FRAMES.append(pkg.item_browser("BROWSER", "T_BROWSER", tree, [
        Field("EXPAND", BUTTON, "B_EXPAND", events=[Event(SELECT, "BROWDrawSubtree", " ", tree)]),
        Field("COLLAPSE", BUTTON, "B_COLLAPSE", events=[Event(SELECT, "BROWHideSubtree", " ", tree)]),
        Field("DRILL", BUTTON, "B_DRILL", events=[Event(SELECT, "BROWToggleTree", " ", tree)]),
        Field("ZOOM_IN", BUTTON, "B_ZOOM_IN", events=[Event(SELECT, "BROWChangeScale", "SCALE=+", tree)]),
        Field("ZOOM_OUT", BUTTON, "B_ZOOM_OUT", events=[Event(SELECT, "BROWChangeScale", "SCALE=-", tree)]),
        Field("LEVELS", BUTTON, "B_LEVELS", events=[Event(SELECT, "BrowLevels", " ", tree)]),
        Field("DETAILS", BUTTON, "B_DETAILS", events=[Event(SELECT, "BrowNodeDetails", " ", tree)]),
        pkg.close_button(),
    ], tree_events=[Event(ACTIVATE, "BrowNodeDetails")]))

    # How many levels to draw: the default of TREE_LEVELS_NUM on open.
    pkg.FRAMES.append(Frame("LEVEL_FRM", "T_LEVELS", [
        Obj("LEVEL_PNL", pkg.PANEL, [Field("VALUE_LEVEL", EDIT, "F_LEVELS", length=2, data_type=3)], h=50,
            events=[Event(OPEN, "LVLInitDisplay")]),
        pkg.ok_cancel(("LEVEL", Event(SELECT, "LVLSaveLevel", " ", "LEVEL_PNL")), y=60),
    ], modal=1, w=400, h=110, default_obj="LEVEL_PNL"))

    # Details of a node: the object BROWSetSlctNode made current; saved from the browser.
    pnl = "BROW_ITEM_PNL"
    pkg.FRAMES.append(Frame("BROW_ITEM_DETAILS", "T_NODE", [
        Obj(pnl, pkg.PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="ITEM", h=420, events=[Event(OPEN, "BROWInitNode")]),
        Obj("BROW_ITEM_BTNS", pkg.BUTTONS, [
            Field("SAVE", BUTTON, "B_SAVE", events=[Event(SELECT, "BROWSnglUpdate", " ", pnl)]),
            Field("CLOSE", BUTTON, "B_CLOSE", events=[Event(SELECT, "FrameClose", "1")]),
        ], y=430, h=40),
    ], modal=1, w=700, h=480, default_obj=pnl))

    # Items to open a structure or a where-used tree on (the MAIN_MENU entry).
    lst = "STRUCT_ITEM_LIST"
    pkg.FRAMES.append(Frame("STRUCT_ITEM_FRM", "T_STRUCT_ITEMS", [
        # The item list's leading columns, its codes in words among them.
        Obj(lst, pkg.LIST, [Field(a, pkg.LIST_COLUMN, name=a, length=0, access=2)
                            for a in pkg.FIRST_COLUMNS["ITEM"] + pkg.CODE_COLUMNS["ITEM"]] +
            [Field("*", pkg.LIST_COLUMN)], base_class="ITEM", h=300, select_mode=4,
            events=[Event(OPEN, "ClassListLoad"), Event(ACTIVATE, "BrowFrmOpenDraw", STRUCTURE, lst)]),
        Obj("STRUCT_ITEM_BTNS", pkg.BUTTONS, structure_buttons(lst) + [
            Field("CLOSE", BUTTON, "B_CLOSE", events=[Event(SELECT, "FrameClose", "1")])], y=310, h=40),
    ], w=900, h=360, default_obj=lst))
    pkg.MENUS["STRUCT_MENU"] = "M_STRUCTURE"
    pkg.MENU.append(pkg.MenuEntry("M_STRUCT_ITEMS", "M_STRUCT_ITEMS", "FrameDbOpen", "STRUCT_ITEM_FRM",
                                  menu="STRUCT_MENU"))

    # A Structure and a Where-used button on the item list and details frames.
    for frame in pkg.FRAMES:
        for obj_id, target in (("ITEM_LIST_BTNS", "ITEM_LIST"), ("ITEM_DETAILS_BTNS", "ITEM_DETAILS_PNL")):
            if frame.id in ("ITEM_LIST_FRM", "ITEM_DETAILS"):
                for o in frame.objects:
                    if o.id == obj_id:
                        o.fields[-1:-1] = structure_buttons(target)
                        o.w = max(o.w, 880)
