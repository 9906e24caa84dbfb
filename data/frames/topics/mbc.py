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
    lst = next(f for f in pkg.FRAMES if f.id == "MBC_LIST_FRM")
    buttons = next(o for o in lst.objects if o.kind == BUTTONS)
    buttons.fields[-1:-1] = [
        Field("PERFORM", TEXT_BUTTON, "B_PERFORM", events=[Event(
            SELECT, "MBC_Perform", "FRM_OBJ=MBC_LIST,MBC_INTERACTIVE,REFRESH_OBJ", "MBC_LIST")]),
    ]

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
    })
