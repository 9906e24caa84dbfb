#!/usr/bin/env python3
"""gen_base.py - writes the base rows every installation needs as readdb data files.

The class catalogue is derived from the table catalogue in db/schema_tables.cpp:
every table that carries the identity pair (ZZ_ID, DB_ZZ_ID) is a class whose
attributes are its other columns, in table order, and whose main identifier is
the table's first unique index. References, user-defined types, setup values,
key masks and dictionary rows are listed below. Run it again after the schema
changes; the data files it writes are committed beside it.

Usage: gen_base.py [source-root [output-folder]]   (default: the folder of this script)
"""
import os
import re
import runpy
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Attribute type codes of the descriptors.
STR, SHORT, LONG, DOUBLE, DATE, STAMP = 1, 3, 6, 10, 11, 13


def load_schema(root):
    tables, order, cur = {}, [], None
    for line in open(os.path.join(root, "db", "schema_tables.cpp"), encoding="utf-8"):
        m = re.match(r'\s*\{"(\w+)",\s*$', line)
        if m:
            cur = m.group(1)
            tables[cur] = {"cols": [], "idx": []}
            order.append(cur)
            continue
        m = re.match(r'\s*\{"(\w+)", SchemaType::(\w+), (\d+)\}', line)
        if m and cur:
            tables[cur]["cols"].append((m.group(1), m.group(2), int(m.group(3))))
            continue
        m = re.match(r'\s*\{"(\w+)", (true|false), \{([^}]*)\}\}', line)
        if m and cur:
            cols = [c.strip().strip('"') for c in m.group(3).split(",")]
            tables[cur]["idx"].append((m.group(1), m.group(2) == "true", cols))
    return order, tables


FIELD_RE = re.compile(r"(\w+)='((?:[^']|'')*)'")


def check_lines(tables, table, lines, name):
    """Fails (SystemExit) when a row of a data file would not load: a text
    longer than its column, or two rows with the same key of a unique index."""
    cols = {c: (t, n) for c, t, n in tables[table]["cols"]}
    seen = {idx: set() for idx, unique, _ in tables[table]["idx"] if unique}
    for no, line in enumerate(lines, 1):
        values = {k: v.replace("''", "'") for k, v in FIELD_RE.findall(line)}
        for col, value in values.items():
            kind, length = cols.get(col, (None, 0))
            if kind is None:
                raise SystemExit(f"{name}:{no}: {table} has no column {col}")
            if kind == "Char" and len(value) > length:
                raise SystemExit(f"{name}:{no}: {col} holds {len(value)} characters, {table}.{col} {length}: {value!r}")
        for idx, unique, idx_cols in tables[table]["idx"]:
            if not unique or any(c not in values for c in idx_cols):
                continue
            key = tuple(values[c].rstrip() for c in idx_cols)
            if key in seen[idx]:
                raise SystemExit(f"{name}:{no}: {table} row repeats the key {idx} {key}")
            seen[idx].add(key)


def quote(v):
    return "'" + str(v).replace("'", "''") + "'"


def write_rows(folder, name, columns, rows):
    """One format-N data file: every column of every row, in table order."""
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        for r in rows:
            f.write(",".join(f"{c}={quote(r.get(c, ''))}" for c in columns) + "\n")


def columns_of(tables, table):
    return [c for c, _, _ in tables[table]["cols"] if c not in ("ZZ_ID", "DB_ZZ_ID")]


def empty_row(tables, table):
    row = {}
    for c, t, n in tables[table]["cols"]:
        # An empty date is the empty value of its type, not the number 0.
        row[c] = " " if t == "Char" else ("" if attr_type(c, t, n)[0] == DATE else 0)
    return row


def attr_type(name, kind, length):
    if kind == "Char":
        return STR, length
    if kind == "Decimal5":
        return SHORT, 2
    if kind == "Double":
        return DOUBLE, 8
    if kind == "DateTime":
        return STAMP, 4
    if name.startswith("DATE_") or name.endswith("_DATE"):
        return DATE, 4
    return LONG, 4


def display_bits(name, kind, length):
    """Where an attribute shows by default: 1 frames, 2 list tables."""
    if name == "ZZ_COUNTER" or re.fullmatch(r"(INTEGER|STRING)[1-5]", name):
        return 0  # the counter and the site's spare columns stay hidden
    if kind == "Char" and length > 60:
        return 1  # long texts are read in the object's frame, not in lists
    return 3


# User-defined types: (type name, [(value id, code, short description)]).
# STATUS 7 and 8 are the released and under-change revisions of revisioned classes.
UDTYPES = [
    ("STATUS", [(0, "WORK", "In work"), (1, "REVIEW", "Under review"), (2, "RELEAS", "Released"),
                (3, "OBSOL", "Obsolete"), (7, "REVREL", "Released revision"), (8, "CHANGE", "Under change")]),
    ("ITEM_TYPE", [(0, "PART", "Part"), (1, "ASSY", "Assembly"), (2, "BUY", "Purchased part"),
                   (3, "RAW", "Raw material"), (4, "DOC", "Document only")]),
    ("DOC_TYPE", [(0, "DRW", "Drawing"), (1, "MODEL", "3D model"), (2, "SHEET", "Data sheet"),
                  (3, "MANUAL", "Manual"), (4, "REPORT", "Test report")]),
    ("EO_TYPE", [(0, "ECR", "Change request"), (1, "ECO", "Change order"), (2, "DEV", "Deviation")]),
    ("UNIT_OF_MEASURE", [(0, "EA", "Each"), (1, "MM", "Millimetre"), (2, "KG", "Kilogram"),
                         (3, "L", "Litre"), (4, "M", "Metre")]),
    # The order of a date's parts for the locale date template (blanks stand for separators).
    ("UNCH_DATE", [(0, "DMY", "DD MM YYYY"), (1, "MDY", "MM DD YYYY"), (2, "YMD", "YYYY MM DD")]),
    # The kind of step a check-out history row records.
    ("UNCH_VAULT", [(0, "IN", "Check-in"), (1, "OUT", "Check-out"), (2, "UNDO_O", "Undo of a check-out"),
                    (5, "UNDO_I", "Undo of a check-in")]),
]
# Columns (of type short) whose values are user-defined type values.
UDT_COLUMNS = {"STATUS": "STATUS", "ITEM_TYPE": "ITEM_TYPE", "DOC_TYPE": "DOC_TYPE", "EO_TYPE": "EO_TYPE",
               "UNIT_OF_MEASURE": "UNIT_OF_MEASURE", "CHECK_TYPE": "UNCH_VAULT"}

