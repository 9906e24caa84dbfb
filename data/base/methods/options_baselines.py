"""Method rows, references, key masks and setup values of generic-item
options and tags, baselines, item obsolescence and the validity check."""

METHODS = [
    # Options and tags of generic items in a structure.
    ("GetOption", 0, "Chooses the options of the generic item at the browser node"),
    ("SetSubTag", 0, "Chooses the tag of the selected browser node"),
    ("ChangeTag", 0, "Chooses the root tag of the browser"),
    ("OPTNDelTag", 0, "Deletes a tag and what hangs below it"),
    ("OPTNDelete", 1, "Deletes the option rows of the selected list rows"),
    ("OPTNAdd", 1, "Adds option rows for the selected list rows"),
    ("OPTNChkGen", 0, "Condition: the linked object is a generic item"),
    # Baselines.
    ("BASESaveBsln", 0, "Saves the baseline with the document structure at its date"),
    ("BASEAddPrepare", 0, "Next query: objects in effect at the baseline date"),
    ("InitDateCurrent", 0, "Puts today into the creation date"),
    ("BASEInitMeth", 0, "Lists the documents of the chosen baseline"),
    ("BASEInitTitle", 0, "Designation and title of the frame's baseline"),
    ("BASE_LnkInitTit", 0, "Designation and title of a frame of linked objects"),
    ("BASE_NoBsIniTit", 0, "Fills a title field with values of the invoking panel"),
    ("BASE_UpdMaintScr", 0, "Puts the panel's record into the invoking list"),
    ("BLCheckStatus", 0, "Every selected row must be released or under change"),
    # Obsolescence, validity check, notes condition.
    ("ObsoleteItem", 0, "Switches an item revision between obsolete and active"),
    ("CheckValidation", 0, "Checks the validity of an item's or a document's structure"),
    ("NTAddCond", 0, "Turns the check boxes of a panel into a notes condition"),
    # Generic items in as-built trees.
    ("BuiltOption", 0, "Resolves the selected generic node to one of its options"),
    ("BuiltChangeTag", 0, "Sets the tree's option tag and resolves its generic nodes"),
]

DICTIONARY = [
    ("STitSlctOptn", "Select the options"),
    ("STitSlctTag", "Select the tag"),
]

# The option class names the generic item and the option item; a baseline
# link names its parent and child document revisions and its baseline. (The
# tag class names its structure link by the link's key attributes; it is no
# reference, so that a new tree type copies the tag class only once.)
REFERENCES = [
    ("GENERIC_OPTION", [(1, [("GENERIC_ITEM", "ITEM", "ITEM_KEY")]), (2, [("ITEM_KEY", "ITEM", "ITEM_KEY")])]),
    ("BASELINE_TREE", [(1, [("DOC_KEY", "DOC", "DOC_KEY"), ("REVISION", "DOC", "REVISION")]),
                       (2, [("DOC_KEY1", "DOC", "DOC_KEY"), ("REVISION1", "DOC", "REVISION")]),
                       (3, [("BASELINE_ID", "BASELINE", "BASELINE_ID")])]),
]

# New option tags are drawn from this mask.
MASKS = [
    ("OPTION_TAG", "GENERIC_OPTION", "OPTION_TAG", 1, 15, "T??????", "0..9", " "),
]


# Method names of script names longer than METHOD_ID.
METHOD_IDS = [("BASE_UpdMaintScr", "BASEUpdMaintScr")]

# The obsolete switch of an item records its kind of check and the signal
# code of an obsolete item.
UDT_VALUES = [
    ("UNCH_VAULT", [(3, "OBSOL", "Made obsolete"), (4, "ACTIVE", "Made active")]),
    ("OBSOLETE_SIGNAL_CODE", [(0, "OBS", "Obsolete")]),
    ("UNCH_SIG_CODE", [(0, "NONE", "No signal"), (5, "OBS", "Obsolete")]),
]
