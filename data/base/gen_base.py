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
]
# Columns (of type short) whose values are user-defined type values.
UDT_COLUMNS = {"STATUS": "STATUS", "ITEM_TYPE": "ITEM_TYPE", "DOC_TYPE": "DOC_TYPE", "EO_TYPE": "EO_TYPE",
               "UNIT_OF_MEASURE": "UNIT_OF_MEASURE"}

# References between classes: class -> [(group, [(attribute, referenced class, referenced attribute)])].
REFERENCES = {
    "ITEM_PS_DEF": [(1, [("PARENT_ITEM", "ITEM", "ITEM_KEY"), ("PARENT_REVISION", "ITEM", "REVISION")]),
                    (2, [("CHILD_ITEM", "ITEM", "ITEM_KEY")])],
    "REF_DES_DEF": [(1, [("PARENT_ITEM", "ITEM", "ITEM_KEY"), ("PARENT_REVISION", "ITEM", "REVISION")])],
    "ITEM_DOC": [(1, [("ITEM_KEY", "ITEM", "ITEM_KEY"), ("ITEM_REVISION", "ITEM", "REVISION")]),
                 (2, [("DOC_KEY", "DOC", "DOC_KEY"), ("DOC_REVISION", "DOC", "REVISION")])],
    "DOC_DATASET": [(1, [("DOC_KEY", "DOC", "DOC_KEY"), ("REVISION", "DOC", "REVISION")]),
                    (2, [("DSET_KEY", "DATASET", "DSET_KEY"), ("DSET_REVISION", "DATASET", "REVISION")])],
    "ITEM_PROJECT": [(1, [("ITEM_KEY", "ITEM", "ITEM_KEY")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])],
    "DOC_PROJECT": [(1, [("DOC_KEY", "DOC", "DOC_KEY")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])],
    "USER_PROJECT": [(1, [("USER_NAME", "USERS", "USER_NAME")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])],
    "EO_ITEM": [(1, [("EO_ID", "EO", "EO_ID")]),
                (2, [("ITEM_KEY", "ITEM", "ITEM_KEY"), ("REVISION", "ITEM", "REVISION")])],
    "EO_DOC": [(1, [("EO_ID", "EO", "EO_ID")]),
               (2, [("DOC_KEY", "DOC", "DOC_KEY"), ("REVISION", "DOC", "REVISION")])],
}
# Link classes: 2 hierarchical (loop-tested), 1 plain.
LINK_TYPES = {"ITEM_PS_DEF": 2, "ITEM_DOC": 1, "DOC_DATASET": 1, "ITEM_PROJECT": 1, "DOC_PROJECT": 1,
              "USER_PROJECT": 1, "EO_ITEM": 1, "EO_DOC": 1, "REF_DES_DEF": 1}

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
    ("DelObjQuestion", 1, "Asks about the next selected object to delete"),
    ("DelObjGoNext", 1, "Deletes none, some or all selected objects"),
    ("ObjCopyLinks", 0, "Stores a copy of the object with its links"),
    ("DateEffNullever", 0, "Empty end date of the panel becomes FOREVER"),
    ("CheckSep", 0, "Date separator of the date template setup"),
    ("QBLPrepareQuery", 0, "Query by links: the query from the opening options"),
    ("QBDPrepareQuery", 0, "Query by data: the query from the opening options"),
    ("QBLExecQuery", 0, "Runs a query by links into the opening list"),
    ("QBDExecQuery", 0, "Runs a query by data or keywords into the list"),
    ("QueryCount", 0, "Shows how many objects the query finds"),
    ("QuerySetClass", 0, "Names the query frame for its kind and class"),
    ("StopOperation", 0, "Asks a running query to stop"),
    ("QueMainLboxInit", 0, "Restores the user's last query of the kind"),
    ("InsertToFile", 0, "Keeps the current query by links as the last query"),
    ("ExecSaveQuery", 0, "Saves the query under a file of the user's choice"),
    ("ExecGetQuery", 0, "Loads a saved query into the query frame"),
    ("QueryTitleInit", 0, "Title of the query frame from the query's title"),
    ("QBDAttrLboxInit", 0, "Attributes of the queried class for conditions"),
    ("QBLAttrLboxInit", 0, "Attributes of the link and its members for conditions"),
    ("QBLGetUDType", 0, "Prepares the value choice of the current condition"),
    ("ReferenceField", 0, "Fills fields from the object a reference points at"),
    ("SelectByField", 0, "Fills fields from the object found by key fields"),
    ("FieldFromLookUp", 0, "Fills a field from a look-up row"),
    ("SlctFromClass", 0, "Chosen objects of a class into the panel or list"),
    ("ListFromClass", 0, "Chosen attribute values into the caller's fields"),
    ("RevPrune", 0, "Keeps the active revision of each object in a list"),
    ("MaintPrune", 0, "Keeps the active revisions the status panel admits"),
    ("ActRevCond", 0, "Adds the active-revision condition to the query"),
]

DICTIONARY = [("ObjectID", "Object id"), ("DataBaseID", "Database id")]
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
        unique = [cols for name, uniq, cols in tables[cls]["idx"] if uniq and not name.endswith("_zz")]
        main_keys = unique[0] if unique else []
        no = 0
        for name, kind, length in tables[cls]["cols"]:
            if name in ("ZZ_ID", "DB_ZZ_ID"):
                continue
            no += 1
            t, n = attr_type(name, kind, length)
            rc, ra, group = refs.get(name, (" ", " ", 0))
            udt = UDT_COLUMNS.get(name, " ") if kind == "Decimal5" else " "
            attrs.append({"CLASS_ID": cls, "ATTR_NAME": name, "CLASS_REFERENCE": rc, "ATTR_REFERENCE": ra,
                          "ATTR_REF_GROUP": group, "ATTR_REF_TYPE": 0, "ATTR_TYPE": t, "VALUE_LEN": n,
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

    out["ZZ_METHODS"] = [{"METHOD_ID": m, "METHOD_TYPE": " ", "DESCRIPTION": d, "GROUP_SIGN": g,
                          "INT_GRP_ERR_SIGN": 0, "UNIFIED": 1, "OBLIGATORY": 0} for m, g, d in METHODS]
    out["ZZ_MTHD_FUNC"] = [{"METHOD_ID": m, "CLASS_ID": "*", "COND_NAME": " ", "ORDER_NO": 1, "FUNCTION_NAME": m,
                            "EXTERNAL_FLAG": 0, "NOWAIT_FLAG": 0, "OPTIONS": " "} for m, _, _ in METHODS]

    titles = DICTIONARY + sorted(CLASS_TITLES.values()) + sorted(ATTR_TITLES.values())
    out["ZZ_DICTIONARY"] = [{"DICT_ENTRY": k, "TEXT": v} for k, v in titles]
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
        # Metadata tables are plain tables; tables of classes go through the
        # object store, which gives each new row its identity.
        plain = "ZZ_ID" not in [c for c, _, _ in tables[table]["cols"]]
        job.append(f"$TABLE={table}, $FILE={name}" + (", $TRANSACTION=SYSTEM;" if plain else ";"))
    with open(os.path.join(dest, "base.job"), "w", encoding="utf-8") as f:
        f.write("\n".join(job) + "\n")


if __name__ == "__main__":
    main()
