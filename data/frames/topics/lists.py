"""The find frame over a list, and the Find and Reload buttons of the class
list frames."""


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    pkg.FRAMES.append(Frame("GENERIC_FIND_FRM", "T_FIND", [
        Obj("FIND_TITLE", pkg.PANEL, [Field("FIND_TITLE", 0, "T_FIND", length=60, access=0)], h=30),
        Obj("FIND_ATTRIBUTES", pkg.PANEL, [
            Field("ATTR_NAME", title="F_FIND_COLUMN", length=40, access=0),
            Field("ATTR_NO", title="F_FIND_COLNO", length=5, data_type=3, access=0),
            Field("SAMPLE", title="F_FIND_SAMPLE", length=60),
            Field("CASE_SENSE", 9, "F_FIND_NOCASE", length=1, data_type=3),
        ], y=30, h=120),
        Obj("FIND_BTNS", pkg.BUTTONS, [
            Field("NEXT", pkg.TEXT_BUTTON, "B_NEXT", events=[Event(sel, "FindPrevNext", "1", "FIND_ATTRIBUTES")]),
            Field("PREV", pkg.TEXT_BUTTON, "B_PREV", events=[Event(sel, "FindPrevNext", "0", "FIND_ATTRIBUTES")]),
            Field("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[Event(sel, "FrameClose", "1")]),
        ], y=160, h=40),
    ], w=600, h=210, default_obj="FIND_ATTRIBUTES"))
    pkg.DICTIONARY.update({
        "T_FIND": "Find in the list",
        "F_FIND_COLUMN": "Column",
        "F_FIND_COLNO": "Column number",
        "F_FIND_SAMPLE": "Pattern (* for any text)",
        "F_FIND_NOCASE": "Ignore case",
        "B_NEXT": "Next",
        "B_PREV": "Previous",
        "B_FIND": "Find",
        "B_RELOAD": "Reload rows",
        "B_PRINT": "Print",
    })
    # Every class list: find a row, reload the shown rows from the database.
    for fr in pkg.FRAMES:
        if not fr.id.endswith("_LIST_FRM"):
            continue
        lst = fr.id[:-len("_FRM")]
        cls = lst[:-len("_LIST")]
        for o in fr.objects:
            if o.id == "%s_LIST_BTNS" % cls:
                at = len(o.fields) - 1  # before Close
                o.fields[at:at] = [
                    Field("FIND", pkg.TEXT_BUTTON, "B_FIND", events=[Event(sel, "Find", " ", lst)]),
                    Field("PRINT", pkg.TEXT_BUTTON, "B_PRINT", events=[Event(sel, "PrintWgt", " ", lst)]),
                    Field("RELOAD", pkg.TEXT_BUTTON, "B_RELOAD",
                          events=[Event(sel, "SetFieldDBValue", "CLASS=%s" % cls, lst)]),
                ]
