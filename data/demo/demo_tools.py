"""demo_tools.py - the demo's tools on datasets (format 0, as the demo's
datasets have it), for any host, user and system:

ECHO  prints the paths of the local copies of the chosen datasets (up to
      five) with the program of the setup value TOOL_ECHO ("vpdmecho", the
      suite's small test program); lock_dsets and unlock_dsets lock the
      datasets around the run.
VIEW  opens the chosen dataset's local copy with the program of the setup
      value TOOL_VIEWER (base data: "xdg-open").
RECORDS  run from a dialogue (CmnToolExecute): the current user's and
      project's records are written to the run's interface file, whose
      path ECHO prints with the user and project names; the password
      never reaches the command line (its optional part is left out).
"""

FORMAT = 0
ECHO_COMMAND = "&STP.TOOL_ECHO &AREAS&DSET [&AREA2&DSET2] [&AREA3&DSET3] [&AREA4&DSET4] [&AREA5&DSET5]"
VIEW_COMMAND = "&STP.TOOL_VIEWER &AREAS&DSET"
# Named directly: the dialogue checks each parameter of the command, and a
# setup reference is no parameter it knows.
RECORDS_COMMAND = "vpdmecho &INTRF [&USER] [&PSWD] [&PROJ]"


def add_rows(out):
    """Adds the TOOL, TOOL_FORMAT and TOOL_PROC rows and the setup value TOOL_ECHO to out."""
    out.setdefault("TOOL", [])
    out.setdefault("TOOL_FORMAT", [])
    out.setdefault("TOOL_PROC", [])
    for key, descr, lock, unlock in (("ECHO", "Prints the file names of the chosen datasets", "lock_dsets",
                                      "unlock_dsets"),
                                     ("VIEW", "Opens the chosen dataset with the viewer", " ", " "),
                                     ("RECORDS", "Hands the user and project records to a program", " ", " ")):
        out["TOOL"].append({"TOOL_KEY": key, "DESCRIPTION": descr, "ACCESS_TYPE": 0, "LOCK_PROC": lock,
                            "UNLOCK_PROC": unlock, "PRE_API_PROC": " ", "POST_API_PROC": " ", "INTRA_FLAG": 0,
                            "NO_WAIT": 0})
    for key, command in (("ECHO", ECHO_COMMAND), ("VIEW", VIEW_COMMAND), ("RECORDS", RECORDS_COMMAND)):
        out["TOOL_FORMAT"].append({"TOOL_KEY": key, "FORMAT": FORMAT, "APPLICATION_KEY": " ", "EXECUTABLE": command,
                                   "NO_WAIT": 0, "PRE_API_PROC": " ", "POST_API_PROC": " ", "OSGROUP_ID": " ",
                                   "OS_ID": " ", "NNODEGROUP_ID": " ", "NETNODE_KEY": " ", "USER_NAME": " "})
    out["TOOL_PROC"].append({"TOOL_PROCEDURE": "lock_dsets", "METHOD_ID": "DsetLock"})
    out["TOOL_PROC"].append({"TOOL_PROCEDURE": "unlock_dsets", "METHOD_ID": "DsetUnLock"})
    out["SYS_CONFIG"].append({"PREF_NAME": "TOOL_ECHO", "PREF_VALUE": "vpdmecho"})
