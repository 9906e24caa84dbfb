"""Tools run on the datasets chosen in the dataset list: the demo's ECHO
(prints the local copies' paths) and VIEW (opens the first one with the
viewer of the setup value TOOL_VIEWER) through ToolExecute, which picks the
tool command of this host, user and system, fetches released files
into read-only local copies and runs the tool's procedures around the
command; the procedures lock_dsets and unlock_dsets lock the datasets for
the run (DsetLock, DsetUnLock).

Run tool: the formats of the chosen rows gathered into PARAM (ToolAddCond),
then the dialogue TOOL_RUN_FRM lists the tools that have a command for one
of them (ToolFitListLoad); Run (or Return, or a double-click on a tool)
runs the chosen one on the chosen rows (ToolRunChosen) and closes the
dialogue whatever the run gave; Cancel and Escape close it without a run.

From the document list the tools run on the documents' datasets: they are
gathered by a query by links (DOC_DATASET) into the list TOOL_RUN_DSETS of
the tool frame DOC_DSET_TOOL_FRAME under the document list, all of them
selected, their formats gathered, and the dialogue TOOL_RUN_DOC_FRM runs the
chosen tool on that list; the tool frame is freed when the dialogue ends.

Records to a program: the dialogue TOOL_CMN_FRM shows the dataset it was
opened for (TOOL_InitTitle); OK runs the demo tool RECORDS for format 0 by
CmnToolExecute, which writes the user's and the project's records to the
run's interface file for the command's USER, PSWD and PROJ and closes the
dialogue; Cancel and Escape close it without a run."""

CMN_FRAME = "TOOL_CMN_FRM"
CMN_PANEL = "TOOL_CMN_PNL"
RUN_FRAME = "TOOL_RUN_FRM"
RUN_DOC_FRAME = "TOOL_RUN_DOC_FRM"
RUN_LIST = "TOOL_RUN_LBOX"
RUN_DOC_LIST = "TOOL_RUN_DOC_LBOX"  # frame objects are shared by id: each dialogue has its own
DOC_TOOL_FRAME = "DOC_DSET_TOOL_FRAME"
DOC_DSETS = "TOOL_RUN_DSETS"
IN_DOC_TOOL = "TOOL_FRAME=%s,FRM_OBJ=%s" % (DOC_TOOL_FRAME, DOC_DSETS)

COMPOSITES = [
    # The tool's own options come along: a run on a tool frame's list names
    # that frame and list (TOOL_FRAME, FRM_OBJ), and the rows locked are its.
    ("DsetLock", "Locks the datasets a tool runs on", 1, [("TOOLHardCode", "LOCK,&OPTION")]),
    ("DsetUnLock", "Unlocks the datasets a tool ran on", 1, [("TOOLHardCode", "UNLOCK,&OPTION")]),
    ("ToolEchoRun", "Runs the ECHO tool on the selected datasets", 1, [
        ("ToolExecute", "TOOL_KEY=ECHO,FORMAT=0"),
    ]),
    # The viewer of the setup value is a program of a Unix desktop.
    ("ToolViewRun", "Runs the VIEW tool on the selected dataset", 1, [
        ("ChckOSPlatform", "OSTYPE=UNIX_xx", "OS"),
        ("ToolExecute", "TOOL_KEY=VIEW,FORMAT=0", " ", "OS"),
    ]),
    # The dialogue opens once for all the selected rows (an opener run per
    # row would open it again after each run), and only when the formats
    # could be gathered.
    ("ToolRunOpen", "Lists the tools that fit the selected rows", 1, [
        ("ToolAddCond", "NOTOOL_FRAME,SELECTED", "FMT"),
        ("FrameDbOpen", RUN_FRAME, " ", "FMT"),
    ]),
    # The dialogue closes after the run, whether it ran or failed: its
    # messages tell which.
    ("ToolRunGo", "Runs the chosen tool and closes the dialogue", 1, [
        ("ToolRunChosen", " "),
        ("FrameClose", "1"),
    ]),
    # Documents: their datasets in the tool frame, then the same dialogue
    # over that list; the tool frame goes when the dialogue ends.
    ("ToolRunDocOpen", "Lists the tools that fit the documents' datasets", 1, [
        ("TOOLFree", "TOOL_FRAME=%s" % DOC_TOOL_FRAME),
        ("TOOLExecQBL", IN_DOC_TOOL + ",TITLE=T_TOOL_DOCDSETS,LNK_CL=DOC_DATASET,TRG=M2,LNK=L,M1=DOC,M2=DATASET",
         "QBL"),
        ("ToolSelectAll", IN_DOC_TOOL, " ", "QBL"),
        ("ToolAddCond", IN_DOC_TOOL, "FMT", "QBL"),
        ("FrameDbOpen", RUN_DOC_FRAME, " ", "FMT"),
        ("TOOLFree", "TOOL_FRAME=%s" % DOC_TOOL_FRAME),
    ]),
    ("ToolRunDocGo", "Runs the chosen tool on the documents' datasets and closes", 1, [
        ("ToolRunChosen", IN_DOC_TOOL),
        ("FrameClose", "1"),
    ]),
]