# References between classes: class -> [(group, [(attribute, referenced class, referenced attribute)])].
REFERENCES = {
    "ITEM_PS_DEF": [(1, [("PARENT_ITEM", "ITEM", "ITEM_KEY"), ("PARENT_REVISION", "ITEM", "REVISION")]),
                    (2, [("CHILD_ITEM", "ITEM", "ITEM_KEY")])],
    # A node's parent item, its own item, and the node above it (by identity).
    "AS_BUILT": [(1, [("PARENT_ITEM", "ITEM", "ITEM_KEY"), ("PARENT_REVISION", "ITEM", "REVISION")]),
                 (2, [("CHILD_ITEM", "ITEM", "ITEM_KEY"), ("CHILD_REVISION", "ITEM", "REVISION")]),
                 (3, [("REF_TO_LINK", "AS_BUILT", " ")])],
    "REF_DES_DEF": [(1, [("PARENT_ITEM", "ITEM", "ITEM_KEY"), ("PARENT_REVISION", "ITEM", "REVISION")])],
    "ITEM_DOC": [(1, [("ITEM_KEY", "ITEM", "ITEM_KEY"), ("ITEM_REVISION", "ITEM", "REVISION")]),
                 (2, [("DOC_KEY", "DOC", "DOC_KEY"), ("DOC_REVISION", "DOC", "REVISION")])],
    "FOLDER_PS": [(1, [("FOLDER_KEY", "FOLDER", "FOLDER_KEY"), ("REVISION", "FOLDER", "REVISION")]),
                  (2, [("FOLDER_KEY1", "FOLDER", "FOLDER_KEY"), ("REVISION1", "FOLDER", "REVISION")])],
    "DOC_PS": [(1, [("DOC_KEY", "DOC", "DOC_KEY"), ("REVISION", "DOC", "REVISION")]),
               (2, [("DOC_KEY1", "DOC", "DOC_KEY"), ("REVISION1", "DOC", "REVISION")])],
    # A logical link between two document revisions (DOC_KEY, REVISION and DOC_KEY1, REVISION1).
    "DOC_DOC": [(1, [("DOC_KEY", "DOC", "DOC_KEY"), ("REVISION", "DOC", "REVISION")]),
                (2, [("DOC_KEY1", "DOC", "DOC_KEY"), ("REVISION1", "DOC", "REVISION")])],
    "DOC_DATASET": [(1, [("DOC_KEY", "DOC", "DOC_KEY"), ("REVISION", "DOC", "REVISION")]),
                    (2, [("DSET_KEY", "DATASET", "DSET_KEY"), ("DSET_REVISION", "DATASET", "REVISION")])],
    "ITEM_PROJECT": [(1, [("ITEM_KEY", "ITEM", "ITEM_KEY")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])],
    "DOC_PROJECT": [(1, [("DOC_KEY", "DOC", "DOC_KEY")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])],
    "FOLDER_PROJECT": [(1, [("FOLDER_KEY", "FOLDER", "FOLDER_KEY")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])],
    "USER_PROJECT": [(1, [("USER_NAME", "USERS", "USER_NAME")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])],
    "EO_ITEM": [(1, [("EO_ID", "EO", "EO_ID")]),
                (2, [("ITEM_KEY", "ITEM", "ITEM_KEY"), ("REVISION", "ITEM", "REVISION")])],
    "EO_DOC": [(1, [("EO_ID", "EO", "EO_ID")]),
               (2, [("DOC_KEY", "DOC", "DOC_KEY"), ("REVISION", "DOC", "REVISION")])],
    # A location (member 2) inside its parent location (member 1).
    "LOC_LOC": [(1, [("LOC_ID_P", "LOCATION", "LOCATION_ID")]), (2, [("LOC_ID_S", "LOCATION", "LOCATION_ID")])],
}
# Check-out history: the revision a step came from, the one it led to, and who did it.
for _cls in ("DOC", "ITEM", "FOLDER"):
    REFERENCES["CHECK_" + _cls] = [
        (1, [(_cls + "_KEY_FROM", _cls, _cls + "_KEY"), ("REVISION_FROM", _cls, "REVISION")]),
        (2, [(_cls + "_KEY_TO", _cls, _cls + "_KEY"), ("REVISION_TO", _cls, "REVISION")]),
        (3, [("CHECKED_BY", "USERS", "USER_NAME")])]
