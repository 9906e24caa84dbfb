"""The CAD bridge (cadbridge/) on a stock site: the lock type of objects under
an engineering order and the step types of an order's route, which the
bridge resolves by their short descriptions ("Locked"; "USER", "TOOL"), and
the setup frame's fields of the settings an undo of a check-out changes for
the session only (a session-only change is checked against its field)."""

# Values of the workflow's own numbering (workflow/route.h; a package row's
# LOCK_TYPE 0 locks the object, 1 only takes it along).
UDT_VALUES = [
    ("LOCK_TYPE", [(0, "LOCKED", "Locked"), (1, "ALONG", "Taken along")]),
    ("STEP_TYPE", [(0, "NONE", "UNASSIGNED"), (1, "USER", "USER"), (2, "SYSTEM", "SYSTEM"),
                   (3, "TRANSP", "TRANSPORT"), (4, "BEGIN", "BEGIN"), (5, "TOOL", "TOOL"), (6, "END", "END")]),
]
# The attributes stay numbers (the workflow writes and compares them as
# such); the bridge looks the values up by their type names.
UDT_ATTRS = []

# Frame fields of the setup ("SETUP") of the undo mode and the check-out link settings.
_SETUP_FIELDS = ["UNDO_MODE", "RELATED_DOCS", "CHILD_LINKS", "LOGICAL_LINK", "PARENT_LINKS", "RELATED_ITEM"]
TABLE_ROWS = [("ZZ_FRAME_FIELD", {"FLD_USAGE": "SETUP", "FRM_FLD_ID": name, "DATA_TYPE": 1, "DATA_LENGTH": 32,
                                  "DATA_VIS_LEN": 32}) for name in _SETUP_FIELDS]
