"""Frames of the product-structure screens: tree types, as-built structures,
the copy of a BOM, the integrity check and validity report, part-list links
with their reference designators, life cycles, the storage tree, locations
and the dataset file methods.

Reached from MAIN_MENU's Structure menu and from the item, document and
dataset lists (buttons added to those frames here)."""

# The link tables that make up a tree type, in the order they are copied.
TREE_TYPE_TABLES = "ITEM_PS SRL_EFFCT ALTR_LCL TAG_PS REF_DES UNIT_EFFE"
# The classes of the default tree type, as the as-built methods name them.
AS_BUILT_OPTS = "BASE=ITEM_PS,SER_BASE=SRL_EFFCT,ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,TYPE_SUFFIX=DEF"
FILL_OPTS = "CLASS=AS_BUILT,LNK_CL=ITEM_PS,SER_BASE=SRL_EFFCT,ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,TYPE_SUFFIX=DEF"
# The part-list links of the default tree type and their designators.
PART_LIST_OPTS = "LNK_CL=ITEM_PS_DEF,TYPE_SUFFIX=DEF"
RD_OPTS = "RF_DSGN=REF_DES,LBOX=PART_LIST_LBOX,MENU=1"
# Location links: member 1 the parent, member 2 the location inside it.
WHERE_OPTS = "LNK_CL=LOC_LOC,TRG=M1,PRN=M2"

SHORT, LONG, DOUBLE, DATE = 3, 6, 10, 11

TEXTS = {
    "M_STRUCTURE": "Structure",
    "M_TREE_TYPES": "Tree types",
    "M_AS_BUILT": "As-built nodes",
    "M_LIFE_CYCLES": "Life cycles",
    "M_STORAGE": "Storage tree",
    "M_LOCATIONS": "Locations",
    "T_TREE_TYPES": "Tree types",
    "T_TREE_TYPE_NEW": "New tree type",
    "T_TREE_DROP": "Drop a tree type",
    "F_BASE_SUFFIX": "Copy of suffix",
    "F_NEW_TITLE": "Title",
    "F_NEW_SUFFIX": "Suffix",
    "F_COPY_INFO": "Copy the rows (1)",
    "F_TYPE_TITLE": "Title",
    "F_TYPE_SUFFIX": "Suffix",
    "B_NEW": "New",
    "B_DROP": "Drop",
    "T_AS_BUILT_END": "As-built unit",
    "T_BUILT_NODES": "As-built nodes",
    "T_AS_BUILT_NODE": "As-built node",
    "F_SERIAL_NO": "Serial number",
    "F_LOT_NO": "Lot number",
    "F_EFF_DATE": "Effective date",
    "F_MAX_LVL": "Levels (0 all)",
    "F_ITEM_KEY": "Item",
    "F_REVISION": "Revision",
    "B_AS_BUILT": "As-built",
    "B_BUILD": "Build",
    "B_DEL_UNIT": "Delete unit",
    "B_NODES": "Nodes",
    "B_FREE_SER": "Built unit",
    "B_DEVIATION": "Deviation",
    "B_ALTERNATE": "Alternative",
    "T_COPY_BOM": "Copy of a BOM",
    "T_COPY_BOM_MNL": "Target keys of the first level",
    "T_CBOM_SETUP": "Copy-BOM setup",
    "F_TRG_PROJECT": "Target project",
    "F_AUTHOR": "Author",
    "F_TRG_FROM": "Effective from",
    "F_SRC_DATE": "Source structure at",
    "F_TRG_ITEM_ID": "New item key",
    "F_TRG_ITEM_MASK": "Item key mask",
    "F_TRG_DOC_MASK": "Document key mask",
    "F_TRG_FILE_MASK": "File name mask",
    "F_TRG_FLDR_MASK": "Folder key mask",
    "F_TRG_AREA": "Target area",
    "F_SRC_ITEM": "Source item",
    "F_SRC_REV": "Revision",
    "F_TRG_ITEM": "Target item",
    "F_TRG_DESC": "Name",
    "F_DOC_TYPE": "Document type",
    "F_COPY_MODE": "Copy mode",
    "B_COPY_BOM": "Copy BOM",
    "B_RUN_COPY": "Copy",
    "B_PROPOSE": "Propose key",
    "B_MANUAL": "Target keys",
    "B_SETUP": "Setup",
    "T_INTEGRITY": "Tree check",
    "F_ERROR_CODE": "Findings",
    "F_CLASS": "Class",
    "F_PARENT_KEY": "Parent",
    "F_CHILD_KEY": "Child",
    "F_FOUND_REV": "Later revision",
    "B_CHECK_TREE": "Check tree",
    "B_VALID_REP": "Validity report",
    "T_PART_LIST": "Part-list links",
    "T_RD": "Reference designators",
    "T_RD_RANGE": "Range of designators",
    "T_RD_FIND": "Find a designator",
    "F_RD_MARK": "Designators",
    "F_RD_FROM": "From",
    "F_RD_THRU": "Through",
    "F_DESGN_KEY": "Key",
    "F_RD_LOAD": "Carries load (1)",
    "F_RD_SIDE": "Side",
    "F_QUANTITY": "Quantity",
    "F_SAMPLE": "Designator",
    "B_PART_LIST": "Part list",
    "B_DESIGNATORS": "Designators",
    "B_FIND": "Find",
    "B_ADD_RANGE": "Add range",
    "T_LIFE_CYCLES": "Life cycles",
    "T_LIFE_LINES": "Lines of the life cycle",
    "B_LINES": "Lines",
    "B_ADD_LINE": "Add line",
    "B_UP": "Up",
    "B_DOWN": "Down",
    "B_REMOVE": "Remove",
    "T_STORAGE": "Storage tree",
    "F_STORAGE_ID": "Place",
    "F_STORAGE_NAME": "Name",
    "F_PARENT_ID": "Inside",
    "B_LEVEL_DOWN": "Open place",
    "B_LEVEL_UP": "Up a level",
    "T_LOCATIONS": "Locations",
    "T_LOCATION_ADD": "New location inside",
    "T_WHERE": "Where located",
    "F_LOCATION_ID": "Location",
    "F_PARTIAL": "Partial name",
    "F_LOC_DESCR": "Description",
    "B_ADD_INSIDE": "New inside",
    "B_WHERE": "Where located",
    "B_FULL_NAME": "Full name",
    "T_DSET_COPY": "Copy of the file",
    "F_AREA_KEY": "Area",
    "F_DSET_NAME": "File name",
    "B_FILE_NAME": "File name",
    "B_VALIDATE": "Validate",
    "B_TO_WORK": "Copy to work",
    "B_COPY_FILE": "Copy file",
    "B_TO_CONTROL": "Copy back",
    "B_DATASETS": "Datasets to pre-release",
    "T_DOC_DSETS": "Datasets of the document",
    "T_DOC_DSET": "Dataset of the document",
    "B_TO_PRE": "To pre-release",
    "B_FROM_PRE": "Back from pre-release",
}


