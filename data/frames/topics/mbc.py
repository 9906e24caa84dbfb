"""Frames of the mass BOM change: the list of changes under a pull-down of
its own, whose Perform button runs the selected changes, and the choice box
in which the process settings of a change are chosen."""


def add(pkg):
    Frame, Obj, Field, Event, MenuEntry = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event, pkg.MenuEntry
    PANEL, BUTTONS, TEXT_BUTTON = pkg.PANEL, pkg.BUTTONS, pkg.TEXT_BUTTON
    SELECT = pkg.EV_SELECT

    # The list and details of the changes; their entry moves to "Mass change".
    pkg.class_frames("MBC", "Mass changes", "L_MBC")
    entry = pkg.MENU.pop()
    entry.menu = "MBC_MENU"
    pkg.MENUS["MBC_MENU"] = "M_MBC"
    pkg.MENU.append(entry)
    buttons = pkg.buttons_of(pkg.frame("MBC_LIST_FRM"))
    buttons.fields[-1:-1] = [
        Field("PERFORM", TEXT_BUTTON, "B_PERFORM", events=[Event(
            SELECT, "MBC_Perform", "FRM_OBJ=MBC_LIST,MBC_INTERACTIVE,REFRESH_OBJ", "MBC_LIST")]),
        # The affected objects of every rule of the selected change.
        Field("AFO", TEXT_BUTTON, "B_MBC_AFO", events=[Event(SELECT, "FrameDbOpen", "MBC_AFO_FRM", "MBC_LIST")]),
    ]

    # The affected objects of a change: one row per affected parent of each
    # rule, with the rule and the parent's key and revision.
    pkg.FRAMES.append(Frame("MBC_AFO_FRM", "T_MBC_AFO", [
        Obj("MBC_AFO_LIST", pkg.LIST, [Field("RULE_ID", pkg.TEXT_EDIT, "F_MBC_RULE_ID", length=30, access=0),
                                       Field("OBJECT_CLASS", pkg.TEXT_EDIT, "F_MBC_OBJ_CLASS", length=32, access=0),
                                       Field("OBJECT_ID", pkg.TEXT_EDIT, "F_MBC_OBJ_ID", length=38, access=0),
                                       Field("REVISION", pkg.TEXT_EDIT, "F_MBC_OBJ_REV", length=6, access=0)],
            h=260, events=[Event(pkg.EV_OPEN, "TOP_FillTOPAfO")]),
        Obj("MBC_AFO_BTNS", BUTTONS, [Field("CLOSE", TEXT_BUTTON, "B_CLOSE",
                                            events=[Event(SELECT, "FrameClose", "1")])], y=270, h=40),
    ], w=700, h=320, default_obj="MBC_AFO_LIST"))

    # The choice box: one field per value, each offering the values of its
    # user-defined type; OK ends it with 1.
    pkg.FRAMES.append(Frame("CHOICE_BOX_FRM", "T_CHOICE", [
        Obj("CHOICE_BOX_TIT", PANEL, [Field("CHOICE_BOX_TIT", pkg.TITLE, length=80, access=0)], h=30),
        Obj("CHOICE_BOX_DETAILS", PANEL, [Field("*", pkg.LIST_COLUMN)], y=30, h=120),
        pkg.ok_cancel(("CHOICE_BOX", Event(SELECT, "ModalReturn", "1")), y=160),
    ], modal=1, w=600, h=210, default_obj="CHOICE_BOX_DETAILS"))

    pkg.DICTIONARY.update({
        "L_MBC": "Mass changes",
        "M_MBC": "Mass change",
        "B_PERFORM": "Perform",
        "T_CHOICE": "Choose",
        "B_MBC_AFO": "Affected objects",
        "T_MBC_AFO": "Affected objects of the change",
        "F_MBC_RULE_ID": "Rule",
        "F_MBC_OBJ_CLASS": "Class",
        "F_MBC_OBJ_ID": "Object",
        "F_MBC_OBJ_REV": "Revision",
    })
