"""The option tags of an item's structure in a structure browser of their own:
the item list's Option tags button opens OPTION_TAG_BRW on the chosen item
and draws its structure there (BrowFrmOpenDraw), so that the tag methods find
the path of the node chosen in it.

The browser window is the kit's resource window "browser.WIN_1:BROWSER", as
for the structure browser; the tag panel and the buttons are made beside it.
"""

TAG_TREE = ("FRAME=OPTION_TAG_BRW,LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild,CLASS=ITEM,SORT_BY_FN,NO_LEVEL,"
            "MAIN_TITLE=T_OPTION_TAGS")


def add(pkg):
    Field, Event = pkg.Field, pkg.Event
    EDIT = pkg.TEXT_EDIT

    frame = pkg.frame

    brw = frame("OPTION_TAG_BRW")
    brw.alloc, brw.resource = 1, "browser.WIN_1:BROWSER"
    tree = next(o for o in brw.objects if o.id == "OPTN_BROWS")
    tree.kind = pkg.BROWSER_2
    tree.alloc, tree.resource = 1, "browser.WIN_1:BROWSER.GEN_PNL_4:BROWS_PANEL"
    tree.fields = [Field("ITEM_KEY", EDIT, length=38, name="ITEM_KEY", cls="ITEM", access=0),
                   Field("REVISION", EDIT, length=6, name="REVISION", cls="ITEM", access=0),
                   Field("ITEM_NAME", EDIT, length=60, name="ITEM_NAME", cls="ITEM", access=0),
                   Field("GENERIC", EDIT, length=2, data_type=3, name="GENERIC", cls="ITEM", access=0),
                   Field("FIND_NO", EDIT, length=10, name="FIND_NO", cls="ITEM_PS_DEF", access=0),
                   Field("QUANTITY", EDIT, length=12, name="QUANTITY", cls="ITEM_PS_DEF", access=0)]
    # As wide and as high as the structure browser's tree.
    tree.w, tree.h = max(tree.w, 880), max(tree.h, 540)

    # The item list opens it drawn on the chosen item.
    items = next(o for o in frame("ITEM_LIST_FRM").objects if o.id == "ITEM_LIST_BTNS")
    tags = next(f for f in items.fields if f.id == "OPT_TAGS")
    tags.events = [Event(pkg.EV_SELECT, "BrowFrmOpenDraw", TAG_TREE, "ITEM_LIST")]
