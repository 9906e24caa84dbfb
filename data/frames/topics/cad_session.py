"""The CAD session from the document list: "Check out to CAD session" and
"Check in from CAD session" (the list's Check-out pull-down and pop-up menu)
hand the chosen documents to the test CAD host as a CAD add-in would take
them. Each writes the record interface file "cad_wrk.dat" in the client's
work folder (the session's USER and PROJ records, then a DOC record per
chosen row), starts cadhost on it and waits for it (`ToolAuxToIntrf`
RUNRW, WAIT=1), then removes the file, which holds the user's stored
password form. cadhost writes the integration's own "cad_wrk.dat" from it,
opens the integration and checks each document out into its CAD session
with the revision map (`CAD_CheckOut`), or checks each document that the
map names in once, with all its files (`CAD_CheckIn`); see
cadbridge/tests/cadhost/README.md."""

CAD_FILE = "cad_wrk.dat"
CAD_SYSTEM = "TC"

DICTIONARY = {
    "B_CAD_CHECKOUT": "Check out to CAD session",
    "B_CAD_CHECKIN": "Check in from CAD session",
}


def cad_run(action):
    return [
        ("TOOLCurToINTRF", "CLASS=USERS,TITLE=USER,NOZZID,NOZZCNT,FILE=%s" % CAD_FILE),
        ("TOOLCurToINTRF", "CLASS=PROJECT,TITLE=PROJ,NOZZID,NOZZCNT,FILE=%s" % CAD_FILE),
        ("TOOLFroToINTRF", "INTRF=%s,TITLE=DOC,NOZZID,NOZZCNT" % CAD_FILE),
        ("ToolAuxToIntrf", "ACTION=RUNRW,WAIT=1,RWEXECNAME='cadhost --%s %s',FILE=%s" % (action, CAD_SYSTEM, CAD_FILE)),
        ("ToolAuxToIntrf", "ACTION=DELINTRF,FILE=%s" % CAD_FILE),
    ]


COMPOSITES = [
    ("CadCheckOutRun", "The selected documents checked out into the CAD session", 1, cad_run("checkout")),
    ("CadCheckInRun", "The CAD session's files of the chosen documents checked in", 1, cad_run("checkin")),
]


def add(pkg):
    F, E = pkg.Field, pkg.Event
    buttons = [F("CAD_CHECKOUT", pkg.TEXT_BUTTON, "B_CAD_CHECKOUT",
                 events=[E(pkg.EV_SELECT, "CadCheckOutRun", " ", "DOC_LIST")]),
               F("CAD_CHECKIN", pkg.TEXT_BUTTON, "B_CAD_CHECKIN",
                 events=[E(pkg.EV_SELECT, "CadCheckInRun", " ", "DOC_LIST")])]
    for fr in pkg.FRAMES:
        for o in fr.objects:
            if fr.id == "DOC_LIST_FRM" and o.id == "DOC_LIST_BTNS":
                o.fields[-1:-1] = buttons  # before Close
