"""The tool frame DFLT_TOOL_FRAME and the tools of the item, document and
dataset lists: the selected rows written to the record interface file, the
current user written there, the file copy and move of datasets (targets
filled in the tool frame's dataset list, the area chosen there), the
structure of the selected items unloaded, the documents linked to the
selected items, and a demo report tool (header, records, the reports
program, removal of the file). A Tools pull-down of MAIN_MENU opens the tool
frame; its buttons also name the copy targets as copies in the working
area, select every row and empty the list."""

TOOL_FRAME = "DFLT_TOOL_FRAME"
DSETS = "TOOL_DSET_LBOX"
AREAS = "TOOL_AREA_NND_LBOX"
DOCS = "TOOL_DOC_LBOX"
REPORT_FILE = "RepIntrf.dat"

# The row methods that walk the rows themselves are group methods: the engine
# calls them once for all selected rows.
METHODS = [
    ("TOOLFroToINTRF", "TOOLFroToINTRF", 1, "Writes rows of a frame object to the record interface file"),
    ("TOOLCurToINTRF", "TOOLCurToINTRF", 0, "Writes a current object to the record interface file"),
    ("ToolAuxToIntrf", "ToolAuxToIntrf", 0, "A step of a report tool around the record interface file"),
    ("TOOLHardCode", "TOOLHardCode", 1, "Runs built-in file and object functions on rows"),
    ("FillTrgFrObySrc", "FillTrgFrObySrc", 1, "Copies or appends rows of one list to another"),
    ("FCopyCheckTrg", "FCopyCheckTrg", 1, "Checks that the target file names are free in their areas"),
    ("FillFCopyToPart", "FillFCopyToPart", 1, "Gives the targets of a file copy keys, names and the area"),
    ("TOOLUnloadTree", "TOOLUnloadTree", 1, "Writes the structure below the rows to the interface file"),
    ("TOOLExecQBL", "TOOLExecQBL", 1, "Finds the objects linked to the rows into the tool frame"),
]

DICTIONARY = {
    "M_TOOLS": "Tools",
    "M_TOOL_FRAME": "Tool lists",
    "T_TOOL_FRAME": "Tools",
    "T_TOOL_DSETS": "Datasets to copy or move",
    "T_TOOL_AREAS": "Areas",
    "T_TOOL_DOCS": "Linked documents",
    "B_TOOLS": "Tools",
    "B_TOOL_INTRF": "Write to interface file",
    "B_TOOL_USER": "User to interface file",
    "B_TOOL_TREE": "Unload structure",
    "B_TOOL_DOCS": "Linked documents",
    "B_TOOL_REPORT": "Report",
    "B_TOOL_FCOPY": "Copy files",
    "B_TOOL_FMOVE": "Move files",
    "B_TOOL_AREA": "Target area",
    "B_TOOL_CHECK": "Check targets",
    "B_TOOL_NAMECOPY": "Name as copies",
    "B_TOOL_SELALL": "Select all",
    "B_TOOL_CLEAR": "Clear list",
    "F_TOOL_SRC_KEY": "Dataset",
    "F_TOOL_SRC_REV": "Revision",
    "F_TOOL_SRC_NAME": "File",
    "F_TOOL_SRC_AREA": "Area",
    "F_TOOL_TRG_KEY": "Target dataset",
    "F_TOOL_TRG_REV": "Target revision",
    "F_TOOL_TRG_NAME": "Target file",
    "F_TOOL_TRG_AREA": "Target area",
    "F_TOOL_PATH": "Area path",
    "F_TOOL_PERM": "Access",
    "F_TOOL_SVFLAG": "Access saved",
    "F_TOOL_SVPERM": "Saved access",
}

# The tool frame's dataset list under the class aliases S (source) and T (target).
DSET_FIELDS = [
    ("S_DSET_KEY", "DSET_KEY", "S", "F_TOOL_SRC_KEY", 15), ("S_REVISION", "REVISION", "S", "F_TOOL_SRC_REV", 6),
    ("S_DSET_NAME", "DSET_NAME", "S", "F_TOOL_SRC_NAME", 60), ("S_AREA_KEY", "AREA_KEY", "S", "F_TOOL_SRC_AREA", 30),
    ("DSET_KEY", "DSET_KEY", "T", "F_TOOL_TRG_KEY", 15), ("REVISION", "REVISION", "T", "F_TOOL_TRG_REV", 6),
    ("DSET_NAME", "DSET_NAME", "T", "F_TOOL_TRG_NAME", 60), ("AREA_KEY", "AREA_KEY", "T", "F_TOOL_TRG_AREA", 30),
]

