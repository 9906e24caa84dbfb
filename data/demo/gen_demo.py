#!/usr/bin/env python3
"""gen_demo.py - writes the demo product as readdb data files and demo.job.

A project, a few users, a conveyor machine of about 300 items over five levels
(assemblies with revisions, find numbers, quantities and reference
designators on the electrical boards), released documents with their
dataset records, a few engineering orders, and the site setup values of the
vault (its areas by kind, the vault server's transport). The rows are made by
a seeded generator, so the files come out the same on every run. Users get no
password: a stored blank matches no entered password, so they log in only
after the administrator sets one. The vault's area rows and files depend on
where the demo is built: demo_vault.py writes them there.

Usage: gen_demo.py [source-root [output-folder]]   (default: the folder of this script)
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "base"))
import gen_base  # noqa: E402
import demo_erp  # noqa: E402
import demo_tools  # noqa: E402
import demo_workflow  # noqa: E402

PROJECT = "CONV-200"
FOREVER = "2147483647"
USERS = [("jmarsh", "Jana Marsh", "Design", 5), ("pokafor", "Peter Okafor", "Design", 4),
         ("lstrand", "Lena Strand", "Quality", 3), ("rdiaz", "Ruben Diaz", "Manufacturing", 2)]

# (name, item type, children (count range), level descriptions)
NOUNS = {
    1: ["Frame module", "Drive module", "Belt module", "Control cabinet", "Guard module"],
    2: ["Side frame", "Cross member", "Gearmotor unit", "Drive shaft assembly", "Idler station",
        "Belt tensioner", "Main control board", "Power supply unit", "Sensor board", "Guard panel"],
    3: ["Bearing housing", "Shaft", "Pulley", "Bracket", "Mounting plate", "Cable harness", "Terminal block",
        "Relay", "Capacitor", "Resistor", "Connector", "Spacer"],
    4: ["Hex bolt M8x25", "Hex nut M8", "Washer 8.4", "Set screw M6", "Key 6x6x20", "O-ring 20x2",
        "Circlip 25", "Rivet 4x10", "Cable tie", "Shim 0.5"],
}


ELECTRICAL = ["Relay", "Capacitor", "Resistor", "Connector", "Terminal block"]

# Revision STATUS values of the revision mechanism: a released revision is 7;
# a released revision with a later revision in work is "under change" (8),
# as a check-out leaves it, so checking that revision in releases both.
IN_WORK, RELEASED, UNDER_CHANGE = 0, 7, 8


def systime(status, revision):
    """The ZZ_SYSTIME an insert gives a revision: "0-" for a released one
    (released or under change), "V-" for one in work, then the revision; the
    newest revision of an object has the greatest."""
    return ("0-" if status in (RELEASED, UNDER_CHANGE) else "V-") + revision

# The vault areas: (AREA_KEY, folder under the demo vault, IS_REL_AREA,
# description). The datasets lie in the release area, which the demo's vault
# server holds; check-out copies their files to the working area. The area
# rows name absolute folders and this host, so they are written where the
# demo is built (demo_vault.py), not here.
RELEASE_AREA, PRE_RELEASE_AREA, WORKING_AREA = "MAIN", "PRE", "WORK"
AREAS = [(RELEASE_AREA, "rel", 1, "Release area of the demo vault"),
         (PRE_RELEASE_AREA, "pre", 2, "Pre-release area of the demo vault"),
         (WORKING_AREA, "work", 0, "Working area of the demo")]
# Dataset revisions follow the DATASET REVISION mask (three digits); the
# release area stores a dataset's file as DSET_NAME "." generation.
DSET_FIRST_REV = "001"
# Site setup values of the vault: the areas by kind and the transport of the
# vault server (2: the Unix socket the demo's server listens on).
SETUP = [("WORKING_AREA", WORKING_AREA), ("RELEASE_AREA", RELEASE_AREA),
         ("PRE_RELEASE_AREA", PRE_RELEASE_AREA), ("PROTOCOL", "2")]

# The site's preferences for every project and user (BASE_CONFIG, project and
# user "*"), as the Setup preferences frame shows and saves them: the general
# values the programs read anyway (class "*"; EFFE_MODE stays the project's),
# and per class: method defaults of items and documents, generated dataset
# keys, the reference mode of updates and deletes of the structure and
# document links (0: a referenced object stops them) and the date
# effectivity of the structure links.
PREFERENCES = [("*", "DEFAULT_OPTION_SIGN", "-1"), ("*", "SYS_GEN_VALUES_SIGN", "0"), ("*", "CONSIST_MODE", "0"),
               ("*", "UDTP_TEMPLATE", "&SHORT_DESCR"),
               ("ITEM", "DEFAULT_OPTION_SIGN", "-1"), ("DOC", "DEFAULT_OPTION_SIGN", "-1"),
               ("DATASET", "SYS_GEN_VALUES_SIGN", "1"),
               ("ITEM_PS_DEF", "DELETE_SIGN", "0"), ("ITEM_DOC", "DELETE_SIGN", "0"),
               ("ITEM_PS_DEF", "EFFE_MODE", "0")]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(HERE))
    dest = sys.argv[2] if len(sys.argv) > 2 else HERE
    _, tables = gen_base.load_schema(root)
    rnd = random.Random(200)
    out = {t: [] for t in ("PROJECT", "USERS", "USER_PROJECT", "ITEM", "ITEM_PROJECT", "ITEM_PS_DEF",
                           "REF_DES_DEF", "DOC", "DATASET", "DOC_DATASET", "ITEM_DOC", "EO", "EO_ITEM",
                           "SYS_CONFIG")}
    out["PROJECT"].append({"PROJECT_ID": PROJECT, "PROJECT_NAME": "Belt conveyor CV-200",
                           "SUPERVISOR": USERS[0][0]})
    for name, full, dept, utype in USERS:
        out["USERS"].append({"USER_NAME": name, "FULL_NAME": full, "PROJECT_ID": PROJECT, "MAX_TYPE": utype,
                             "DEPARTMENT_NAME": dept, "E_MAIL": f"{name}@example.com", "PASSWORD": " "})
        out["USER_PROJECT"].append({"USER_NAME": name, "PROJECT_ID": PROJECT, "USER_TYPE": utype})

    counter = [0]

    def new_item(level, name, itype):
        counter[0] += 1
        return {"key": f"PN-{100000 + counter[0]:06d}", "level": level, "name": name, "type": itype}

    # The structure: 1 machine, 5 modules, assemblies, parts and hardware.
    top = new_item(0, "Belt conveyor CV-200", 1)
    items, links = [top], []
    frontier = [top]
    spans = {0: (5, 5), 1: (3, 5), 2: (4, 6), 3: (3, 5)}
    while frontier and len(items) < 300:
        parent = frontier.pop(0)
        lvl = parent["level"]
        if lvl >= 4 or parent["name"] in ELECTRICAL:
            continue  # hardware and electrical parts are bought, not built
        lo, hi = spans[lvl]
        for n in range(rnd.randint(lo, hi)):
            if len(items) >= 300:
                break
            choices = NOUNS[lvl + 1]
            if parent["name"].endswith("board"):
                choices = ELECTRICAL  # boards carry electrical parts only
            name = choices[(n + counter[0]) % len(choices)] if lvl == 0 else rnd.choice(choices)
            bought = lvl + 1 == 4 or name in ELECTRICAL
            child = new_item(lvl + 1, name, 1 if lvl + 1 < 3 else (2 if bought else 0))
            items.append(child)
            links.append((parent, child, 10 * (n + 1), 1 if lvl + 1 < 4 else rnd.choice((2, 4, 6, 8))))
            frontier.append(child)

    # Assemblies have revisions A (released, under change) and B (in work);
    # parts only A (released).
    revs = {}
    for it in items:
        rev_list = ["A", "B"] if it["type"] == 1 and it["level"] <= 2 else ["A"]
        revs[it["key"]] = rev_list
        for r in rev_list:
            released = r == "A"
            status = IN_WORK if not released else (UNDER_CHANGE if len(rev_list) > 1 else RELEASED)
            out["ITEM"].append({
                "ITEM_KEY": it["key"], "REVISION": r, "ITEM_NAME": it["name"], "AUTHOR": USERS[it["level"] % 2][0],
                "STATUS": status, "PREV_REVISION": "A" if r == "B" else " ", "ZZ_SYSTIME": systime(status, r),
                "ITEM_TYPE": it["type"], "UNIT_OF_MEASURE": 0, "VESK_PROJECT": PROJECT,
                "CREATE_DATE": "20260105" if r == "A" else "20260610",
                "DATE_APPROVAL": "20260120" if released else "",
                "DATE_EFF_FROM": "20260201" if r == "A" else "20260701",
                "DATE_EFF_THRU": "20260630" if r == "A" and len(rev_list) > 1 else FOREVER,
                "WEIGHT": round(rnd.uniform(0.01, 40.0), 3), "COST": round(rnd.uniform(0.05, 900.0), 2),
                "MATERIAL": "S235" if it["level"] == 3 else " "})
        out["ITEM_PROJECT"].append({"ITEM_KEY": it["key"], "PROJECT_ID": PROJECT, "ZZ_OWNER": 1})

    designator = {}
    for parent, child, find_no, qty in links:
        for r in revs[parent["key"]]:
            out["ITEM_PS_DEF"].append({
                "PARENT_ITEM": parent["key"], "PARENT_REVISION": r, "CHILD_ITEM": child["key"],
                "FIND_NO": str(find_no), "QUANTITY": qty, "POSITION": str(find_no),
                "DATE_EFF_FROM": "20260201", "DATE_EFF_THRU": FOREVER})
            # Electrical parts on boards carry reference designators.
            if parent["name"].endswith("board") and child["name"] in ("Relay", "Capacitor", "Resistor",
                                                                     "Connector", "Terminal block"):
                prefix = {"Relay": "K", "Capacitor": "C", "Resistor": "R", "Connector": "X",
                          "Terminal block": "X"}[child["name"]]
                designator.setdefault((parent["key"], r, prefix), 0)
                designator[(parent["key"], r, prefix)] += 1
                out["REF_DES_DEF"].append({
                    "PARENT_ITEM": parent["key"], "PARENT_REVISION": r, "CHILD_ITEM": child["key"],
                    "FIND_NO": str(find_no),
                    "DESIGNATION_KEY": f"{prefix}{designator[(parent['key'], r, prefix)]}",
                    "DESIGNATION_LOAD": 1, "QUANTITY": 1})

    # Drawings and models for the machine, the modules and the assemblies.
    ndoc = 0
    for it in items:
        if it["level"] > 2:
            continue
        for kind, ext in ((0, "pdf"), (1, "step")):
            ndoc += 1
            dkey, dset = f"DOC-{200000 + ndoc:06d}", f"DS-{300000 + ndoc:06d}"
            title = ("Drawing " if kind == 0 else "Model ") + it["name"]
            out["DOC"].append({"DOC_KEY": dkey, "REVISION": "A", "DOC_NAME": title, "AUTHOR": USERS[0][0],
                               "STATUS": RELEASED, "ZZ_SYSTIME": systime(RELEASED, "A"), "DOC_TYPE": kind, "CREATE_DATE": "20260110",
                               "DATE_APPROVAL": "20260120", "DATE_EFF_FROM": "20260201",
                               "DATE_EFF_THRU": FOREVER})
            out["DATASET"].append({"DSET_KEY": dset, "REVISION": DSET_FIRST_REV,
                                   "DSET_NAME": f"{it['key']}_{kind}.{ext}", "AREA_KEY": RELEASE_AREA,
                                   "PROJECT_ID": PROJECT, "DESCRIPTION": title, "PAGE_NO": 1})
            out["DOC_DATASET"].append({"DOC_KEY": dkey, "REVISION": "A", "DSET_KEY": dset,
                                       "DSET_REVISION": DSET_FIRST_REV,
                                       "INFORMATION": "native file" if kind else "released print"})
            out["ITEM_DOC"].append({"ITEM_KEY": it["key"], "ITEM_REVISION": "A", "DOC_KEY": dkey,
                                    "DOC_REVISION": "A"})

    orders = [("EO-00001", 1, 2, "Stronger gearmotor bracket", "Cracks found in fatigue test"),
              ("EO-00002", 0, 1, "Add belt tracking sensor", "Belt runs off under uneven load"),
              ("EO-00003", 2, 0, "Temporary use of M8 zinc bolts", "Supplier shortage of stainless bolts")]
    assemblies = [it for it in items if len(revs[it["key"]]) > 1]
    for n, (eo, kind, status, descr, reason) in enumerate(orders):
        out["EO"].append({"EO_ID": eo, "EO_TYPE": kind, "AUTHOR": USERS[n % len(USERS)][0], "STATUS": status,
                          "CREATE_DATE": "20260601", "DESCRIPTION": descr, "REASON_FOR_CHANGE": reason,
                          "PROJECT_ID": PROJECT, "RESPONSIBLE": USERS[0][0], "EFFECT_DATE": "20260701"})
        for it in assemblies[1 + 2 * n: 3 + 2 * n]:
            out["EO_ITEM"].append({"EO_ID": eo, "ITEM_KEY": it["key"], "REVISION": "B"})
    # The workflow service's user, an approval route and an order ready for initiation.
    bought = [it["key"] for it in items if it["type"] == 2 and len(revs[it["key"]]) == 1]
    demo_workflow.add(out, [it["key"] for it in assemblies[7:9]], bought[:2])

    # A mass change of one built part: two more of its first child, and its
    # second child replaced by a bought item it does not hold yet.
    for t in ("MBC", "MBC_OBJECTS", "OBJECTS_KEYS", "MBC_RULES", "MBC_RULES_OBJS", "RULE_AFFC_OBJS", "MBC_PROJECT"):
        out[t] = []
    children = {}
    for parent, child, _, _ in links:
        children.setdefault(parent["key"], []).append(child)
    part = next(it for it in items if it["level"] == 3 and it["type"] == 0 and len(children.get(it["key"], [])) > 1)
    held = {c["key"] for c in children[part["key"]]}
    extra = next(it for it in items if it["level"] == 4 and it["key"] not in held)
    change = "MBC-DEMO-1"
    out["MBC"].append({"MBC_ID": change, "DESCRIPTION": "%s: 2 more %s, %s for %s" % (
        part["key"], children[part["key"]][0]["key"], extra["key"], children[part["key"]][1]["key"]),
                       "EFFC_FROM_DATE": "", "EFFC_TO_DATE": "", "MBC_STATUS": 1, "CREATE_DATE": "20260615",
                       "AUTHOR": USERS[0][0]})
    out["MBC_PROJECT"].append({"MBC_ID": change, "PROJECT_ID": PROJECT, "ZZ_OWNER": 1})
    objects = {"P": part["key"], "C": children[part["key"]][0]["key"], "R": children[part["key"]][1]["key"],
               "X": extra["key"]}
    for tag, key in objects.items():
        oid = f"{change}-{tag}"
        out["MBC_OBJECTS"].append({"MBC_ID": change, "OBJECT_CLASS": "ITEM", "OBJECT_ID": oid})
        for order, value in ((1, key), (2, "A")):
            out["OBJECTS_KEYS"].append({"OBJECT_ID": oid, "CLASS_KEY": value, "ORDER_NO": order})
    for pos, order, action, op, qty, objs in (("1", 10, 3, 0, 2, [("C", 0)]), ("2", 20, 2, 0, 0, [("R", 0), ("X", 1)])):
        out["MBC_RULES"].append({"MBC_ID": change, "POSITION_NUMBER": pos, "RULE_LINK_TYPE": 101,
                                 "RULE_ID": f"RULE-{pos}", "RULE_DESCRIPT": "demo rule", "RULE_ORDER_NO": order,
                                 "RULE_EFF_FROM": "", "RULE_EFF_TO": "", "RULE_CLASS": "ITEM", "ACTION_TYPE": action,
                                 "OPERATOR_TYPE": op, "RULE_ON_REFS": 0, "OBJ_SIGN": 0, "QUANTITY": qty,
                                 "RULE_STATUS": 1})
        for obj, repl in objs:
            out["MBC_RULES_OBJS"].append({"MBC_ID": change, "POSITION_NUMBER": pos, "RULE_LINK_TYPE": 101,
                                          "OBJECT_ID": f"{change}-{obj}", "OBJ_NEW_OLD": 1, "REPLACEMENT": repl})
        out["RULE_AFFC_OBJS"].append({"MBC_ID": change, "POSITION_NUMBER": pos, "RULE_LINK_TYPE": 101,
                                      "OBJECT_CLASS": "ITEM", "OBJECT_ID": f"{change}-P"})

    for name, value in SETUP:
        out["SYS_CONFIG"].append({"PREF_NAME": name, "PREF_VALUE": value})
    # Datasets get their keys from their mask (a copy's new dataset, for one).
    out["SYS_CONFIG"].append({"CLASS_ID": "DATASET", "PREF_NAME": "SYS_GEN_VALUES_SIGN", "PREF_VALUE": 1})
    # Two folders of the project's papers, far above what the folder key mask draws.
    out["FOLDER"] = [{"FOLDER_KEY": key, "REVISION": "A", "CREATE_DATE": "20260105", "DATE_APPROVAL": "20260120",
                      "PREV_REVISION": " ", "STATUS": 7, "FOLDER_NAME": name, "FOLDER_TYPE": 0,
                      "DATE_EFF_FROM": "20260201", "DATE_EFF_THRU": "2147483647", "ZZ_SYSTIME": "0-A"}
                     for key, name in (("FLD-900001", "Conveyor datasheets"),
                                       ("FLD-900002", "Supplier certificates"))]
    out["BASE_CONFIG"] = [{"PROJECT_ID": "*", "USER_NAME": "*", "CLASS_ID": c, "PREF_NAME": n, "PREF_VALUE": v}
                          for c, n, v in PREFERENCES]
    demo_erp.add_rows(out, PROJECT)
    demo_tools.add_rows(out)
    job = ["# demo.job - the demo product (written by gen_demo.py).",
           "# Load after the base rows, from this folder: readdb <database> demo.job LOAD BATCH"]
    for table, rows in out.items():
        name = table.lower() + ".dat"
        full = []
        for r in rows:
            row = gen_base.empty_row(tables, table)
            row.update(r)
            full.append(row)
        gen_base.write_rows(dest, name, gen_base.columns_of(tables, table), full)
        job.append(f"$TABLE={table}, $FILE={name};")
    with open(os.path.join(dest, "demo.job"), "w", encoding="utf-8") as f:
        f.write("\n".join(job) + "\n")


if __name__ == "__main__":
    main()
