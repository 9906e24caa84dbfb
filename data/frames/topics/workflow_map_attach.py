"""Objects attached to chosen steps of an order's route map: Attach objects
on the map frame opens the order's package (its EO_DOC and EO_ITEM rows);
the marked rows are attached to every step box selected on the map that
opened it (a question per step and object), and the frame closes."""

MAP_FRAME = "ROUTE_MAP_FRM"
MAP = "GRAPH_PANEL"
ATTACH_FRAME = "EO_ATTACH_FRM"


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    LIST, BUTTONS, BUTTON, SELECT = pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON, pkg.EV_SELECT

    def button(fid, title, method, options, target):
        return Field(fid, BUTTON, title, events=[Event(SELECT, method, options, target)])

    for fr in pkg.FRAMES:
        if fr.id != MAP_FRAME:
            continue
        btns = next(o for o in fr.objects if o.kind == BUTTONS)
        btns.fields[-1:-1] = [button("ATTACH", "B_EO_ATTACH", "FrameDbOpen", ATTACH_FRAME, MAP)]

    # The order and route of the map that opened the frame.
    order = "EO_ID=&PCD.FLOWCHART_ID.EO_ID"
    route = order + ",ROUTE_ID=&PCD.FLOWCHART_ID.ROUTE_ID"

    def package(oid, cls, y):
        return Obj(oid, LIST, [Field("*", pkg.LIST_COLUMN)], base_class=cls, y=y, h=150, select_mode=5,
                   events=[Event(pkg.EV_OPEN, "EOHistLoad", "CLASS=%s,%s" % (cls, order), oid)])

    pkg.FRAMES.append(Frame(ATTACH_FRAME, "T_EO_ATTACH", [
        package("EO_ATT_DOC_LBOX", "EO_DOC", 0),
        Obj("EO_ATT_DOC_BTNS", BUTTONS, [
            button("ATTACH", "B_EO_ATT_STEPS", "WRKFMassFillDB", "DB_CL=EO_RT_STP_DOC," + route, "EO_ATT_DOC_LBOX"),
        ], y=155, h=40),
        package("EO_ATT_ITEM_LBOX", "EO_ITEM", 200),
        Obj("EO_ATT_ITEM_BTNS", BUTTONS, [
            button("ATTACH", "B_EO_ATT_STEPS", "WRKFMassFillDB", "DB_CL=EO_RT_STP_ITEM," + route, "EO_ATT_ITEM_LBOX"),
            button("CLOSE", "B_CLOSE", "FrameClose", "1", " "),
        ], y=355, h=40),
    ], modal=1, w=900, h=400, default_obj="EO_ATT_DOC_LBOX"))
    pkg.DICTIONARY.update({
        "B_EO_ATTACH": "Attach objects",
        "T_EO_ATTACH": "Attach to the selected steps",
        "B_EO_ATT_STEPS": "Attach to selected steps",
    })
