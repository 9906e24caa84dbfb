"""demo_erp.py - the ERP interface of the demo site: the records of the ERP's
export library (DLL_PARAM, one row per field of each record) and the setup
values of the interface.

The site works with the interface tables (CONNECTIVITY 0) and date
effectivity (EFFE_MODE 0); VESK_COMPANY stays empty until the first on-line
session stores the ERP's company; new ERP items join the demo project
(POOL_PROJ). Each record's function is named after what it does: functions
whose names begin with "read" hand records out one per call, the others
take the record the suite sends.
"""

LIB = "vesk_gen"
RC = ("RETURN_CODE", 450)
ITEM_FIELDS = [("ITEM_KEY", 38), ("REVISION", 6), ("ITEM_NAME", 60), ("STANDARD", 8), ("DATE_EFF_FROM", 10),
               ("DATE_EFF_THRU", 10), ("ITEM_TYPE", 6), ("PRODUCT_TYPE", 6), ("ITEM_GROUP", 6),
               ("UNIT_OF_MEASURE", 6), ("ORDER_POLICY", 6), ("UNIT_SET", 6), ("ENG_ITEM_GROUP", 6),
               ("SEARCH_KEY2", 16), ("SEARCH_KEY1", 16), ("BOM_UNIT", 10), ("VESK_PROJECT", 9),
               ("ENG_ITEM_REF", 30), ("SIGNAL_CODE", 6), ("DRAWING_SIZE", 6), ("MATERIAL", 8), ("VESK_SIZE", 12),
               ("WEIGHT", 30), ("SELECTION_CODE", 6), ("ENGINEER", 6), ("CURRENCY", 6), ("COST", 20)]
LOOKUP_TYPES = ["UNCH_UNIT_OF_MEASURE", "UNCH_CURRENCY", "UNCH_UNIT_SET", "UNCH_PROD_TYPE", "UNCH_SIG_CODE",
                "UNCH_SEL_CODE", "UNCH_ITEM_GROUP", "UNCH_ENG_ITEM_GRP", "UNCH_MANUFACTURERS", "UNCH_WEIGHT_UNIT",
                "UNCH_DRAWING_SIZE"]

RECORDS = [
    ("VESK_COMPANY", "company", [("COMPANY", 10), RC]),
    ("VESK_LOG", "write_log", [("CODE", 5), ("STR1", 60), ("STR2", 60), ("STR3", 60), RC]),
    ("ZXDPR410", "write_item", ITEM_FIELDS + [("PROJECT", 9), RC]),
    ("ITEM_IMPORT", "write_bom", [("PARENT_ITEM", 38), ("PARENT_REVISION", 6), ("CHILD_ITEM", 38),
                                  ("CHILD_REVISION", 6), ("FIND_NO", 6), ("DATE_EFF_FROM", 10),
                                  ("DATE_EFF_THRU", 10), ("QUANTITY", 20), ("FLAG1", 1), ("FLAG2", 1),
                                  ("PROJECT", 9), RC]),
    ("ITEM_IMPORT_LEAF", "write_leaf", [("ITEM_KEY", 38), ("REVISION", 6), ("DATE_EFF_FROM", 10),
                                        ("DATE_EFF_THRU", 10), ("FLAG1", 1), ("FLAG2", 1), ("PROJECT", 9), RC]),
    ("ITEM", "readChangedItems", [("OPERATION", 1), ("ITEM_KEY", 38), ("ITEM_NAME", 60), ("MATERIAL", 8),
                                  ("SEARCH_KEY1", 16), ("STANDARD", 8), ("VESK_SIZE", 12), RC]),
    ("SYNC_VESK_ITEM", "prepare_sync", [RC]),
    ("STANDARD_ITEM_SYNC", "readStandardItems", [("ITEM_KEY", 38), ("ITEM_NAME", 60), ("MATERIAL", 8),
                                                 ("SEARCH_KEY1", 16), ("STANDARD", 8), ("VESK_SIZE", 12), RC]),
] + [(t, "read_" + t, [("TYPE_NAME", 32), ("TYPE_CODE", 6), ("SHORT_DESCR", 60), RC]) for t in LOOKUP_TYPES] + [
    ("ZXUNS812", "read_ZXUNS812", [("UNIT_SET", 6), ("UNIT_OF_MEASURE", 3), RC]),
    ("VESK_PROJECTS", "read_VESK_PROJECTS", [("PROJECT", 9), ("DESCRIPTION", 50), RC]),
    ("ZXGRP802", "read_ZXGRP802", [("ITEM_TYPE", 1), ("ITEM_GROUP", 6), ("PRODUCT_TYPE", 3),
                                   ("SELECTION_CODE", 3), ("SIGNAL_CODE", 3), ("BOM_UNIT", 10), ("UNIT_SET", 6),
                                   ("UNIT_OF_MEASURE", 3), ("ORDER_POLICY", 1), RC]),
    ("ZXENG801", "read_ZXENG801", [("ENGINEER", 6), ("DESCRIPTION", 35), RC]),
]

SETUP = [("CONNECTIVITY", "0"), ("VESK_COMPANY", " "), ("POOL_PROJ", None), ("LAST_UPDATE", " ")]


def add_rows(out, project):
    """Adds the DLL_PARAM rows, the setup values and the project's EFFE_MODE to out (the site's
    values for every class: the class stays blank, as in the base rows)."""
    out.setdefault("DLL_PARAM", [])
    out.setdefault("PROJ_CONFIG", [])
    for obj, func, fields in RECORDS:
        for n, (name, length) in enumerate(fields, 1):
            out["DLL_PARAM"].append({"OBJECT": obj, "LIB_NAME": LIB, "FUNC_NAME": func, "FIELD_NAME": name,
                                     "ORDER_NO": n, "LENGTH": length, "CHANGEABLE": 0, "USES_DEFAULT": 0,
                                     "DEF_VAL": " "})
    for name, value in SETUP:
        out["SYS_CONFIG"].append({"PREF_NAME": name,
                                  "PREF_VALUE": project if value is None else value})
    out["PROJ_CONFIG"].append({"PROJECT_ID": project, "PREF_NAME": "EFFE_MODE", "PREF_VALUE": "0"})
    # The site's mode, for items that no project owns (the extract asks it of every item it sends).
    out["PROJ_CONFIG"].append({"PROJECT_ID": "*", "PREF_NAME": "EFFE_MODE", "PREF_VALUE": "0"})