# The tool frame's lists named from a list frame.
IN_TOOL = "TRG_FRM=%s,TRG_FRO=%s" % (TOOL_FRAME, DSETS)
COMPOSITES = [
    ("ToolFCopyFill", "The selected datasets as sources of a file copy", 1, [
        ("TOOLHardCode", "FRM_OBJ=%s" % DSETS),
        ("AnalizeParam", "FROM_TO=FCOPY"),
        ("FillTrgFrObySrc", IN_TOOL + ",TRG_CL_AL=S,MODE=APPEND,SEL_ROWS,RFRSH_TRG"),
        ("FillFCopyToPart", IN_TOOL + ",TRG_CL_AL=T,TRG_PERM=RW"),
    ]),
    ("ToolFMoveFill", "The selected datasets as sources of a file move", 1, [
        ("TOOLHardCode", "FRM_OBJ=%s" % DSETS),
        ("AnalizeParam", "FROM_TO=FMOVE"),
        ("FillTrgFrObySrc", IN_TOOL + ",TRG_CL_AL=S,MODE=APPEND,SEL_ROWS"),
        ("FillTrgFrObySrc", IN_TOOL + ",TRG_CL_AL=T,MODE=UPDATE,RFRSH_TRG"),
    ]),
    ("ToolFCopyRun", "Copies the listed files to their targets", 1, [
        ("FCopyCheckTrg", "TRG_CL_AL=T"),
        ("TOOLHardCode", "FILECOPY,SRC_CL_AL=S,TRG_CL_AL=T,TRG_PERM_FLD=TRG_PERM"),
    ]),
    ("ToolUnloadStr", "Writes the structure of the selected items", 1, [
        ("ToolAuxToIntrf", "ACTION=CLDOBJ,LVLNO=-1"),
        ("TOOLUnloadTree", "LNK_CL=ITEM_PS_DEF,PRN=M1,TRG=M2,RLTN=STRUCTURE"),
    ]),
    ("ToolReportDemo", "A report of the selected rows by the reports program", 1, [
        ("ToolAuxToIntrf", "ACTION=PID,TITLE=REPORT,FILE=%s" % REPORT_FILE),
        ("TOOLFroToINTRF", "INTRF=%s,NOZZID,NOZZCNT" % REPORT_FILE),
        ("ToolAuxToIntrf", "ACTION=RUNRW,FILE=%s" % REPORT_FILE),
        ("ToolAuxToIntrf", "ACTION=DELINTRF,FILE=%s" % REPORT_FILE),
    ]),
]