# Link classes: 2 hierarchical (loop-tested), 1 plain.
LINK_TYPES = {"ITEM_PS_DEF": 2, "DOC_PS": 1, "DOC_DOC": 1, "FOLDER_PS": 1, "ITEM_DOC": 1, "DOC_DATASET": 1, "ITEM_PROJECT": 1, "DOC_PROJECT": 1,
              "FOLDER_PROJECT": 1,
              "USER_PROJECT": 1, "EO_ITEM": 1, "EO_DOC": 1, "REF_DES_DEF": 1, "LOC_LOC": 1}

# Setup values the code reads, each with its documented default (class blank: every class).
SETUP_VALUES = [
    ("CHK_DIRECTION", "0"),        # first reference of a link is its upper end
    ("DEFAULT_OPTION_SIGN", "-1"),  # no method defaults copied into new objects
    ("EFFE_MODE", "-1"),            # no link-effectivity mode
    ("LOCALE", "0"),                # dates as DD MM YYYY (UNCH_DATE value 0)
    ("SEPERATOR", "."),             # date separator
    ("SYS_GEN_VALUES_SIGN", "0"),   # keys are typed, not drawn from masks
    ("UDTP_TEMPLATE", "&SHORT_DESCR"),  # a type value shows its short description
    ("UPD_TRNS_LOG", "0"),          # no transaction log rows
    ("CONSIST_MODE", "0"),          # released revisions of an object may not overlap in effectivity
    ("CONSIST_FIX", "1"),           # an overlap is repaired: the older revision ends where the newer begins
    # Check-out and check-in.
    ("ALLOW_MULTI_CHK_OUT", "0"),   # one revision of a key under change at a time
    ("NEW_DATE_CHKOUT", "1"),       # a new revision is created today
    ("AUTH_TO_CHANGE_COPY_LINKS", "0"),  # users do not change the copy-link setup
    ("CHILD_LINKS", "1"),           # child links come along (a related file setting of 5 or 6 follows them)
    ("REL_AREA_CHOOSE", "0"),       # the release area is the setup value, not a choice
    # Copy modes of the link types of IDENT_LINKS (check-out; "_IN": check-in).
    ("DOC_DATASETS", "3"), ("DOC_DATASETS_IN", "3"),
    ("ITEM_DOCS", "1"), ("ITEM_DOCS_IN", "0"),
    ("DOC_ITEMS", "1"), ("DOC_ITEMS_IN", "0"),
    ("ITEM_CHILDREN", "1"), ("ITEM_CHILDREN_IN", "0"),
    ("ITEM_PARENTS", "0"), ("ITEM_PARENTS_IN", "0"),
    ("ITEM_ORDERS", "1"), ("ITEM_ORDERS_IN", "0"),
    ("DOC_ORDERS", "1"), ("DOC_ORDERS_IN", "0"),
    ("FOLDER_CHILDREN", "1"), ("FOLDER_CHILDREN_IN", "0"),
]
# Setup values of one class: (class, name, value).
CLASS_SETUP_VALUES = [(str(t), "RELATED_FILE", "3") for t in range(5)]  # datasets follow their document, per DOC_TYPE

# Copy-link setup (IDENT_LINKS): class, link type (a setup value name), link class, the class's member alias.
IDENT_LINKS = [
    ("DOC", "DOC_DATASETS", "DOC_DATASET", "M1"),
    ("DOC", "DOC_ITEMS", "ITEM_DOC", "M2"),
    ("DOC", "DOC_ORDERS", "EO_DOC", "M2"),
    ("ITEM", "ITEM_DOCS", "ITEM_DOC", "M1"),
    ("ITEM", "ITEM_CHILDREN", "ITEM_PS_DEF", "M1"),
    ("ITEM", "ITEM_PARENTS", "ITEM_PS_DEF", "M2"),
    ("ITEM", "ITEM_ORDERS", "EO_ITEM", "M2"),
    ("FOLDER", "FOLDER_CHILDREN", "FOLDER_PS", "M1"),
]

# Key masks: (mask id, class, key, primary, key length, pattern, alphabet rule, current key).
# A revision mask never advances its current key: it is the first revision of a new object.
MASKS = [
    ("ITEM_KEY", "ITEM", "ITEM_KEY", 1, 38, "PN-??????", "0..9", " "),
    ("ITEM_REV", "ITEM", "REVISION", 0, 6, "?", "A..Z", "A"),
    ("DOC_KEY", "DOC", "DOC_KEY", 1, 0, "DOC-??????", "0..9", " "),
    ("DOC_REV", "DOC", "REVISION", 0, 0, "?", "A..Z", "A"),
    ("FOLDER_REV", "FOLDER", "REVISION", 0, 0, "?", "A..Z", "A"),
    ("DSET_KEY", "DATASET", "DSET_KEY", 1, 0, "DS-??????", "0..9", " "),
    ("FOLDER_KEY", "FOLDER", "FOLDER_KEY", 1, 0, "FLD-??????", "0..9", " "),
    # dataset revisions are numbers: a release area stores the file under its generation
    ("DSET_REV", "DATASET", "REVISION", 0, 0, "???", "0..9", "001"),
    ("EO_ID", "EO", "EO_ID", 1, 0, "EO-?????", "0..9", " "),
]

