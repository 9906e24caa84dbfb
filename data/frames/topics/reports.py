"""The reports program from the client: a Reports pull-down of MAIN_MENU
whose "Report generator" starts the program on the user and the project alone
(its main window), and a Reports button in the item, document, engineering
order and folder lists that starts it on the selected rows with the kind's
report (the launcher: items and documents the parts list, orders the detailed
report, folders the history). Each is a tool as the demo report tool: the
record interface file's header, the records, the program (RWEXECNAME, the
words "/O" and "/R" before the file's name), the removal of the file once
the program has read it."""

REPORT_FILE = "RepIntrf.dat"

# Class list -> the words of the reports program's command line.
LIST_REPORTS = [
    ("ITEM", "ITEM", "PL"),
    ("DOC", "DOC", "PL"),
    ("EO", "EO", "DETAILED"),
    ("FOLDER", "FOLDER", "HISTORY"),
]

DICTIONARY = {
    "M_REPORTS": "Reports",
    "M_REPORT_GEN": "Report generator",
    "B_REPORTS": "Reports",
}


def user_and_project():
    return [
        ("ToolAuxToIntrf", "ACTION=PID,TITLE=REPORT,FILE=%s" % REPORT_FILE),
        ("TOOLCurToINTRF", "CLASS=USERS,TITLE=USER,NOZZID,NOZZCNT,FILE=%s" % REPORT_FILE),
        ("TOOLCurToINTRF", "CLASS=PROJECT,TITLE=PROJ,NOZZID,NOZZCNT,FILE=%s" % REPORT_FILE),
    ]


def run_and_remove(words):
    program = "Pirlarw" + ("" if not words else " " + words)
    return [
        ("ToolAuxToIntrf", "ACTION=RUNRW,RWEXECNAME='%s',FILE=%s" % (program, REPORT_FILE)),
        ("ToolAuxToIntrf", "ACTION=DELINTRF,FILE=%s" % REPORT_FILE),
    ]


def composites():
    out = [("ToolReportGen", "The reports program's main window for the user and project", 0,
            user_and_project() + run_and_remove(""))]
    for cls, kind, report in LIST_REPORTS:
        out.append(("RwRep%s" % cls, "The selected rows in the reports program (%s, %s)" % (kind, report), 1,
                    user_and_project() +
                    [("TOOLFroToINTRF", "INTRF=%s,TITLE=%s,NOZZID,NOZZCNT" % (REPORT_FILE, kind))] +
                    run_and_remove("/O %s /R %s" % (kind, report))))
    return out


def list_button(pkg, cls):
    """The Reports button of a class's list frame, before its Close button."""
    lst = "%s_LIST" % cls
    button = pkg.Field("TOOL_REPORTS", pkg.TEXT_BUTTON, "B_REPORTS",
                       events=[pkg.Event(pkg.EV_SELECT, "RwRep%s" % cls, " ", lst)])
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "%s_LIST_FRM" % cls and o.id == "%s_LIST_BTNS" % cls:
                o.fields[-1:-1] = [button]


def add(pkg):
    pkg.COMPOSITES.extend(composites())
    for cls, _, _ in LIST_REPORTS:
        list_button(pkg, cls)
    pkg.MENUS["REPORTS_MENU"] = "M_REPORTS"
    pkg.MENU.append(pkg.MenuEntry("M_REPORT_GEN", "M_REPORT_GEN", "ToolReportGen", " ", menu="REPORTS_MENU"))
