"""Method rows of the administration methods: the per-class setup frame,
identifier mask services, class attribute defaults, default values, field
option rules with dependent combo boxes, keywords."""

METHODS = [
    ("FillClassSetup", 0, "Lists the per-class values of a preference"),
    ("GetClassSetup", 0, "Writes the per-class values back into the setup frame"),
    ("AddClass", 0, "Adds a chosen class to the per-class values"),
    ("DelClass", 1, "Deletes the selected per-class values"),
    ("GENSlctCls", 0, "Chooses the class and key whose masks are kept"),
    ("GENProject", 0, "Lists the projects of the selected mask"),
    ("MskProjAdd", 0, "Attaches the mask to chosen projects"),
    ("MskProjDel", 1, "Detaches the mask from the selected projects"),
    ("MskSetPrmVal", 0, "Prepares the details panel of a new mask"),
    ("AddAttrDefault", 0, "Adds an attribute of the class to its defaults"),
    ("KWRDSelClass", 0, "Chooses a keyword class"),
    ("KWRDDisplay", 0, "Shows the keyword of the invoking list's row"),
    ("KWRDUpdate", 0, "Changes the text of the keyword shown"),
    ("KWRDSetClsAl", 0, "Link options for attaching keywords"),
    ("DfltDisplay", 0, "Shows the current defaults of a class"),
    ("DfltSetToFrame", 0, "Puts the current defaults into the panel"),
    ("DfltGetSys", 0, "Puts the system defaults into the panel"),
    ("DfltGetPrCurr", 0, "Puts the invoking list's row into the panel"),
    ("DfltGetPrCurrDB", 0, "Puts the stored object of the invoking row into the panel"),
    ("DfltSetCurr", 0, "Makes the panel's values the current defaults"),
    ("DfltListOfFiles", 0, "Lists the defaults files of the class"),
    ("DfltSelFile", 0, "Chooses a defaults file"),
    ("DfltGetFile", 0, "Reads the chosen defaults file into the panel"),
    ("DfltWriteToFile", 0, "Saves values as a defaults file"),
    ("DfltPutToCld", 0, "Names the class's last-used defaults file"),
]

DICTIONARY = [
    ("AllClasses", "All classes"),
    ("GenCBAllTypes", "All types"),
    ("STitSlctCls", "Choose a class"),
    ("GenCBSelectType", "Choose a type value"),
    ("GenValue", "Value"),
    ("GenDescr", "Description"),
    ("GenClassName", "Class"),
    ("STitSlctKey", "Choose an attribute"),
    ("LBoxTitAttrLst", "Attribute"),
    ("STitSlctPrj", "Choose projects"),
]