# Dictionary: titles of the identity attributes, of the main classes (their
# CLASS_NAME is the key) and of the attributes users meet most (ATTR_EXT_NAME
# is the key, for every class that has the column).
# Script methods the code registers (their script names) and that frames may
# name: one method row each, for every class, with its group sign (1: runs
# once for the whole selection).
METHODS = [
    ("InitAddObject", 0, "New object of the frame's class: keys, defaults, revision"),
    ("InsertObjectDB", 0, "Stores the new object, links it, closes the add frame"),
    ("MaskCancel", 0, "Gives generated keys back and closes the frame"),
    ("MaskEventCancel", 0, "Gives generated keys back"),
    ("InitDisplay", 0, "Shows the object of the invoking row"),
    ("SingleUpdate", 0, "Stores the changes of the shown object"),
    ("MassUpdate", 1, "Stores the filled fields into every selected object"),
    ("FrmReg", 0, "Registers the object the frame shows"),
    ("DeleteObjDB", 0, "Deletes the shown object"),
    ("LNKDelete", 1, "Deletes the links to the selected objects"),
    ("CopyLinks", 0, "Copies the links of an object to another of its class"),
    ("LNKInsAllToDB", 1, "Links the selected candidates to the source object"),
    ("LNKIsAddAttr", 0, "Whether the link class has attributes of its own"),
    ("ExcludeSelfEnt", 0, "Removes the source object from the candidate list"),
    ("DelObjQuestion", 1, "Asks about the next selected object to delete"),
    ("DelObjGoNext", 1, "Deletes none, some or all selected objects"),
    ("ObjCopyLinks", 0, "Stores a copy of the object with its links"),
    ("DateEffNullever", 0, "Empty end date of the panel becomes FOREVER"),
    ("CheckSep", 0, "Date separator of the date template setup"),
    ("CreateTreeType", "Create a tree type as a copy of another"),
    ("DeleteTreeType", "Drop a tree type with its tables"),
    ("NewTreeType", "Options of the new-tree-type dialog"),
    ("RemTreeType", "Options of the drop-tree-type dialog"),
    ("GetLinkClassBySuffix", "Link class of a tree type's suffix"),
    ("GetTreeType", "Title of a tree type"),
    ("GetDefTreeType", "Fields of a given tree type"),
    ("CheckChangePriv", "May the user change tree types"),
    ("CheckSer", "The node's item must be serialised"),
    ("CheckSerExist", "Is the unit of the end-item panel free"),
    ("FillAsBuiltTbl", "Build an as-built tree from the item structure"),
    ("BuiltSnglUpd", "Write an as-built node, re-keying its unit"),
    ("DelAsBuiltObj", "Delete a unit with everything below it"),
    ("BuiltSetTag", "Show the option tag of an as-built tree"),
    ("RDInitYesNo", "Mark the part-list rows that carry reference designators"),
    ("RDLoadLbox", "Load the designators of a part-list link"),
    ("RDAddRange", "Add a range of reference designators"),
    ("RDSaveDb", "Save the designators of a part-list link"),
    ("RDFindRD", "Find the part-list link of a designator"),
    ("GetCurrNetnode", "Net node of this host into a field"),
    ("RefreshDsetDtls", "Area details back into the dataset frame"),
    ("SetFileName", "File name of a new dataset, typed or generated"),
    ("DsetValidate", "Validate a dataset file entry"),
    ("DsetFileToPre", "Move a dataset file into the order's pre-release area"),
    ("DsetFileFromPre", "Move dataset files back to their original areas"),
    ("CopyFileWork", "Copy a dataset file to the working area"),
    ("CopyFile", "Copy a dataset file to a chosen area"),
    ("CopyFileControl", "Copy the working copy back into the pre-release area"),
    ("StorNextLev", "Storage tree: one level down"),
    ("StorPrevLev", "Storage tree: one level up"),
    ("InitStLocBox", "Chain of storage places down to a place"),
    ("CheckID", "A storage identifier must be given"),
    ("InitStDsetId", "Title text of a field"),
    ("LOCRFullName", "Full location identifier from parent and partial name"),
    ("LOCRRefrLocID", "Location identifier back to the parent's"),
    ("LOCRSetItem", "Chosen item revision into the location panel"),
    ("LOCRInitTitle", "Title field from the selected location"),
    ("SetSelectCurr", "The selected row becomes the current object", 1),
    ("LifeSaveLink", "Save the ordered lines of a life cycle"),
    ("CopyBom", "Copy the BOM of the item into the target project"),
    ("CopyBomMask", "Propose the new root key of a BOM copy"),
    ("CBomManulIdInit", "List the first-level children of a BOM copy"),
    ("CBomManulIdSet", "Keep the edited target keys of a BOM copy"),
    ("CBomLoadSetup", "Show the session's copy-BOM setup values"),
    ("CBomUnloadSetup", "Keep the edited copy-BOM setup values in the session"),
    ("FRO_REFRESH", 0, "Redisplays a frame object"),
    ("ClearAll", 0, "Empties a panel or a list"),
    ("ClearSelected", 1, "Removes the selected rows from the list"),
    ("SelectAll", 1, "Selects every row of a list"),
    ("UnselectAll", 1, "Unselects every row of a list"),
    ("SetFieldValue", 1, "Sets field values of the panel or the selected rows"),
    ("SetFieldsValues", 0, "Sets field values in every row of a list"),
    ("CheckFieldValue", 1, "Tells whether fields hold the given values"),
    ("ChkFieldExist", 0, "Tells whether a frame object has a field"),
    ("SetClassID", 0, "Sets the class of a frame object"),
    ("SetVisibility", 0, "Shows, greys out or hides fields"),
    ("AnalizeFro", 0, "Puts the panel or the first selected row into the parameters"),
    ("PrintWgt", 1, "Prints a panel or a list"),
    ("PrinterSetUp", 1, "Printer set-up"),
    ("GetDefPrn", 0, "The default printer's command into the parameters"),
    ("FindPrevNext", 0, "Finds the next or previous matching row"),
    ("CalcFieldValue", 0, "Calculates an expression into a field"),
    ("CONV_LongTime", 0, "Turns long time values into short times"),
    ("current_dir", 0, "Ends a path field with a directory separator"),
    ("ObjectToIntrf", 0, "Writes the selected row or all rows to an interface file"),
    ("TruncateTbl", 0, "Deletes every row of a catalogue table"),
    ("ComposeFields", 0, "Builds a text field from parts of other fields"),
    ("GenFldByMax", 0, "Largest value of a column, optionally plus one"),
    ("DBCount", 0, "Tells whether matching rows exist"),
    ("CutSelected", 0, "Cuts the selected rows into the clipboard"),
    ("CopySelected", 1, "Copies the selected rows into the clipboard"),
    ("CopyAll", 0, "Copies every row into the clipboard"),
    ("PasteBefore", 0, "Pastes the clipboard before the first selected row"),
    ("PasteAfter", 0, "Pastes the clipboard after the last selected row"),
    ("MoveUp", 0, "Moves the selected rows one place up"),
    ("MoveDown", 0, "Moves the selected rows one place down"),
    ("ClearCAP", 0, "Empties the clipboard"),
    ("CheckCAPEmpty", 0, "Tells whether the clipboard is empty"),
    ("SORTLboxInit", 1, "Offers the columns of the list as sort keys"),
    ("SwitchDirection", 1, "Sets or flips the direction of sort keys"),
    ("SORTArray", 1, "Sorts the list by the sort keys"),
    ("AddToCLD", 0, "Adds named values to the client data"),
    ("DelFromCLD", 0, "Removes a named value or object from the client data"),
    ("ParmsIntoCLD", 0, "Named parameters of the invoking method into the client data"),
    ("SetSlctCurr", 0, "Makes the first selected row current"),
    ("ArrSetCurr", 0, "Makes a row current by its number"),
    ("SetParentRow", 0, "Makes the last row of the invoking list current"),
    ("AddEmptyRow", 0, "Appends an empty row to a list"),
    ("SetEmptyValue", 0, "Empties panel fields"),
    ("SetZeroValue", 0, "Sets panel fields to zero"),
    ("InfoPnlInit", 0, "Shows the invoking frame's id"),
    ("MessageControl", 0, "Message buffering and its log file"),
    ("GainFldFocus", 0, "Gives a field the keyboard focus"),
    ("SetAccessMode", 0, "Makes fields editable or unchangeable"),
    ("SetMthAccess", 0, "Sets the method access of fields"),
    ("IfCheckBut", 0, "Tells whether a check button is set"),
    ("IfCBox", 0, "Tells whether the field is a combo box"),
    ("ClearByFocus", 0, "Removes the row under the focus from the list"),
    ("GENDefAsgn", 0, "Makes the selected object the default of its group"),
    ("FillCBox", 0, "Fills an empty combo box"),
    ("UDTPFillList", 0, "Fills the values list of a user-defined type"),
    ("UDTPInitTitle", 0, "Shows the type in the value details frame"),
    ("UDTPInitBar", 0, "Shows a field unusable for users below type 6"),
    ("UDTPInitDisplay", 0, "Shows the selected value of a type"),
    ("UDTPInsertDB", 0, "Adds a value at the end of a type"),
    ("UDTPAddDB", 0, "Adds a value before or after the selected one"),
    ("UDTPUpdateDB", 0, "Stores the changed code and description of a value"),
    ("UDTPDeleteDB", 0, "Deletes a value of a type, keeping its id"),
    ("UDTPMoveDB", 0, "Moves a value up or down in its type"),
    ("UDTPDefault", 0, "Shows and selects the default value of a type"),
    ("UDTPCheckSelRow", 0, "Remembers the selected value for the frame"),
    ("UDTPAddUdtp", 0, "Creates a user-defined type with its default value"),
    ("UDTPDelUdtp", 0, "Deletes a user-defined type that no object uses"),
    ("FillSetup", 0, "Loads the preferences of a project and user"),
    ("SaveContempInfo", 0, "Replaces the stored preferences of a project and user"),
    ("MskAlpFullSet", 0, "Fills the alphabet of an identifier mask"),
    ("MskTest", 0, "Checks an identifier mask and shows its next key"),
    ("SetDfltOnLog", 0, "Loads the last-used defaults of every class"),
    ("CheckFldOptions", 0, "Applies the field rules of the class to the panel"),
    ("ValidInterval", 0, "Checks a field against its rule's interval"),
    ("IfThenOpt", 0, "Checks a field's if-then rule"),
    ("MandatoryUDTP", 0, "Mandatory user-type fields must hold a value"),
    ("FldToUpper", 0, "Upper-cases a panel field"),
    ("SlctClsAttrDef", 0, "Lists the stored attribute defaults of a class"),
    ("AddClassDefault", 0, "Replaces the stored attribute defaults of a class"),
    ("KWRDFillList", 0, "Lists the keywords of the chosen keyword class"),
    ("KWRDSetClass", 0, "Presets the chosen keyword class for a new keyword"),
    ("CopySetup", 0, "Copies the preferences of the selected object to another"),
    ("QBLPrepareQuery", 1, "Query by links: the query from the opening options"),
    ("QBDPrepareQuery", 1, "Query by data: the query from the opening options"),
    ("QBLExecQuery", 1, "Runs a query by links into the opening list"),
    ("QBDExecQuery", 1, "Runs a query by data or keywords into the list"),
    ("QueryCount", 1, "Shows how many objects the query finds"),
    ("QuerySetClass", 0, "Names the query frame for its kind and class"),
    ("StopOperation", 0, "Asks a running query to stop"),
    ("QueMainLboxInit", 1, "Restores the user's last query of the kind"),
    ("InsertToFile", 1, "Keeps the current query by links as the last query"),
    ("ExecSaveQuery", 1, "Saves the query under a file of the user's choice"),
    ("ExecGetQuery", 1, "Loads a saved query into the query frame"),
    ("QueryTitleInit", 1, "Title of the query frame from the query's title"),
    ("QBDAttrLboxInit", 1, "Attributes of the queried class for conditions"),
    ("QBLAttrLboxInit", 1, "Attributes of the link and its members for conditions"),
    ("QBLGetUDType", 1, "Prepares the value choice of the current condition"),
    ("ReferenceField", 0, "Fills fields from the object a reference points at"),
    ("SelectByField", 0, "Fills fields from the object found by key fields"),
    ("FieldFromLookUp", 0, "Fills a field from a look-up row"),
    ("SlctFromClass", 0, "Chosen objects of a class into the panel or list"),
    ("ListFromClass", 0, "Chosen attribute values into the caller's fields"),
    ("RevPrune", 0, "Keeps the active revision of each object in a list"),
    ("MaintPrune", 0, "Keeps the active revisions the status panel admits"),
    ("ActRevCond", 0, "Adds the active-revision condition to the query"),
]