DICTIONARY = {
    "B_TOOL_ECHO": "Echo file names",
    "B_TOOL_VIEW": "View file",
    "B_TOOL_RUN": "Run tool...",
    "B_TOOL_RUN_GO": "Run",
    "T_TOOL_RUN": "Run tool",
    "F_TOOL_RUN_KEY": "Tool",
    "F_TOOL_RUN_FMT": "File format",
    "T_TOOL_DOCDSETS": "Datasets of the documents",
    "T_TOOL_RUN_DOC": "Run tool on the documents' datasets",
    "B_TOOL_RECORDS": "Records to a program...",
    "T_TOOL_CMN": "Records to a program",
    "F_TOOL_CMN_OBJ": "Object",
}


def cmn_frame(pkg):
    """The dialogue of a tool run for one format by CmnToolExecute."""
    F, E, O = pkg.Field, pkg.Event, pkg.Obj
    return pkg.Frame(CMN_FRAME, "T_TOOL_CMN", [
        O(CMN_PANEL, pkg.PANEL, [F("DSGN_FLD", pkg.TEXT_EDIT, "F_TOOL_CMN_OBJ", 60, access=0)], h=50,
          events=[E(pkg.EV_OPEN, "TOOL_InitTitle", " ", CMN_PANEL)]),
        pkg.ok_cancel(("TOOL_CMN", E(pkg.EV_SELECT, "CmnToolExecute", "TOOL_KEY=RECORDS,FORMAT=0", CMN_PANEL)),
                      y=60),
    ], modal=1, w=600, h=110, default_obj=CMN_PANEL)


def run_frame(pkg, frame_id, title, go_method, lbox, btns):
    F, E, O = pkg.Field, pkg.Event, pkg.Obj
    go = E(pkg.EV_SELECT, go_method, " ", lbox)
    return pkg.Frame(frame_id, title, [
        O(lbox, pkg.LIST, [F("TOOL_KEY", pkg.LIST_COLUMN, "F_TOOL_RUN_KEY", 15, name="TOOL_KEY", access=0),
                               F("FORMAT", pkg.LIST_COLUMN, "F_TOOL_RUN_FMT", 6, name="FORMAT", access=0)],
          base_class="TOOL_FORMAT", h=240, select_mode=4,
          events=[E(pkg.EV_OPEN, "ToolFitListLoad", " ", lbox),
                  E(pkg.EV_ACTIVATE, go_method, " ", lbox)]),
        O(btns, pkg.BUTTONS, [
            F("RUN", pkg.TEXT_BUTTON, "B_TOOL_RUN_GO", events=[go], default=1),
            F("CANCEL", pkg.TEXT_BUTTON, "B_CANCEL", events=[E(pkg.EV_SELECT, "FrameClose", "0")]),
        ], y=250, h=40),
    ], modal=1, w=500, h=300, default_obj=lbox)


def doc_tool_frame(pkg):
    """The tool frame that holds the datasets of the chosen documents."""
    F, O = pkg.Field, pkg.Obj
    fields = [F(a, pkg.TEXT_EDIT, " ", n, name=a, access=0)
              for a, n in (("DSET_KEY", 15), ("REVISION", 6), ("DSET_NAME", 60), ("AREA_KEY", 30), ("FORMAT", 6),
                           ("STORAGE_ID", 10))]
    return pkg.Frame(DOC_TOOL_FRAME, "T_TOOL_DOCDSETS", [
        O(DOC_DSETS, pkg.LIST, fields, base_class="DATASET", title="T_TOOL_DOCDSETS", h=200, select_mode=5),
    ], w=700, h=220, default_obj=DOC_DSETS)


def add(pkg):
    F, E = pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    pkg.FRAMES.append(run_frame(pkg, RUN_FRAME, "T_TOOL_RUN", "ToolRunGo", RUN_LIST, "TOOL_RUN_BTNS"))
    pkg.FRAMES.append(run_frame(pkg, RUN_DOC_FRAME, "T_TOOL_RUN_DOC", "ToolRunDocGo", RUN_DOC_LIST, "TOOL_RUN_DOC_BTNS"))
    pkg.FRAMES.append(doc_tool_frame(pkg))
    pkg.FRAMES.append(cmn_frame(pkg))
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "DOC_LIST_FRM" and o.id == "DOC_LIST_BTNS":
                o.fields[-1:-1] = [F("TOOL_RUN", pkg.TEXT_BUTTON, "B_TOOL_RUN",
                                     events=[E(sel, "ToolRunDocOpen", " ", "DOC_LIST")])]
    buttons = [
        F("TOOL_RUN", pkg.TEXT_BUTTON, "B_TOOL_RUN", events=[E(sel, "ToolRunOpen", " ", "DATASET_LIST")]),
        F("TOOL_RECORDS", pkg.TEXT_BUTTON, "B_TOOL_RECORDS", events=[E(sel, "FrameDbOpen", CMN_FRAME, "DATASET_LIST")]),
        F("TOOL_ECHO", pkg.TEXT_BUTTON, "B_TOOL_ECHO", events=[E(sel, "ToolEchoRun", " ", "DATASET_LIST")]),
        F("TOOL_VIEW", pkg.TEXT_BUTTON, "B_TOOL_VIEW", events=[E(sel, "ToolViewRun", " ", "DATASET_LIST")]),
    ]
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "DATASET_LIST_FRM" and o.id == "DATASET_LIST_BTNS":
                o.fields[-1:-1] = buttons  # before Close
