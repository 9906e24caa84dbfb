"""Method rows and texts of the structure screens: as-built replacements,
the reference-designator frames, the list pickers and the location tree."""

# Methods that fill a list run once for the whole selection (group sign 1),
# so that they also run on a list that is still empty.
METHODS = [
    ("BuiltDeviation", "Replace an as-built node's item by any item"),
    ("BuiltAlternate", "Replace an as-built node's item by an alternative"),
    ("SelectFreeSer", "Choose the serial number of a built unit"),
    ("RDLoadFrm", "Open the designators of a part-list link"),
    ("RDFindLoad", "Open the search for a reference designator"),
    ("AddUDTp", "Add a value of the field's type to the list"),
    ("GetClsAttr", "Choose an attribute of a class into the row"),
    ("TREELocInitAdd", "New location under the selected tree node"),
    ("LOCRLocInitAdd", "New location under the selected node or row"),
    ("LOCRLocInitDel", "Remember the parent of a location to delete"),
    ("LOCRWhereLoc", "List where the selected object is located", 1),
    ("LOCRBrwWhereLoc", "List where the selected tree node is located", 1),
    ("LOCRBrwInitTitl", "Title field from the selected tree node"),
    ("BuiltKeepPanel", "Keep the end-item panel for the as-built methods"),
    ("OwnerRowsLoad", "List the rows that refer to the current owner", 1),
    ("IntegrityCheck", "Check the tree of the selected item or document", 1),
    ("DocValidityRep", "Write the validity report of the selected document"),
    ("StorChildLoad", "Storage tree: the places of the level shown", 1),
]

DICTIONARY = [
    ("STitSlctItem", "Choose the item"),
    ("STitFreeSer", "Choose a built unit"),
    ("STitSlctAttr", "Choose an attribute"),
    ("GenUDTmpl", "Choose a value"),
]