def capability_modules(folder):
    """The globals of the modules in folder, run once each in file-name order:
    each capability keeps its rows in a module of its own."""
    path = os.path.join(HERE, folder)
    names = sorted(fn for fn in os.listdir(path) if fn.endswith(".py")) if os.path.isdir(path) else []
    return [runpy.run_path(os.path.join(path, fn)) for fn in names]


CAPABILITIES = capability_modules("methods")


def topic_lists(name):
    """The lists called `name` of the capability modules, joined."""
    out = []
    for module in CAPABILITIES:
        out += module.get(name, [])
    return out


# Method rows of later capabilities: data/base/methods/<capability>.py, each with a METHODS list.
METHODS += topic_lists("METHODS")
# Their classes' references and key masks.
for _cls, _refs in topic_lists("REFERENCES"):
    REFERENCES[_cls] = _refs
MASKS += topic_lists("MASKS")
# Identifier link types, reference types of reference groups, setup values and
# action authorisation rows of later capabilities.
LINK_TYPES.update(dict(topic_lists("LINK_TYPES")))
REF_TYPES = {(c, g): t for c, g, t in topic_lists("REF_TYPES")}
SETUP_VALUES += topic_lists("SETUP_VALUES")
CLASS_SETUP_VALUES += topic_lists("CLASS_SETUP_VALUES")
ACTION_AUTH = topic_lists("ACTION_AUTH")
METHOD_AUTH = topic_lists("METHOD_AUTH")
TOOLS = topic_lists("TOOLS")
# Glossary entries (parameter, frame or group, path) that a capability gives as site defaults.
GLOSSARY = topic_lists("GLOSSARY")
# Rows of tables of classes (table, values), loaded through the object store.
TABLE_ROWS = topic_lists("TABLE_ROWS")
# User-defined types of single class attributes: (class, attribute) -> type.
UDT_ATTRS = {(c, a): t for c, a, t in topic_lists("UDT_ATTRS")}
# User-defined type values: new types, or values added to a type above.
for _name, _values in topic_lists("UDT_VALUES"):
    _known = [v for n, v in UDTYPES if n == _name]
    if _known:
        _known[0].extend(_values)
    else:
        UDTYPES.append((_name, list(_values)))
