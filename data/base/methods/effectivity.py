"""Method rows of the effectivity conditions of lists and trees, the
effectivity frames and serial effectivity (product/effe_*, product/srleff*),
and of EFFESetLnkMode (the EFFE_MODE entity of a frame's client data)."""

METHODS = [
    ("EFFEAddCond", 0, "Date condition of a linked-object list"),
    ("EFFEAddCndSer", 0, "End item and serial condition of a part-list list"),
    ("ItmTreeAddCnd", 0, "Condition of an item tree by the effectivity mode"),
    ("DocTreeAddCnd", 0, "Date condition of a document tree"),
    ("EFFESetLnkMode", 0, "The session's link-effectivity mode into the client data"),
    ("AddActiveRev", 0, "Active revision of each listed object"),
    ("EFFESetObj", 0, "Source object of the link as the frame's current object"),
    ("EFFEInitPnl", 1, "Panel of the selected link"),
    ("EFFEInitTrTy", 0, "Tree-type field of the panel"),
    ("EFFEInitDate", 0, "Today's date into date fields"),
    ("EFFEInitDisplay", 0, "Shows the object of the invoking list's selected row"),
    ("EFFECpFrmCD", 0, "Client-data entity into a panel"),
    ("EFFECpToCD", 0, "Panel as a serial-effectivity record into the client data"),
    ("AltrItmID", 0, "Local-alternative and note classes of the tree type"),
    ("EFFEIniTit", 0, "Title of the frame object"),
    ("EmptyVisFld", 0, "Empties the visible fields of a panel"),
    ("EFFESerSave", 0, "Saves a serial range of an end item"),
    ("EFFESerUpdt", 0, "Updates a serial range"),
    ("EFFESerDele", 0, "Deletes the serial range of the panel"),
    ("EFFEDsplSer", 0, "One list row per serial range of the chosen end item"),
    ("EFFEIntEndItm", 1, "Fills the end-item list"),  # once, also into an empty list
    ("EFFEEndIOk", 0, "Takes the chosen end item"),
    ("EFFEFillRng", 0, "Range frame from the selected link"),
    ("EFFESvRngAll", 0, "Copies the saved range onto new links"),
    ("EFFEChkNewChild", 0, "Asks before a child is added twice"),
    ("EFFEMassChkRang", 0, "Date range of a mass update"),
    ("ChangePartQuant", 0, "Part-list quantity from a date"),
    ("ChkFindNumber", 0, "Find number of the panel"),
    ("CheckPositive", 0, "A positive whole number in a field"),
]

DICTIONARY = []
