"""Route maps in the client: a Workflow pull-down of MAIN_MENU with the list
of route maps (ROUTE_LIST_FRM; Add stores the route and makes its empty map,
Route map and a double click open the map), the map frame ROUTE_MAP_FRM
(the kit's resource window "graph.WIN_1:FC_MAP" whose panel
"GEN_PNL_4:GRAPH_PANEL" holds the map widget) with its buttons, the dialog
that asks a new step's name, and a Route map button on the engineering
order's list and details.

The map object (kind 8) runs GRAPHJoin when a thread's end box is dropped
on a step (event 8); its field carries the graphic attribute ROUTE_MAP whose
colours and font the boxes take."""

MAP_FRAME = "ROUTE_MAP_FRM"
MAP = "GRAPH_PANEL"
GR_ROUTE_MAP = 470

METHODS = [
    ("GRAPHNewMap", "GRAPHNewMap", 0, "Makes the empty map of a route"),
    ("GraphFrame", "GraphFrame", 0, "Opens a route map and draws it"),
    ("GRAPHSaveStep", "GRAPHSaveStep", 0, "Checks a new step's name and hands it to the map"),
    ("GRAPHAddStep", "GRAPHAddStep", 0, "Adds a step or a thread on the selected line"),
    ("GRAPHDeleteStep", "GRAPHDeleteStep", 0, "Deletes the selected step"),
    ("GRAPHJoin", "GRAPHJoin", 0, "Joins the dragged thread end into a step"),
    ("GRAPHAddArrow", "GRAPHAddArrow", 0, "Marks the current steps of an order's map"),
    ("GRAPHRouteLine", "GRAPHRouteLine", 0, "Puts the instruction of a step's line into PARAM"),
]

COMPOSITES = [
    ("RouteAddMap", "Stores a new route and makes its empty map", 0,
     [("InsertObjectDB", "CLOSE=0,DONT_CLEAR"), ("GRAPHNewMap", " "), ("FrameClose", "1")]),
]

DICTIONARY = {
    "M_WRKF": "Workflow",
    "L_ROUTE": "Route maps",
    "T_ROUTE_MAP": "Route map",
    "T_STEP_NAME": "New step",
    "F_STEP_NAME": "Step name",
    "B_ROUTE_MAP": "Route map",
    "B_ADD_STEP": "Add step",
    "B_ADD_THREAD": "Add thread",
    "B_CURRENT_STEPS": "Current steps",
}


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    BUTTON, EDIT, SELECT, ACTIVATE = pkg.TEXT_BUTTON, pkg.TEXT_EDIT, pkg.EV_SELECT, pkg.EV_ACTIVATE
    MAP_KIND, DROP = 8, 8
    pkg.GR_ATTRS.append((GR_ROUTE_MAP, "ROUTE_MAP", "prlcolor.#fffbe6", "prlcolor.#1f2a44", " ", "prlpen.Graph_Line_3"))

    def open_map(target):
        return Event(SELECT, "GraphFrame", "FRAME=%s" % MAP_FRAME, target)

    # The route list and its frames, under the Workflow pull-down.
    pkg.MENUS["WRKF_MENU"] = "M_WRKF"
    pkg.class_frames("ROUTE", "Route maps", "L_ROUTE")
    for entry in pkg.MENU:
        if entry.id == "M_ROUTE":
            entry.menu = "WRKF_MENU"
    for fr in pkg.FRAMES:
        if fr.id == "ROUTE_LIST_FRM":
            lst = next(o for o in fr.objects if o.id == "ROUTE_LIST")
            lst.events = [e for e in lst.events if e.type != ACTIVATE] + [
                Event(ACTIVATE, "GraphFrame", "FRAME=%s" % MAP_FRAME, "ROUTE_LIST")]
            btns = pkg.buttons_of(fr)
            btns.fields.insert(0, Field("ROUTE_MAP", BUTTON, "B_ROUTE_MAP", events=[open_map("ROUTE_LIST")]))
            # Add works on an empty list too (the first route of a site).
            add_button = next(f for f in btns.fields if f.id == "ADD")
            add_button.events = [Event(SELECT, "FrameDbOpen", "ROUTE_ADD", "ROUTE_LIST")]
        elif fr.id == "ROUTE_ADD":
            fr.modal = 1
            btns = pkg.buttons_of(fr)
            btns.fields[0].events = [Event(SELECT, "RouteAddMap", " ", "ROUTE_ADD_PNL")]
        elif fr.id in ("EO_LIST_FRM", "EO_DETAILS"):
            target = "EO_LIST" if fr.id == "EO_LIST_FRM" else "EO_DETAILS_PNL"
            btns = pkg.buttons_of(fr)
            btns.fields.insert(len(btns.fields) - 1, Field("ROUTE_MAP", BUTTON, "B_ROUTE_MAP",
                                                           events=[open_map(target)]))

    # The map: the widget above, its buttons below.
    pkg.FRAMES.append(Frame(MAP_FRAME, "T_ROUTE_MAP", [
        Obj(MAP, MAP_KIND, [Field("STEP_ID", EDIT, " ", length=15, access=0, gr_attr=GR_ROUTE_MAP)],
            base_class="ROUTE", w=1000, h=560, alloc=1, resource="graph.WIN_1:FC_MAP.GEN_PNL_4:GRAPH_PANEL",
            events=[Event(DROP, "GRAPHJoin")]),
        Obj("ROUTE_MAP_BTNS", pkg.BUTTONS, [
            Field("ADD_STEP", BUTTON, "B_ADD_STEP", events=[
                Event(SELECT, "GRAPHAddStep", "FRAME=STEP_NAME_FRM,ADD_TYPE=ADD_STEP,MODAL", MAP)]),
            Field("ADD_THREAD", BUTTON, "B_ADD_THREAD", events=[
                Event(SELECT, "GRAPHAddStep", "FRAME=STEP_NAME_FRM,ADD_TYPE=ADD_FORK,MODAL", MAP)]),
            Field("DELETE", BUTTON, "B_DELETE", events=[Event(SELECT, "GRAPHDeleteStep", " ", MAP)]),
            Field("CURRENT", BUTTON, "B_CURRENT_STEPS", events=[Event(SELECT, "GRAPHAddArrow", " ", MAP)]),
            Field("CLOSE", BUTTON, "B_CLOSE", events=[Event(SELECT, "FrameClose", "1")]),
        ], y=490, h=40, w=880),
    ], w=900, h=540, default_obj=MAP, alloc=1, resource="graph.WIN_1:FC_MAP"))

    # The name of a new step (GRAPHSaveStep hands it to the map frame).
    pnl = "STEP_NAME_PNL"
    pkg.FRAMES.append(Frame("STEP_NAME_FRM", "T_STEP_NAME", [
        Obj(pnl, pkg.PANEL, [Field("STEP_NAME", EDIT, "F_STEP_NAME", length=15)], h=50),
        pkg.ok_cancel(("STEP_NAME", Event(SELECT, "GRAPHSaveStep", " ", pnl)), y=60),
    ], modal=1, w=400, h=110, default_obj=pnl))
