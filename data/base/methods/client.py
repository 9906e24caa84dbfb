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
    # The words the client's frames show for codes that stay numbers in the
    # tables (the frames' fields name these types; the other programs keep
    # reading the numbers). A value without a text here shows as its number.
    # User types: 7 is the administrator of every project; the lower types
    # are the site's own.
    ("UNCH_USER_TYPE", [(7, "ADMIN", "Administrator")]),
    # An item's flags: serialised (its units carry serial numbers) and
    # generic (it stands for options chosen in a structure).
    ("SERIALIZED", [(0, "NO", "No"), (1, "YES", "Yes")]),
    ("GENERIC", [(0, "NO", "No"), (1, "YES", "Yes")]),
    # A mass change while and after it is performed; the other states are
    # the site's own.
    ("MBC_STATUS", [(4, "RUN", "Being performed"), (5, "DONE", "Performed")]),
    # What a mass change rule does, on which end of the structure links its
    # object stands, how its quantity is used, and how far it has come.
    ("ACTION_TYPE", [(0, "INSERT", "Insert"), (1, "REMOVE", "Remove"), (2, "REPLAC", "Replace"),
                     (3, "QUANT", "Change quantity")]),
    ("RULE_LINK_TYPE", [(100, "PARENT", "Parent end of structure links"),
                        (101, "CHILD", "Child end of structure links")]),
    ("OPERATOR_TYPE", [(0, "ADD", "Add"), (1, "SUB", "Subtract"), (2, "MULT", "Multiply"), (3, "DIV", "Divide"),
                       (4, "SET", "Set")]),
    ("RULE_STATUS", [(1, "DEFIND", "Defined"), (2, "RUN", "Being performed"), (3, "FAILED", "Failed"),
                     (4, "DONE", "Performed"), (5, "CLOSED", "Closed")]),
    # A flag that is on (1) or off (0): an identifier mask's default, ready
    # and primary signs.
    ("YES_NO", [(0, "NO", "No"), (1, "YES", "Yes")]),
    # What a method run over selected rows does after a row fails (a method
    # row's group error sign): go on with the next row, stop, or ask.
    ("ROW_FAILURE", [(0, "GO_ON", "Go on"), (1, "STOP", "Stop"), (2, "ASK", "Ask")]),
    # The coded setup preferences, shown by these words in the setup frame
    # (the setup keeps storing the numbers). Method defaults of a class: none
    # (the fields are emptied after each add), the values of the object
    # added last, or the stored defaults.
    ("SETUP_DFLT_SIGN", [(-1, "NONE", "No defaults"), (0, "LAST", "Values of the object added last"),
                         (1, "STORED", "Stored defaults")]),
    # Keys of a class: typed, generated from the class's masks, or generated
    # and offered to the user to change (new revisions).
    ("SETUP_KEYS_SIGN", [(0, "TYPED", "Typed"), (1, "MASK", "Generated from masks"),
                         (2, "OFFER", "Generated, offered to change")]),
    # What deleting or updating a referenced object does to the objects that
    # reference it.
    ("SETUP_DEL_SIGN", [(0, "REFUSE", "Refused while referenced"),
                        (1, "CASC", "Referencing objects deleted, else refused"),
                        (2, "DELALL", "Referencing objects deleted")]),
    # How links are in effect: by dates, by serial numbers, by units, or by
    # units with positions.
    ("SETUP_EFFE_MODE", [(0, "DATE", "Date effectivity"), (1, "SERIAL", "Serial effectivity"),
                         (2, "UNIT", "Unit effectivity"), (3, "UNITPS", "Unit effectivity with positions")]),
    # Whether released revisions are checked for overlapping effective dates.
    ("SETUP_CONSIST", [(0, "CHECK", "Checked"), (1, "NOCHK", "Not checked")]),
]

# The project links of items, documents and folders: a new item, document or
# folder is linked to the project it is added in, as its owner; the link is the
# object's project authorisation (reference type 5), so it goes with the object
# when the object is deleted.
REF_TYPES = [("ITEM_PROJECT", 1, 5), ("DOC_PROJECT", 1, 5), ("FOLDER_PROJECT", 1, 5)]