def tool_frame(pkg):
    F, E, O = pkg.Field, pkg.Event, pkg.Obj
    sel = pkg.EV_SELECT
    dsets = [F(fid, pkg.TEXT_EDIT, title, length, name=attr, cls=alias) for fid, attr, alias, title, length in DSET_FIELDS]
    dsets += [F("AREA_NAME", pkg.TEXT_EDIT, "F_TOOL_PATH", 60, access=0),
              F("TRG_PERM", pkg.TEXT_EDIT, "F_TOOL_PERM", 2),
              F("SAVED_PERM_FLAG", pkg.TEXT_EDIT, "F_TOOL_SVFLAG", 4, data_type=3, access=0),
              F("SAVED_PERM", pkg.TEXT_EDIT, "F_TOOL_SVPERM", 4, data_type=3, access=0)]
    pkg.ALIASES.extend([(TOOL_FRAME, DSETS, "DATASET", "S"), (TOOL_FRAME, DSETS, "DATASET", "T"),
                        (TOOL_FRAME, DOCS, "DOC", "DC")])
    area = "CLASS=AREA,PRIVATE=SetReplResMode,POST=LoadSelArea"
    return pkg.Frame(TOOL_FRAME, "T_TOOL_FRAME", [
        O(DSETS, pkg.LIST, dsets, base_class="DATASET", title="T_TOOL_DSETS", h=200, select_mode=5),
        O(AREAS, pkg.LIST, [F("*", pkg.LIST_COLUMN)], base_class="AREA", title="T_TOOL_AREAS", y=210, h=120, select_mode=4,
          events=[E(pkg.EV_OPEN, "ClassListLoad", " ", AREAS)]),
        O(DOCS, pkg.LIST, [F("DOC_KEY", pkg.TEXT_EDIT, "F_TOOL_SRC_KEY", 32, name="DOC_KEY", cls="DC"),
                           F("REVISION", pkg.TEXT_EDIT, "F_TOOL_SRC_REV", 6, name="REVISION", cls="DC")],
          base_class="DOC", title="T_TOOL_DOCS", y=340, h=120, select_mode=5),
        O("TOOL_FRAME_BTNS", pkg.BUTTONS, [
            F("AREA", pkg.TEXT_BUTTON, "B_TOOL_AREA", events=[E(sel, "SlctFromClass", area, DSETS)]),
            F("CHECK", pkg.TEXT_BUTTON, "B_TOOL_CHECK", events=[E(sel, "FCopyCheckTrg", "TRG_CL_AL=T", DSETS)]),
            F("FCOPY", pkg.TEXT_BUTTON, "B_TOOL_FCOPY", events=[E(sel, "ToolFCopyRun", " ", DSETS)]),
            F("FMOVE", pkg.TEXT_BUTTON, "B_TOOL_FMOVE",
              events=[E(sel, "TOOLHardCode", "FILEMOVE,SRC_CL_AL=S,TRG_CL_AL=T", DSETS)]),
            # The targets named as copies in the working area, every row
            # chosen, the list emptied.
            F("NAME_COPIES", pkg.TEXT_BUTTON, "B_TOOL_NAMECOPY",
              events=[E(sel, "FileNameReplace", "TRG_FRO=%s,PREFIX=COPY_,AREA_KEY=WORK,TRG_CL_AL=T" % DSETS, DSETS)]),
            F("SELECT_ALL", pkg.TEXT_BUTTON, "B_TOOL_SELALL", events=[E(sel, "ToolSelectAll", " ", DSETS)]),
            F("CLEAR", pkg.TEXT_BUTTON, "B_TOOL_CLEAR", events=[E(sel, "ClearAllEvWhere", "TRG_FRO=%s" % DSETS, DSETS)]),
            F("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[E(sel, "FrameClose", "1")]),
        ], y=470, h=40),
    ], w=900, h=520, default_obj=DSETS)


def list_buttons(pkg, cls):
    """The tool buttons of a class's list frame, before its Close button."""
    F, E = pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    lst = "%s_LIST" % cls
    buttons = [
        F("TOOLS", pkg.TEXT_BUTTON, "B_TOOLS", events=[E(sel, "FrameDbOpenPrm", "FRAME=%s,NOMODAL" % TOOL_FRAME, lst)]),
        F("TOOL_INTRF", pkg.TEXT_BUTTON, "B_TOOL_INTRF", events=[E(sel, "TOOLFroToINTRF", "TITLE=%s" % cls, lst)]),
        F("TOOL_USER", pkg.TEXT_BUTTON, "B_TOOL_USER",
          events=[E(sel, "TOOLCurToINTRF", "CLASS=USERS,TITLE=USER,NOZZID", lst)]),
    ]
    if cls == "ITEM":
        qbl = "FRM_OBJ=%s,TITLE=T_TOOL_DOCS,LNK_CL=ITEM_DOC,TRG=M2,LNK=L,M1=ITEM,M2=DC" % DOCS
        buttons += [
            F("TOOL_TREE", pkg.TEXT_BUTTON, "B_TOOL_TREE", events=[E(sel, "ToolUnloadStr", " ", lst)]),
            F("TOOL_DOCS", pkg.TEXT_BUTTON, "B_TOOL_DOCS", events=[E(sel, "TOOLExecQBL", qbl, lst)]),
            F("TOOL_REPORT", pkg.TEXT_BUTTON, "B_TOOL_REPORT", events=[E(sel, "ToolReportDemo", " ", lst)]),
        ]
    if cls == "DATASET":
        buttons += [
            F("TOOL_FCOPY", pkg.TEXT_BUTTON, "B_TOOL_FCOPY", events=[E(sel, "ToolFCopyFill", " ", lst)]),
            F("TOOL_FMOVE", pkg.TEXT_BUTTON, "B_TOOL_FMOVE", events=[E(sel, "ToolFMoveFill", " ", lst)]),
        ]
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "%s_LIST_FRM" % cls and o.id == "%s_LIST_BTNS" % cls:
                o.fields[-1:-1] = buttons  # before Close


def add(pkg):
    pkg.FRAMES.append(tool_frame(pkg))
    for cls in ("ITEM", "DOC", "DATASET"):
        list_buttons(pkg, cls)
    pkg.MENUS["TOOLS_MENU"] = "M_TOOLS"
    pkg.MENU.append(pkg.MenuEntry("M_TOOL_FRAME", "M_TOOL_FRAME", "FrameDbOpen", TOOL_FRAME, menu="TOOLS_MENU"))
