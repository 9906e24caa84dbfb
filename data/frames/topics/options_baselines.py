"""Frames of generic-item options and tags, baselines, item obsolescence and
the validity check: buttons on the item and document lists, the option rows
of a generic item with their candidate list, the browser of option tags, and
the baseline frames under a pull-down of their own."""

# The live document structure a baseline copies, and where its links go.
BASELINE_SAVE = ("LINK_CLASS=BASELINE_TREE,LBOX_NAME=BASE_TOP_DOCS,LINK_FRO=BASELINE_PNL,LINK_ID=BASELINE_ID,"
                 "FROM_CLASS=DOC_PS")
TAG_CLASSES = "ITEM_TREE=ITEM_PS_DEF,TAG_TREE=TAG_PS_DEF,GEN_OPTION_CLASS=GENERIC_OPTION"


def add(pkg):
    Frame, Obj, Field, Event, MenuEntry = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event, pkg.MenuEntry
    PANEL, LIST, BUTTONS, TEXT_BUTTON, TEXT_EDIT = pkg.PANEL, pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON, pkg.TEXT_EDIT
    SELECT, OPEN = pkg.EV_SELECT, pkg.EV_OPEN
    BROWSER = pkg.BROWSER

    frame = pkg.frame

    def buttons_of(fid):
        return pkg.buttons_of(frame(fid))

    close = pkg.close_button

    # -- the item and document lists: obsolete switch, validity check, options
    items = buttons_of("ITEM_LIST_FRM")
    items.fields[-1:-1] = [
        Field("OBSOLETE", TEXT_BUTTON, "B_OBSOLETE", events=[Event(
            SELECT, "ObsoleteItem", "ITEM_KEY=&FRO.ITEM_KEY,REVISION=&FRO.REVISION,OBSOLETE=&FRO.GENERIC",
            "ITEM_LIST")]),
        Field("VALIDITY", TEXT_BUTTON, "B_VALIDITY", events=[Event(
            SELECT, "CheckValidation", "ITEM_KEY=&FRO.ITEM_KEY,REVISION=&FRO.REVISION,ITEM_NAME=&FRO.ITEM_NAME",
            "ITEM_LIST")]),
        Field("OPTIONS", TEXT_BUTTON, "B_OPTIONS", events=[Event(SELECT, "OptnOpen", " ", "ITEM_LIST")]),
        Field("OPT_TAGS", TEXT_BUTTON, "B_OPT_TAGS", events=[Event(
            SELECT, "DetailsFrame", "CLASS=ITEM,FRAME=OPTION_TAG_BRW", "ITEM_LIST")]),
    ]
    docs = buttons_of("DOC_LIST_FRM")
    docs.fields[-1:-1] = [
        Field("VALIDITY", TEXT_BUTTON, "B_VALIDITY", events=[Event(
            SELECT, "CheckValidation", "CLASS=DOC,DOC_KEY=&FRO.DOC_KEY,REVISION=&FRO.REVISION,DOC_NAME=&FRO.DOC_NAME",
            "DOC_LIST")]),
    ]

    # -- the option rows of the generic item chosen in the item list
    pkg.COMPOSITES.append(("OptnOpen", "Opens the options of a generic item", 0, [
        ("OPTNChkGen", "CLASS_ID=ITEM"),
        ("DetailsFrame", "CLASS=GENERIC_OPTION,FRAME=GENERIC_OPTION_FRM,MODAL")]))
    link = "LNK_CL=GENERIC_OPTION,TRG=M2,SRC=M1"
    pkg.FRAMES.append(Frame("GENERIC_OPTION_FRM", "T_OPTIONS", [
        Obj("OPTN_LIST", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="GENERIC_OPTION", h=300, select_mode=4,
            events=[Event(OPEN, "OptnListInit")]),
        Obj("OPTN_BTNS", BUTTONS, [
            Field("ADD", TEXT_BUTTON, "B_ADD", events=[Event(
                SELECT, "DetailsFrame", "CLASS=ITEM,FRAME=OPTION_ADD_FRM,MODAL", "OPTN_LIST")]),
            Field("DELETE", TEXT_BUTTON, "B_DEL_SEL", events=[Event(SELECT, "OPTNDelete", link, "OPTN_LIST")]),
            Field("REFRESH", TEXT_BUTTON, "B_REFRESH", events=[Event(SELECT, "ClassListLoad", " ", "OPTN_LIST")]),
            close(),
        ], y=310, h=40),
    ], w=900, h=360, default_obj="OPTN_LIST"))
    pkg.COMPOSITES.append(("OptnListInit", "The generic item as current object, its option rows", 0, [
        ("SetSelectCurr", " "), ("ClassListLoad", " ")]))
    # Candidate option items: the chosen ones are stored under every tag ("*").
    pkg.FRAMES.append(Frame("OPTION_ADD_FRM", "T_OPTION_ADD", [
        Obj("OPTN_CAND", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="ITEM", h=300, select_mode=4,
            events=[Event(OPEN, "ClassListLoad")]),
        pkg.ok_cancel(("OPTN_CAND", Event(SELECT, "OPTNAdd", link + ",SET_FLD=OPTION_TAG=*", "OPTN_CAND")),
                      y=310),
    ], modal=1, w=900, h=360, default_obj="OPTN_CAND"))

    # -- option tags along the structure of an item
    tag_opts = "TAG_OBJ=TAG_PANEL,TAG_FLD=TAG_VALUE," + TAG_CLASSES
    pkg.FRAMES.append(Frame("OPTION_TAG_BRW", "T_OPTION_TAGS", [
        Obj("TAG_PANEL", PANEL, [
            Field("TAG_VALUE", TEXT_EDIT, "F_TAG", length=15, events=[Event(pkg.EV_ACTIVATE, "ChangeTag", TAG_CLASSES,
                                                                            "OPTN_BROWS")])], h=40),
        Obj("OPTN_BROWS", BROWSER, [Field("*", pkg.LIST_COLUMN)], base_class="ITEM", y=40, h=300),
        Obj("TAG_BTNS", BUTTONS, [
            Field("GET_OPTION", TEXT_BUTTON, "B_GET_OPTION", events=[Event(SELECT, "GetOption", tag_opts,
                                                                           "OPTN_BROWS")]),
            Field("SET_TAG", TEXT_BUTTON, "B_SET_TAG", events=[Event(SELECT, "SetSubTag", tag_opts, "OPTN_BROWS")]),
            Field("DEL_TAG", TEXT_BUTTON, "B_DEL_TAG", events=[Event(
                SELECT, "OPTNDelTag", "FRM_OBJ=TAG_PANEL,FRM_FLD=TAG_VALUE,BROWS_OBJ=OPTN_BROWS,TAG_TREE=TAG_PS_DEF,"
                "GEN_OPTION_CLASS=GENERIC_OPTION", "TAG_PANEL")]),
            close(),
        ], y=350, h=40),
    ], w=900, h=400, default_obj="OPTN_BROWS"))

    # -- baselines
    pkg.FRAMES.append(Frame("BASELINE_LIST_FRM", "T_BASELINES", [
        Obj("BASELINE_LIST", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="BASELINE", h=300, select_mode=4,
            events=[Event(OPEN, "ClassListLoad")]),
        Obj("BASELINE_LIST_BTNS", BUTTONS, [
            Field("ADD", TEXT_BUTTON, "B_NEW_BASELINE", events=[Event(
                SELECT, "DetailsFrame", "CLASS=BASELINE,FRAME=BASELINE_ADD,MODAL,MODE=2", "BASELINE_LIST")]),
            Field("DOCS", TEXT_BUTTON, "B_BASE_DOCS", events=[Event(
                SELECT, "DetailsFrame", "CLASS=DOC,FRAME=BASELINE_DOCS,MODAL", "BASELINE_LIST")]),
            Field("REFRESH", TEXT_BUTTON, "B_REFRESH", events=[Event(SELECT, "ClassListLoad", " ",
                                                                     "BASELINE_LIST")]),
            close(),
        ], y=310, h=40),
    ], w=900, h=360, default_obj="BASELINE_LIST"))
    # A new baseline: its identifier, description and date, the top documents
    # (taken from a list of documents in effect at the date), saved with the
    # structure below them.
    pkg.FRAMES.append(Frame("BASELINE_ADD", "T_NEW_BASELINE", [
        Obj("BASELINE_PNL", PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="BASELINE", h=100,
            events=[Event(OPEN, "InitDateCurrent")]),
        Obj("BASE_TOP_DOCS", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="DOC", y=110, h=200, select_mode=4),
        Obj("BASELINE_ADD_BTNS", BUTTONS, [
            Field("TOP_DOCS", TEXT_BUTTON, "B_TOP_DOCS", events=[Event(
                SELECT, "DetailsFrame", "CLASS=DOC,FRAME=BASELINE_DOC_SLCT,MODAL", "BASELINE_PNL")]),
            Field("SAVE", TEXT_BUTTON, "B_SAVE", events=[Event(SELECT, "BaseSave", " ", "BASELINE_PNL")]),
            Field("CANCEL", TEXT_BUTTON, "B_CANCEL", events=[Event(SELECT, "FrameClose", "0")]),
        ], y=320, h=40),
    ], modal=1, w=900, h=370, default_obj="BASELINE_PNL"))
    pkg.COMPOSITES.append(("BaseSave", "Saves the baseline and closes", 0, [
        ("BASESaveBsln", BASELINE_SAVE), ("FrameClose", "1")]))
    pkg.FRAMES.append(Frame("BASELINE_DOC_SLCT", "T_BASE_DOC_SLCT", [
        Obj("BASE_DOC_CAND", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="DOC", h=300, select_mode=4,
            events=[Event(OPEN, "BaseCandInit")]),
        Obj("BASE_DOC_BTNS", BUTTONS, [
            Field("TAKE", TEXT_BUTTON, "B_TAKE", events=[Event(SELECT, "BaseTakeDoc", " ", "BASE_DOC_CAND")]),
            close(),
        ], y=310, h=40),
    ], modal=1, w=900, h=360, default_obj="BASE_DOC_CAND"))
    pkg.COMPOSITES.append(("BaseCandInit", "Documents in effect at the baseline date", 0, [
        ("BASEAddPrepare", "FRM_OBJ=BASELINE_PNL,FRM_FLD=CREATE_DATE"), ("ClassListLoad", " ")]))
    pkg.COMPOSITES.append(("BaseTakeDoc", "A released document as a top document of the baseline", 0, [
        ("BLCheckStatus", " "), ("BASEUpdMaintScr", "TO=BASE_TOP_DOCS")]))
    # The documents of the chosen baseline.
    pkg.FRAMES.append(Frame("BASELINE_DOCS", "T_BASE_DOCS", [
        Obj("BASE_DOCS", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="DOC", h=300, select_mode=4,
            events=[Event(OPEN, "BaseDocsInit")]),
        # After the list made the baseline current: its designation on top.
        Obj("BASE_DOCS_HEAD", PANEL, [Field("DSGN_FLD", TEXT_EDIT, "F_BASELINE", length=80, access=0)], y=310, h=30,
            events=[Event(OPEN, "BASEInitTitle")]),
        Obj("BASE_DOCS_BTNS", BUTTONS, [close()], y=340, h=40),
    ], w=900, h=390, default_obj="BASE_DOCS"))
    pkg.COMPOSITES.append(("BaseDocsInit", "The documents of the chosen baseline", 0, [
        ("BASEInitMeth", "LINK_CLASS=BASELINE_TREE,TRG=DOC"), ("ClassListLoad", " ")]))

    pkg.MENUS["STRUCT_MENU"] = "M_STRUCTURE"
    pkg.MENU.append(MenuEntry("M_BASELINES", "L_BASELINES", "FrameDbOpen", "BASELINE_LIST_FRM",
                              menu="STRUCT_MENU"))

    pkg.DICTIONARY.update({
        "B_OBSOLETE": "Obsolete / active",
        "B_VALIDITY": "Check validity",
        "B_OPTIONS": "Options",
        "B_OPT_TAGS": "Option tags",
        "B_GET_OPTION": "Choose options",
        "B_SET_TAG": "Set tag",
        "B_DEL_TAG": "Delete tag",
        "B_NEW_BASELINE": "New baseline",
        "B_BASE_DOCS": "Documents",
        "B_TOP_DOCS": "Top documents",
        "B_TAKE": "Take",
        "F_TAG": "Tag",
        "F_BASELINE": "Baseline",
        "T_OPTIONS": "Options of the generic item",
        "T_OPTION_ADD": "Option items",
        "T_OPTION_TAGS": "Option tags",
        "T_BASELINES": "Baselines",
        "T_NEW_BASELINE": "New baseline",
        "T_BASE_DOC_SLCT": "Documents in effect at the baseline date",
        "T_BASE_DOCS": "Documents of the baseline",
        "L_BASELINES": "Baselines",
        "M_STRUCTURE": "Structure",
    })
