"""Method rows of the list and field methods that move the cursor, read the
database into a list, and print a frame's tree browser or route map."""

METHODS = [
    ("ClearAllParent", 0, "Clears the unit lists of the part-list frame's opener"),
    ("EditCell", 0, "Edits the current cell of a list in place"),
    ("Find", 1, "Opens the find frame over a list"),
    ("FindClose", 1, "Closes the find frame with a reply code"),
    ("GainFocus", 0, "Gives the keyboard focus to a field"),
    ("GoFocus", 0, "Moves the focus into a list"),
    ("ChkValidData", 0, "Runs every field check of a panel or list"),
    ("SetFieldDBValue", 1, "Refreshes a panel or a list from the database"),
    ("FillFindNo", 0, "Proposes the find number of a new part-list row"),
    ("PrintBrow", 0, "Prints the frame's tree browser"),
    ("PrintMap", 0, "Prints the frame's route map"),
]

METHODS += [
    ("LBoxEditCell", 0, "Edits the current cell of a shown list"),
    ("CopyCD", 0, "Copies client data between the frame and its opener"),
    ("InitGeneralInfo", 0, "Fills the session panel"),
    ("InitAbout", 0, "Fills the about panel"),
    ("InitEaster", 0, "Starts the about frame's pictures"),
    ("ChangeEaster", 0, "Shows the next picture of the about frame"),
    ("CloseGenInfo", 0, "Closes the session frame"),
    ("CloseOnLine", 0, "Closes the on-line notification frame"),
]

METHODS += [
    ("ValidByMask", 0, "Checks a field against a key mask"),
    ("CheckClassOrKey", 0, "Checks that the panel's object is stored"),
    ("ChangeLocSize", 0, "Keeps a new location and size of a frame or frame object"),
]

METHODS += [("PasteByColumns", 0, "Copies chosen columns of the buffer into a list row by row")]

METHODS += [
    ("ChgFldInterName", 0, "Binds fields to other attributes of a class"),
    ("LoadFileWin", 0, "Chooses a file or directory into panel fields"),
    ("GENDefHilt", 0, "Selects the default object of a group in a list"),
    ("AreaDelCheck", 0, "Gives datasets of a vault area about to go the working area"),
]

DICTIONARY = [("GenDirection", "Direction"), ("WinLblFileName", "File name"), ("WinLblPath", "Folder")]