# The reports program reads the status texts of revisions and of orders
# from types of its own, which carry the values of STATUS.
_status = next(v for n, v in UDTYPES if n == "STATUS")
for _name in ("UNCH_STATUS", "UNCH_EO_STATUS"):
    if not any(n == _name for n, _ in UDTYPES):
        UDTYPES.append((_name, list(_status)))


def method_row(entry):
    """(name, group sign, description) of a METHODS entry written as (name, description),
    (name, group sign, description) or (name, description, group sign)."""
    if len(entry) == 2:
        return entry[0], 0, entry[1]
    if isinstance(entry[1], int):
        return entry
    return entry[0], entry[2], entry[1]


# METHOD_ID holds 15 characters; a longer script name is reached through a
# shorter method name (FUNCTION_NAME keeps the script name whole).
METHOD_IDS = {"GetLinkClassBySuffix": "GetLinkClsBySuf"}
METHOD_IDS.update(topic_lists("METHOD_IDS"))


def method_id(name):
    mid = METHOD_IDS.get(name, name)
    assert len(mid) <= 15, "method name longer than METHOD_ID: " + name
    return mid


DICTIONARY = [("ObjectID", "Object id"), ("DataBaseID", "Database id"), ("RDExist", "Yes"), ("RDNotExist", "No")]
DICTIONARY += topic_lists("DICTIONARY")
CLASS_TITLES = {
    "ITEM": ("C_ITEM", "Item"), "DOC": ("C_DOC", "Document"), "DATASET": ("C_DATASET", "Dataset"),
    "EO": ("C_EO", "Engineering order"), "PROJECT": ("C_PROJECT", "Project"), "USERS": ("C_USERS", "User"),
    "ITEM_PS_DEF": ("C_ITEM_PS", "Product structure link"), "ITEM_DOC": ("C_ITEM_DOC", "Item document"),
    "DOC_DATASET": ("C_DOC_DSET", "Document dataset"), "REF_DES_DEF": ("C_REF_DES", "Reference designator"),
    "FOLDER": ("C_FOLDER", "Folder"), "ROUTE": ("C_ROUTE", "Approval route"),
}
ATTR_TITLES = {
    "ITEM_KEY": ("A_ITEM_KEY", "Item number"), "REVISION": ("A_REVISION", "Revision"),
    "ITEM_NAME": ("A_ITEM_NAME", "Item name"), "STATUS": ("A_STATUS", "Status"),
    "DOC_KEY": ("A_DOC_KEY", "Document number"), "DOC_NAME": ("A_DOC_NAME", "Document name"),
    "DSET_KEY": ("A_DSET_KEY", "Dataset"), "EO_ID": ("A_EO_ID", "Order number"),
    "PROJECT_ID": ("A_PROJECT_ID", "Project"), "USER_NAME": ("A_USER_NAME", "User"),
    "PARENT_ITEM": ("A_PARENT_ITEM", "Parent item"), "PARENT_REVISION": ("A_PARENT_REV", "Parent revision"),
    "CHILD_ITEM": ("A_CHILD_ITEM", "Child item"), "FIND_NO": ("A_FIND_NO", "Find number"),
    "QUANTITY": ("A_QUANTITY", "Quantity"), "DESIGNATION_KEY": ("A_REF_DES", "Reference designator"),
    "DESCRIPTION": ("A_DESCRIPTION", "Description"), "AUTHOR": ("A_AUTHOR", "Author"),
}


