"""The rule editor of the mass BOM change: the rules of the change chosen in
the change list, the rule panel (its object, replacing object and affected
parents), the object set from which the parents are picked, and the affected
parents of one rule."""

# The defaults of a new rule, in this order: the position number follows the
# order number only when it stands before it.
NEW_RULE_FLDS = "POSITION_NUMBER RULE_ORDER_NO RULE_LINK_TYPE QUANTITY RULE_CLASS"


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    PANEL, LIST, BUTTONS, TEXT_BUTTON, TEXT_EDIT = pkg.PANEL, pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON, pkg.TEXT_EDIT
    COLUMN, SELECT, OPEN = pkg.LIST_COLUMN, pkg.EV_SELECT, pkg.EV_OPEN
    SHORT = 3  # the short type of frame fields

    button = pkg.button

    def columns(*names):
        return [Field(a, COLUMN, name=a, length=0, access=2) for a in names]

    close = button("CLOSE", "B_CLOSE", "FrameClose", "1")

    # The change list reaches the rules of the selected change.
    btns = pkg.buttons_of(pkg.frame("MBC_LIST_FRM"))
    btns.fields[-1:-1] = [button("RULES", "B_MBC_RULES", "FrameDbOpen", "MBC_RULES_LIST_FRM", "MBC_LIST")]

    # The rules of a change in their order. Up and Down move the selected
    # rule one place in the list: its order number is exchanged with its
    # neighbour's, stored, and the list read again in the new order.
    rules = "MBC_RULES_LIST"

    def open_rule(ev):  # a stored rule opens for update: its keys stay as they are
        return Event(ev, "DetailsFrame", "CLASS=MBC_RULES,FRAME=MBC_RULE_EDIT_FRM,MODE=1", rules)

    pkg.COMPOSITES += [
        ("MBC_RuleUp", "Moves the selected rule one place up", 0, [
            ("ChangeRuleOrder", "DIRECTION=DOWN", "OR"),
            ("TOP_UpdateRules", "FAST_MODE=Yes,FLDS=RULE_ORDER_NO", "UP", "OR == 1", 1),
            ("ClearAll", " ", " ", "UP == 1"),
            ("TOP_LoadRules", " ", " ", "UP == 1")]),
        ("MBC_RuleDown", "Moves the selected rule one place down", 0, [
            ("ChangeRuleOrder", "DIRECTION=UP", "OR"),
            ("TOP_UpdateRules", "FAST_MODE=Yes,FLDS=RULE_ORDER_NO", "UP", "OR == 1", 1),
            ("ClearAll", " ", " ", "UP == 1"),
            ("TOP_LoadRules", " ", " ", "UP == 1")]),
    ]
    pkg.FRAMES.append(Frame("MBC_RULES_LIST_FRM", "T_MBC_RULES", [
        # The codes of a rule lead, shown by their words.
        Obj(rules, LIST, columns("RULE_ORDER_NO", "POSITION_NUMBER", "RULE_ID", "ACTION_TYPE", "RULE_LINK_TYPE",
                                 "OPERATOR_TYPE", "RULE_STATUS") +
            [Field("*", COLUMN)], base_class="MBC_RULES", h=300, select_mode=4,
            events=[Event(OPEN, "TOP_LoadRules"), open_rule(pkg.EV_ACTIVATE)]),
        Obj("MBC_RULES_BTNS", BUTTONS, [
            button("UP", "B_MBC_UP", "MBC_RuleUp", " ", rules),
            button("DOWN", "B_MBC_DOWN", "MBC_RuleDown", " ", rules),
            button("ADD", "B_ADD", "DetailsFrame", "CLASS=MBC_RULES,FRAME=MBC_RULE_FRM,MODE=2", rules),
            Field("OPEN", TEXT_BUTTON, "B_MBC_OPEN", events=[open_rule(SELECT)]),
            button("AFO", "B_MBC_PARENTS", "FrameDbOpen", "MBC_RULE_AFO_FRM", rules),
            close,
        ], y=310, h=40),
    ], w=900, h=360, default_obj=rules))

    # The affected parents of the selected rule as items.
    pkg.FRAMES.append(Frame("MBC_RULE_AFO_FRM", "T_MBC_RULE_AFO", [
        Obj("MBC_RULE_AFO_LIST", LIST, columns("ITEM_KEY", "REVISION", "ITEM_NAME"), base_class="ITEM", h=260,
            events=[Event(OPEN, "TOP_FillAfOLBox")]),
        Obj("MBC_RULE_AFO_BTNS", BUTTONS, [close], y=270, h=40),
    ], w=700, h=320, default_obj="MBC_RULE_AFO_LIST"))

    # The rule panel: the rule's attributes, then its object and replacing
    # object. Save stores a new rule with its objects and the parents picked
    # under Parents, or the changed attributes of a stored one, and brings
    # the rules list up to date.
    pnl = "MBC_RULE_PNL"  # the panel of a new rule; a stored one's is MBC_RULE_EDIT_PNL
    pkg.COMPOSITES += [
        ("MBC_RuleInit", "Fills the defaults of a new rule", 0, [
            ("CopyCD", " "),
            ("TOP_RuleChange", " "),
            ("NewRuleAttrs", "FLDS=%s,REFRESH" % NEW_RULE_FLDS)]),
        ("MBC_RuleOpen", "Shows the selected rule with its objects", 0, [
            ("CopyCD", " "),
            ("DetailsInit", " "),
            ("TOP_LoadRulObjs", " "),
            ("FRO_REFRESH", " ")]),
        ("MBC_RuleSave", "Stores the rule of the panel", 0, [
            ("TOP_RulesExist", " ", "EX"),
            ("TOP_InsertRule", " ", "IN", "EX == 0", 1),
            ("TOP_InsRuleObjs", " ", "OB", "IN == 1", 1),
            ("TOP_InsRuleAffc", " ", "AF", "OB == 1", 1),
            ("RulesScreenUpd", "PRNT_FRM", " ", "AF == 1"),
            ("TOP_UpdateRules", " ", "UP", "EX == 1", 1),
            ("RulesScreenUpd", "PRNT_FRM,UPD", " ", "UP == 1"),
            ("FrameClose", "1", " ", "AF == 1"),
            ("FrameClose", "1", " ", "UP == 1")]),
        ("MBC_RuleDelete", "Deletes the rule with its objects and parents", 0, [
            ("TOP_DelRuleAffc", " ", "AF"),
            ("TOP_DelRuleObjs", " ", "OB", "AF == 1", 1),
            ("TOP_UpdTOPObjs", "FREE", "LO", "OB == 1", 1),
            ("TOP_DelTOPRule", " ", "DE", "LO == 1", 1),
            ("RulesScreenUpd", "PRNT_FRM,DEL", " ", "DE == 1"),
            ("FrameClose", "1", " ", "DE == 1")]),
    ]
    # Fields of the panel alone (no attributes of the rule class).
    objects = [Field("RULE_OBJ_CLASS", TEXT_EDIT, "F_MBC_OBJCLS", length=32),
               Field("RULE_OBJ_KEY", TEXT_EDIT, "F_MBC_OBJKEY", length=38),
               Field("RULE_OBJ_VER", TEXT_EDIT, "F_MBC_OBJVER", length=6),
               Field("RULE_OBJ_NEW", TEXT_EDIT, "F_MBC_OBJNEW", length=2, data_type=SHORT),
               Field("RULE_RPLC_KEY", TEXT_EDIT, "F_MBC_RPLKEY", length=38),
               Field("RULE_RPLC_VER", TEXT_EDIT, "F_MBC_RPLVER", length=6),
               Field("RULE_RPLC_NEW", TEXT_EDIT, "F_MBC_RPLNEW", length=2, data_type=SHORT)]

    def rule_frame(fid, opening, extra, pnl):
        pkg.FRAMES.append(Frame(fid, "T_MBC_RULE", [
            Obj(pnl, PANEL, pkg.code_boxes("MBC_RULES", pnl) + [Field("*", COLUMN)] + objects, base_class="MBC_RULES",
                w=760, h=560,
                events=[Event(OPEN, opening)]),
            Obj(pnl.replace("_PNL", "_BTNS"), BUTTONS, [
                button("SAVE", "B_SAVE", "MBC_RuleSave", " ", pnl),
                button("PARENTS", "F_MBC_PARENTS", "FrameDbOpen", "MBC_PARENTS_FRM", pnl),
            ] + extra + [close], y=570, h=40),
        ], w=900, h=620, default_obj=pnl))

    rule_frame("MBC_RULE_FRM", "MBC_RuleInit", [], pnl)
    edit = "MBC_RULE_EDIT_PNL"
    rule_frame("MBC_RULE_EDIT_FRM", "MBC_RuleOpen", [button("DELETE", "B_DELETE", "MBC_RuleDelete", " ", edit)], edit)

    # The parents of a rule: items picked from the item list go into the
    # object set (shown below it); OK makes them logical objects of the
    # change and hands them to the rule panel.
    items, chosen = "MBC_PARENT_ITEMS", "MBC_PARENTS_SET"
    pkg.COMPOSITES += [
        ("MBC_ParentsInit", "Prepares the object set of the parents", 1, [
            ("CopyCD", " "),
            ("TOP_CreateSet", " ")]),
        ("MBC_ParentsPick", "Adds the selected items to the parents", 1, [
            ("CopySelected", "FROM=%s,CAP=LOCAL" % items, "CP"),
            ("PasteAfter", "TO=%s,CAP=LOCAL" % chosen, "PA", "CP == 1", 1),
            ("TOP_LoadObjSet", "CLASS=ITEM,FRM_OBJ=%s" % chosen, " ", "PA == 1", 1)]),
        ("MBC_ParentsShow", "Shows the parents in the object set", 1, [
            ("ClearAll", " "),
            ("LoadSetObjs", "CLASS=ITEM,FRM_OBJ=%s" % chosen),
            ("FRO_REFRESH", " ")]),
        ("MBC_ParentsClr", "Empties the parents", 1, [
            ("TOP_ClearSetObj", "ALL"),
            ("ClearAll", " ")]),
        ("MBC_ParentsOk", "Makes the parents logical objects of the change", 1, [
            ("TOP_CreateLogic", " ", "LG", " ", 1),
            ("CopyCD", "OPPOSITE,SON=LOGICAL_OBJECTS", "CP", "LG == 1", 1),
            ("FrameClose", "1", " ", "CP == 1")]),
    ]
    pkg.FRAMES.append(Frame("MBC_PARENTS_FRM", "T_MBC_PARENTS", [
        Obj(items, LIST, columns("ITEM_KEY", "REVISION", "ITEM_NAME"), base_class="ITEM", h=250, select_mode=5,
            title="F_MBC_ITEMS", events=[Event(OPEN, "ClassListLoad")]),
        Obj(chosen, LIST, columns("ITEM_KEY", "REVISION", "ITEM_NAME"), base_class="ITEM", y=260, h=180,
            title="F_MBC_PARENTS"),
        Obj("MBC_PARENTS_BTNS", BUTTONS, [
            button("PICK", "B_MBC_PICK", "MBC_ParentsPick", " ", chosen),
            button("SHOW", "B_MBC_SHOW", "MBC_ParentsShow", " ", chosen),
            button("CLEAR", "B_MBC_CLEAR", "MBC_ParentsClr", " ", chosen),
            Field("OK", TEXT_BUTTON, "B_OK", events=[Event(SELECT, "MBC_ParentsOk", " ", chosen)], default=1),
            button("CANCEL", "B_CANCEL", "FrameClose", "0"),
        ], y=450, h=40),
    ], w=900, h=500, default_obj=items, events=[Event(OPEN, "MBC_ParentsInit")]))

    pkg.DICTIONARY.update({
        "B_MBC_RULES": "Rules",
        "T_MBC_RULES": "Rules of the change",
        "B_MBC_UP": "Up",
        "B_MBC_DOWN": "Down",
        "B_MBC_OPEN": "Open",
        "B_MBC_PARENTS": "Affected parents",
        "T_MBC_RULE_AFO": "Affected parents of the rule",
        "T_MBC_RULE": "Rule",
        "F_MBC_OBJCLS": "Object class",
        "F_MBC_OBJKEY": "Object",
        "F_MBC_OBJVER": "Object revision",
        "F_MBC_OBJNEW": "New object",
        "F_MBC_RPLKEY": "Replacing object",
        "F_MBC_RPLVER": "Replacing revision",
        "F_MBC_RPLNEW": "New replacing object",
        "T_MBC_PARENTS": "Parents of the rule",
        "F_MBC_ITEMS": "Items",
        "F_MBC_PARENTS": "Parents",
        "B_MBC_PICK": "Pick",
        "B_MBC_SHOW": "Show",
        "B_MBC_CLEAR": "Clear",
    })