# The link of the document's datasets as its link frame names it.
DSET_FROM_PRE_OPTS = "LNK_CL=DOC_DATASET,TRG=M2,SRC=M1"


def add(pkg):
    Frame, Obj, Field, Event, MenuEntry = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event, pkg.MenuEntry
    PANEL, LIST, BUTTONS, TEXT_BUTTON = pkg.PANEL, pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON
    SEL, OPEN, ACT = pkg.EV_SELECT, pkg.EV_OPEN, pkg.EV_ACTIVATE
    frames, composites = pkg.FRAMES, pkg.COMPOSITES
    pkg.DICTIONARY.update(TEXTS)

    button = pkg.button

    # Closing runs once whatever the frame's list has selected (a group call),
    # so that Close and Cancel also work on a list without a selected row.
    composites.append(("FrameDone", "Closes the frame", 1, [("FrameClose", "1")]))
    composites.append(("FrameQuit", "Closes the frame without its changes", 1, [("FrameClose", "0")]))
    quit_event = Event(SEL, "FrameQuit")

    def close():
        return button("CLOSE", "B_CLOSE", "FrameDone")

    def buttons(oid, fields, y, w=560):
        return Obj(oid, BUTTONS, fields, y=y, h=40, w=w)

    def opener(cls, frame, extra="", active=" "):
        return "CLASS=%s,FRAME=%s,MODAL%s" % (cls, frame, extra)

    def details(cls, frame, active, extra=""):
        return Event(SEL, "DetailsFrame", opener(cls, frame, extra), active)

    def list_button(frame_id, field):
        """Adds a button to the buttons object of an existing frame."""
        for fr in frames:
            if fr.id == frame_id:
                for o in fr.objects:
                    if o.kind == BUTTONS:
                        o.fields.insert(len(o.fields) - 1, field)
                        return
        raise KeyError(frame_id)

    # ---- tree types --------------------------------------------------------
    composites.append(("TreeTypeAdd", "Creates the tree type of the dialog and closes", 0,
                       [("NewTreeType", "OBJ_NAME=TREE_TYPE_NEW_PNL"),
                        ("CreateTreeType", "TREE_TYPE_TABLES=" + TREE_TYPE_TABLES), ("FrameClose", "1")]))
    composites.append(("TreeTypeDrop", "Drops the tree type of the dialog and closes", 0,
                       [("RemTreeType", "OBJ_NAME=TREE_TYPE_DROP_PNL"),
                        ("DeleteTreeType", "TREE_TYPE_TABLES=" + TREE_TYPE_TABLES), ("FrameClose", "1")]))
    frames.append(Frame("TREE_TYPE_LIST_FRM", "T_TREE_TYPES", [
        Obj("TREE_TYPE_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="TREE_TYPE", h=300, select_mode=4,
            events=[Event(OPEN, "ClassListLoad")]),
        buttons("TREE_TYPE_BTNS", [
            Field("NEW", TEXT_BUTTON, "B_NEW", events=[details("TREE_TYPE", "TREE_TYPE_NEW", "TREE_TYPE_LBOX")]),
            Field("DROP", TEXT_BUTTON, "B_DROP", events=[details("TREE_TYPE", "TREE_TYPE_DROP", "TREE_TYPE_LBOX")]),
            button("REFRESH", "B_REFRESH", "ClassListLoad", " ", "TREE_TYPE_LBOX"),
            close()], y=310),
    ], w=700, h=360, default_obj="TREE_TYPE_LBOX"))
    frames.append(Frame("TREE_TYPE_NEW", "T_TREE_TYPE_NEW", [
        Obj("TREE_TYPE_NEW_PNL", PANEL, [Field("BASE_TYPE_SUFFIX", title="F_BASE_SUFFIX", length=3),
                                          Field("NEW_TYPE_TITLE", title="F_NEW_TITLE", length=15),
                                          Field("NEW_TYPE_SUFFIX", title="F_NEW_SUFFIX", length=3),
                                          Field("COPY_INFO", title="F_COPY_INFO", length=2, data_type=SHORT)],
            base_class="TREE_TYPE", h=130),
        pkg.ok_cancel(("TREE_TYPE_NEW", Event(SEL, "TreeTypeAdd", " ", "TREE_TYPE_NEW_PNL")), cancel=quit_event, y=140),
    ], modal=1, w=600, h=190, default_obj="TREE_TYPE_NEW_PNL"))
    frames.append(Frame("TREE_TYPE_DROP", "T_TREE_DROP", [
        Obj("TREE_TYPE_DROP_PNL", PANEL, [Field("TYPE_TITLE", title="F_TYPE_TITLE", length=15),
                                           Field("TYPE_SUFFIX", title="F_TYPE_SUFFIX", length=3)],
            base_class="TREE_TYPE", h=70),
        pkg.ok_cancel(("TREE_TYPE_DROP", Event(SEL, "TreeTypeDrop", " ", "TREE_TYPE_DROP_PNL")), cancel=quit_event, y=80),
    ], modal=1, w=600, h=130, default_obj="TREE_TYPE_DROP_PNL"))

    # ---- as-built structures -----------------------------------------------
    # The end-item panel: its field order is the order the as-built methods
    # read by position (project, item, revision, serial, lot, date, levels).
    composites.append(("BuiltBuild", "Builds the as-built tree of a free unit", 0,
                       [("BuiltKeepPanel", " "), ("CheckSerExist", "CLASS=AS_BUILT"), ("FillAsBuiltTbl", FILL_OPTS)]))
    composites.append(("BuiltDelete", "Deletes a unit's as-built tree", 0,
                       [("BuiltKeepPanel", " "), ("DelAsBuiltObj", "CLASS=AS_BUILT,ROOT=Y")]))
    frames.append(Frame("AS_BUILT_ENDITEM", "T_AS_BUILT_END", [
        Obj("AS_BUILT_PRNT_PNL", PANEL, [Field("PROJECT_ID", title="F_PROJECT", length=15),
                                          Field("ITEM_KEY", title="F_ITEM_KEY", length=38),
                                          Field("REVISION", title="F_REVISION", length=6),
                                          Field("SERIAL_NO", title="F_SERIAL_NO", length=30),
                                          Field("LOT_NO", title="F_LOT_NO", length=30),
                                          Field("EFFECTIVE_DATE", title="F_EFF_DATE", length=4, data_type=DATE),
                                          Field("MAX_LVL", title="F_MAX_LVL", length=2, data_type=SHORT)],
            base_class="AS_BUILT", h=220),
        buttons("AS_BUILT_END_BTNS", [
            button("BUILD", "B_BUILD", "BuiltBuild", " ", "AS_BUILT_PRNT_PNL"),
            button("DEL_UNIT", "B_DEL_UNIT", "BuiltDelete", " ", "AS_BUILT_PRNT_PNL"),
            button("NODES", "B_NODES", "FrameDbOpen", "AS_BUILT_LIST_FRM"),
            close()], y=230),
    ], modal=1, w=700, h=280, default_obj="AS_BUILT_PRNT_PNL"))
    frames.append(Frame("AS_BUILT_LIST_FRM", "T_BUILT_NODES", [
        # Item keys, serial and lot numbers as wide as the demo's masks make
        # them (the attributes hold 38 and 30 letters), flags and dates as
        # wide as their titles; the node's two dozen attributes still need
        # more than a screen, the list scrolls for the rest.
        Obj("AS_BUILT_LBOX", LIST, pkg.shown_columns(
            [("PARENT_ITEM", 18), ("PARENT_REVISION", 0), ("CHILD_ITEM", 18), ("CHILD_REVISION", 0),
             ("SERIAL_NO", 14), ("LOT_NO", 14), ("EFFECTIVE_DATE", 0), ("INSPECT_DATE", 0), ("INSPECTOR", 12),
             ("APPROVAL_STATUS", 0), ("FIND_NO", 0), ("REF_TO_LINK", 0), ("DB_REF_TO_LINK", 0), ("QUANTITY", 0),
             ("UNIT_OF_MEASURE", 0), ("ALTERNATE_ITEM", 18), ("ALTERNATE_REV", 0)]) + [Field("*", pkg.LIST_COLUMN)],
            base_class="AS_BUILT", h=300, select_mode=4,
            events=[Event(OPEN, "ClassListLoad"), details("AS_BUILT", "AS_BUILT_NODE", "AS_BUILT_LBOX")]),
        buttons("AS_BUILT_LIST_BTNS", [
            Field("DETAILS", TEXT_BUTTON, "B_DETAILS", events=[details("AS_BUILT", "AS_BUILT_NODE", "AS_BUILT_LBOX")]),
            button("REFRESH", "B_REFRESH", "ClassListLoad", " ", "AS_BUILT_LBOX"),
            close()], y=310),
    ], w=900, h=360, default_obj="AS_BUILT_LBOX"))
    frames.append(Frame("AS_BUILT_NODE", "T_AS_BUILT_NODE", [
        Obj("AS_BUILT_NODE_PNL", PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="AS_BUILT", h=420,
            events=[Event(OPEN, "InitDisplay")]),
        buttons("AS_BUILT_NODE_BTNS", [
            button("SAVE", "B_SAVE", "BuiltSnglUpd", AS_BUILT_OPTS, "AS_BUILT_NODE_PNL"),
            button("FREE_SER", "B_FREE_SER", "SelectFreeSer", "CLASS=AS_BUILT,ROOT=Y", "AS_BUILT_NODE_PNL"),
            button("DEVIATION", "B_DEVIATION", "BuiltDeviation", AS_BUILT_OPTS, "AS_BUILT_NODE_PNL"),
            button("ALTERNATE", "B_ALTERNATE", "BuiltAlternate", AS_BUILT_OPTS, "AS_BUILT_NODE_PNL"),
            close()], y=430, w=680),
    ], modal=1, w=700, h=480, default_obj="AS_BUILT_NODE_PNL"))
    list_button("ITEM_LIST_FRM", Field("AS_BUILT", TEXT_BUTTON, "B_AS_BUILT",
                                       events=[details("AS_BUILT", "AS_BUILT_ENDITEM", "ITEM_LIST")]))

    # ---- copy of a BOM -----------------------------------------------------
    composites.append(("CBomRun", "Copies the BOM and closes", 0, [("CopyBom", " "), ("FrameClose", "1")]))
    composites.append(("CBomMnlLoad", "Lists the first-level children of the copy", 1,
                       [("CBomManulIdInit", " ")]))
    composites.append(("CBomMnlOk", "Keeps the edited target keys and closes", 0,
                       [("CBomManulIdSet", " "), ("FrameClose", "1")]))
    composites.append(("CBomSetupOk", "Keeps the edited copy-BOM setup and closes", 0,
                       [("CBomUnloadSetup", " "), ("FrameClose", "1")]))
    text = lambda fid, title, n: Field(fid, title=title, length=n)  # noqa: E731
    frames.append(Frame("COPY_BOM_FRM", "T_COPY_BOM", [
        Obj("COPY_BOM_PNL", PANEL, [
            Field("ITEM_KEY", title="F_ITEM_KEY", length=38, name="ITEM_KEY", cls="ITEM"),
            Field("REVISION", title="F_REVISION", length=6, name="REVISION", cls="ITEM"),
            text("TRG_PROJECT_ID", "F_TRG_PROJECT", 15), text("AUTHOR", "F_AUTHOR", 30),
            Field("TRG_EFFEC_FROM", title="F_TRG_FROM", length=4, data_type=DATE),
            Field("SRC_EFFEC_DATE", title="F_SRC_DATE", length=4, data_type=DATE),
            text("TRG_ITEM_ID", "F_TRG_ITEM_ID", 38), text("TRG_ITEM_MASK", "F_TRG_ITEM_MASK", 38),
            text("TRG_DOC_MASK", "F_TRG_DOC_MASK", 38), text("TRG_FILE_MASK", "F_TRG_FILE_MASK", 38),
            text("TRG_FOLDER_MASK", "F_TRG_FLDR_MASK", 38), text("TRG_AREA", "F_TRG_AREA", 31)],
            base_class="ITEM", h=330, events=[Event(OPEN, "DetailsInit")]),
        # Carries the manual target keys between the methods (no field of its own is used).
        Obj("CBOM_MNL_ID", PANEL, [Field("CBOM_MNL_NOTE", length=1, access=0)], y=330, h=10),
        buttons("COPY_BOM_BTNS", [
            button("RUN", "B_RUN_COPY", "CBomRun", " ", "COPY_BOM_PNL"),
            button("PROPOSE", "B_PROPOSE", "CopyBomMask", "MASK=TRG_ITEM_MASK,ID=ITEM_KEY,TRG=TRG_ITEM_ID",
                   "COPY_BOM_PNL"),
            button("MANUAL", "B_MANUAL", "FrameDbOpen", "COPY_BOM_MNL", "COPY_BOM_PNL"),
            button("SETUP", "B_SETUP", "FrameDbOpen", "COPY_BOM_SETUP", "COPY_BOM_PNL"),
            close()], y=345, w=680),
    ], modal=1, w=700, h=400, default_obj="COPY_BOM_PNL"))
    frames.append(Frame("COPY_BOM_MNL", "T_COPY_BOM_MNL", [
        Obj("CBOM_MNL_LBOX", LIST, [Field("SRC_ITEM_KEY", title="F_SRC_ITEM", length=38, access=0),
                                     Field("SRC_ITEM_REV", title="F_SRC_REV", length=6, access=0),
                                     Field("TRG_ITEM_KEY", title="F_TRG_ITEM", length=38),
                                     Field("TRG_ITEM_DESC", title="F_TRG_DESC", length=40, access=0)],
            h=260, select_mode=4, events=[Event(OPEN, "CBomMnlLoad")]),
        pkg.ok_cancel(("CBOM_MNL", Event(SEL, "CBomMnlOk", " ", "CBOM_MNL_LBOX")), cancel=quit_event, y=270),
    ], modal=1, w=700, h=320, default_obj="CBOM_MNL_LBOX"))
    setup = [Field(k, title=k, length=2, data_type=SHORT) for k in (
        "CB_LEVELS", "CB_ALL_LEVELS", "CB_CPY_SUBTREE", "CB_DUPLICATE", "CB_NOT_RELEASED", "CB_CPY_FOLDERS",
        "CB_FILE_EXISTS", "CB_MNL_ITM_ID", "CB_TRG_ITM_ID", "CB_TRG_DOC_ID", "CB_TRG_FILE_ID", "CB_TRG_FLDR_ID",
        "CB_LNK_REF_DSGN")]
    pkg.DICTIONARY.update({
        "CB_LEVELS": "Levels", "CB_ALL_LEVELS": "All levels", "CB_CPY_SUBTREE": "Copy the subtree",
        "CB_DUPLICATE": "Duplicates", "CB_NOT_RELEASED": "Unreleased too", "CB_CPY_FOLDERS": "Copy folders",
        "CB_FILE_EXISTS": "When the file exists", "CB_MNL_ITM_ID": "Item keys by hand",
        "CB_TRG_ITM_ID": "Target item keys", "CB_TRG_DOC_ID": "Target document keys",
        "CB_TRG_FILE_ID": "Target file names", "CB_TRG_FLDR_ID": "Target folder keys",
        "CB_LNK_REF_DSGN": "Link reference designators",
    })
    frames.append(Frame("COPY_BOM_SETUP", "T_CBOM_SETUP", [
        Obj("CBOM_SETUP_PNL", PANEL, setup, h=300, events=[Event(OPEN, "CBomLoadSetup")]),
        Obj("DOC_TYPE_LBOX", LIST, [Field("CLASS_ID", title="F_DOC_TYPE", length=32),
                                     Field("VALUE_ID", title="F_COPY_MODE", length=2, data_type=SHORT)],
            y=300, h=120, select_mode=4),
        pkg.ok_cancel(("CBOM_SETUP", Event(SEL, "CBomSetupOk", " ", "CBOM_SETUP_PNL")), cancel=quit_event, y=430),
    ], modal=1, w=700, h=480, default_obj="CBOM_SETUP_PNL"))
    list_button("ITEM_LIST_FRM", Field("COPY_BOM", TEXT_BUTTON, "B_COPY_BOM",
                                       events=[details("ITEM", "COPY_BOM_FRM", "ITEM_LIST")]))

    # ---- tree integrity check and validity report ---------------------------
    frames.append(Frame("INTEGRITY_FRM", "T_INTEGRITY", [
        Obj("INTEGRITY_LBOX", LIST, [
            Field("ERROR_CODE", title="F_ERROR_CODE", length=4, data_type=LONG, access=0),
            Field("CLASS", title="F_CLASS", length=4, access=0),
            Field("PARENT_KEY", title="F_PARENT_KEY", length=38, access=0),
            Field("PARENT_REVISION", title="F_REVISION", length=6, access=0),
            Field("FIND_NO", title="A_FIND_NO", length=4, access=0),
            Field("CHILD_KEY", title="F_CHILD_KEY", length=38, access=0),
            Field("CHILD_REVISION", title="F_REVISION", length=6, access=0),
            Field("CHILD_DESCRIPTION", title="F_LOC_DESCR", length=60, access=0),
            Field("FOUND_CHILD_REVISION", title="F_FOUND_REV", length=6, access=0)],
            h=300, select_mode=4, events=[Event(OPEN, "IntegrityCheck")]),
        buttons("INTEGRITY_BTNS", [close()], y=310),
    ], modal=1, w=900, h=360, default_obj="INTEGRITY_LBOX"))
    for cls in ("ITEM", "DOC"):
        list_button("%s_LIST_FRM" % cls, Field("CHECK_TREE", TEXT_BUTTON, "B_CHECK_TREE",
                                                events=[details(cls, "INTEGRITY_FRM", "%s_LIST" % cls)]))
    list_button("DOC_LIST_FRM", button("VALID_REP", "B_VALID_REP", "DocValidityRep", " ", "DOC_LIST"))

    # ---- part-list links and reference designators --------------------------
    composites.append(("PartListOpen", "Lists the part-list links of the item with their marks", 1,
                       [("SetSelectCurr", " "), ("OwnerRowsLoad", " "),
                        ("RDInitYesNo", "RF_DSGN=REF_DES,LBOX=PART_LIST_LBOX,REFR_FLD=RD_MARK")]))
    # Methods of lists that may still be empty run as group calls.
    composites.append(("RDListLoad", "Loads the designators of the chosen link", 1,
                       [("RDLoadLbox", "RF_DSGN=REF_DES")]))
    composites.append(("RDListSave", "Saves the designators of the chosen link", 1,
                       [("RDSaveDb", "RF_DSGN=REF_DES,REFR_FLD=RD_MARK"), ("FrameClose", "1")]))
    composites.append(("RDRangeOpen", "Opens the range of designators to add", 1,
                       [("FrameDbOpen", "RD_RANGE_FRM")]))
    composites.append(("RDFindOk", "Selects the link of the designator and closes", 0,
                       [("RDFindRD", " "), ("FrameClose", "1")]))
    composites.append(("RDRangeOk", "Adds the range and closes", 0, [("RDAddRange", "CLOSE=1"), ("FrameClose", "1")]))
    frames.append(Frame("PART_LIST_FRM", "T_PART_LIST", [
        Obj("PART_LIST_LBOX", LIST, [Field("*", pkg.LIST_COLUMN), Field("RD_MARK", title="F_RD_MARK", length=3, access=0)],
            base_class="ITEM_PS_DEF", h=300, select_mode=4, events=[Event(OPEN, "PartListOpen")]),
        buttons("PART_LIST_BTNS", [
            button("DESIGNATORS", "B_DESIGNATORS", "RDLoadFrm", "FRAME=RD_FRM," + RD_OPTS, "PART_LIST_LBOX"),
            button("FIND", "B_FIND", "RDFindLoad", "FRAME=RD_FIND_FRM," + RD_OPTS, "PART_LIST_LBOX"),
            close()], y=310),
    ], modal=1, w=900, h=360, default_obj="PART_LIST_LBOX"))
    frames.append(Frame("RD_FRM", "T_RD", [
        Obj("RD_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="REF_DES_DEF", h=260, select_mode=4,
            events=[Event(OPEN, "RDListLoad")]),
        buttons("RD_BTNS", [
            button("ADD_RANGE", "B_ADD_RANGE", "RDRangeOpen", " ", "RD_LBOX"),
            button("REMOVE", "B_REMOVE", "ClearSelected", " ", "RD_LBOX"),
            button("SAVE", "B_SAVE", "RDListSave", " ", "RD_LBOX"),
            close()], y=270),
    ], modal=1, w=800, h=320, default_obj="RD_LBOX"))
    frames.append(Frame("RD_RANGE_FRM", "T_RD_RANGE", [
        Obj("RD_RANGE_PNL", PANEL, [Field("DESGN_KEY", title="F_DESGN_KEY", length=16),
                                     Field("RD_FROM", title="F_RD_FROM", length=2, data_type=SHORT),
                                     Field("RD_THRU", title="F_RD_THRU", length=2, data_type=SHORT),
                                     Field("DESIGNATION_LOAD", title="F_RD_LOAD", length=2, data_type=SHORT),
                                     Field("DESIGNATION_SIDE", title="F_RD_SIDE", length=2, data_type=SHORT),
                                     Field("QUANTITY", title="F_QUANTITY", length=8, data_type=DOUBLE)], h=190),
        pkg.ok_cancel(("RD_RANGE", Event(SEL, "RDRangeOk", " ", "RD_RANGE_PNL")), cancel=quit_event, y=200),
    ], modal=1, w=600, h=250, default_obj="RD_RANGE_PNL"))
    frames.append(Frame("RD_FIND_FRM", "T_RD_FIND", [
        # The find frames share their title object (GENERIC_FIND_FRM's).
        Obj("FIND_TITLE", PANEL, [Field("FIND_TITLE", pkg.TITLE, "T_FIND", length=60, access=0)], h=30),
        Obj("FIND_RD_ATTR", PANEL, [Field("DESGN_KEY", length=20, access=0)], y=30, h=30),
        Obj("RD_FIND_PNL", PANEL, [Field("SAMPLE", title="F_SAMPLE", length=16)], y=60, h=40),
        pkg.ok_cancel(("RD_FIND", Event(SEL, "RDFindOk", " ", "RD_FIND_PNL")), cancel=quit_event, y=110),
    ], modal=1, w=600, h=160, default_obj="RD_FIND_PNL"))
    list_button("ITEM_LIST_FRM", Field("PART_LIST", TEXT_BUTTON, "B_PART_LIST",
                                       events=[details("ITEM", "PART_LIST_FRM", "ITEM_LIST", "," + PART_LIST_OPTS)]))

    # ---- life cycles -------------------------------------------------------
    composites.append(("OwnerListOpen", "Lists the rows that refer to the chosen object", 1,
                       [("SetSelectCurr", " "), ("OwnerRowsLoad", " ")]))
    composites.append(("LifeSaveOk", "Saves the lines of the life cycle and closes", 1,
                       [("LifeSaveLink", " "), ("FrameClose", "1")]))
    composites.append(("ListAddLine", "Appends an empty line to the list", 1, [("AddEmptyRow", " ")]))
    frames.append(Frame("LF_CYC_LIST_FRM", "T_LIFE_CYCLES", [
        Obj("LF_CYC_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="LF_CYC_ASGN", h=300, select_mode=4,
            events=[Event(OPEN, "ClassListLoad")]),
        buttons("LF_CYC_BTNS", [
            Field("LINES", TEXT_BUTTON, "B_LINES", events=[details("LF_CYC_WF_STS", "LF_CYC_LINES", "LF_CYC_LBOX")]),
            button("REFRESH", "B_REFRESH", "ClassListLoad", " ", "LF_CYC_LBOX"),
            close()], y=310),
    ], w=700, h=360, default_obj="LF_CYC_LBOX"))
    frames.append(Frame("LF_CYC_LINES", "T_LIFE_LINES", [
        Obj("LF_CYC_LINES_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="LF_CYC_WF_STS", h=300, select_mode=4,
            events=[Event(OPEN, "OwnerListOpen")]),
        buttons("LF_CYC_LINES_BTNS", [
            button("ADD_LINE", "B_ADD_LINE", "ListAddLine", " ", "LF_CYC_LINES_LBOX"),
            button("UP", "B_UP", "MoveUp", " ", "LF_CYC_LINES_LBOX"),
            button("DOWN", "B_DOWN", "MoveDown", " ", "LF_CYC_LINES_LBOX"),
            button("REMOVE", "B_REMOVE", "ClearSelected", " ", "LF_CYC_LINES_LBOX"),
            button("SAVE", "B_SAVE", "LifeSaveOk", " ", "LF_CYC_LINES_LBOX"),
            close()], y=310, w=680),
    ], modal=1, w=700, h=360, default_obj="LF_CYC_LINES_LBOX"))

    # ---- storage tree ------------------------------------------------------
    composites.append(("StorDown", "Storage tree: into the chosen place", 0,
                       [("StorNextLev", " "), ("StorChildLoad", " ")]))
    composites.append(("StorUp", "Storage tree: one level up", 0, [("StorPrevLev", " "), ("StorChildLoad", " ")]))
    place = lambda: [Field("STORAGE_ID", title="F_STORAGE_ID", length=10, access=0),  # noqa: E731
                     Field("STORAGE_NAME", title="F_STORAGE_NAME", length=60, access=0),
                     Field("PARENT_ID", title="F_PARENT_ID", length=10, access=0)]
    frames.append(Frame("STORTREE_FRM", "T_STORAGE", [
        # The lists across the window, as wide as a class list.
        Obj("STORTREE_ANCEST", LIST, place(), w=pkg.LIST_W, h=90, select_mode=4),
        # The place shown: its three fields, one row of 30 each.
        Obj("STORTREE_PARENT", PANEL, place(), y=90, h=100),
        Obj("STORTREE_CHILD", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="STORTREE", y=190, w=pkg.LIST_W, h=200,
            select_mode=4, events=[Event(OPEN, "StorChildLoad")]),
        buttons("STORTREE_BTNS", [
            button("DOWN", "B_LEVEL_DOWN", "StorDown", " ", "STORTREE_CHILD"),
            button("UP", "B_LEVEL_UP", "StorUp", " ", "STORTREE_CHILD"),
            close()], y=400),
    ], w=800, h=450, default_obj="STORTREE_CHILD"))

    # ---- locations ---------------------------------------------------------
    composites.append(("LocationAddOk", "Stores the new location inside its parent", 0,
                       [("LOCRFullName", " "), ("InsertObjectDB", "LNK_CL=LOC_LOC")]))
    frames.append(Frame("LOCATION_LIST_FRM", "T_LOCATIONS", [
        Obj("LOCATION_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="LOCATION", h=300, select_mode=4,
            events=[Event(OPEN, "ClassListLoad")]),
        buttons("LOCATION_BTNS", [
            Field("ADD_INSIDE", TEXT_BUTTON, "B_ADD_INSIDE",
                  events=[details("LOCATION", "LOCATION_SUB_ADD", "LOCATION_LBOX", ",LNK_CL=LOC_LOC")]),
            Field("WHERE", TEXT_BUTTON, "B_WHERE",
                  events=[details("LOCATION", "LOCATION_WHERE", "LOCATION_LBOX", "," + WHERE_OPTS)]),
            button("DELETE", "B_DELETE", "DeleteObjDB", "CLOSE=0", "LOCATION_LBOX"),
            button("REFRESH", "B_REFRESH", "ClassListLoad", " ", "LOCATION_LBOX"),
            close()], y=310, w=680),
    ], w=800, h=360, default_obj="LOCATION_LBOX"))
    frames.append(Frame("LOCATION_SUB_ADD", "T_LOCATION_ADD", [
        # LOCATION_ID comes first: it holds the parent's identifier, read-only.
        Obj("LOCATION_SUB_PNL", PANEL, [
            Field("LOCATION_ID", title="F_LOCATION_ID", length=40, name="LOCATION_ID", cls="LOCATION"),
            Field("PARTIAL", title="F_PARTIAL", length=32, name="PARTIAL", cls="LOCATION"),
            Field("LOC_DESCRIPTION", title="F_LOC_DESCR", length=60, name="LOC_DESCRIPTION", cls="LOCATION"),
            Field("ITEM_KEY", title="F_ITEM_KEY", length=38, name="ITEM_KEY", cls="LOCATION"),
            Field("REVISION", title="F_REVISION", length=6, name="REVISION", cls="LOCATION")],
            base_class="LOCATION", h=180, events=[Event(OPEN, "LOCRLocInitAdd")]),
        buttons("LOCATION_SUB_BTNS", [
            button("FULL_NAME", "B_FULL_NAME", "LOCRFullName", " ", "LOCATION_SUB_PNL"),
            button("OK", "B_OK", "LocationAddOk", " ", "LOCATION_SUB_PNL"),
            button("CANCEL", "B_CANCEL", "FrameQuit")], y=190),
    ], modal=1, w=700, h=240, default_obj="LOCATION_SUB_PNL"))
    frames.append(Frame("LOCATION_WHERE", "T_WHERE", [
        Obj("LOCATION_WHERE_LBOX", LIST, [
            Field("LOCATION_ID", title="F_LOCATION_ID", length=40, name="LOCATION_ID", cls="LOCATION", access=0),
            Field("LOC_DESCRIPTION", title="F_LOC_DESCR", length=60, name="LOC_DESCRIPTION", cls="LOCATION",
                  access=0)],
            base_class="LOCATION", h=200, select_mode=4, events=[Event(OPEN, "LOCRWhereLoc")]),
        buttons("LOCATION_WHERE_BTNS", [close()], y=210),
    ], modal=1, w=700, h=260, default_obj="LOCATION_WHERE_LBOX"))

    # ---- dataset file methods ----------------------------------------------
    composites.append(("DsetCheckEntry", "Validates the dataset file entry of the panel", 0,
                       [("AnalizeFro", " "), ("DsetValidate", " ")]))
    composites.append(("DsetCopyOk", "Copies the dataset's file and closes", 0,
                       [("CopyFile", " "), ("FrameClose", "1")]))
    for fr in frames:
        if fr.id == "DATASET_ADD":
            fr.objects.insert(1, buttons("DATASET_FILE_BTNS", [
                button("FILE_NAME", "B_FILE_NAME", "SetFileName", "FILE_FIELD=DSET_NAME", "DATASET_ADD_PNL"),
                button("VALIDATE", "B_VALIDATE", "DsetCheckEntry", " ", "DATASET_ADD_PNL")], y=475))
            fr.h += 45
    frames.append(Frame("DATASET_COPY_FILE", "T_DSET_COPY", [
        Obj("DSET_FCOPY_PNL", PANEL, [
            Field("AREA_KEY", title="F_AREA_KEY", length=31, name="AREA_KEY", cls="DATASET"),
            Field("DSET_NAME", title="F_DSET_NAME", length=60, name="DSET_NAME", cls="DATASET")],
            base_class="DATASET", h=70, events=[Event(OPEN, "InitDisplay")]),
        pkg.ok_cancel(("DSET_FCOPY", Event(SEL, "DsetCopyOk", " ", "DSET_FCOPY_PNL")), cancel=quit_event, y=80),
    ], modal=1, w=600, h=130, default_obj="DSET_FCOPY_PNL"))
    list_button("DATASET_LIST_FRM", button("TO_WORK", "B_TO_WORK", "CopyFileWork", " ", "DATASET_LIST"))
    list_button("DATASET_LIST_FRM", Field("COPY_FILE", TEXT_BUTTON, "B_COPY_FILE",
                                          events=[details("DATASET", "DATASET_COPY_FILE", "DATASET_LIST")]))
    list_button("DATASET_LIST_FRM", button("TO_CONTROL", "B_TO_CONTROL", "CopyFileControl", " ", "DATASET_LIST"))
    # A document's datasets (its DOC_DATASET links); a link's file into the
    # pre-release area of the document's engineering order.
    frames.append(Frame("DOC_DSET_FRM", "T_DOC_DSETS", [
        Obj("DOC_DSET_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="DOC_DATASET", h=300, select_mode=4,
            events=[Event(OPEN, "OwnerListOpen")]),
        buttons("DOC_DSET_BTNS", [
            Field("DETAILS", TEXT_BUTTON, "B_DETAILS",
                  events=[details("DOC_DATASET", "DOC_DSET_DETAILS", "DOC_DSET_LBOX")]),
            close()], y=310),
    ], modal=1, w=800, h=360, default_obj="DOC_DSET_LBOX"))
    frames.append(Frame("DOC_DSET_DETAILS", "T_DOC_DSET", [
        Obj("DOC_DSET_PNL", PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="DOC_DATASET", h=200,
            events=[Event(OPEN, "InitDisplay")]),
        buttons("DOC_DSET_DETAILS_BTNS", [
            button("TO_PRE", "B_TO_PRE", "DsetFileToPre", " ", "DOC_DSET_PNL"),
            close()], y=210),
    ], modal=1, w=700, h=260, default_obj="DOC_DSET_PNL"))
    # The document's datasets in its link frame (their own keys and revisions):
    # the chosen ones back from the pre-release area into their original areas.
    list_button("DDL_LNK", button("FROM_PRE", "B_FROM_PRE", "DsetFileFromPre", DSET_FROM_PRE_OPTS, "DDL_LIST"))
    list_button("DOC_LIST_FRM", Field("DATASETS", TEXT_BUTTON, "B_DATASETS",
                                      events=[details("DOC", "DOC_DSET_FRM", "DOC_LIST")]))

    # ---- the Structure menu ------------------------------------------------
    pkg.MENUS["STRUCT_MENU"] = "M_STRUCTURE"
    for mid, title, frame in (("M_TREE_TYPES", "M_TREE_TYPES", "TREE_TYPE_LIST_FRM"),
                              ("M_AS_BUILT", "M_AS_BUILT", "AS_BUILT_LIST_FRM"),
                              ("M_LIFE_CYCLES", "M_LIFE_CYCLES", "LF_CYC_LIST_FRM"),
                              ("M_STORAGE", "M_STORAGE", "STORTREE_FRM"),
                              ("M_LOCATIONS", "M_LOCATIONS", "LOCATION_LIST_FRM")):
        pkg.MENU.append(MenuEntry(mid, title, "FrameDbOpen", frame, menu="STRUCT_MENU"))
