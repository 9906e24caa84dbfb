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
dialogue whatever the run gave; Cancel and Escape close it without a run."""

RUN_FRAME = "TOOL_RUN_FRM"
RUN_LIST = "TOOL_RUN_LBOX"

COMPOSITES = [
    ("DsetLock", "Locks the datasets a tool runs on", 1, [("TOOLHardCode", "LOCK")]),
    ("DsetUnLock", "Unlocks the datasets a tool ran on", 1, [("TOOLHardCode", "UNLOCK")]),
    ("ToolEchoRun", "Runs the ECHO tool on the selected datasets", 1, [
        ("ToolExecute", "TOOL_KEY=ECHO,FORMAT=0"),
    ]),
    ("ToolViewRun", "Runs the VIEW tool on the selected dataset", 1, [
        ("ToolExecute", "TOOL_KEY=VIEW,FORMAT=0"),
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
]

DICTIONARY = {
    "B_TOOL_ECHO": "Echo file names",
    "B_TOOL_VIEW": "View file",
    "B_TOOL_RUN": "Run tool...",
    "B_TOOL_RUN_GO": "Run",
    "T_TOOL_RUN": "Run tool",
    "F_TOOL_RUN_KEY": "Tool",
    "F_TOOL_RUN_FMT": "File format",
}


def run_frame(pkg):
    F, E, O = pkg.Field, pkg.Event, pkg.Obj
    go = E(pkg.EV_SELECT, "ToolRunGo", " ", RUN_LIST)
    return pkg.Frame(RUN_FRAME, "T_TOOL_RUN", [
        O(RUN_LIST, pkg.LIST, [F("TOOL_KEY", pkg.LIST_COLUMN, "F_TOOL_RUN_KEY", 15, name="TOOL_KEY", access=0),
                               F("FORMAT", pkg.LIST_COLUMN, "F_TOOL_RUN_FMT", 6, name="FORMAT", access=0)],
          base_class="TOOL_FORMAT", h=240, select_mode=4,
          events=[E(pkg.EV_OPEN, "ToolFitListLoad", " ", RUN_LIST),
                  E(pkg.EV_ACTIVATE, "ToolRunGo", " ", RUN_LIST)]),
        O("TOOL_RUN_BTNS", pkg.BUTTONS, [
            F("RUN", pkg.TEXT_BUTTON, "B_TOOL_RUN_GO", events=[go], default=1),
            F("CANCEL", pkg.TEXT_BUTTON, "B_CANCEL", events=[E(pkg.EV_SELECT, "FrameClose", "0")]),
        ], y=250, h=40),
    ], modal=1, w=500, h=300, default_obj=RUN_LIST)


def add(pkg):
    pkg.COMPOSITES.extend(COMPOSITES)
    pkg.DICTIONARY.update(DICTIONARY)
    F, E = pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    pkg.FRAMES.append(run_frame(pkg))
    buttons = [
        F("TOOL_RUN", pkg.TEXT_BUTTON, "B_TOOL_RUN", events=[E(sel, "ToolRunOpen", " ", "DATASET_LIST")]),
        F("TOOL_ECHO", pkg.TEXT_BUTTON, "B_TOOL_ECHO", events=[E(sel, "ToolEchoRun", " ", "DATASET_LIST")]),
        F("TOOL_VIEW", pkg.TEXT_BUTTON, "B_TOOL_VIEW", events=[E(sel, "ToolViewRun", " ", "DATASET_LIST")]),
    ]
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "DATASET_LIST_FRM" and o.id == "DATASET_LIST_BTNS":
                o.fields[-1:-1] = buttons  # before Close