def more_attr_titles():
    """Attribute titles of the capability modules (ATTR_TEXTS: name -> text),
    each under a dictionary key of its own."""
    used = {k for k, _ in ATTR_TITLES.values()} | {k for k, _ in DICTIONARY}
    for module in CAPABILITIES:
        for name, text in sorted(module.get("ATTR_TEXTS", {}).items()):
            if name in ATTR_TITLES:
                continue
            key, n = ("A_" + name)[:15], 0
            while key in used:
                n += 1
                key = ("A_" + name)[:13] + "%02d" % n
            used.add(key)
            ATTR_TITLES[name] = (key, text)


more_attr_titles()


# Indexes that name a class's identifier but let rows repeat it: two history
# events of one step may fall in the same second, and neither may be lost.
REPEATING_KEY_INDEXES = {"EO_HISTORY_IDX"}


def build(root):
    order, tables = load_schema(root)
    classes = [t for t in order if any(c == "ZZ_ID" for c, _, _ in tables[t]["cols"])]
    out = {}

    out["ZZ_CLASS_CTLG"] = [{"CLASS_ID": c, "CLASS_NAME": CLASS_TITLES.get(c, (c,))[0], "HARD_CODED": 1,
                             "OBLIGATORY": 1} for c in sorted(classes)]

    attrs, idents, keys = [], [], []
    for cls in classes:
        refs = {}
        for group, members in REFERENCES.get(cls, []):
            for a, rc, ra in members:
                refs[a] = (rc, ra, group)
        unique = [cols for name, uniq, cols in tables[cls]["idx"]
                  if (uniq or name in REPEATING_KEY_INDEXES) and not name.endswith("_zz")]
        main_keys = unique[0] if unique else []
        no = 0
        for name, kind, length in tables[cls]["cols"]:
            if name in ("ZZ_ID", "DB_ZZ_ID"):
                continue
            no += 1
            t, n = attr_type(name, kind, length)
            rc, ra, group = refs.get(name, (" ", " ", 0))
            udt = UDT_ATTRS.get((cls, name), UDT_COLUMNS.get(name, " ")) if kind == "Decimal5" else " "
            attrs.append({"CLASS_ID": cls, "ATTR_NAME": name, "CLASS_REFERENCE": rc, "ATTR_REFERENCE": ra,
                          "ATTR_REF_GROUP": group, "ATTR_REF_TYPE": REF_TYPES.get((cls, group), 0), "ATTR_TYPE": t, "VALUE_LEN": n,
                          "AFTER_POINT": 0, "ATTR_EXT_NAME": ATTR_TITLES.get(name, (" ",))[0], "INHERITED_FROM": " ", "UDTP_REFERENCE": udt,
                          "ORDERED_BY_DEFAULT": 0, "DSPLY_BY_DFLT": display_bits(name, kind, length),
                          "TITLE_LANGUAGE": 0, "TITLE_JUST": 0, "DATA_LANGUAGE": 0, "DATA_JUST": 0,
                          "ATTR_NO": no, "MANDATORY": 1 if main_keys[:1] == [name] and kind == "Char" else 0})
        if main_keys:
            ident = len(idents) + 1
            idents.append({"IDENTIFIER_ID": ident, "PRIMARY_KEY": 1, "CLASS_ID": cls, "INDEX_TABLE": " ",
                           "LINK_TYPE": LINK_TYPES.get(cls, 0)})
            for i, k in enumerate(main_keys, 1):
                keys.append({"IDENTIFIER_ID": ident, "SEQU_NO": i, "ATTR_NAME": k})
    out["ZZ_CLASS_ATTR"] = attrs
    out["ZZ_IDENTIFIERS"] = idents
    out["ZZ_KEYS_IN_ID"] = keys

    # New objects start "In work", as single pieces.
    dflts = []
    for cls in classes:
        names = {c for c, _, _ in tables[cls]["cols"]}
        for attr, value in (("STATUS", "0"), ("ZZ_COUNTER", "0")):
            if attr in names:
                dflts.append({"CLASS_ID": cls, "ATTR_NAME": attr, "INHERITED": 0, "VALUE": value})
    out["ZZ_DFLT_VALS"] = dflts

    udt_rows = []
    for name, values in UDTYPES:
        for order_no, (vid, code, descr) in enumerate(values, 1):
            udt_rows.append({"ZZ_COUNTER": 0, "TYPE_NAME": name, "VALUE_ID": vid, "ORDER_NO": order_no,
                             "TYPE_CODE": code, "SHORT_DESCR": descr})
    out["ZZ_UDCDTYPE"] = udt_rows

    out["SYS_CONFIG"] = [{"ZZ_COUNTER": 0, "CLASS_ID": " ", "PREF_NAME": n, "PREF_VALUE": v}
                         for n, v in SETUP_VALUES]
    out["SYS_CONFIG"] += [{"ZZ_COUNTER": 0, "CLASS_ID": c, "PREF_NAME": n, "PREF_VALUE": v}
                          for c, n, v in CLASS_SETUP_VALUES]
    out["IDENT_LINKS"] = [{"ZZ_COUNTER": 0, "CLASS_ID": c, "LINK_TYPE": t, "LINK_CLASS": l, "ALIAS_IN_LINK": a}
                          for c, t, l, a in IDENT_LINKS]

    if ACTION_AUTH:
        out["ZZ_ACTION_AUTH"] = [{"ACTION": a, "CLASS_ID": c, "ALIAS_LIST": al, "AUTH_COND": cond}
                                 for a, c, al, cond in ACTION_AUTH]
    if METHOD_AUTH:
        out["ZZ_METHOD_AUTH"] = [{"METHOD_ID": m, "CLASS_ID": c, "ALIAS_LIST": al, "AUTH_COND": cond}
                                 for m, c, al, cond in METHOD_AUTH]
    if TOOLS:
        out["TOOL"] = [{"ZZ_COUNTER": 0, "TOOL_KEY": k, "DESCRIPTION": d, "ACCESS_TYPE": 0, "LOCK_PROC": " ",
                        "UNLOCK_PROC": " ", "PRE_API_PROC": " ", "POST_API_PROC": " ", "INTRA_FLAG": 0,
                        "NO_WAIT": 0} for k, d, _ in TOOLS]
        out["ZODUVA_TOOL"] = [{"TOOL_KEY": k, "PRM_IDX": i, "PRM_NAME": n} for k, _, prms in TOOLS for i, n in prms]
    length_of = {(t, c): n for t in classes for c, _, n in tables[t]["cols"]}
    masks, serv = [], []
    for mid, cls, key, primary, _, pattern, rule, current in MASKS:
        klen = length_of[(cls, key)]
        masks.append({"MASK_ID": mid, "DEFAULT_SIGN": 1, "READY_FLAG": 1, "CLASS_NAME": cls,
                      "PRIMARY_SIGN": primary, "KEY_NAME": key, "KEY_LENGTH": klen, "MASK": pattern,
                      "ALP_MASK": rule, "MIN_MASK": " ", "MAX_MASK": " ", "USER_MAX_MASK": " ",
                      "CURRENT_KEY": current, "REF_MASK_ID": " "})
        serv.append({"CLASS_NAME": cls, "PRIMARY_SIGN": primary, "CLASS_TITLE": cls, "KEY_NAME": key,
                     "KEY_TITLE": key, "KEY_LENGTH": klen})
    out["ZZ_MASK"] = masks
    out["ZZ_MASK_SERV"] = serv

    methods = [method_row(entry) for entry in METHODS]
    # Every method here is a handler function (its kind in words, as the
    # method rows list shows it; the engine does not read it).
    out["ZZ_METHODS"] = [{"METHOD_ID": method_id(m), "METHOD_TYPE": "Function", "DESCRIPTION": d, "GROUP_SIGN": g,
                          "INT_GRP_ERR_SIGN": 0, "UNIFIED": 1, "OBLIGATORY": 0} for m, g, d in methods]
    out["ZZ_MTHD_FUNC"] = [{"METHOD_ID": method_id(m), "CLASS_ID": "*", "COND_NAME": " ", "ORDER_NO": 1, "FUNCTION_NAME": m,
                            "EXTERNAL_FLAG": 0, "NOWAIT_FLAG": 0, "OPTIONS": " "} for m, _, _ in methods]

    if GLOSSARY:
        out["ZZ_GLOSSARY"] = [{"PARM_NAME": n, "FRAME_ID": f, "PATH": p} for n, f, p in GLOSSARY]

    titles = DICTIONARY + sorted(CLASS_TITLES.values()) + sorted(ATTR_TITLES.values())
    out["ZZ_DICTIONARY"] = [{"DICT_ENTRY": k, "TEXT": v} for k, v in titles]
    # Rows of tables of classes that a capability gives whole (a route template).
    for table, row in TABLE_ROWS:
        out.setdefault(table, []).append(row)
    return tables, out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(HERE))
    dest = sys.argv[2] if len(sys.argv) > 2 else HERE
    tables, out = build(root)
    job = ["# base.job - the rows every installation needs (written by gen_base.py).",
           "# Run from this folder: readdb <database> base.job LOAD BATCH"]
    for table, rows in out.items():
        name = table.lower() + ".dat"
        cols = columns_of(tables, table)
        full = []
        for r in rows:
            row = empty_row(tables, table)
            row.update(r)
            full.append(row)
        write_rows(dest, name, cols, full)
        with open(os.path.join(dest, name), encoding="utf-8") as f:
            check_lines(tables, table, f.readlines(), name)
        # Metadata tables are plain tables; tables of classes go through the
        # object store, which gives each new row its identity.
        plain = "ZZ_ID" not in [c for c, _, _ in tables[table]["cols"]]
        job.append(f"$TABLE={table}, $FILE={name}" + (", $TRANSACTION=SYSTEM;" if plain else ";"))
    with open(os.path.join(dest, "base.job"), "w", encoding="utf-8") as f:
        f.write("\n".join(job) + "\n")


if __name__ == "__main__":
    main()
