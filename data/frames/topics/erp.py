"""The ERP interface in the client: the ERP pull-down of MAIN_MENU (for users
of the administrator type, through AdmFrameOpen) with the import of the items
the ERP changed, shown in a list as they arrive, and the synchronisation of
the ERP's items; on the item list a button that hands the selected items to
the Java gateway."""


def add(pkg):
    Frame, Obj, Field, MenuEntry = pkg.Frame, pkg.Obj, pkg.Field, pkg.MenuEntry
    LIST, PANEL, BUTTONS = pkg.LIST, pkg.PANEL, pkg.BUTTONS

    button = pkg.button

    close = button("CLOSE", "B_CLOSE", "FrameClose", "1")
    pkg.MENUS["ERP_MENU"] = "M_ERP"
    pkg.MENU.append(MenuEntry("M_ERP_IMPORT", "M_ERP_IMPORT", "AdmFrameOpen", "FRAME=ERP_IMPORT_FRM", menu="ERP_MENU"))
    pkg.MENU.append(MenuEntry("M_ERP_SYNC", "M_ERP_SYNC", "AdmFrameOpen", "FRAME=ERP_SYNC_FRM", menu="ERP_MENU"))
    # The new items of an import of changed items appear in the list.
    pkg.FRAMES.append(Frame("ERP_IMPORT_FRM", "T_ERP_IMPORT", [
        Obj("ERP_IMPORT_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="ITEM", h=300, select_mode=5),
        Obj("ERP_IMPORT_BTNS", BUTTONS, [
            button("IMPORT", "B_ERP_IMPORT", "OnLineImport", " ", "ERP_IMPORT_LBOX"),
            close], y=310, h=40),
    ], w=900, h=360, default_obj="ERP_IMPORT_LBOX"))
    pkg.FRAMES.append(Frame("ERP_SYNC_FRM", "T_ERP_SYNC", [
        # The note is a line of text across the panel, not a field to fill.
        Obj("ERP_SYNC_PNL", PANEL, [Field("NOTE", pkg.TITLE, "F_ERP_SYNC_NOTE", length=60, access=0, tit_w=540)],
            h=60),
        Obj("ERP_SYNC_BTNS", BUTTONS, [button("SYNC", "B_ERP_SYNC", "OnLineImport", "SYNC"), close], y=70, h=40),
    ], modal=1, w=600, h=120, default_obj="ERP_SYNC_PNL"))
    btns = pkg.buttons_of(pkg.frame("ITEM_LIST_FRM"))
    btns.fields.insert(len(btns.fields) - 1, button("TO_GATEWAY", "B_TO_GATEWAY", "ExParamUpdERP", " ", "ITEM_LIST"))
    pkg.METHODS.append(("OnLineImport", "OnLineImport", 1, "Imports the items the ERP changed, or synchronises"))
    pkg.METHODS.append(("ExParamUpdERP", "ExParamUpdERP", 1, "Hands the selected items to the ERP gateway"))
    pkg.DICTIONARY.update({
        "M_ERP": "ERP",
        "M_ERP_IMPORT": "Import changed items",
        "M_ERP_SYNC": "Synchronise ERP items",
        "T_ERP_IMPORT": "Items imported from the ERP",
        "T_ERP_SYNC": "Synchronise ERP items",
        "F_ERP_SYNC_NOTE": "ERP items the ERP no longer lists are deleted",
        "B_ERP_IMPORT": "Import",
        "B_ERP_SYNC": "Synchronise",
        "B_TO_GATEWAY": "To gateway",
    })
