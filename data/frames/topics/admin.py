"""Administration: the ADM_MENU pull-down of MAIN_MENU and the frames it
reaches (setup preferences per project, user and class; identifier masks with
the mask test; class attribute defaults; user-defined code types; personal
default values; keywords; field option rules; method rows; dictionary texts).

Every entry of the pull-down runs AdmFrameOpen, which opens its frame only
for a user of the administrator type (7) and refuses anybody else with
E-2123-COMM-ADMIN_ONLY. The frames below are reached only through it.
"""


def add(pkg):
    Frame, Obj, Field, Event, MenuEntry = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event, pkg.MenuEntry
    PANEL, LIST, BUTTONS, BUTTON = pkg.PANEL, pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON
    SELECT, OPEN, ACTIVATE = pkg.EV_SELECT, pkg.EV_OPEN, pkg.EV_ACTIVATE
    SHORT = 1  # data type of a short field
    SHORT_TYPE = 3  # a two-byte number (core/types.h)

    pkg.MENUS["ADM_MENU"] = "M_ADMIN"

    def entry(eid, title, frame, extra=""):
        pkg.MENU.append(MenuEntry(eid, title, "AdmFrameOpen", "FRAME=%s%s" % (frame, extra), menu="ADM_MENU"))

    button, close = pkg.button, pkg.close_button

    def opener(frame, extra="", target=" "):
        return Event(SELECT, "FrameDbOpenPrm", "FRAME=%s,MODAL%s" % (frame, extra), target)

    def details(cls, frame, target, mode=None):
        opts = "CLASS=%s,FRAME=%s,MODAL" % (cls, frame) + (",MODE=%d" % mode if mode is not None else "")
        return Event(SELECT, "DetailsFrame", opts, target)

    # --- Setup preferences of a project and user, per class -----------------
    prefs = ["DEFAULT_OPTION_SIGN", "SYS_GEN_VALUES_SIGN", "DELETE_SIGN", "EFFE_MODE", "CONSIST_MODE",
             "UDTP_TEMPLATE", "TREE_LEVELS_NUM", "CONNECT_ERP"]
    per_class = ["DEFAULT_OPTION_SIGN", "SYS_GEN_VALUES_SIGN", "DELETE_SIGN", "EFFE_MODE"]

    pref_keys = {"DEFAULT_OPTION_SIGN": "P_DFLT_SIGN", "SYS_GEN_VALUES_SIGN": "P_KEYS_MASK",
                 "DELETE_SIGN": "P_DEL_SIGN", "EFFE_MODE": "P_EFFE_MODE", "CONSIST_MODE": "P_CONSIST",
                 "UDTP_TEMPLATE": "P_UDTP_TEMPL", "TREE_LEVELS_NUM": "P_TREE_LEVELS",
                 "CONNECT_ERP": "P_CONNECT_ERP"}

    # The coded preferences show their values by the words of a code table
    # of the base data (the setup keeps the numbers); a blank word leaves
    # the preference unset. The others are typed.
    pref_words = {"DEFAULT_OPTION_SIGN": "SETUP_DFLT_SIGN", "SYS_GEN_VALUES_SIGN": "SETUP_KEYS_SIGN",
                  "DELETE_SIGN": "SETUP_DEL_SIGN", "EFFE_MODE": "SETUP_EFFE_MODE", "CONSIST_MODE": "SETUP_CONSIST"}

    def pref_field(name):
        events = []
        if name in per_class:  # opens the per-class values of the preference
            # Any class of the catalogue can be given a value of its own.
            events = [opener("ADM_SETCLS_FRM", ",PREF_VALUE=%s,SLCT_FRM_OBJ=%s_LBOX,NO_DUPS" % (name, name),
                             "SETUP_PNL")]
            events[0].type = ACTIVATE
        if name in pref_words:
            events.append(Event(SELECT, "FillCBox", "FUNCTION=SetupPrefWords", "SETUP_PNL"))
            return Field(name, pkg.KINDS["FRM_FLD_COMBO_BOX"], title=pref_keys[name], length=2, shown=32,
                         ref_type=pref_words[name], events=events)
        return Field(name, title=pref_keys[name], length=32, events=events)

    objects = [
        Obj("SETUP_USR", PANEL, [Field("PROJECT_ID", title="F_PROJECT", length=15),
                                 Field("USER_NAME", title="F_USER", length=20)], w=850, h=70),
        # Both columns of each list below show whole, two lists side by side;
        # the panel holds every preference without scrolling (a row of 30 each).
        Obj("SETUP_PNL", PANEL, [pref_field(p) for p in prefs], y=75, w=850, h=30 * len(prefs) + 20,
            events=[Event(OPEN, "FillSetup", "USR_OBJ=SETUP_USR,QUIET")]),
    ]
    # Each list names its classes by their titles; the class id the save
    # stores stays in the row, hidden.
    for n, p in enumerate(per_class):
        objects.append(Obj("%s_LBOX" % p, LIST, [Field("CLASS_ID", title="F_SET_CLASS", length=32, visible=0),
                                                  Field("CLASS_NAME", title="F_SET_CLASS", length=40, shown=24, access=0),
                                                  Field("VALUE_ID", title=pref_keys[p], length=2, shown=32,
                                                        data_type=SHORT_TYPE, ref_type=pref_words[p])],
                           title=pref_keys[p], x=(n % 2) * 430, y=345 + (n // 2) * 130, w=420, h=120))
    objects.append(Obj("SETUP_BTNS", BUTTONS, [
        button("LOAD", "B_LOAD", "AdmSetupLoad", " ", "SETUP_PNL"),
        button("SAVE", "B_SAVE", "SaveContempInfo", " ", "SETUP_PNL"),
        close()], y=605, h=40))
    pkg.FRAMES.append(Frame("ADM_SETUP_FRM", "T_ADM_SETUP", objects, w=860, h=655, default_obj="SETUP_PNL"))
    pkg.COMPOSITES.append(("AdmSetupLoad", "Preferences of the typed project and user", 0,
                           [("AnalizeFro", "FRM_OBJ=SETUP_USR"),
                            ("FillSetup", "USR_OBJ=SETUP_USR")]))
    pkg.FRAMES.append(Frame("ADM_SETCLS_FRM", "T_ADM_SETUP_CLS", [
        Obj("SETUP_CLS_LBOX", LIST, [Field("CLASS_ID", length=32), Field("CLASS_NAME", length=40),
                                     Field("VALUE_ID", length=32)], h=250, select_mode=5,
            events=[Event(OPEN, "FillClassSetup")]),
        Obj("SETUP_CLS_BTNS", BUTTONS, [
            button("ADD", "B_ADD", "AddClass", " ", "SETUP_CLS_LBOX"),
            button("DELETE", "B_DELETE", "DelClass", " ", "SETUP_CLS_LBOX"),
            button("OK", "B_OK", "AdmClassSetupOk", " ", "SETUP_CLS_LBOX"),
            button("CANCEL", "B_CANCEL", "FrameClose", "0")], y=260, h=40),
    ], modal=1, w=600, h=310, default_obj="SETUP_CLS_LBOX"))
    pkg.COMPOSITES.append(("AdmClassSetupOk", "Per-class values back into the setup frame", 1,
                           [("GetClassSetup", " "), ("FrameClose", "1")]))
    entry("M_ADM_SETUP", "M_ADM_SETUP", "ADM_SETUP_FRM")

    # --- Identifier masks -----------------------------------------------------
    mask_buttons = [button("ALPHABET", "B_ALPHABET", "MskAlpFullSet", " ", "MASK_PNL"),
                    button("TEST", "B_TEST", "MskTest", "DSP_TEST=1", "MASK_PNL")]
    mask_panel = [Field("*", pkg.LIST_COLUMN), Field("TEST_MASK", title="F_TEST_MASK", length=60, access=0)]
    mask_columns = pkg.shown_columns(
        [("MASK_ID", 10), ("DEFAULT_SIGN", 0), ("READY_FLAG", 0), ("CLASS_NAME", 18), ("PRIMARY_SIGN", 0),
         ("KEY_NAME", 16), ("KEY_LENGTH", 0), ("MASK", 12), ("ALP_MASK", 4), ("MIN_MASK", 4), ("MAX_MASK", 4),
         ("USER_MAX_MASK", 4), ("CURRENT_KEY", 4), ("REF_MASK_ID", 4)])
    for f in mask_columns:
        if f.id == "CLASS_NAME":
            f.visible = 0
    # Beside the highest mask, so that every column up to it shows without
    # scrolling.
    at = next(i for i, f in enumerate(mask_columns) if f.id == "USER_MAX_MASK") + 1
    mask_columns.insert(at, Field("CLASS_TIT", title="F_SET_CLASS", length=40, shown=24, access=0))
    mask_columns.append(Field("*", pkg.LIST_COLUMN))
    pkg.COMPOSITES.append(("AdmMaskListLoad", "Lists the masks, each class by its title", 1,
                           [("ClassListLoad", " "), ("AdmClassTitles", "FROM=CLASS_NAME,TO=CLASS_TIT")]))
    # The masks of a chosen class and key, each class by its title too.
    pkg.COMPOSITES.append(("AdmMaskClass", "Lists the masks of a chosen class, each class by its title", 1,
                           [("GENSlctCls", " "), ("AdmClassTitles", "FROM=CLASS_NAME,TO=CLASS_TIT")]))
    pkg.FRAMES.append(Frame("ADM_MASK_FRM", "T_ADM_MASK", [
        # Names of masks, classes and keys and the masks themselves as wide
        # as the demo's values, flags as wide as their titles; the mask's
        # fourteen attributes still need a little more than a screen.
        # The mask's class shows by its title (CLASS_TIT, shown only); the
        # class id stays in the row, hidden, for the details and the save.
        Obj("MASK_LBOX", LIST, mask_columns, base_class="ZZ_MASK", h=300, select_mode=4,
            events=[Event(OPEN, "AdmMaskListLoad", " ", "MASK_LBOX"),
                    details("ZZ_MASK", "ADM_MASK_DET_FRM", "MASK_LBOX")]),
        Obj("MASK_BTNS", BUTTONS, [
            button("CLASS", "B_CLASS", "AdmMaskClass", " ", "MASK_LBOX"),
            Field("DETAILS", BUTTON, "B_DETAILS", events=[details("ZZ_MASK", "ADM_MASK_DET_FRM", "MASK_LBOX")]),
            Field("ADD", BUTTON, "B_ADD", events=[details("ZZ_MASK", "ADM_MASK_NEW_FRM", "MASK_LBOX", 2)]),
            Field("PROJECTS", BUTTON, "B_PROJECTS", events=[opener("ADM_MASK_PROJ_FRM", "", "MASK_LBOX")]),
            button("DELETE", "B_DELETE", "DeleteObjDB", "CLOSE=0", "MASK_LBOX"),
            close()], y=310, h=40),
    ], w=900, h=360, default_obj="MASK_LBOX"))
    # The mask's fourteen attributes and the test result, a row of 30 each,
    # without scrolling.
    mask_h = 30 * 15 + 20
    pkg.FRAMES.append(Frame("ADM_MASK_DET_FRM", "T_ADM_MASK", [
        Obj("MASK_PNL", PANEL, mask_panel, base_class="ZZ_MASK", h=mask_h, events=[Event(OPEN, "InitDisplay")]),
        Obj("MASK_DET_BTNS", BUTTONS, [button("SAVE", "B_SAVE", "SingleUpdate", " ", "MASK_PNL")] + mask_buttons +
            [close()], y=mask_h + 10, h=40),
    ], modal=1, w=700, h=mask_h + 60, default_obj="MASK_PNL"))
    pkg.FRAMES.append(Frame("ADM_MASK_NEW_FRM", "T_ADD", [
        Obj("MASK_PNL", PANEL, mask_panel, base_class="ZZ_MASK", h=mask_h, events=[Event(OPEN, "MskSetPrmVal")]),
        Obj("MASK_NEW_BTNS", BUTTONS, [button("OK", "B_OK", "InsertObjectDB", " ", "MASK_PNL")] + mask_buttons +
            [button("CANCEL", "B_CANCEL", "FrameClose", "0")], y=mask_h + 10, h=40),
    ], modal=1, w=700, h=mask_h + 60, default_obj="MASK_PNL"))
    pkg.FRAMES.append(Frame("ADM_MASK_PROJ_FRM", "T_ADM_MASK_PROJ", [
        Obj("PROJ_MASK_LBOX", LIST, [Field("*", pkg.LIST_COLUMN)], base_class="PROJ_MASK", h=250, select_mode=5,
            events=[Event(OPEN, "GENProject")]),
        Obj("PROJ_MASK_BTNS", BUTTONS, [
            button("ADD", "B_ADD", "MskProjAdd", " ", "PROJ_MASK_LBOX"),
            button("DELETE", "B_DELETE", "MskProjDel", " ", "PROJ_MASK_LBOX"),
            close()], y=260, h=40),
    ], modal=1, w=600, h=310, default_obj="PROJ_MASK_LBOX"))
    entry("M_ADM_MASK", "M_ADM_MASK", "ADM_MASK_FRM")

    # --- Class attribute defaults -------------------------------------------
    pkg.FRAMES.append(Frame("ADM_CLSDFLT_FRM", "T_ADM_CLSDFLT", [
        Obj("CLSDFLT_LBOX", LIST, [Field("ATTR_EXT_NAME", title="F_ATTRIBUTE", length=40, access=0),
                                   Field("VALUE", title="F_VALUE", length=60),
                                   # The attribute shows by its title (ATTR_EXT_NAME); its name, which
                                   # the save reads, stays in the row, hidden.
                                   Field("ATTR_NAME", title="F_ATTR_NAME", length=32, access=0, visible=0),
                                   # The class by its title; the id the save reads stays in the row, hidden.
                                   Field("CLASS_ID", title="F_SET_CLASS", length=32, access=0, visible=0),
                                   Field("CLASS_NAME", title="F_SET_CLASS", length=40, shown=24, access=0),
                                   Field("INHERITED", title="F_INHERITED", length=5, data_type=SHORT, access=0),
                                   Field("VALUE_ID", title="F_VALUE_NO", length=5, data_type=SHORT, access=0)],
            h=300, select_mode=5, events=[Event(OPEN, "AdmClsDfltOpen")]),
        Obj("CLSDFLT_BTNS", BUTTONS, [
            button("CLASS", "B_CLASS", "AdmClsDfltClass", " ", "CLSDFLT_LBOX"),
            button("ADD", "B_ADD", "AddAttrDefault", " ", "CLSDFLT_LBOX"),
            button("REMOVE", "B_DEL_SEL", "ClearSelected", " ", "CLSDFLT_LBOX"),
            button("SAVE", "B_SAVE", "AddClassDefault", " ", "CLSDFLT_LBOX"),
            button("CANCEL", "B_CANCEL", "FrameClose", "0")], y=310, h=40),
    ], w=800, h=360, default_obj="CLSDFLT_LBOX"))
    # The list is filled for a class (first the items) whether or not it has rows yet.
    pkg.COMPOSITES.append(("AdmClsDfltOpen", "Lists the stored attribute defaults of items", 1,
                           [("SlctClsAttrDef", "CLASS=ITEM")]))
    pkg.COMPOSITES.append(("AdmClsDfltClass", "Chooses a class and lists its stored attribute defaults", 1,
                           [("SlctClsAttrDef", " ")]))
    entry("M_ADM_CLSDFLT", "M_ADM_CLSDFLT", "ADM_CLSDFLT_FRM")

    # --- User-defined code types -----------------------------------------------
    pkg.FRAMES.append(Frame("ADM_UDT_FRM", "T_ADM_UDT", [
        Obj("UD_MAINTENANCE_HEADER", PANEL, [Field("DSGN_FLD", title="F_TYPE", length=32)], h=30),
        Obj("UDTYPE_LIST_LBOX", LIST, [Field("VALUE_ID", title="F_VALUE_NO", length=5, data_type=SHORT, access=0),
                                       Field("TYPE_CODE", title="F_CODE", length=6),
                                       Field("VALUE", title="F_DESCR", length=60)],
            y=30, h=270, select_mode=4,
            events=[Event(SELECT, "UDTPCheckSelRow", "MOVE_COND=1", "UDTYPE_LIST_LBOX")]),
        Obj("UDT_BTNS", BUTTONS, [
            button("SHOW", "B_REFRESH", "UDTPFillList", " ", "UD_MAINTENANCE_HEADER"),
            Field("INSERT", BUTTON, "B_ADD", events=[opener("ADM_UDT_INS_FRM")]),
            Field("BEFORE", BUTTON, "B_BEFORE", events=[opener("ADM_UDT_PLACE_FRM", ",ADD_COND=0",
                                                                "UDTYPE_LIST_LBOX")]),
            Field("AFTER", BUTTON, "B_AFTER", events=[opener("ADM_UDT_PLACE_FRM", ",ADD_COND=1",
                                                              "UDTYPE_LIST_LBOX")]),
            Field("DETAILS", BUTTON, "B_DETAILS", events=[opener("ADM_UDT_DET_FRM", "", "UDTYPE_LIST_LBOX")]),
            button("UP", "B_UP", "UDTPMoveDB", "SWAP=0", "UDTYPE_LIST_LBOX"),
            button("DOWN", "B_DOWN", "UDTPMoveDB", "SWAP=1", "UDTYPE_LIST_LBOX"),
            button("DEFAULT", "B_DEFAULT", "UDTPDefault", " ", "UDTYPE_LIST_LBOX"),
            Field("NEWTYPE", BUTTON, "B_NEWTYPE", events=[opener("ADM_UDT_NEW_FRM", "", "UD_MAINTENANCE_HEADER")]),
            close()], y=310, h=40),
    ], w=800, h=360, default_obj="UDTYPE_LIST_LBOX"))

    def value_frame(fid, open_events, ok, extra_buttons=()):
        return Frame(fid, "T_ADM_UDT_VALUE", [
            Obj("UDTYPE_DTL_TIT", PANEL, [Field("MAIN_TITLE", title="F_TYPE", length=32, access=0)], h=30,
                events=[Event(OPEN, "UDTPInitTitle")]),
            Obj("UDTYPE_DTL_PNL", PANEL, [Field("TYPE_CODE", title="F_CODE", length=6),
                                          Field("VALUE", title="F_DESCR", length=60)], y=30, h=60,
                events=open_events),
            Obj(fid + "_BTNS", BUTTONS, [button("OK", "B_OK", ok, "TRG_FLD=VALUE", "UDTYPE_DTL_PNL")] +
                list(extra_buttons) + [button("CANCEL", "B_CANCEL", "FrameClose", "0")], y=100, h=40),
        ], modal=1, w=600, h=150, default_obj="UDTYPE_DTL_PNL")

    pkg.FRAMES.append(value_frame("ADM_UDT_INS_FRM", [], "UDTPInsertDB"))
    pkg.FRAMES.append(value_frame("ADM_UDT_PLACE_FRM", [], "UDTPAddDB"))
    pkg.FRAMES.append(value_frame("ADM_UDT_DET_FRM", [Event(OPEN, "UDTPInitDisplay", "TRG_FLD=VALUE")],
                                  "UDTPUpdateDB",
                                  [button("DELETE", "B_DELETE", "UDTPDeleteDB", " ", "UDTYPE_DTL_PNL")]))
    pkg.FRAMES.append(Frame("ADM_UDT_NEW_FRM", "T_ADM_UDT_NEW", [
        Obj("UDT_NEW_PNL", PANEL, [Field("TYPE_NAME", title="F_TYPE", length=32)], h=40),
        pkg.ok_cancel(("UDT_NEW", Event(SELECT, "UDTPAddUdtp", " ", "UDT_NEW_PNL")), y=50),
    ], modal=1, w=600, h=100, default_obj="UDT_NEW_PNL"))
    entry("M_ADM_UDT", "M_ADM_UDT", "ADM_UDT_FRM")

    # --- Personal default values (one frame per class) -----------------------
    pkg.FRAMES.append(Frame("ADM_DFLT_FILES_FRM", "T_ADM_DFLTFILES", [
        Obj("DFLT_FILES_LBOX", LIST, [Field("FILE", length=60), Field("DIRECTORY", length=50)], h=200,
            select_mode=4, events=[Event(OPEN, "DfltListOfFiles")]),
        Obj("NEW_DFLT_FILE", PANEL, [Field("FILE", title="F_FILE", length=60),
                                     Field("DIRECTORY", title="F_DIRECTORY", length=50)], y=210, h=60),
        pkg.ok_cancel(("DFLT_FILES", Event(SELECT, "DfltSelFile", " ", "DFLT_FILES_LBOX")), y=280),
    ], modal=1, w=600, h=330, default_obj="DFLT_FILES_LBOX"))
    pkg.COMPOSITES.append(("AdmDfltSaveAs", "Saves the defaults panel as a chosen file", 0,
                           [("FrameDbOpenPrm", "FRAME=ADM_DFLT_FILES_FRM,MODAL"), ("DfltWriteToFile", " ")]))
    pkg.COMPOSITES.append(("AdmDfltLoadFrom", "Reads a chosen defaults file into the panel", 0,
                           [("FrameDbOpenPrm", "FRAME=ADM_DFLT_FILES_FRM,MODAL"), ("DfltGetFile", " ")]))
    pkg.COMPOSITES.append(("AdmDfltSaveLast", "Keeps the panel as the class's last-used defaults", 0,
                           [("DfltPutToCld", " "), ("DfltWriteToFile", " ")]))
    for cls, title, key in pkg.DEMO_CLASSES:
        if cls in ("USERS", "PROJECT"):
            continue
        pnl = "DFLT_%s_PNL" % cls
        pkg.FRAMES.append(Frame("ADM_DFLT_%s_FRM" % cls, "M_DF_%s" % cls, [
            Obj(pnl, PANEL, [Field("*", pkg.LIST_COLUMN)], base_class=cls, h=400,
                events=[Event(OPEN, "DfltDisplay", "CLASS=%s" % cls)]),
            Obj("DFLT_%s_BTNS" % cls, BUTTONS, [
                button("SYSTEM", "B_DFLT_SYS", "DfltGetSys", " ", pnl),
                button("CURRENT", "B_DFLT_CURR", "DfltSetToFrame", " ", pnl),
                button("SET", "B_DFLT_SET", "DfltSetCurr", "CLOSE=0", pnl),
                button("SAVE_LAST", "B_DFLT_LAST", "AdmDfltSaveLast", " ", pnl),
                button("SAVE_AS", "B_DFLT_SAVEAS", "AdmDfltSaveAs", " ", pnl),
                button("LOAD", "B_DFLT_LOAD", "AdmDfltLoadFrom", " ", pnl),
                close()], y=410, h=40),
        ], w=800, h=460, default_obj=pnl))
        entry("M_ADM_DFLT_%s" % cls, "M_DF_%s" % cls, "ADM_DFLT_%s_FRM" % cls)
        pkg.DICTIONARY["M_DF_%s" % cls] = "Default values: %s" % title.lower()

    # --- Keywords -----------------------------------------------------------
    pkg.COMPOSITES.append(("AdmKwrdClass", "Chooses a keyword class and lists its keywords", 0,
                           [("KWRDSelClass", " "), ("KWRDFillList", "FRM_FLD=KEYWORD")]))
    pkg.COMPOSITES.append(("AdmKwrdAddInit", "A new keyword of the chosen class", 0,
                           [("KWRDSetClass", " "), ("InitAddObject", " ")]))
    pkg.FRAMES.append(Frame("ADM_KWRD_FRM", "T_ADM_KWRD", [
        Obj("KWRD_LBOX", LIST, [Field("KEYWORD", title="F_KEYWORD", length=40),
                                Field("KEYWORD_CLASS", title="F_KWRD_CLASS", length=5, data_type=SHORT)],
            base_class="KEY_GLOSS", h=300, select_mode=4,
            events=[details("KEY_GLOSS", "ADM_KWRD_DET_FRM", "KWRD_LBOX", 1)]),
        Obj("KWRD_BTNS", BUTTONS, [
            button("CLASS", "B_CLASS", "AdmKwrdClass", " ", "KWRD_LBOX"),
            Field("DETAILS", BUTTON, "B_DETAILS",
                  events=[details("KEY_GLOSS", "ADM_KWRD_DET_FRM", "KWRD_LBOX", 1)]),
            Field("ADD", BUTTON, "B_ADD", events=[details("KEY_GLOSS", "ADM_KWRD_ADD_FRM", "KWRD_LBOX", 2)]),
            button("DELETE", "B_DELETE", "DeleteObjDB", "CLOSE=0", "KWRD_LBOX"),
            close()], y=310, h=40),
    ], w=700, h=360, default_obj="KWRD_LBOX"))
    pkg.FRAMES.append(Frame("ADM_KWRD_DET_FRM", "T_ADM_KWRD", [
        Obj("KWRD_PNL", PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="KEY_GLOSS", h=100, events=[Event(OPEN, "KWRDDisplay")]),
        Obj("KWRD_DET_BTNS", BUTTONS, [button("SAVE", "B_SAVE", "KWRDUpdate", " ", "KWRD_PNL"), close()],
            y=110, h=40),
    ], modal=1, w=600, h=160, default_obj="KWRD_PNL"))
    pkg.FRAMES.append(Frame("ADM_KWRD_ADD_FRM", "T_ADD", [
        Obj("KWRD_ADD_PNL", PANEL, [Field("*", pkg.LIST_COLUMN)], base_class="KEY_GLOSS", h=100,
            events=[Event(OPEN, "AdmKwrdAddInit")]),
        pkg.ok_cancel(("KWRD_ADD", Event(SELECT, "InsertObjectDB", " ", "KWRD_ADD_PNL")),
                      cancel=Event(SELECT, "MaskCancel", " ", "KWRD_ADD_PNL"), y=110),
    ], modal=1, w=600, h=160, default_obj="KWRD_ADD_PNL"))
    entry("M_ADM_KWRD", "M_ADM_KWRD", "ADM_KWRD_FRM")

    # --- Metadata rows without a class: field option rules, methods, texts --
    # A column is titled by its name in words; the shortened names in full.
    COLUMN_TEXTS = {"OPTION_STR": "Option string", "IS_USED": "In use", "FLD_LENGTH": "Field length",
                    "INT_GRP_ERR_SIGN": "Group error sign", "DICT_ENTRY": "Dictionary entry"}
    # (column, length[, letters the list shows of it]): the list shows a
    # table's and a column's name as long as the schema's names are, so that
    # every column stands beside the others; the details show the length.
    meta_tables = [
        ("ZZ_MAPPING", "MAP", "M_ADM_FLDOPT", "Field option rules",
         [("PIRLA_TABLE", 32, 16), ("PIRLA_FIELD", 32, 16), ("VESK_TABLE", 32, 16), ("VESK_FIELD", 32, 16),
          ("OPTION_STR", 127, 30), ("MIN_VALUE", 20, 12), ("MAX_VALUE", 20, 12), ("IS_USED", 5), ("POSITION", 10),
          ("FLD_LENGTH", 5)]),
        ("ZZ_METHODS", "MTH", "M_ADM_METHODS", "Method rows",
         [("METHOD_ID", 15, 19), ("DESCRIPTION", 60), ("METHOD_TYPE", 10), ("GROUP_SIGN", 5),
          ("INT_GRP_ERR_SIGN", 5), ("UNIFIED", 5)]),
        ("ZZ_DICTIONARY", "DIC", "M_ADM_DICT", "Dictionary texts", [("DICT_ENTRY", 32), ("TEXT", 80)]),
    ]
    SHORT_NUMBER = 3  # a field that holds a short number
    META_CODES = {"GROUP_SIGN": "YES_NO", "INT_GRP_ERR_SIGN": "ROW_FAILURE", "UNIFIED": "YES_NO"}
    for table, short, key, title, columns in meta_tables:
        lst, pnl = "ADM_%s_LBOX" % short, "ADM_%s_PNL" % short
        opts = "TABLE=%s" % table

        def col_key(c):
            return ("C_" + c)[:15]

        fields = [Field(c[0], title=col_key(c[0]), length=c[1], shown=(c + (0,))[2]) for c in columns]
        # A flag or a choice of a method row shows its words in the list (the
        # details keep the number that is stored).
        for f in fields:
            if f.id in META_CODES:
                f.ref_type, f.data_type, f.length = META_CODES[f.id], SHORT_NUMBER, 2
        columns = [c[:2] for c in columns]
        for c, _ in columns:
            pkg.DICTIONARY.setdefault(col_key(c), COLUMN_TEXTS.get(c, c.replace("_", " ").capitalize()))
        pkg.FRAMES.append(Frame("ADM_%s_FRM" % short, key, [
            Obj(lst, LIST, fields, h=300, select_mode=4, max_rows=0,
                events=[Event(OPEN, "AdmMetaList", opts), opener("ADM_%s_DET" % short, ",%s" % opts, lst)]),
            Obj("ADM_%s_BTNS" % short, BUTTONS, [
                Field("DETAILS", BUTTON, "B_DETAILS", events=[opener("ADM_%s_DET" % short, ",%s" % opts, lst)]),
                # a new row needs no row chosen first: run once, over the buttons
                Field("ADD", BUTTON, "B_ADD",
                      events=[opener("ADM_%s_NEW" % short, ",%s,NEW" % opts, "ADM_%s_BTNS" % short)]),
                button("DELETE", "B_DEL_SEL", "AdmMetaDelete", opts, lst),
                button("REFRESH", "B_REFRESH", "AdmMetaList", opts, lst),
                close()], y=310, h=40),
        ], w=900, h=360, default_obj=lst))
        for suffix, extra in (("DET", ""), ("NEW", ",NEW")):
            pkg.FRAMES.append(Frame("ADM_%s_%s" % (short, suffix), key, [
                Obj(pnl, PANEL, [Field(c, title=col_key(c), length=n) for c, n in columns], h=300,
                    events=[Event(OPEN, "AdmMetaShow", opts + extra)]),
                pkg.ok_cancel(("ADM_%s_%s" % (short, suffix), Event(SELECT, "AdmMetaSave", opts + extra, pnl)),
                              y=310),
            ], modal=1, w=700, h=360, default_obj=pnl))
        entry(key, key, "ADM_%s_FRM" % short)
        pkg.DICTIONARY[key] = title

    pkg.METHODS.append(("AdmFrameOpen", "AdmFrameOpen", 0, "Opens an administration frame for administrators"))
    pkg.METHODS.append(("AdmMetaList", "AdmMetaList", 1, "Lists the rows of a metadata table"))
    pkg.METHODS.append(("AdmMetaShow", "AdmMetaShow", 0, "Shows a metadata row for editing"))
    pkg.METHODS.append(("AdmMetaSave", "AdmMetaSave", 0, "Stores an edited or new metadata row"))
    pkg.METHODS.append(("AdmMetaDelete", "AdmMetaDelete", 1, "Deletes the selected metadata rows"))
    pkg.METHODS.append(("AdmClassTitles", "AdmClassTitles", 1, "Shows the classes of a list's rows by their titles"))

    pkg.DICTIONARY.update({
        "M_ADMIN": "Administration",
        "M_ADM_SETUP": "Setup preferences",
        "M_ADM_MASK": "Identifier masks",
        "F_SET_CLASS": "Class",
        "M_ADM_CLSDFLT": "Class attribute defaults",
        "M_ADM_UDT": "User-defined code types",
        "M_ADM_KWRD": "Keywords",
        "T_ADM_SETUP": "Setup preferences of a project and user",
        "T_ADM_SETUP_CLS": "Values per class",
        "T_ADM_MASK": "Identifier masks",
        "T_ADM_MASK_PROJ": "Projects using the mask",
        "T_ADM_CLSDFLT": "Class attribute defaults",
        "T_ADM_UDT": "User-defined code types",
        "T_ADM_UDT_VALUE": "Value of a user-defined type",
        "T_ADM_UDT_NEW": "New user-defined type",
        "T_ADM_DFLTFILES": "Defaults files",
        "T_ADM_KWRD": "Keywords",
        "P_DFLT_SIGN": "Method defaults",
        "P_KEYS_MASK": "Keys from masks",
        "P_DEL_SIGN": "Reference mode of deletes",
        "P_EFFE_MODE": "Effectivity mode",
        "P_CONSIST": "Date consistency",
        "P_UDTP_TEMPL": "Type value template",
        "P_TREE_LEVELS": "Browser levels",
        "P_CONNECT_ERP": "Connection to the ERP",
        "F_TEST_MASK": "Test key",
        "F_ATTRIBUTE": "Attribute",
        "F_ATTR_NAME": "Column",
        "F_VALUE": "Value",
        "F_INHERITED": "Inherited",
        "F_VALUE_NO": "No.",
        "F_KEYWORD": "Keyword",
        "F_KWRD_CLASS": "Keyword class",
        "F_TYPE": "Type",
        "F_CODE": "Code",
        "F_DESCR": "Description",
        "F_FILE": "File",
        "F_DIRECTORY": "Folder",
        "B_LOAD": "Load",
        "B_CLASS": "Class",
        "B_ALPHABET": "Alphabet",
        "B_TEST": "Test",
        "B_PROJECTS": "Projects",
        "B_BEFORE": "Add before",
        "B_AFTER": "Add after",
        "B_UP": "Up",
        "B_DOWN": "Down",
        "B_DEFAULT": "Default",
        "B_NEWTYPE": "New type",
        "B_DFLT_SYS": "System defaults",
        "B_DFLT_CURR": "Current defaults",
        "B_DFLT_SET": "Make current",
        "B_DFLT_LAST": "Keep for next log-in",
        "B_DFLT_SAVEAS": "Save as",
        "B_DFLT_LOAD": "Load from",
    })
