"""Tools run on the datasets chosen in the dataset list: the demo's ECHO
(prints the local copies' paths) and VIEW (opens the first one with the
viewer of the setup value TOOL_VIEWER) through ToolExecute, which picks the
tool command of this host, user and system, fetches released files
into read-only local copies and runs the tool's procedures around the
command; the procedures lock_dsets and unlock_dsets lock the datasets for
the run (DsetLock, DsetUnLock)."""

COMPOSITES = [
    ("DsetLock", "Locks the datasets a tool runs on", 1, [("TOOLHardCode", "LOCK")]),
    ("DsetUnLock", "Unlocks the datasets a tool ran on", 1, [("TOOLHardCode", "UNLOCK")]),
    ("ToolEchoRun", "Runs the ECHO tool on the selected datasets", 1, [
        ("ToolExecute", "TOOL_KEY=ECHO,FORMAT=0"),
    ]),
    ("ToolViewRun", "Runs the VIEW tool on the selected dataset", 1, [
        ("ToolExecute", "TOOL_KEY=VIEW,FORMAT=0"),
    ]),
]

DICTIONARY = {
    "B_TOOL_ECHO": "Echo file names",
    "B_TOOL_VIEW": "View file",
}


def add(pkg):
    pkg.COMPOSITES.extend(COMPOSITES)
    pkg.DICTIONARY.update(DICTIONARY)
    F, E = pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    buttons = [
        F("TOOL_ECHO", pkg.TEXT_BUTTON, "B_TOOL_ECHO", events=[E(sel, "ToolEchoRun", " ", "DATASET_LIST")]),
        F("TOOL_VIEW", pkg.TEXT_BUTTON, "B_TOOL_VIEW", events=[E(sel, "ToolViewRun", " ", "DATASET_LIST")]),
    ]
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "DATASET_LIST_FRM" and o.id == "DATASET_LIST_BTNS":
                o.fields[-1:-1] = buttons  # before Close
