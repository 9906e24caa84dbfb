"""Mass BOM change: the references through which the engine finds its tables,
the setup values and value lists that steer a run, its authorisation rows, the
run method and the workflow tool that names a change."""

METHODS = [
    ("MBC_Perform", 1, "Performs the selected mass changes in one transaction"),
    ("WkFl_TOP", 0, "Performs the mass change that a workflow tool step names"),
    # The rule editor: rule rows, rule objects and affected parents, lists.
    ("TOP_RulesExistance", 0, "Whether the rule of the panel is stored"),
    ("NewRuleAttrs", 0, "Fills the default values of a new rule"),
    ("TOP_InsertRule", 0, "Stores the rule of the panel"),
    ("TOP_UpdateRules", 0, "Stores the changed attributes of the shown rules"),
    ("ChangeRuleOrder", 0, "Swaps the order of the marked rule with its neighbour"),
    ("TOP_DeleteTOPRule", 0, "Deletes the rule of the panel"),
    ("RulesScreenUpd", 0, "Brings the rules list up to date with the rule panel"),
    ("TOP_InserRuleObjs", 0, "Stores the object and the replacing object of the rule"),
    ("TOP_InserRuleAffc", 0, "Stores the affected parents of the rule"),
    ("TOP_LoadRuleObjs", 0, "Shows the stored objects of the rule"),
    ("TOP_DelRuleAffc", 0, "Deletes the affected parents of the rule"),
    ("TOP_DelRuleObjs", 0, "Deletes the objects of the rule"),
    ("TOP_UpdTOPObjs", 0, "Deletes the logical objects no rule names any more"),
    ("TOP_LoadRules", 1, "Lists the rules of the selected change in their order"),
    ("TOP_RuleChange", 0, "Puts the change of the rules list on the rule panel"),
    ("TOP_FillAfOLBox", 1, "Lists the affected parents of the selected rule"),
    ("TOP_FillTOPAfO", 1, "Lists the affected parents of every rule of the change"),
    ("TOP_CreateSet", 0, "Creates the object set of the rule frames"),
    ("TOP_LoadObjToSet", 0, "Loads the shown objects into the object set"),
    ("LoadSetObjs", 1, "Lists the objects of a class in the object set"),
    ("TOP_CleanSetObj", 0, "Empties one element of the object set"),
    ("TOP_ClearSetObject", 0, "Empties the object set or its element of a class"),
    ("RuleExistObjs", 0, "Loads a rule's affected parents into the object set"),
    ("TOP_SelPrevObjs", 0, "Drops from a list the objects the opener already shows"),
    ("TOP_CreateLogicals", 0, "Turns the object set into logical objects"),
]

# The rules (identifier link type 4) and the logical objects (5) of a change;
# the objects (4) and the affected parents (6) of a rule; the key rows
# (reference type 4) and new-object marks (3) of a logical object; the
# projects of a change (5).
REFERENCES = [
    ("MBC_RULES", [(1, [("MBC_ID", "MBC", "MBC_ID")])]),
    ("MBC_OBJECTS", [(1, [("MBC_ID", "MBC", "MBC_ID")])]),
    ("MBC_RULES_OBJS", [(1, [("MBC_ID", "MBC_RULES", "MBC_ID"), ("POSITION_NUMBER", "MBC_RULES", "POSITION_NUMBER"),
                             ("RULE_LINK_TYPE", "MBC_RULES", "RULE_LINK_TYPE")]),
                        (2, [("OBJECT_ID", "MBC_OBJECTS", "OBJECT_ID")])]),
    ("RULE_AFFC_OBJS", [(1, [("MBC_ID", "MBC_RULES", "MBC_ID"), ("POSITION_NUMBER", "MBC_RULES", "POSITION_NUMBER"),
                             ("RULE_LINK_TYPE", "MBC_RULES", "RULE_LINK_TYPE")]),
                        (2, [("OBJECT_CLASS", "MBC_OBJECTS", "OBJECT_CLASS"),
                             ("OBJECT_ID", "MBC_OBJECTS", "OBJECT_ID")])]),
    ("OBJECTS_KEYS", [(1, [("OBJECT_ID", "MBC_OBJECTS", "OBJECT_ID")])]),
    ("MBC_NEW_OBJECT", [(1, [("MBC_ID", "MBC_OBJECTS", "MBC_ID"), ("OBJECT_CLASS", "MBC_OBJECTS", "OBJECT_CLASS"),
                             ("OBJECT_ID", "MBC_OBJECTS", "OBJECT_ID")])]),
    ("MBC_PROJECT", [(1, [("MBC_ID", "MBC", "MBC_ID")]), (2, [("PROJECT_ID", "PROJECT", "PROJECT_ID")])]),
]
LINK_TYPES = [("MBC_RULES", 4), ("MBC_OBJECTS", 5), ("MBC_RULES_OBJS", 4), ("RULE_AFFC_OBJS", 6)]
REF_TYPES = [("OBJECTS_KEYS", 1, 4), ("MBC_NEW_OBJECT", 1, 3), ("MBC_PROJECT", 1, 5)]

