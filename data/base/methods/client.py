"""Method rows of the desktop client's generic services: questions, popup
menus, title lines, field toggles and visibility, selection tests."""

METHODS = [
    ("Question", 1, "Asks a catalogue question; the answer is the result"),
    ("QuestionReply", 1, "Asks a question and keeps or tests its answer"),
    ("PopupMenuOpen", 1, "Opens a popup menu of the frame"),
    ("GenTitleInit", 1, "Fills the frame's title line"),
    ("SwitchValues", 0, "Toggles a field between two values"),
    ("ChngVisibility", 1, "Shows, greys or hides fields under a condition"),
    ("ChkSlctAndSlct", 1, "Tests and selects the row under the cursor"),
    ("CondNoErr", 1, "Evaluates a condition without messages"),
    ("SetFrmMode", 1, "Sets the frame's title and mode title from its opener"),
    ("MaintenanceFrm", 1, "Opens the maintenance frame of a class"),
    ("LnkEffModeCng", 1, "Freezes the link-effectivity mode of a project with items"),
    ("PoolProjCng", 1, "Freezes the pool project of a project in use"),
    ("Refresh", 1, "Reads every row of the frame's lists again"),
    ("HelpCommand", 1, "Shows the frame's help file in the desktop viewer"),
]

DICTIONARY = []

# The operators of a query condition, as the query frame's Operator list
# offers them; the value ids are the ones the condition rows are built from
# (methods/query/query_cond.cpp), so they never change.
UDT_VALUES = [
    ("QUERY_OPER", [(0, "EQ", "="), (1, "GT", ">"), (2, "LT", "<"), (3, "NE", "<>"), (4, "GE", ">="),
                    (5, "LE", "<=")]),
]

# The project links of items: a new item is linked to the project it is added
# in, as its owner; the link is the item's project authorisation (reference
# type 5), so it goes with the item when the item is deleted.
REF_TYPES = [("ITEM_PROJECT", 1, 5)]
