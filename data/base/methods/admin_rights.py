"""Method rights of the administration: the methods that change metadata
rows (field option rules, method rows, dictionary texts), setup values,
identifier masks, user-defined types, class attribute defaults, keywords and
users run for a user of the administrator type (7) only, whatever frame or
menu runs them. The method engine checks every run against these rows and
refuses anybody else with E-0033-AUTH-NOAUTH before the method starts.

The condition reads the session's user entry (the process-wide current object
USERS, whose USER_TYPE the log-in sets)."""

ADMIN_ONLY = "GLB.USERS:USER_TYPE == 7"

# Methods of the administration frames only: for every class.
_ADMIN_METHODS = [
    "AdmMetaSave", "AdmMetaDelete",                      # metadata rows
    "SaveContempInfo", "CopySetup", "AddClass", "DelClass",  # setup values
    "MskProjAdd", "MskProjDel",                          # identifier masks
    "UDTPInsertDB", "UDTPAddDB", "UDTPUpdateDB", "UDTPDeleteDB", "UDTPMoveDB",
    "UDTPAddUdtp", "UDTPDelUdtp",                        # user-defined types
    "AddClassDefault",                                   # class attribute defaults
    "KWRDUpdate",                                        # keywords
]

# The generic object methods, where the administration frames use them on
# classes of their own.
_ADMIN_CLASSES = ["ZZ_MASK", "KEY_GLOSS", "USERS", "USER_PROJECT"]
_GENERIC_WRITERS = ["InsertObjectDB", "SingleUpdate", "DeleteObjDB"]

METHOD_AUTH = [(m, "*", " ", ADMIN_ONLY) for m in _ADMIN_METHODS] + \
    [(m, c, " ", ADMIN_ONLY) for c in _ADMIN_CLASSES for m in _GENERIC_WRITERS]