# Logical objects are numbered across changes: their key rows name them alone.
MASKS = [
    ("MBC_OBJ_ID", "MBC_OBJECTS", "OBJECT_ID", 1, 30, "OBJ-????????", "0..9", " "),
]

# TOP_INTERACTION 1: a parent that may not be changed is offered to be passed
# over; GROUP_TOP must be set; TOP_AUTHSETUP 1: the process settings are
# chosen before each change of an interactive run; TOP_RULEVALID 0: a rule
# object not linked to an affected parent fails validation, and a failure on
# one parent fails the rule; TOP_COMMIT 3: no commit before the end of the run.
SETUP_VALUES = [
    ("TOP_INTERACTION", "1"),
    ("GROUP_TOP", "0"),
    ("TOP_AUTHSETUP", "1"),
    ("TOP_RULEVALID", "0"),
    ("TOP_COMMIT", "3"),
]

# The process settings dialog's field titles.
DICTIONARY = [("F_TOP_COMMIT", "Commit"), ("F_TOP_RULEVALID", "Failing parents")]

UDT_VALUES = [
    ("UNCH_MBC_COMMIT", [(0, "RULE", "Commit after each rule, go on after a failure"),
                         (1, "RULE_S", "Commit after each rule, stop at a failure"),
                         (2, "CHANGE", "Commit once after all rules"),
                         (3, "RUN", "Commit at the end of the run")]),
    ("UNCH_RULE_VALID", [(0, "FAIL", "A failing parent fails the rule"),
                         (1, "SKIP", "A failing parent is passed over")]),
]

# Actions of a run (checked only while authorisation checks are on): perform
# (100), process settings (101), each setting (102: the commit mode is the
# site's to open), group confirmation (103), parents (105), rules (106),
# changing the parents (108).
ACTION_AUTH = [
    (100, "MBC", " ", "1 == 1"),
    (101, "MBC", " ", "1 == 1"),
    (102, "TOP_COMMIT", " ", "1 == 0"),
    (102, "TOP_RULEVALID", " ", "1 == 1"),
    (103, "MBC", " ", "1 == 1"),
    (105, "ITEM", " ", "1 == 1"),
    (106, "MBC_RULES", " ", "1 == 1"),
    (108, "MBC_RULES", " ", "1 == 1"),
]

# Workflow tool steps that perform a change: its identifier is parameter 1 of
# WkFl_TOP and parameter 6 of WkFl_TOP_ToVESK.
TOOLS = [
    ("WkFl_TOP", "Performs the mass change named by the step", [("1", "MBC_ID")]),
    ("WkFl_TOP_ToVESK", "Performs the mass change, then transfers to the ERP", [("6", "MBC_ID")]),
]

# Script names longer than METHOD_ID are reached through shorter method names.
METHOD_IDS = [
    ("TOP_RulesExistance", "TOP_RulesExist"),
    ("TOP_InserRuleObjs", "TOP_InsRuleObjs"),
    ("TOP_InserRuleAffc", "TOP_InsRuleAffc"),
    ("TOP_LoadRuleObjs", "TOP_LoadRulObjs"),
    ("TOP_DeleteTOPRule", "TOP_DelTOPRule"),
    ("TOP_LoadObjToSet", "TOP_LoadObjSet"),
    ("TOP_ClearSetObject", "TOP_ClearSetObj"),
    ("TOP_CreateLogicals", "TOP_CreateLogic"),
]
